#pragma once

#include <array>
#include <cstdint>

/** A control zone of a module instrument and the trigger zones it affects. */
struct DeviceControlZone
{
    static constexpr int maxTriggerZones = 32;

    int32_t zone = 80;                                    // "ctrzone"
    std::array<int32_t, maxTriggerZones> triggerZones {}; // "trzone"
    int32_t triggerZoneCount = 0;                         // "stznsz"
};
