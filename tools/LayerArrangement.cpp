/*
 * Sizes a grid of velocity layers by round robins for a number of sample files, and orders the
 * files from softest to loudest to fill it. chooseSize keeps any count given above zero and
 * derives each missing one from the file count.
 */
#include "tools/LayerArrangement.h"
#include <algorithm>
#include <numeric>

namespace
{
int divideRoundingUp (int count, int by)
{
    // Integer division rounded up: 10 files in rows of 3 need 4 rows.
    return (count + by - 1) / by;
}
} // namespace

LayerArrangement::Size LayerArrangement::chooseSize (int fileCount, int layers, int roundRobins)
{
    // No files is treated as one file, so each derived count is at least 1.
    const int count = juce::jmax (1, fileCount);
    Size size { layers, roundRobins };

    // With neither count given, the smallest round-robin count from 2 upward that keeps the layers
    // within maxChosenLayers is used. When none does, maxChosenRoundRobins stays and the layers
    // are capped, so the grid has fewer cells than there are files.
    if (layers <= 0 && roundRobins <= 0)
    {
        size.roundRobins = maxChosenRoundRobins;
        if (count <= maxSingleRoundRobinFiles)
            size.roundRobins = 1;
        else
            for (int r = 2; r <= maxChosenRoundRobins; ++r)
                if (divideRoundingUp (count, r) <= maxChosenLayers)
                {
                    size.roundRobins = r;
                    break;
                }
        size.layers = juce::jmin (maxChosenLayers, divideRoundingUp (count, size.roundRobins));
    }
    else if (layers <= 0)
    {
        size.layers = juce::jmin (maxChosenLayers, divideRoundingUp (count, roundRobins));
    }
    else if (roundRobins <= 0)
    {
        size.roundRobins = juce::jmin (maxRoundRobins, divideRoundingUp (count, layers));
    }
    return size;
}

std::vector<int> LayerArrangement::softestFirst (const std::vector<float>& loudness)
{
    std::vector<int> order (loudness.size());
    std::iota (order.begin(), order.end(), 0);
    // The stable sort keeps files of equal loudness in their input order.
    std::stable_sort (order.begin(), order.end(),
                      [&loudness] (int a, int b) { return loudness[(size_t) a] < loudness[(size_t) b]; });
    return order;
}
