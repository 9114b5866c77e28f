#include "LookTestSupport.h"
#include "look/CColourScheme.h"

#include <gtest/gtest.h>
#include <utility>

namespace
{
juce::Image renderIconButton (juce::LookAndFeel& laf, int width, int height, bool toggled, bool highlighted)
{
    juce::TextButton button;
    button.setSize (width, height);
    button.setLookAndFeel (&laf);
    button.setToggleState (toggled, juce::dontSendNotification);

    juce::Image image (juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g (image);
        laf.drawButtonBackground (g, button, juce::Colours::yellow, highlighted, false);
    }
    button.setLookAndFeel (nullptr);
    return image;
}
} // namespace

TEST (IconButtonLaf, SettingsGearOverHighlightAndToggleFills)
{
    CColourScheme scheme;
    auto& laf = scheme.getBtnLafSettings();
    const juce::Colour gear (0xff848484u);

    // (3, 3) lies inside the rounded fill but outside the gear; (17, 9) on the gear's body;
    // (17, 17) in its hole.
    const auto plain = renderIconButton (laf, 35, 35, false, false);
    EXPECT_EQ (plain.getPixelAt (3, 3).getAlpha(), 0);
    EXPECT_TRUE (looktest::near (plain.getPixelAt (17, 9), gear, 1));
    EXPECT_EQ (plain.getPixelAt (17, 17).getAlpha(), 0);
    EXPECT_EQ (looktest::countNear (plain, juce::Colours::yellow, 30), 0); // its own colour is not used

    // Highlighted: "BtnColour" 353535 brightened by 0.1: 255 - (255 - 0x35) / 1.1 = 71 = 0x47.
    const auto highlighted = renderIconButton (laf, 35, 35, false, true);
    EXPECT_TRUE (looktest::near (highlighted.getPixelAt (3, 3), juce::Colour (0xff474747u), 1));
    EXPECT_TRUE (looktest::near (highlighted.getPixelAt (17, 17), juce::Colour (0xff474747u), 1));
    EXPECT_TRUE (looktest::near (highlighted.getPixelAt (17, 9), gear, 1));
    EXPECT_EQ (highlighted.getPixelAt (0, 0).getAlpha() < 128, true); // corner radius 5

    const auto toggled = renderIconButton (laf, 35, 35, true, false);
    EXPECT_TRUE (looktest::near (toggled.getPixelAt (3, 3), juce::Colour (0xff196992u), 1));
    EXPECT_TRUE (looktest::near (toggled.getPixelAt (17, 9), gear, 1));
}

TEST (IconButtonLaf, IconIsCentredAndOnlyEverScaledDown)
{
    // A 10 x 20 green bar as the icon.
    IconButtonLaf laf;
    auto bar = std::make_unique<juce::DrawablePath>();
    juce::Path shape;
    shape.addRectangle (0.0f, 0.0f, 10.0f, 20.0f);
    bar->setPath (shape);
    bar->setFill (juce::Colours::green);
    laf.icon = std::move (bar);

    // In a larger button it keeps its size, centred: x 15 ... 25, y 10 ... 30 of 40 x 40.
    const auto large = renderIconButton (laf, 40, 40, false, false);
    const std::pair<int, int> onTheBar[] = { { 15, 10 }, { 24, 29 }, { 20, 20 } };
    const std::pair<int, int> besideIt[] = { { 13, 20 }, { 26, 20 }, { 20, 8 }, { 20, 31 } };
    for (auto [x, y] : onTheBar)
        EXPECT_EQ (large.getPixelAt (x, y), juce::Colours::green) << x << ", " << y;
    for (auto [x, y] : besideIt)
        EXPECT_EQ (large.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;

    // In a smaller one it shrinks to fit, keeping its proportions: 5 x 10, centred in 15 x 10.
    const auto small = renderIconButton (laf, 15, 10, false, false);
    EXPECT_EQ (small.getPixelAt (5, 0), juce::Colours::green);
    EXPECT_EQ (small.getPixelAt (9, 9), juce::Colours::green);
    EXPECT_EQ (small.getPixelAt (3, 5).getAlpha(), 0);
    EXPECT_EQ (small.getPixelAt (11, 5).getAlpha(), 0);
}
