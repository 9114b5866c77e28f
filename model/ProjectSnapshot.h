#pragma once

#include "model/ArticulationData.h"
#include <juce_graphics/juce_graphics.h>
#include <vector>

class InstrumentProject;

/** The whole edited state of a project as a value: names, type, picture and every articulation
    slot with its counts, velocities, edge volumes and the contents of its cells (shared
    samples and the values derived for them). Only cells that are not empty take room, so a
    snapshot costs little more than its loaded cells; samples are shared, never copied.
    Playback state is not part of it. Taken and put back on the message thread. */
class ProjectSnapshot final
{
public:
    /** One articulation slot. */
    struct Articulation
    {
        int32_t layerCount = 0, roundRobinCount = 0;
        juce::String name;
        std::array<int32_t, ArticulationData::maxLayers> velocities {};
        std::array<float, ArticulationData::maxLayers> lowEdgeVolume {}, highEdgeVolume {};
        /** The cells that are not empty or hold other than default values, by packed position
            (WaveCellData::packPosition), in grid order. */
        std::vector<std::pair<int, WaveCellData::Contents>> cells;

        bool operator== (const Articulation& other) const noexcept;
        bool operator!= (const Articulation& other) const noexcept { return ! operator== (other); }
        /** Whether the slot is exactly in this state now (as comparing it with a new capture,
            without making one). */
        bool describes (const ArticulationData& articulation) const noexcept;
        /** Memory held, not counting the samples. */
        size_t bytes() const noexcept;
    };

    /** The names, type, picture and number of slots in use. */
    struct Header
    {
        juce::String instrumentType, instrumentName, libraryName, customImagePath;
        juce::Image customImage;
        int32_t articulationCount = 0;

        bool operator== (const Header& other) const noexcept;
        bool operator!= (const Header& other) const noexcept { return ! operator== (other); }
    };

    /** The project as it is now. */
    static ProjectSnapshot capture (const InstrumentProject& project);
    static Header captureHeader (const InstrumentProject& project);
    static Articulation captureArticulation (const ArticulationData& articulation);

    /** Makes one slot exactly as captured (cells that take other audio stop); true when any of
        its cells changed. Does not notify. */
    static bool restoreArticulation (ArticulationData& articulation, const Articulation& state);
    static void restoreHeader (InstrumentProject& project, const Header& header);

    bool operator== (const ProjectSnapshot& other) const noexcept
    {
        return header == other.header && articulations == other.articulations;
    }
    bool operator!= (const ProjectSnapshot& other) const noexcept { return ! operator== (other); }

    Header header;
    /** One entry per slot, slot 0 first. */
    std::vector<Articulation> articulations;
};
