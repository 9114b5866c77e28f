#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Scroll bars without arrow buttons whose thumb is a thin pill with a clearly visible outline. */
class ScrollBar_LookAndFeel final : public juce::LookAndFeel_V3
{
public:
    ScrollBar_LookAndFeel() = default;

    /** Draws nothing: the bars have no visible arrow buttons. */
    void drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int width, int height, int buttonDirection,
                              bool isScrollbarVertical, bool shouldDrawButtonAsHighlighted,
                              bool shouldDrawButtonAsDown) override;

    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                        bool isMouseDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScrollBar_LookAndFeel)
};
