#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** Buttons that are only an icon: a rounded highlight under the mouse, the "on" colour while
    toggled on, and the icon centred on top (scaled down to fit, never enlarged). */
struct IconButtonLaf : public juce::LookAndFeel_V4
{
    IconButtonLaf() = default;

    /** Ignores the button's own background colour. */
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** The icon; set by the owner once after construction. */
    std::unique_ptr<juce::Drawable> icon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButtonLaf)
};
