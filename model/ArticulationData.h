#pragma once

#include "base/MidiVelocity.h"
#include "model/WaveCellData.h"
#include <array>
#include <atomic>
#include <memory>

/** One articulation slot: a 128 x 128 grid of wave cells (rows = velocity layers, layer 0
    the softest; columns = round robins), the layer velocities and edge volumes. */
class ArticulationData final
{
public:
    static constexpr int maxLayers = 128;
    static constexpr int maxRoundRobins = 128;

    /** Allocates all 128 x 128 cells; `slot` is this articulation's index in the project. */
    ArticulationData (IWaveCellChangeCallback* callback, int slot, VoiceRegistry* registry);
    /** This articulation's index in the project (0 ... 15). */
    int slotIndex() const noexcept { return slot; }
    ~ArticulationData();

    // The layer velocities and edge volumes are read by the audio thread when a MIDI note
    // plays (see PlaybackRule.h) while the message thread edits them, hence atomic.

    /** Upper MIDI velocity of each layer. */
    std::array<std::atomic<int32_t>, maxLayers> velocities {};
    std::array<std::atomic<float>, maxLayers> lowEdgeVolume {};
    std::array<std::atomic<float>, maxLayers> highEdgeVolume {};
    /** Rows in use; read by the audio thread, hence atomic. */
    std::atomic<int32_t> layerCount { 0 };
    /** Columns in use; read by the audio thread, hence atomic. */
    std::atomic<int32_t> roundRobinCount { 0 };
    juce::String name;

    /** layerCount held within the grid: the rows in use. */
    int layersInUse() const noexcept { return juce::jlimit (0, maxLayers, (int) layerCount); }
    /** roundRobinCount held within the grid: the columns in use. */
    int roundRobinsInUse() const noexcept { return juce::jlimit (0, maxRoundRobins, (int) roundRobinCount); }

    /** Loaded cells among the first `layers` rows and `roundRobins` columns (clamped to the grid). */
    int countLoadedCells (int layers, int roundRobins) const noexcept;

    /** The cell at [layer][roundRobin]; no bounds check beyond the capacity. */
    WaveCellData* cell (int layer, int roundRobin) const noexcept
    {
        return cells[(size_t) layer][(size_t) roundRobin].load (std::memory_order_acquire);
    }

    /** 1 x 1, every cell emptied (one notification per cell), velocities[i] = i, edge volumes 1.0. */
    void resetArticulation();

    /** Layer count n; velocities (i + 1) * (127 / n) for the rows in use. */
    void setLayerCount (int n);

    void setRoundRobinCount (int n);

    /** Exchanges two cells so each sample moves with its analysis and playback values. */
    void swapCells (int layerA, int roundRobinA, int layerB, int roundRobinB);

private:
    int slot;
    std::unique_ptr<WaveCellData[]> storage; // the cell records, allocated once
    // Atomic because the audio thread looks cells up (a MIDI note) while two are exchanged.
    std::array<std::array<std::atomic<WaveCellData*>, maxRoundRobins>, maxLayers> cells {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArticulationData)
};
