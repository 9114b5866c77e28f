#pragma once

#include "side/CHelpTextHolder.h"
#include <juce_audio_utils/juce_audio_utils.h>

class CColourScheme;

/** The pane behind the gear button: JUCE's audio device selector (two outputs, no inputs, the
    MIDI inputs whose note-ons play the shown articulation, no MIDI output) in the upper third and
    the scrolling quick guide below it. */
class CAudioSettnigsPane final : public juce::Component
{
public:
    /** The pane's background. */
    static constexpr juce::uint32 backgroundColour = 0xff313131;
    /** The guide is always this high and scrolls inside its viewport. */
    static constexpr int helpTextHeight = 1500;

    CAudioSettnigsPane (juce::AudioDeviceManager& deviceManager, CColourScheme* colourScheme);
    ~CAudioSettnigsPane() override;

    juce::AudioDeviceSelectorComponent& getDeviceSelector() noexcept { return *deviceSelector; }
    juce::Viewport& getHelpViewport() noexcept { return *helpViewport; }
    CHelpTextHolder& getHelpText() noexcept { return *helpText; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    std::unique_ptr<juce::AudioDeviceSelectorComponent> deviceSelector;
    std::unique_ptr<CHelpTextHolder> helpText;
    std::unique_ptr<juce::Viewport> helpViewport;
    CColourScheme* colourScheme = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CAudioSettnigsPane)
};
