/*
 * Builds the settings pane from two stacked parts: JUCE's device selector on top, and below it a
 * viewport that scrolls the fixed-height guide. The viewport shows the guide without owning it.
 * The pane therefore owns all three, and the destructor frees them in an order that never leaves
 * the viewport pointing at a freed guide.
 */
#include "side/CAudioSettnigsPane.h"

#include "look/CColourScheme.h"

CAudioSettnigsPane::CAudioSettnigsPane (juce::AudioDeviceManager& deviceManager, CColourScheme* scheme)
    : colourScheme (scheme)
{
    // Shows no inputs and exactly two outputs, presented as one stereo pair; the final false shows
    // the advanced options directly instead of behind a button.
    deviceSelector = std::make_unique<juce::AudioDeviceSelectorComponent> (deviceManager, 0, 0, // inputs
                                                                           2, 2,                // outputs
                                                                           true,                // MIDI inputs
                                                                           false,               // MIDI output
                                                                           true,                // stereo pairs
                                                                           false);
    addAndMakeVisible (*deviceSelector);

    helpText = std::make_unique<CHelpTextHolder>();

    helpViewport = std::make_unique<juce::Viewport> (juce::String());
    addAndMakeVisible (*helpViewport);
    helpViewport->setScrollBarsShown (true, true);
    helpViewport->setScrollBarThickness (25);

    if (colourScheme != nullptr)
    {
        for (auto* bar : { &helpViewport->getHorizontalScrollBar(), &helpViewport->getVerticalScrollBar() })
        {
            bar->setLookAndFeel (&colourScheme->getScrollBarLaf());
            bar->setColour (juce::ScrollBar::thumbColourId, colourScheme->getColour ("ScrollBar"));
        }
    }

    // false: the viewport does not own the guide, so helpText alone keeps it alive.
    helpViewport->setViewedComponent (helpText.get(), false);
}

CAudioSettnigsPane::~CAudioSettnigsPane()
{
    helpViewport->getHorizontalScrollBar().setLookAndFeel (nullptr);
    helpViewport->getVerticalScrollBar().setLookAndFeel (nullptr);

    deviceSelector.reset();
    // The viewport is freed before the guide it shows.
    helpViewport.reset();
    helpText.reset();
}

void CAudioSettnigsPane::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

void CAudioSettnigsPane::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    deviceSelector->setBounds (0, 0, w, h / 3);
    helpText->setBounds (0, 0, w - 40, helpTextHeight);
    helpViewport->setBounds (20, h / 3, w - 20, 2 * h / 3);
}
