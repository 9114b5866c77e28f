#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The scrolled surface of a wave cell pane: it only parents the cells and the velocity boxes,
    which the pane positions. */
class CWaveCellHolder final : public juce::Component
{
public:
    CWaveCellHolder() = default;

    void paint (juce::Graphics&) override {}
    void resized() override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CWaveCellHolder)
};
