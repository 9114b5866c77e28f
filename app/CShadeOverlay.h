#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A faint vertical tint laid over the whole window; it never takes the mouse. */
class CShadeOverlay final : public juce::Component
{
public:
    CShadeOverlay() = default;

    void paint (juce::Graphics& g) override;
    bool hitTest (int x, int y) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CShadeOverlay)
};
