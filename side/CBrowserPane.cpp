#include "side/CBrowserPane.h"

#include "look/CColourScheme.h"

CBrowserPane::CBrowserPane (CColourScheme* scheme, InstrumentProject* project, juce::Component* editorPane)
    : audioFileFilter (filePatterns, "*.*", "audioFiles"),
      colourScheme (scheme)
{
    using Flags = juce::FileBrowserComponent::FileChooserFlags;
    const int browserFlags = Flags::openMode | Flags::canSelectFiles | Flags::canSelectMultipleItems
                    | Flags::filenameBoxIsReadOnly;

    browser = std::make_unique<myjuce::MyFileBrowserComponent> (browserFlags, colourScheme, project, editorPane);
    addAndMakeVisible (*browser);
    browser->setFileFilter (&audioFileFilter);
}

CBrowserPane::~CBrowserPane()
{
    browser.reset();
}

void CBrowserPane::paint (juce::Graphics& g)
{
    g.fillAll (colourScheme != nullptr ? colourScheme->getColour ("EditorBkg") : juce::Colours::darkgrey);
}

void CBrowserPane::resized()
{
    browser->setBounds (getLocalBounds());
}
