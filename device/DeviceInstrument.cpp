/*
 * Manages the instrument's wave slots, which are created on demand, and its fixed articulation,
 * layer and zone records. It also derives the preload list and each articulation's velocity map
 * from the layers. Wave records sit behind unique pointers in a vector that only grows; reads
 * treat an index past its end as an unused slot, while waveSlot and resetWave grow it.
 * buildVelocityMap needs every layer's minVelocity set first, and buildPreloadList needs the layer
 * counts and sample indices filled.
 */
#include "device/DeviceInstrument.h"

// All 32 articulation records exist from the start, so articulationAt and copyLayersFromFirst
// index the vector without growing it.
DeviceInstrument::DeviceInstrument() : articulations ((size_t) maxArticulations) {}

DeviceInstrument::~DeviceInstrument() = default;

DeviceWave* DeviceInstrument::wave (int index) const noexcept
{
    if (index < 0 || (size_t) index >= waves.size())
        return nullptr;
    return waves[(size_t) index].get();
}

std::unique_ptr<DeviceWave>& DeviceInstrument::slotAt (int index)
{
    jassert (index >= 0 && index < maxWaves);
    // Growth fills the gap with empty pointers: index 5 on a 2-slot vector gives 6 slots, with
    // slots 2 to 5 null until written.
    if ((size_t) index >= waves.size())
        waves.resize ((size_t) index + 1);
    return waves[(size_t) index];
}

DeviceWave& DeviceInstrument::waveSlot (int index)
{
    auto& slot = slotAt (index);
    if (slot == nullptr)
        slot = std::make_unique<DeviceWave>();
    return *slot;
}

DeviceWave& DeviceInstrument::resetWave (int index)
{
    auto& slot = slotAt (index);
    slot = std::make_unique<DeviceWave>();
    return *slot;
}

bool DeviceInstrument::hasWaveData (int index) const noexcept
{
    const auto* w = wave (index);
    return w != nullptr && w->hasData;
}

int DeviceInstrument::firstFreeWave() const noexcept
{
    for (int i = 0; i < (int) waves.size(); ++i)
        if (! hasWaveData (i))
            return i;
    // With slots 0 to 2 all holding data, this returns 3, a slot not yet created; -1 only once all
    // 65536 slots hold data.
    return waves.size() < (size_t) maxWaves ? (int) waves.size() : -1;
}

int DeviceInstrument::countLeadingWaves() const noexcept
{
    int n = 0;
    // Stops at the first gap, so data in slots 0, 1 and 3 counts 2.
    while (n < maxWaves && hasWaveData (n))
        ++n;
    return n;
}

DeviceArticulation* DeviceInstrument::articulationAt (int index) noexcept
{
    // Both limits apply, because articulationCount comes from a file and could exceed the records
    // that exist.
    if (index < 0 || index >= articulationCount || index >= maxArticulations)
        return nullptr;
    return &articulations[(size_t) index];
}

bool DeviceInstrument::addWaveToLayer (int articulation, int layer, int waveIndex) noexcept
{
    auto* a = articulationAt (articulation);
    if (a == nullptr || layer < 0 || layer >= ArticulationData::maxLayers)
        return false;
    auto& l = a->layers[(size_t) layer];
    if (l.sampleCount < 0 || l.sampleCount >= DeviceLayer::maxSamples)
        return false;
    // The post-increment stores into the first free entry and then counts it, so a layer holding
    // 16 indices refuses the 17th.
    l.sampleIndices[(size_t) l.sampleCount++] = waveIndex;
    return true;
}

bool DeviceInstrument::addZone (int32_t zoneType, int32_t articulationId) noexcept
{
    if (zoneCount < 0 || zoneCount >= maxZones)
        return false;
    zones[(size_t) zoneCount++] = { zoneType, articulationId };
    return true;
}

bool DeviceInstrument::isPreloaded (int waveIndex) const noexcept
{
    for (int i = 0; i < preloadListCount && i < (int) preloadList.size(); ++i)
        if (preloadList[(size_t) i] == waveIndex)
            return true;
    return false;
}

void DeviceInstrument::buildPreloadList()
{
    preloadList.clear();
    preloadListCount = 0;
    const int arts = juce::jlimit (0, maxArticulations, articulationCount);
    for (int a = 0; a < arts; ++a)
    {
        const auto& art = articulations[(size_t) a];
        const int layers = juce::jlimit (0, ArticulationData::maxLayers, art.layerCount);
        for (int l = 0; l < layers; ++l)
        {
            const auto& layer = art.layers[(size_t) l];
            // Only each layer's first wave is listed, so the list has at most one entry per used
            // layer.
            if (layer.sampleCount > 0 && preloadListCount < maxWaves)
            {
                preloadList.push_back (layer.sampleIndices[0]);
                ++preloadListCount;
            }
        }
    }
}

void DeviceInstrument::buildVelocityMap (DeviceArticulation& articulation) noexcept
{
    articulation.velocityMap.fill (0);
    // Layers are walked top down, each ending where the one above starts. For minVelocity 0 and
    // 64: layer 1 gets maxVelocity topVelocity and maps 64 up to topVelocity - 1, then layer 0
    // gets maxVelocity 64 and maps 0 to 63.
    int upper = topVelocity;
    const int layers = juce::jlimit (0, ArticulationData::maxLayers, articulation.layerCount);
    for (int l = layers - 1; l >= 0; --l)
    {
        auto& layer = articulation.layers[(size_t) l];
        layer.maxVelocity = upper;
        layer.minVelocity = juce::jlimit (0, topVelocity, layer.minVelocity);
        for (int v = layer.minVelocity; v < upper; ++v)
            articulation.velocityMap[(size_t) v] = l;
        upper = layer.minVelocity;
    }
}

void DeviceInstrument::copyLayersFromFirst (int index) noexcept
{
    if (index < 0 || index >= maxArticulations)
        return;
    const auto& first = articulations[0];
    auto& target = articulations[(size_t) index];
    // The whole layers array is copied, so unused layers follow articulation 0 too; name, noteOn,
    // articulationId, mute and choke keep the target's values.
    target.layerCount = first.layerCount;
    target.layers = first.layers;
    target.volume = first.volume;
    target.velocityMap = first.velocityMap;
    target.releaseTimeTopMin = first.releaseTimeTopMin;
    target.releaseTimeTopMax = first.releaseTimeTopMax;
    target.releaseTimeBottomMin = first.releaseTimeBottomMin;
    target.releaseTimeBottomMax = first.releaseTimeBottomMax;
    target.borrowed = true;
}
