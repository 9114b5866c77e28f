#include "LookTestSupport.h"
#include "look/CColourScheme.h"

#include <gtest/gtest.h>
#include <type_traits>

static_assert (! std::is_same_v<BtnLaf_settings, BtnLaf_moveRight>);
static_assert (! std::is_same_v<BtnLaf_settings, BtnLaf_moveLeft>);
static_assert (! std::is_same_v<BtnLaf_moveRight, BtnLaf_moveLeft>);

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

TEST (IconButtonLaf, ArrowTilesPointTheirWay)
{
    CColourScheme scheme;
    const juce::Colour tile (0xff313232u); // lightened by a few steps where the 3 % texture shows
    const juce::Colour arrow (0xffd0d0d0u);

    const auto right = renderIconButton (scheme.getBtnLafMoveRight(), 25, 34, false, false);
    const auto left = renderIconButton (scheme.getBtnLafMoveLeft(), 25, 34, false, false);

    for (const auto* image : { &right, &left })
    {
        EXPECT_TRUE (looktest::near (image->getPixelAt (3, 5), tile, 7));
        EXPECT_EQ (image->getPixelAt (3, 5).getAlpha(), 255);
        EXPECT_TRUE (looktest::near (image->getPixelAt (12, 17), arrow, 4));
    }

    // The right arrow's broad side is on the left, the left arrow's on the right.
    EXPECT_TRUE (looktest::near (right.getPixelAt (10, 13), arrow, 20));
    EXPECT_TRUE (looktest::near (right.getPixelAt (15, 13), tile, 7));
    EXPECT_TRUE (looktest::near (left.getPixelAt (15, 13), arrow, 20));
    EXPECT_TRUE (looktest::near (left.getPixelAt (10, 13), tile, 7));

    // The icon is only ever scaled down: in a larger button it keeps its size, centred.
    const auto large = renderIconButton (scheme.getBtnLafMoveRight(), 65, 74, false, false);
    EXPECT_EQ (large.getPixelAt (19, 19).getAlpha(), 0);
    EXPECT_TRUE (looktest::near (large.getPixelAt (23, 25), tile, 7));
}
