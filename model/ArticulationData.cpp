/*
 * Builds and edits one articulation's grid. The cell records sit in one block owned by storage,
 * and the grid holds atomic pointers into it that swapCells exchanges. Each cell keeps its current
 * grid place in gridPosition, which lets the mixer test whether it lies inside layerCount and
 * roundRobinCount.
 */
#include "model/ArticulationData.h"

ArticulationData::ArticulationData (IWaveCellChangeCallback* callback, int slotInProject, VoiceRegistry* registry)
    : slot (slotInProject),
      storage (new WaveCellData[(size_t) (maxLayers * maxRoundRobins)])
{
    for (int i = 0; i < maxLayers; ++i)
    {
        velocities[(size_t) i] = i;
        lowEdgeVolume[(size_t) i] = 1.0f;
        highEdgeVolume[(size_t) i] = 1.0f;

        for (int j = 0; j < maxRoundRobins; ++j)
        {
            auto* c = &storage[(size_t) (i * maxRoundRobins + j)];
            c->changeCallback = callback;
            c->voiceRegistry = registry;
            c->slotIndex.store (slot, std::memory_order_relaxed);
            c->gridPosition.store (WaveCellData::packPosition (i, j), std::memory_order_relaxed);
            cells[(size_t) i][(size_t) j].store (c, std::memory_order_relaxed);
        }
    }
}

ArticulationData::~ArticulationData() = default;

int ArticulationData::countLoadedCells (int layers, int roundRobins) const noexcept
{
    // The arguments are clamped, so counts beyond the grid or below zero still give a valid count.
    layers = juce::jlimit (0, maxLayers, layers);
    roundRobins = juce::jlimit (0, maxRoundRobins, roundRobins);
    int count = 0;
    for (int i = 0; i < layers; ++i)
        for (int j = 0; j < roundRobins; ++j)
            if (cell (i, j)->isLoaded())
                ++count;
    return count;
}

void ArticulationData::resetArticulation()
{
    layerCount = 1;
    roundRobinCount = 1;
    for (auto& row : cells)
        for (auto& c : row)
            c.load()->clearCell();

    for (int i = 0; i < maxLayers; ++i)
    {
        velocities[(size_t) i] = i;
        lowEdgeVolume[(size_t) i] = 1.0f;
        highEdgeVolume[(size_t) i] = 1.0f;
    }
}

void ArticulationData::setLayerCount (int n)
{
    layerCount = n;
    if (n > 0)
    {
        // Integer division spreads the layer tops evenly: with n = 6 and topVelocity 127 the step
        // is 21, giving 21, 42, ... 126. Rows from n up keep their old velocities, and an n of
        // zero or less only stores the count.
        const int step = topVelocity / n;
        for (int i = 0; i < n && i < maxLayers; ++i)
            velocities[(size_t) i] = (i + 1) * step;
    }
}

void ArticulationData::setRoundRobinCount (int n)
{
    roundRobinCount = n;
}

void ArticulationData::swapCells (int layerA, int roundRobinA, int layerB, int roundRobinB)
{
    auto& a = cells[(size_t) layerA][(size_t) roundRobinA];
    auto& b = cells[(size_t) layerB][(size_t) roundRobinB];
    auto* cellA = a.load();
    auto* cellB = b.load();
    a.store (cellB);
    b.store (cellA);
    // Each cell gets its new place, so the mixer's visibility test follows the move.
    cellB->gridPosition.store (WaveCellData::packPosition (layerA, roundRobinA));
    cellA->gridPosition.store (WaveCellData::packPosition (layerB, roundRobinB));
}
