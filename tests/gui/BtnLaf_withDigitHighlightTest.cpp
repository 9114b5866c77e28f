#include "LookTestSupport.h"
#include "look/CColourScheme.h"

#include <gtest/gtest.h>

namespace
{
const juce::Colour digitColour (0xff00ff00u);
const juce::Colour textColour (0xffff0000u);

/** Renders a 200 x 34 button with the given caption; digits show green, other text red. */
juce::Image renderCaption (const juce::String& caption)
{
    CColourScheme scheme;
    scheme.setColour ("Digit_highlight", digitColour); // read while painting
    auto& laf = scheme.getBtnLafDigitHighlight();
    laf.setColour (juce::TextButton::textColourOffId, textColour);

    juce::TextButton button (caption);
    button.setSize (200, 34);
    button.setLookAndFeel (&laf);
    auto image = looktest::render (button);
    button.setLookAndFeel (nullptr);
    return image;
}

/** Horizontal extent [first, last] of the pixels near the colour, or {-1, -1}. */
std::pair<int, int> columnsOf (const juce::Image& image, juce::Colour colour)
{
    int first = -1, last = -1;

    for (int x = 0; x < image.getWidth(); ++x)
        if (looktest::countNear (image, colour, 60, { x, 0, 1, image.getHeight() }, 120) > 0)
        {
            if (first < 0)
                first = x;

            last = x;
        }

    return { first, last };
}
} // namespace

TEST (BtnLaf_withDigitHighlight, DigitsTakeTheHighlightColourAndTheRestTheTextColour)
{
    const auto labelled = renderCaption ("Round Robins: 4");
    const auto [digitFirst, digitLast] = columnsOf (labelled, digitColour);
    const auto [textFirst, textLast] = columnsOf (labelled, textColour);

    ASSERT_GE (digitFirst, 0);
    ASSERT_GE (textFirst, 0);
    EXPECT_GT (digitFirst, textLast); // the number follows the label
    EXPECT_LT (digitLast - digitFirst, 16);

    const auto letters = renderCaption ("Round Robins:");
    EXPECT_EQ (columnsOf (letters, digitColour).first, -1);

    const auto digits = renderCaption ("127");
    EXPECT_EQ (columnsOf (digits, textColour).first, -1);
    EXPECT_GT (looktest::countNear (digits, digitColour, 60, {}, 120), 40);
}

TEST (BtnLaf_withDigitHighlight, CharactersAroundDigitsKeepTheTextColour)
{
    // A leading minus sign is text coloured; a letter after digits is text coloured too.
    const auto negative = renderCaption ("-12");
    EXPECT_LT (columnsOf (negative, textColour).second, columnsOf (negative, digitColour).first);

    const auto trailing = renderCaption ("12A");
    EXPECT_GT (columnsOf (trailing, textColour).first, columnsOf (trailing, digitColour).second - 2);
}

TEST (BtnLaf_withDigitHighlight, DigitsAreBold)
{
    // The same digit covers more pixels in the highlight run (bold) than a plain digit drawn by BtnLaf_V2.
    CColourScheme scheme;
    scheme.setColour ("Digit_highlight", digitColour);

    auto inkOf = [] (juce::LookAndFeel& laf, juce::Colour colour) {
        juce::TextButton button ("88");
        button.setSize (200, 34);
        button.setLookAndFeel (&laf);
        const auto image = looktest::render (button);
        button.setLookAndFeel (nullptr);
        return looktest::countNear (image, colour, 90, {}, 100);
    };

    scheme.getBtnLafV2().setColour (juce::TextButton::textColourOffId, digitColour);
    EXPECT_GT (inkOf (scheme.getBtnLafDigitHighlight(), digitColour),
               inkOf (scheme.getBtnLafV2(), digitColour) * 6 / 5);
}
