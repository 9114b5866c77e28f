/*
 * Unit tests of DeviceInstrument and DeviceArticulation. They check the defaults of a fresh
 * instrument and the wave slots, which are looked up on demand, together with their free and
 * leading counts. They check the velocity map built from each layer's minimum velocity and the
 * limits on adding waves and zones. They check that copyLayersFromFirst copies the first
 * articulation's grid while keeping the target's own name. They also check what buildPreloadList
 * and deriveRoundRobinOrder produce for a small grid.
 */
#include <gtest/gtest.h>
#include "device/DeviceInstrument.h"

TEST (DeviceInstrument, DefaultsAndLazyWaves)
{
    DeviceInstrument inst;
    EXPECT_EQ (inst.articulations.size(), 32u);
    const auto& layer = inst.articulations[5].layers[127];
    // Index 15 is the last of a layer's 16 wave slots; -1 marks an empty slot.
    EXPECT_EQ (layer.sampleIndices[15], -1);
    EXPECT_EQ (layer.maxVelocity, 128);
    EXPECT_EQ (layer.minVolume, 0.6f);
    EXPECT_EQ (layer.releaseTimeMin[7], 1.0f);
    EXPECT_EQ (inst.articulations[0].volume, 0.6f);
    EXPECT_EQ (inst.articulations[0].releaseTimeBottomMax[3], 1.0f);
    EXPECT_EQ (inst.zones[31].zoneType, 1);
    EXPECT_EQ (inst.controlZones[7].zone, 80);

    // wave returns nullptr for a slot without data, and also for 65536, past the largest slot
    // index used here.
    EXPECT_EQ (inst.wave (0), nullptr);
    EXPECT_EQ (inst.wave (65535), nullptr);
    EXPECT_EQ (inst.wave (65536), nullptr);
    EXPECT_EQ (inst.firstFreeWave(), 0);
    inst.waveSlot (0).hasData = true;
    inst.waveSlot (1).hasData = true;
    inst.waveSlot (3).hasData = true;
    // With slots 0, 1 and 3 filled, the lowest empty slot is 2, and only 0 and 1 lead without a
    // gap, so the leading count is 2.
    EXPECT_EQ (inst.firstFreeWave(), 2);
    EXPECT_EQ (inst.countLeadingWaves(), 2);
    inst.resetWave (1);
    EXPECT_FALSE (inst.hasWaveData (1));
    EXPECT_EQ (inst.countLeadingWaves(), 1);
}

TEST (DeviceInstrument, VelocityMapFromMinimumVelocities)
{
    DeviceArticulation a;
    a.layerCount = 3;
    a.layers[0].minVelocity = 0;
    a.layers[1].minVelocity = 40;
    a.layers[2].minVelocity = 90;
    DeviceInstrument::buildVelocityMap (a);
    // Each layer's maximum is set to the next layer's minimum, and the last layer's maximum is
    // 127.
    EXPECT_EQ (a.layers[0].maxVelocity, 40);
    EXPECT_EQ (a.layers[1].maxVelocity, 90);
    EXPECT_EQ (a.layers[2].maxVelocity, 127);
    for (int v = 0; v < 128; ++v)
    {
        // A layer covers its minimum up to one below its maximum, so 127 falls in no layer and the
        // map leaves it at 0.
        const int expected = v < 40 ? 0 : (v < 90 ? 1 : (v < 127 ? 2 : 0));
        ASSERT_EQ (a.velocityMap[(size_t) v], expected) << v;
    }

    // out-of-range minimums are clamped in place
    a.layers[0].minVelocity = -5;
    a.layers[2].minVelocity = 300;
    DeviceInstrument::buildVelocityMap (a);
    EXPECT_EQ (a.layers[0].minVelocity, 0);
    EXPECT_EQ (a.layers[2].minVelocity, 127);
    // With layer 2's minimum clamped to 127, layer 1 runs from 40 to 126, which is why velocity
    // 100 maps to layer 1.
    EXPECT_EQ (a.layers[1].maxVelocity, 127);
    EXPECT_EQ (a.velocityMap[100], 1);
}

TEST (DeviceInstrument, LayersZonesPreloadsAndBorrowing)
{
    DeviceInstrument inst;
    inst.articulationCount = 2;
    auto& first = inst.articulations[0];
    first.layerCount = 2;
    first.volume = 1.0f;
    first.layers[1].minVelocity = 64;
    first.releaseTimeTopMax[0] = 2.0f;
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE (inst.addWaveToLayer (0, 0, i));
    EXPECT_FALSE (inst.addWaveToLayer (0, 0, 16)); // a layer holds 16 waves
    EXPECT_EQ (first.layers[0].sampleCount, 16);
    EXPECT_TRUE (inst.addWaveToLayer (0, 1, 20));
    EXPECT_FALSE (inst.addWaveToLayer (2, 0, 1)); // beyond articulationCount
    EXPECT_FALSE (inst.addWaveToLayer (0, 128, 1));
    DeviceInstrument::buildVelocityMap (first);

    for (int i = 0; i < 32; ++i)
        EXPECT_TRUE (inst.addZone (i, i));
    EXPECT_FALSE (inst.addZone (99, 99));
    EXPECT_EQ (inst.zoneCount, 32);

    inst.articulations[1].name = "Bell";
    // The copy is made after buildVelocityMap has filled in the first articulation's maximum
    // velocities and map, so the copy shows a maximum of 64 and map[70] = 1.
    inst.copyLayersFromFirst (1);
    const auto& copy = inst.articulations[1];
    EXPECT_TRUE (copy.borrowed);
    EXPECT_EQ (copy.name, "Bell");
    EXPECT_EQ (copy.layerCount, 2);
    EXPECT_EQ (copy.layers[1].sampleIndices[0], 20);
    EXPECT_EQ (copy.layers[0].maxVelocity, 64);
    EXPECT_EQ (copy.volume, 1.0f);
    EXPECT_EQ (copy.velocityMap[70], 1);
    EXPECT_EQ (copy.releaseTimeTopMax[0], 2.0f);
    EXPECT_FALSE (inst.articulations[0].borrowed);

    inst.buildPreloadList();
    // There are four entries, one per layer of each of the two articulations, each the first wave
    // of its layer: 0 and 20 for the first articulation, then again for its copy. Wave 1 sits in
    // layer 0 but is not its first wave.
    ASSERT_EQ (inst.preloadListCount, 4);
    EXPECT_EQ (std::vector<int32_t> (inst.preloadList.begin(), inst.preloadList.begin() + 4),
               (std::vector<int32_t> { 0, 20, 0, 20 }));
    EXPECT_TRUE (inst.isPreloaded (20));
    EXPECT_FALSE (inst.isPreloaded (1));

    first.layers[1].sampleCount = 5;
    first.layers[1].deriveRoundRobinOrder();
    EXPECT_EQ (first.layers[1].roundRobinOrderCount, 5);
    // Five samples give five order entries, a half of 5 / 2 = 2 in integer division, and a last
    // entry of 4.
    EXPECT_EQ (first.layers[1].roundRobinOrderHalf, 2);
    EXPECT_EQ (first.layers[1].roundRobinOrder[4], 4);
}
