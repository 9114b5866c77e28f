#pragma once

#include "model/PlaybackRule.h"
#include <vector>

/** Renders a sequence of hits as the editor's audio engine plays them at a listening volume of
    0 dB, through the engine's own mixing (InstrumentProject::mixPlayingCells): each hit starts,
    at its frame, the cell the playback rule chooses for its velocity at the rule's volume; the
    cell's layer gain is applied by the mixer; a mono sample plays on both channels; hits of
    different cells add, and a hit on a cell that still plays restarts it. The output ends
    where the last sample ends.

    Runs on one thread, with no audio device playing the project at the same time. */
class HitRenderer final
{
public:
    struct Hit
    {
        /** Where the hit starts, in frames of 44.1 kHz; not negative. */
        int64_t frame = 0;
        int articulation = 0;
        /** 1 ... 127 */
        int velocity = 0;
    };

    /** Chooses what every hit plays, in the order given (sorted by frame), with the round
        robins in the given order (the rule keeps its turns across the hits), and stops the
        chosen cells so that rendering starts from silence. */
    HitRenderer (InstrumentProject& project, const std::vector<Hit>& hits, PlaybackRule::RoundRobins order);

    /** Whether hit i plays a sample: a layer holds its velocity and the chosen cell is filled. */
    bool playsSample (size_t hitIndex) const noexcept { return planned[hitIndex].cell != nullptr; }

    /** The frames of the whole output: up to where the last sample ends; 0 when no hit plays one. */
    int64_t getTotalFrames() const noexcept { return totalFrames; }

    /** Renders the next frames into channels 0 and 1 of the buffer (which must have two),
        from its first sample, at most as many as it holds. Returns how many; 0 at the end. */
    int renderNext (juce::AudioBuffer<float>& buffer);

private:
    struct Planned
    {
        int64_t frame = 0;
        WaveCellData* cell = nullptr; // null: the hit plays nothing
        float volume = 0.0f;
    };

    InstrumentProject& project;
    std::vector<Planned> planned;
    int64_t totalFrames = 0;
    int64_t position = 0;
    size_t nextHit = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HitRenderer)
};
