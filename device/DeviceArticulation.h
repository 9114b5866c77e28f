#pragma once

#include "device/DeviceLayer.h"
#include "format/CEString.h"
#include "model/ArticulationData.h"

/** One articulation of a module instrument (a zone of the pad) with its velocity layers. */
struct DeviceArticulation
{
    static constexpr int maxMics = DeviceLayer::maxMics;

    DeviceArticulation() noexcept
    {
        releaseTimeTopMin.fill (1.0f);
        releaseTimeTopMax.fill (1.0f);
        releaseTimeBottomMin.fill (1.0f);
        releaseTimeBottomMax.fill (1.0f);
    }

    CEString name;                                               // "artn"
    std::array<int32_t, topVelocity + 1> velocityMap {};         // derived: velocity -> layer
    std::array<DeviceLayer, ArticulationData::maxLayers> layers; // "veloLay"
    int32_t layerCount = 0;                                      // "numlay"
    int32_t noteOn = 0;                                          // "noteon"
    float volume = 0.6f;                                         // "vol"
    int32_t articulationId = 0;                                  // "artid"
    bool mute = false;                                           // "mut"
    bool choke = false;                                          // "chk"
    /** Had no samples of its own and plays articulation 0's layers. */
    bool borrowed = false;                           // "fak"
    std::array<float, maxMics> releaseTimeTopMin;    // "minrtt"
    std::array<float, maxMics> releaseTimeTopMax;    // "maxrtt"
    std::array<float, maxMics> releaseTimeBottomMin; // "minrtb"
    std::array<float, maxMics> releaseTimeBottomMax; // "maxrtb"
};
