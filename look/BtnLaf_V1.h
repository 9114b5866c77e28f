#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Flat text buttons with small corners and bold captions: the command buttons of the editor pane. */
struct BtnLaf_V1 : public juce::LookAndFeel_V4
{
    BtnLaf_V1() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** The default sans-serif typeface, bold, at min (16, 60 % of the button height). */
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;

    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BtnLaf_V1)
};
