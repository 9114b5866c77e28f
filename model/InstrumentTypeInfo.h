#pragma once

#include "model/DeviceMic.h"
#include <array>
#include <juce_graphics/juce_graphics.h>

/** One of the six instrument types the module accepts. */
struct InstrumentTypeInfo
{
    struct Articulation
    {
        juce::String name;
        int32_t zoneCode = 0;
    };

    static constexpr int maxMics = 8;

    juce::String typeName;  ///< shown in the type selector; stored in project files
    juce::String shortName; ///< the type word of the module's instrument file
    int32_t micCount = 0;
    std::array<DeviceMic, maxMics> mics;
    juce::Array<Articulation> articulations;
    /** Top layer min and max, then bottom layer min and max release time. */
    std::array<float, 4> releaseTimeBounds {};
    int32_t cellBudget = 0;
    juce::Image picture;
};

/** The zone code that marks a choke articulation. */
constexpr int32_t chokeZoneCode = 41;

/** How many instrument types the module knows. */
constexpr int instrumentTypeCount = 6;

using InstrumentCatalogue = std::array<InstrumentTypeInfo, instrumentTypeCount>;

/** Fills the six entries (Kick, Snare, Tom, Crash, Ride, Percussion) with their fixed values. */
void buildCatalogue (InstrumentCatalogue& catalogue);

/** The built-in 94 x 63 picture of a catalogue entry (0 ... 5), decoded through the image cache. */
juce::Image builtInTypePicture (int typeIndex);
