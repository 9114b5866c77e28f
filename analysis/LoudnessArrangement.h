#pragma once

#include "base/MidiVelocity.h"
#include <juce_core/juce_core.h>
#include <vector>

class ArticulationData;

/** How a set of samples is laid out in one articulation's grid by loudness: sorted by PWR from
    softest to loudest and dealt into the velocity layers from layer 0 upwards, a full row of
    round robins per layer, then levelled and given "Calc Velo" velocities. The one rule for
    every caller that arranges by loudness. */
class LoudnessArrangement final
{
public:
    /** The most layers the automatic choice makes: one velocity step each. */
    static constexpr int maxChosenLayers = topVelocity;
    /** Up to this many files the automatic choice gives every file a layer of its own. */
    static constexpr int maxSingleRoundRobinFiles = 8;
    static constexpr int maxChosenRoundRobins = 8;

    struct Size
    {
        int layers = 0;
        int roundRobins = 0;

        int cells() const noexcept { return layers * roundRobins; }
    };

    /** The grid for fileCount files. A count of 0 means "choose": with neither given, one
        round robin per layer for up to 8 files, else the smallest round-robin count from 2 to
        8 whose layers (count / round robins, rounded up) stay within 127, and that many layers
        (at most 127). With one of them given, the other is the smallest that holds the files.
        The result may hold fewer cells than files; the caller refuses that. */
    static Size chooseSize (int fileCount, int layers, int roundRobins);

    /** Indices of the values in ascending order; equal values keep their order. */
    static std::vector<int> softestFirst (const std::vector<float>& loudness);

    /** Which of `count` items in loudness order stay when only `room` fit: spread evenly over
        the range, the first (softest) and the last (loudest) always among them. Ascending
        indices; all of them when they fit. */
    static std::vector<int> keptEvenly (int count, int room);

    /** Layer and round robin of the n-th softest file. */
    static int layerOf (int rank, const Size& size) noexcept { return rank / size.roundRobins; }
    static int roundRobinOf (int rank, const Size& size) noexcept { return rank % size.roundRobins; }

    /** Arranges the samples loaded into the first `count` ranks of the grid (rank n at
        layerOf (n), roundRobinOf (n); the counts already set to `size`): moves each to the rank
        its PWR gives it with the same cell exchange a drag does, updates the layer gains and
        runs "Calc Velo". Returns false, with its messages, when "Calc Velo" refuses the
        layers; the samples are arranged and levelled all the same. */
    static bool arrange (ArticulationData& articulation, const Size& size, int count, juce::StringArray& messages);
};
