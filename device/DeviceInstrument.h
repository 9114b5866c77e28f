#pragma once

#include "device/DeviceArticulation.h"
#include "device/DeviceControlZone.h"
#include "device/DeviceWave.h"
#include "device/DeviceZoneEntry.h"
#include "model/DeviceMic.h"
#include <juce_graphics/juce_graphics.h>
#include <memory>
#include <vector>

/** The complete in-memory image of one module instrument, filled by the export from the
    project or by the import from a file. Capacities are fixed; every writer into the records
    checks them. Wave records are created on first use, so an instrument of a few waves stays
    small although the table has 65536 slots. */
class DeviceInstrument final
{
public:
    static constexpr int maxWaves = 65536;
    static constexpr int maxMics = 8;
    static constexpr int maxArticulations = 32;
    static constexpr int maxZones = 32;
    static constexpr int maxControlZones = 8;

    DeviceInstrument();
    ~DeviceInstrument();

    //==========================================================================
    int32_t micCount = 0;                          // "micnt"
    std::array<DeviceMic, maxMics> mics;           // "micinf"
    int32_t articulationCount = 0;                 // "numart"
    std::vector<DeviceArticulation> articulations; // "artic", maxArticulations records
    CEString libraryName;                          // "libnam"
    CEString instrumentName;                       // "insnam"
    CEString instrumentData;                       // "insdat"
    CEString instrumentType;                       // "instyp"
    CEString instrumentImageName;                  // "insimj"
    int32_t waveCount = 0;                         // "psz"
    int32_t ecov = 0;                              // "ecov"
    int32_t instrumentVersion = 0;                 // "insv"
    int32_t chkn = 0;                              // "chkn"
    bool hasArticulations = false;                 // "tmr"
    bool sampleDataRead = false;
    CEString sourcePath;
    int32_t zoneCount = 0;                       // "zonecnt"
    std::array<DeviceZoneEntry, maxZones> zones; // "zoneType", "zoneArtId"
    std::vector<int32_t> preloadList;            // at most maxWaves entries
    int32_t preloadListCount = 0;
    juce::Image image;                                           // PNG blob
    std::array<DeviceControlZone, maxControlZones> controlZones; // "hctrlzn"
    int32_t controlZoneCount = 0;                                // "nznctrl"

    //==========================================================================
    /** The wave record at index, or null when that slot was never used. */
    DeviceWave* wave (int index) const noexcept;
    /** The wave record at index, created empty when the slot was never used. */
    DeviceWave& waveSlot (int index);
    /** Replaces the record at index by a fresh, empty one. */
    DeviceWave& resetWave (int index);
    /** Whether the slot holds a wave. */
    bool hasWaveData (int index) const noexcept;
    /** Index of the first slot without a wave, or -1 when all are taken. */
    int firstFreeWave() const noexcept;
    /** Number of consecutive slots holding a wave, counted from slot 0. */
    int countLeadingWaves() const noexcept;

    /** The articulation, or null when index is not below articulationCount. */
    DeviceArticulation* articulationAt (int index) noexcept;

    /** Appends a wave index to a layer; false (and nothing stored) when the layer is full
        or the articulation or layer does not exist. */
    bool addWaveToLayer (int articulation, int layer, int waveIndex) noexcept;

    /** Appends a zone entry; false when all 32 are used. */
    bool addZone (int32_t zoneType, int32_t articulationId) noexcept;

    bool isPreloaded (int waveIndex) const noexcept;

    /** The first wave of every used layer of every articulation, in that order. */
    void buildPreloadList();

    /** Derives maxVelocity of every layer and the velocity map, clamping minVelocity to
        0 ... 127. Velocity 127 itself is never mapped. */
    static void buildVelocityMap (DeviceArticulation& articulation) noexcept;

    /** Gives articulation index articulation 0's layers, volume, velocity map and release
        times, and marks it borrowed. */
    void copyLayersFromFirst (int index) noexcept;

private:
    std::unique_ptr<DeviceWave>& slotAt (int index);

    /** Grows up to maxWaves slots as waves are stored. */
    std::vector<std::unique_ptr<DeviceWave>> waves;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceInstrument)
};
