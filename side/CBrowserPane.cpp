/*
 * Lays out the file browser above a strip holding the waveform preview of the project's preview
 * cell, and joins the two. Each file press in the browser repaints the preview, which then draws
 * whatever the cell holds.
 */
#include "side/CBrowserPane.h"

#include "look/CColourScheme.h"
#include "model/InstrumentProject.h"

CBrowserPane::CBrowserPane (CColourScheme* scheme, InstrumentProject* project, juce::Component* editorPane)
    : audioFileFilter (filePatterns, "*.*", "audioFiles"),
      colourScheme (scheme)
{
    using Flags = juce::FileBrowserComponent::FileChooserFlags;
    // canSelectFiles is what lets the browser list files at all, and canSelectMultipleItems turns
    // on multi-selection in its list.
    const int browserFlags =
        Flags::openMode | Flags::canSelectFiles | Flags::canSelectMultipleItems | Flags::filenameBoxIsReadOnly;

    browser = std::make_unique<myjuce::MyFileBrowserComponent> (browserFlags, colourScheme, project, editorPane);
    addAndMakeVisible (*browser);
    browser->setFileFilter (&audioFileFilter);

    preview =
        std::make_unique<CWaveThumbnail> (colourScheme, project != nullptr ? project->previewCell.get() : nullptr);
    addAndMakeVisible (*preview);
    browser->onPreview = [this] { preview->repaint(); };
}

CBrowserPane::~CBrowserPane()
{
    // The browser goes first, so its onPreview callback can no longer reach the destroyed preview.
    browser.reset();
    preview.reset();
}

void CBrowserPane::paint (juce::Graphics& g)
{
    g.fillAll (colourScheme != nullptr ? colourScheme->getColour ("EditorBkg") : juce::Colours::darkgrey);
}

void CBrowserPane::resized()
{
    auto area = getLocalBounds();
    preview->setBounds (area.removeFromBottom (previewHeight + 2 * previewMargin).reduced (previewMargin));
    browser->setBounds (area);
}
