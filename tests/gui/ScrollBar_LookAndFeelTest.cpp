#include "LookTestSupport.h"
#include "look/CColourScheme.h"

#include <gtest/gtest.h>

TEST (ScrollBar_LookAndFeel, ThumbIsAnInsetPillWithoutArrowButtons)
{
    CColourScheme scheme;
    const juce::Colour thumb (0xff454545u);

    juce::ScrollBar bar (true);
    bar.setLookAndFeel (&scheme.getScrollBarLaf());
    bar.setColour (juce::ScrollBar::thumbColourId, thumb);
    bar.setSize (20, 200);
    bar.setRangeLimits (0.0, 100.0);
    bar.setCurrentRange (0.0, 50.0);
    bar.setAutoHide (false);

    const auto image = looktest::render (bar);
    bar.setLookAndFeel (nullptr);

    // Thumb area is the top half; the pill is inset by a quarter of the thickness (5 px).
    EXPECT_TRUE (looktest::near (image.getPixelAt (10, 50), thumb, 2));
    EXPECT_EQ (image.getPixelAt (10, 50).getAlpha(), 255);

    for (const auto& outside : { juce::Point<int> (2, 50), juce::Point<int> (17, 50), juce::Point<int> (10, 2),
                                 juce::Point<int> (10, 150), juce::Point<int> (10, 197), juce::Point<int> (5, 5) })
        EXPECT_EQ (image.getPixelAt (outside.x, outside.y).getAlpha(), 0) << outside.toString();

    // The outline contrasts with the fill: the thumb's edge pixel is lighter than its middle.
    const auto edge = image.getPixelAt (5, 50);
    EXPECT_GT (edge.getBrightness(), thumb.getBrightness() + 0.05f);
}
