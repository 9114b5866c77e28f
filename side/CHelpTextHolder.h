#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The quick guide shown below the audio device settings: a fixed text in light grey,
    wrapped to the component's width. Transparent; takes no input. */
class CHelpTextHolder final : public juce::Component
{
public:
    CHelpTextHolder();

    /** The paragraphs of the guide, in order. */
    static const juce::StringArray& paragraphs();

    /** The whole text: every paragraph preceded by two line feeds. */
    static juce::String text();

    void paint (juce::Graphics&) override;
    void resized() override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CHelpTextHolder)
};
