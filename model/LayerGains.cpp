/*
 * Derives loudness figures from the PWR of the loaded cells inside an articulation's counts: each
 * layer's median PWR, the gain that levels a cell to that median, the layer a sample's loudness
 * really belongs to, and the edge volumes from the layer velocities. LayerRanges is a snapshot of
 * each layer's softest and loudest PWR. updateLayerGains builds it once before writing any cell,
 * while loudnessLayerOf builds a new one for each query. Empty cells are skipped throughout, so a
 * layer without loaded cells holds no samples and has median 0.
 */
#include "model/LayerGains.h"
#include "model/ArticulationData.h"
#include <array>

namespace
{
/** The softest and loudest PWR of the loaded cells in use of each layer. */
struct LayerRanges
{
    struct Range
    {
        bool holdsSamples = false;
        float softest = 0.0f;
        float loudest = 0.0f;
    };

    explicit LayerRanges (const ArticulationData& articulation) : layers (articulation.layersInUse())
    {
        const int rrs = articulation.roundRobinsInUse();
        for (int i = 0; i < layers; ++i)
        {
            auto& r = ranges[(size_t) i];
            for (int j = 0; j < rrs; ++j)
            {
                const auto* cell = articulation.cell (i, j);
                if (! cell->isLoaded())
                    continue;
                // The first loaded cell seeds both ends. For PWRs 0.4, 0.2 and 0.6 this gives
                // softest 0.2 and loudest 0.6.
                r.softest = r.holdsSamples ? juce::jmin (r.softest, cell->pwr()) : cell->pwr();
                r.loudest = r.holdsSamples ? juce::jmax (r.loudest, cell->pwr()) : cell->pwr();
                r.holdsSamples = true;
            }
        }
    }

    /** The layer a sample of this PWR in this layer belongs to (see loudnessLayerOf). */
    int layerFor (int layer, float pwr) const noexcept
    {
        // The nearest neighbours that hold samples, skipping empty layers. below is -1 or above
        // equals layers when there is none.
        int below = layer - 1;
        while (below >= 0 && ! ranges[(size_t) below].holdsSamples)
            --below;
        int above = layer + 1;
        while (above < layers && ! ranges[(size_t) above].holdsSamples)
            ++above;

        // The downward test comes first, so a sample that is both too soft and too loud moves
        // down. Example: with layer 0 at 0.1 ... 0.3 and layer 1 at 0.4 ... 0.5, a layer-2 sample
        // of 0.2 is below 0.5. k=1 fails because its softest is 0.4, and k=0 passes at 0.1, so the
        // result is 0.
        if (below >= 0 && pwr < ranges[(size_t) below].loudest)
        {
            int last = below;
            for (int k = below; k >= 0; --k)
            {
                if (! ranges[(size_t) k].holdsSamples)
                    continue;
                if (ranges[(size_t) k].softest <= pwr)
                    return k;
                last = k;
            }
            // No softest was reached, so the sample goes to the lowest layer holding samples.
            return last;
        }

        if (above < layers && pwr > ranges[(size_t) above].softest)
        {
            int last = above;
            for (int k = above; k < layers; ++k)
            {
                if (! ranges[(size_t) k].holdsSamples)
                    continue;
                if (ranges[(size_t) k].loudest >= pwr)
                    return k;
                last = k;
            }
            return last;
        }

        // Within both neighbours' ranges the sample stays where it is.
        return layer;
    }

    int layers;
    std::array<Range, ArticulationData::maxLayers> ranges {};
};
} // namespace

float layerMedianPwrOf (const ArticulationData& articulation, int layer)
{
    // There is one slot per possible round robin, so n never exceeds the array.
    std::array<float, ArticulationData::maxRoundRobins> values;
    int n = 0;
    const int rrs = articulation.roundRobinsInUse();
    for (int j = 0; j < rrs; ++j)
    {
        const auto* cell = articulation.cell (layer, j);
        if (cell->isLoaded())
            values[(size_t) n++] = cell->pwr();
    }

    if (n == 0)
        return 0.0f;
    if (n == 1)
        return values[0];
    if (n == 2)
        return (values[0] + values[1]) * 0.5f;

    // After sorting, 0.5, 0.2, 0.9, 0.4 become 0.9, 0.5, 0.4, 0.2. With n=4, middle is 2 and the
    // median is (0.5 + 0.4) / 2 = 0.45.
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
    // Built from the PWRs before the loop, so every cell is judged against the same ranges.
    const LayerRanges ranges (articulation);
    for (int i = 0; i < layers; ++i)
    {
        const float median = layerMedianPwrOf (articulation, i);
        for (int j = 0; j < rrs; ++j)
        {
            auto& cell = *articulation.cell (i, j);
            if (! cell.isLoaded())
                continue;
            const float pwr = cell.pwr();
            // All four derived values are written together under the cell's lock.
            const WaveCellData::ScopedLock sl (cell.lock);
            cell.layerMedianPwr = median;
            cell.pwrDeviation = pwr - median;
            // With median 0.4 and PWR 0.8 the gain is 0.5. A silent cell or one exactly at the
            // median keeps 1.0, which also avoids dividing by zero.
            cell.gain = (pwr != 0.0f && cell.pwrDeviation != 0.0f) ? median / pwr : 1.0f;
            cell.loudnessLayer = ranges.layerFor (i, pwr);
        }
    }
    updateEdgeVolumes (articulation);
}

int loudnessLayerOf (const ArticulationData& articulation, int layer, int roundRobin)
{
    // Cells outside the counts are treated like empty ones.
    if (! juce::isPositiveAndBelow (layer, articulation.layersInUse())
        || ! juce::isPositiveAndBelow (roundRobin, articulation.roundRobinsInUse()))
        return -1;
    const auto* cell = articulation.cell (layer, roundRobin);
    return cell->isLoaded() ? LayerRanges (articulation).layerFor (layer, cell->pwr()) : -1;
}

void updateEdgeVolumes (ArticulationData& articulation)
{
    const int layers = articulation.layersInUse();
    for (int i = 0; i < layers; ++i)
    {
        const auto k = (size_t) i;
        // Layer 0 gets 0. Any other layer gets 1 minus its velocity step over topVelocity, so a
        // step of a quarter of topVelocity gives 0.75. Layers beyond the counts keep their old
        // values.
        articulation.lowEdgeVolume[k] =
            i == 0 ? 0.0f
                   : 1.0f
                         - ((float) articulation.velocities[k] - (float) articulation.velocities[k - 1])
                               / (float) topVelocity;
        articulation.highEdgeVolume[k] = 1.0f;
    }
}
