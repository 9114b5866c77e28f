/*
 * Renders a 150 × 40 juce::TextButton with the scheme's BtnLafV1 look and checks pixels. It covers
 * the fill colour and alpha for an enabled and a disabled button, the white caption when the
 * button is toggled on, square corners on connected edges, and font heights for V1, which is bold,
 * and V2, which is not.
 */
#include "LookTestSupport.h"
#include "look/CColourScheme.h"

#include <gtest/gtest.h>

namespace
{
// Sets the button's size and look-and-feel, and detaches the look-and-feel on destruction. Each
// test declares the scheme first, so the button lets go of the look before the scheme that owns it
// is destroyed.
struct SchemeButton
{
    explicit SchemeButton (juce::LookAndFeel& laf, const juce::String& text = "Load Project") : button (text)
    {
        button.setSize (150, 40);
        button.setLookAndFeel (&laf);
    }

    ~SchemeButton() { button.setLookAndFeel (nullptr); }

    juce::TextButton button;
};
} // namespace

TEST (BtnLaf_V1, DisabledButtonIsDrawnAtHalfAlpha)
{
    CColourScheme scheme;
    SchemeButton b (scheme.getBtnLafV1());

    const auto enabled = looktest::render (b.button);
    // Mid-height, six pixels in from the left edge: inside the fill but before the caption starts.
    const auto fill = enabled.getPixelAt (6, 20); // inside the fill, left of the text
    EXPECT_EQ (fill.getAlpha(), 255);
    EXPECT_TRUE (looktest::near (fill, juce::Colour (0xff353535u), 1));
    EXPECT_GT (looktest::countNear (enabled, juce::Colour (0xffcacacau), 8), 30); // the caption

    b.button.setEnabled (false);
    const auto disabled = looktest::render (b.button);
    const auto dimFill = disabled.getPixelAt (6, 20);
    // Half of full alpha, within 2 steps for rounding.
    EXPECT_NEAR (dimFill.getAlpha(), 128, 2);
    EXPECT_TRUE (looktest::near (dimFill, juce::Colour (0xff353535u), 2));

    // Inside the outline (which keeps its colour), half-alpha text over a half-alpha fill covers at
    // most 75 %; text at full alpha would cover 100 %.
    const auto interior = b.button.getLocalBounds().reduced (2);
    EXPECT_EQ (looktest::maxAlpha (enabled.getClippedImage (interior)), 255);
    // Half-alpha text over a half-alpha fill gives 1 - 0.5 × 0.5 = 0.75 coverage, about 191 of
    // 255. 194 leaves room for rounding.
    EXPECT_LE (looktest::maxAlpha (disabled.getClippedImage (interior)), 194);

    // The caption is still there, lighter than the fill.
    int captionPixels = 0;

    // Counts interior pixels brighter than 0.4, which the dark fill is not.
    for (int y = interior.getY(); y < interior.getBottom(); ++y)
        for (int x = interior.getX(); x < interior.getRight(); ++x)
            if (disabled.getPixelAt (x, y).getBrightness() > 0.4f)
                ++captionPixels;

    EXPECT_GT (captionPixels, 30);
}

TEST (BtnLaf_V1, ToggleStateSelectsTheTextColour)
{
    CColourScheme scheme;
    SchemeButton b (scheme.getBtnLafV1());

    EXPECT_EQ (looktest::countNear (looktest::render (b.button), juce::Colours::white, 6), 0);
    b.button.setToggleState (true, juce::dontSendNotification);
    EXPECT_GT (looktest::countNear (looktest::render (b.button), juce::Colours::white, 6), 30);
}

TEST (BtnLaf_V1, ConnectedSidesHaveSquareCorners)
{
    CColourScheme scheme;
    SchemeButton b (scheme.getBtnLafV1());

    // A rounded corner leaves the corner pixel only partly covered.
    const int roundedCornerAlpha = looktest::render (b.button).getPixelAt (0, 0).getAlpha();
    b.button.setConnectedEdges (juce::Button::ConnectedOnLeft);
    const auto connected = looktest::render (b.button);

    // A square corner covers the corner pixel, so it is clearly more opaque.
    EXPECT_GT (connected.getPixelAt (0, 0).getAlpha(), roundedCornerAlpha + 40);
    // Column 149 is the last column of the 150-pixel-wide button.
    EXPECT_EQ (connected.getPixelAt (149, 0).getAlpha(), roundedCornerAlpha); // right side still rounded
}

TEST (BtnLaf_V1, FontsFollowTheButtonHeight)
{
    CColourScheme scheme;
    juce::TextButton button;

    struct Case
    {
        int height;
        float fontHeight;
    };

    // The expected font height is 0.6 × the button height, capped at 16: 20 gives 12, 26 gives
    // 15.6, and 40 gives 16 rather than 24.
    for (const auto& c : { Case { 20, 12.0f }, Case { 26, 15.6f }, Case { 40, 16.0f } })
    {
        const auto v1 = scheme.getBtnLafV1().getTextButtonFont (button, c.height);
        EXPECT_NEAR (v1.getHeight(), c.fontHeight, 0.01f);
        EXPECT_TRUE (v1.isBold());
        EXPECT_EQ (v1.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());

        const auto v2 = scheme.getBtnLafV2().getTextButtonFont (button, c.height);
        EXPECT_NEAR (v2.getHeight(), c.fontHeight, 0.01f);
        EXPECT_FALSE (v2.isBold());
    }
}
