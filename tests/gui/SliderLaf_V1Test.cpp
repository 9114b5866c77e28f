/*
 * Renders an 80 by 80 rotary slider with SliderLaf_V1 and counts pixels near the scheme's LED and
 * ring colours. This checks how much of the LED arc is lit at the minimum, middle and maximum
 * values, where the pointer is drawn, and that the value text appears.
 */
#include "LookTestSupport.h"
#include "look/CColourScheme.h"
#include "look/SliderLaf_V1.h"

#include <gtest/gtest.h>

namespace
{
const juce::Colour lit (0xff00ff00u);
const juce::Colour unlit (0xff0000ffu);
const juce::Colour ring (0xffff0000u);

struct Knob
{
    Knob()
    {
        scheme.setColour ("Knob_ledActive", lit);
        // The key is spelled as the look-and-feel reads it.
        scheme.setColour ("Knob_ledInative", unlit);
        scheme.setColour ("Knob_innerRing", ring);
        laf.colourScheme = &scheme;
        // At the midpoint, 0 is exactly halfway through the range from -12 to 12.
        slider.setRange (-12.0, 12.0, 0.01);
        slider.setSize (80, 80);
        slider.setLookAndFeel (&laf);
    }

    // Clears the look-and-feel before the members are destroyed, because laf is destroyed after
    // slider.
    ~Knob() { slider.setLookAndFeel (nullptr); }

    juce::Image at (double value)
    {
        // The value is set without notifications, so only the repaint is tested.
        slider.setValue (value, juce::dontSendNotification);
        return looktest::render (slider);
    }

    CColourScheme scheme;
    SliderLaf_V1 laf;
    juce::Slider slider { juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox };
};
} // namespace

TEST (SliderLaf_V1, LitArcGrowsFromTheStartToTheValue)
{
    Knob knob;

    const auto minimum = knob.at (-12.0);
    EXPECT_EQ (looktest::countNear (minimum, lit, 40, {}, 60), 0);
    // At the minimum value no LED is lit, so this count is the size of the whole arc, used as the
    // scale for the later checks.
    const int wholeArc = looktest::countNear (minimum, unlit, 40, {}, 60);
    EXPECT_GT (wholeArc, 300);

    const auto maximum = knob.at (12.0);
    EXPECT_EQ (looktest::countNear (maximum, unlit, 40, {}, 60), 0);
    // The lit arc at the maximum may differ from the whole arc by up to 5 percent.
    EXPECT_NEAR (looktest::countNear (maximum, lit, 40, {}, 60), wholeArc, wholeArc / 20);

    const auto middle = knob.at (0.0);
    const int litHalf = looktest::countNear (middle, lit, 40, {}, 60);
    const int unlitHalf = looktest::countNear (middle, unlit, 40, {}, 60);
    EXPECT_NEAR (litHalf, unlitHalf, wholeArc / 10);

    // At the middle value the arc meets the pointer at twelve o'clock: lit on the left, unlit on the right.
    EXPECT_GT (looktest::countNear (middle, lit, 40, { 0, 0, 38, 40 }, 60), 0);
    // The box with x from 0 to 38 lies left of the twelve o'clock pointer at x 40, and the box
    // from x 42 lies to its right.
    EXPECT_EQ (looktest::countNear (middle, unlit, 40, { 0, 0, 38, 40 }, 60), 0);
    EXPECT_EQ (looktest::countNear (middle, lit, 40, { 42, 0, 38, 40 }, 60), 0);
}

TEST (SliderLaf_V1, PointerSitsOnTheInnerRingAtTheValueAngle)
{
    Knob knob;

    // Default rotary range starts at 1.2 pi; radius 80 * 0.5 * 0.65 = 26 around (40, 40):
    // (40 + 26 sin 1.2pi, 40 - 26 cos 1.2pi) = (24.72, 61.03).
    const auto minimum = knob.at (-12.0);
    EXPECT_TRUE (looktest::near (minimum.getPixelAt (24, 61), ring, 10));
    EXPECT_EQ (minimum.getPixelAt (24, 61).getAlpha(), 255);

    // At the middle value it points straight up: (40, 14).
    const auto middle = knob.at (0.0);
    EXPECT_TRUE (looktest::near (middle.getPixelAt (40, 14), ring, 10));
    EXPECT_EQ (minimum.getPixelAt (40, 12).getAlpha(), 0);
}

TEST (SliderLaf_V1, ShowsTheValueText)
{
    Knob knob;
    knob.scheme.setColour ("Knob_valueText", juce::Colour (0xffffff00u));
    const auto image = knob.at (4.5);
    // Yellow text pixels in the lower middle band show the value 4.5 was drawn.
    EXPECT_GT (looktest::countNear (image, juce::Colour (0xffffff00u), 40, { 15, 30, 50, 20 }, 120), 20);
}
