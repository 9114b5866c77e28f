#pragma once

#include "base/MidiVelocity.h"
#include <array>
#include <cstddef>
#include <cstdint>

/** One velocity layer of a module articulation: up to 16 wave indices played as round robins
    over the velocity range minVelocity ... maxVelocity. */
struct DeviceLayer
{
    static constexpr int maxSamples = 16;
    static constexpr int maxRoundRobinOrder = 80;
    static constexpr int maxMics = 8;

    DeviceLayer() noexcept
    {
        sampleIndices.fill (-1);
        releaseTimeMax.fill (1.0f);
        releaseTimeMin.fill (1.0f);
    }

    std::array<int32_t, maxSamples> sampleIndices;              // "smpidx", -1 = no wave
    int32_t sampleCount = 0;                                    // "nums"
    int32_t roundRobinOrderCount = 0;                           // derived
    int32_t roundRobinOrderHalf = 0;                            // derived
    std::array<int32_t, maxRoundRobinOrder> roundRobinOrder {}; // derived
    int32_t minVelocity = 0;                                    // "minvel"
    int32_t maxVelocity = topVelocity + 1;                      // derived
    float minVolume = 0.6f;                                     // "minvol"
    float maxVolume = 0.6f;                                     // "maxvol"
    std::array<float, maxMics> releaseTimeMax;                  // "maxrtl"
    std::array<float, maxMics> releaseTimeMin;                  // "minrtl"

    /** Plays the samples in stored order: 0, 1, ... one entry per sample. */
    void deriveRoundRobinOrder() noexcept
    {
        int n = 0;
        for (; n < sampleCount && n < maxRoundRobinOrder; ++n)
            roundRobinOrder[(size_t) n] = n;
        roundRobinOrderCount = n;
        roundRobinOrderHalf = n / 2;
    }
};
