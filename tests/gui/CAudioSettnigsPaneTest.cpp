/*
 * Tests CAudioSettnigsPane on a device manager built from fake device types. It checks the device
 * selector's layout above a scrolling help viewport, the scroll bar's look and colour from the
 * scheme, and what the selector offers: outputs but no inputs, active MIDI inputs and no MIDI
 * output, and a device-type chooser only when more than one type exists.
 */
#include "look/CColourScheme.h"
#include "side/CAudioSettnigsPane.h"
#include "FakeAudioDevices.h"

#include <gtest/gtest.h>

namespace
{
// Collects the text of every juce::Label in the component tree, depth first.
void collectLabels (juce::Component& c, juce::StringArray& texts)
{
    if (auto* label = dynamic_cast<juce::Label*> (&c))
        texts.add (label->getText());
    for (auto* child : c.getChildren())
        collectLabels (*child, texts);
}

/** A device manager that knows only the given fake device types. */
std::unique_ptr<juce::AudioDeviceManager> makeManager (int numTypes)
{
    // The first fake type offers the outputs "Out A" and "Out B". A second type is added only when
    // numTypes is greater than 1.
    auto manager = std::make_unique<juce::AudioDeviceManager>();
    manager->addAudioDeviceType (
        std::make_unique<testsupport::FakeAudioDeviceType> (juce::StringArray { "Out A", "Out B" }));
    if (numTypes > 1)
        manager->addAudioDeviceType (
            std::make_unique<testsupport::FakeAudioDeviceType> (juce::StringArray { "Other" }, "Other Devices"));
    // Opens a device with no input channels and two output channels, no saved state, and falls
    // back to the default device.
    manager->initialise (0, 2, nullptr, true);
    return manager;
}
} // namespace

TEST (CAudioSettnigsPane, LaysOutSelectorAboveTheScrollingGuide)
{
    auto manager = makeManager (1);
    CColourScheme scheme;
    CAudioSettnigsPane pane (*manager, &scheme);
    pane.setSize (1200, 674);

    // The selector is placed in the upper third; it trims its own height to its rows.
    const auto selector = pane.getDeviceSelector().getBounds();
    EXPECT_EQ (selector.getPosition(), juce::Point<int> (0, 0));
    EXPECT_EQ (selector.getWidth(), 1200);
    // 224 is one third of 674, rounded down.
    EXPECT_LE (selector.getHeight(), 224);
    // The help viewport starts 20 pixels in and at y = 224, just below the selector's third, and
    // fills the rest of the width.
    EXPECT_EQ (pane.getHelpViewport().getBounds(), juce::Rectangle<int> (20, 224, 1180, 449));
    // The 1500-pixel-tall help text is much taller than the 449-pixel viewport, so the vertical
    // scroll bar is shown.
    EXPECT_EQ (pane.getHelpText().getBounds(), juce::Rectangle<int> (0, 0, 1160, 1500));
    EXPECT_EQ (pane.getHelpViewport().getViewedComponent(), &pane.getHelpText());
    EXPECT_EQ (pane.getHelpViewport().getScrollBarThickness(), 25);

    auto& bar = pane.getHelpViewport().getVerticalScrollBar();
    EXPECT_EQ (&bar.getLookAndFeel(), &scheme.getScrollBarLaf());
    EXPECT_EQ (bar.findColour (juce::ScrollBar::thumbColourId), scheme.getColour ("ScrollBar"));
    EXPECT_TRUE (bar.isVisible());

    const auto image = pane.createComponentSnapshot (pane.getLocalBounds(), true, 1.0f);
    // Pixel (10, 400) lies in the left margin beside the viewport, where the pane's own background
    // shows.
    EXPECT_EQ (image.getPixelAt (10, 400).getARGB(), 0xff313131u);
}

TEST (CAudioSettnigsPane, OffersTwoOutputsNoInputsAndTheMidiInputs)
{
    for (int types : { 1, 2 })
    {
        SCOPED_TRACE (types);
        auto manager = makeManager (types);
        CColourScheme scheme;
        CAudioSettnigsPane pane (*manager, &scheme);
        pane.setSize (1200, 674);

        auto& selector = pane.getDeviceSelector();
        ASSERT_NE (selector.getMidiInputSelectorListBox(), nullptr);
        EXPECT_TRUE (selector.getMidiInputSelectorListBox()->isVisible());

        juce::StringArray labels;
        collectLabels (selector, labels);
        EXPECT_TRUE (labels.contains ("Output:")) << labels.joinIntoString ("|");
        EXPECT_FALSE (labels.contains ("Input:"));
        EXPECT_EQ (labels.contains ("Audio device type:"), types > 1);
        EXPECT_TRUE (labels.contains ("Active MIDI inputs:")) << labels.joinIntoString ("|");
        for (const auto& l : labels)
            EXPECT_FALSE (l.containsIgnoreCase ("MIDI Output")) << l;

        // The two output channels and zero input channels requested in makeManager are the ones
        // active.
        EXPECT_EQ (manager->getCurrentAudioDevice()->getActiveOutputChannels().countNumberOfSetBits(), 2);
        EXPECT_EQ (manager->getCurrentAudioDevice()->getActiveInputChannels().countNumberOfSetBits(), 0);
        // The device is closed before the manager is destroyed at the end of each pass.
        manager->closeAudioDevice();
    }
}
