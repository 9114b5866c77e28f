#pragma once

#include "model/InstrumentProject.h"

/** The one rule by which a hit becomes a sound, shared by the audition strip, MIDI notes and
    rendering: the velocity (1 ... 127) selects the first layer whose range holds it (layer i
    covers the velocities above velocities[i - 1], above 0 for layer 0, up to velocities[i]);
    the playback volume rises linearly across that range from the layer's low edge volume to
    its high edge volume; a round robin of the layer is picked as the order says. The module
    applies the cell's layer gain on top; the mixer does that here too.

    An object keeps what the rule remembers between hits: the random generator of the strip's
    "RR" and, per articulation and layer, the round robin that played last. Each player has its
    own and uses it from one thread. Choosing allocates nothing and takes no lock, so the audio
    thread may choose; every value it reads of the articulation is atomic. */
class PlaybackRule final
{
public:
    /** How a hit picks among the round robins in use of its layer. */
    enum class RoundRobins
    {
        firstFilled, ///< "RR" off: the first one that holds a sample
        random,      ///< "RR" on in the audition strip: from a random one forward to the next filled one
        inTurn       ///< "RR" on for MIDI and rendering: the filled ones one after another, wrapping
    };

    /** What one hit plays. */
    struct Choice
    {
        /** -1 when no layer in use holds the velocity: nothing plays, nothing flashes. */
        int layer = -1;
        int roundRobin = 0;
        float volume = 0.0f;

        bool hasLayer() const noexcept { return layer >= 0; }
    };

    PlaybackRule();

    /** The layer, round robin and volume of a hit. A layer with no filled round robin gives its
        first cell (a random one with `random`), which plays nothing. */
    Choice choose (const ArticulationData& articulation, int velocity, RoundRobins order) noexcept;

    /** choose, then starts the chosen cell at that volume (under the cell's lock, so not on the
        audio thread). */
    Choice play (const ArticulationData& articulation, int velocity, RoundRobins order);

    /** The generator behind `random`; tests seed it. */
    juce::Random& getRandom() noexcept { return random; }

    /** Every layer takes its turns from its first filled round robin again. */
    void restartTurns() noexcept;

private:
    int pickRoundRobin (const ArticulationData& articulation, int layer, RoundRobins order) noexcept;

    juce::Random random;
    /** Per articulation and layer, the round robin that played last in turn; -1 for none. */
    std::array<std::array<int16_t, ArticulationData::maxLayers>, InstrumentProject::maxArticulations> lastInTurn;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlaybackRule)
};
