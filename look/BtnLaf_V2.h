#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Flat text buttons with small corners and plain captions: the secondary buttons. */
struct BtnLaf_V2 : public juce::LookAndFeel_V4
{
    BtnLaf_V2() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** A plain font of height min (16, 60 % of the button height). */
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BtnLaf_V2)
};
