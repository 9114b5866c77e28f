#include "model/LayerGains.h"
#include "model/ArticulationData.h"
#include <array>

float layerMedianPwrOf (const ArticulationData& articulation, int layer)
{
    std::array<float, ArticulationData::maxRoundRobins> values;
    int n = 0;
    const int rrs = articulation.roundRobinsInUse();
    for (int j = 0; j < rrs; ++j)
    {
        const auto* cell = articulation.cell (layer, j);
        if (cell->isLoaded)
            values[(size_t) n++] = cell->pwr;
    }

    if (n == 0)
        return 0.0f;
    if (n == 1)
        return values[0];
    if (n == 2)
        return (values[0] + values[1]) * 0.5f;

    for (int i = 0; i < n - 1; ++i) // descending exchange sort; at most 128 values
        for (int k = i + 1; k < n; ++k)
            if (values[(size_t) k] > values[(size_t) i])
                std::swap (values[(size_t) k], values[(size_t) i]);

    const auto middle = (size_t) (n / 2);
    if (n % 2 != 0)
        return values[middle];
    return (values[middle - 1] + values[middle]) * 0.5f;
}

void updateLayerGains (ArticulationData& articulation)
{
    const int layers = articulation.layersInUse();
    const int rrs = articulation.roundRobinsInUse();
    for (int i = 0; i < layers; ++i)
    {
        const float median = layerMedianPwrOf (articulation, i);
        for (int j = 0; j < rrs; ++j)
        {
            auto& cell = *articulation.cell (i, j);
            const juce::ScopedLock sl (cell.lock);
            if (! cell.isLoaded)
                continue;
            cell.layerMedianPwr = median;
            cell.pwrDeviation = cell.pwr - median;
            cell.gain = (cell.pwr != 0.0f && cell.pwrDeviation != 0.0f) ? median / cell.pwr : 1.0f;
        }
    }
    updateEdgeVolumes (articulation);
}

void updateEdgeVolumes (ArticulationData& articulation)
{
    const int layers = articulation.layersInUse();
    for (int i = 0; i < layers; ++i)
    {
        const auto k = (size_t) i;
        articulation.lowEdgeVolume[k] = i == 0 ? 0.0f
                                               : 1.0f - ((float) articulation.velocities[k] - (float) articulation.velocities[k - 1]) / (float) topVelocity;
        articulation.highEdgeVolume[k] = 1.0f;
    }
}
