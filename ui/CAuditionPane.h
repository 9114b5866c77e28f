#pragma once

#include "model/PlaybackRule.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class CColourScheme;
class CWaveCellPane;

/** The narrow strip left of a wave cell pane that stands for the articulation's velocity range:
    velocity 1 at the bottom of its coloured area, 127 at the top, with the layer boundaries drawn
    across it. A press plays what the instrument would play at that velocity (layer, volume and
    round robin, by the playback rule) and flashes the played cell and a marker at the pressed
    height. The "RR" toggle picks a random filled round robin instead of the first filled one;
    for MIDI notes on this articulation it makes the filled round robins take turns. */
class CAuditionPane final : public juce::Component, public juce::Timer
{
public:
    /** Ticks of the marker flash, and the time between them. */
    static constexpr int flashSteps = 15;
    static constexpr int flashIntervalMs = 40;
    /** Height below the velocity area that holds the "RR" button. */
    static constexpr int buttonAreaHeight = 40;

    CAuditionPane (InstrumentProject* project, int articulationIndex, CColourScheme* colourScheme,
                   CWaveCellPane* wavePane);
    ~CAuditionPane() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void timerCallback() override;

    /** The velocity (1 ... 127) a press at this height stands for; 0 when the pane is too short. */
    int velocityAt (int y) const noexcept;

    /** Flashes the marker at the height of a velocity that played (a press or a MIDI note). */
    void showPlayedVelocity (int velocity);

    juce::TextButton& getRRButton() noexcept { return rrButton; }
    int getFlashCounter() const noexcept { return flashCounter; }
    int getLastVelocity() const noexcept { return lastVelocity; }
    /** The generator behind "RR"; tests seed it. */
    juce::Random& getRandom() noexcept { return rule.getRandom(); }

private:
    ArticulationData& articulation() const noexcept;
    int velocityAreaHeight() const noexcept { return getHeight() - buttonAreaHeight; }

    InstrumentProject* project;
    int articulationIndex;
    juce::TextButton rrButton { "RR" };
    int flashCounter = 0;
    int lastVelocity = 0;
    CColourScheme* colourScheme;
    CWaveCellPane* wavePane;
    PlaybackRule rule;
    std::unique_ptr<juce::Drawable> icon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CAuditionPane)
};
