#pragma once

#include "look/BtnLaf_V2.h"

class CColourScheme;

/** A BtnLaf_V2 whose captions show every decimal digit bold in the scheme's "Digit_highlight"
    colour: the look of the numeric input boxes. */
struct BtnLaf_withDigitHighlight final : public BtnLaf_V2
{
    BtnLaf_withDigitHighlight() = default;

    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    /** The scheme the highlight colour is read from while painting; set by its owner. */
    CColourScheme* colourScheme = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BtnLaf_withDigitHighlight)
};
