#pragma once

#include <cstdint>

/** One entry of an instrument's zone list: the module's zone code and the articulation it plays. */
struct DeviceZoneEntry
{
    int32_t zoneType = 1;       // "zoneType"
    int32_t articulationId = 0; // "zoneArtId"
};
