#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CColourScheme;

/** The rotary knob: an inner ring with a pointer dot, an LED arc lit from the start up to the value,
    and the value text in the middle. All colours are read from the scheme while painting. */
struct SliderLaf_V1 final : public juce::LookAndFeel_V4
{
    SliderLaf_V1() = default;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    /** The scheme the knob colours come from; set by its owner. */
    CColourScheme* colourScheme = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderLaf_V1)
};
