/*
 * Sizes a loudness grid, reorders an articulation's cells softest-first and picks an evenly spread
 * subset of a loudness-ordered list. arrange reads each cell's PWR in file order, gets a stable
 * ascending order from softestFirst, and applies it by swapping cells until each rank holds its
 * file. It then levels the layer gains and runs the velocity calculation. Every rank becomes a
 * cell through layerOf and roundRobinOf with the same Size, so the sort and the grid must share
 * it.
 */
#include "analysis/LoudnessArrangement.h"
#include "analysis/VelocityCalculation.h"
#include "model/ArticulationData.h"
#include <algorithm>
#include <numeric>

namespace
{
// Ceiling division for positive values; e.g. 10 files over 3 round robins gives (10 + 2) / 3 = 4
// layers.
int divideRoundingUp (int count, int by)
{
    return (count + by - 1) / by;
}

/** Moves the sample at rank n (placed in file order) to the rank it has by loudness. */
void sortCellsByLoudness (ArticulationData& articulation, const LoudnessArrangement::Size& size, int count)
{
    using LA = LoudnessArrangement;
    // Loudness is indexed by file position and read before any swap, so later swaps cannot disturb
    // it.
    std::vector<float> loudness;
    for (int k = 0; k < count; ++k)
        loudness.push_back (articulation.cell (LA::layerOf (k, size), LA::roundRobinOf (k, size))->pwr());
    const auto order = LA::softestFirst (loudness);

    // rankOfFile gives where each file's sample sits now and fileAtRank is its inverse; both start
    // as identity because rank n holds file n.
    std::vector<int> rankOfFile ((size_t) count), fileAtRank ((size_t) count);
    for (int k = 0; k < count; ++k)
        rankOfFile[(size_t) k] = fileAtRank[(size_t) k] = k;

    // Ranks below `rank` are final, so the wanted file lies at `from` >= rank. E.g. order {2, 0,
    // 1}: rank 0 swaps with 2 giving 2, 1, 0; rank 1 fetches file 0 from rank 2 giving 2, 0, 1.
    for (int rank = 0; rank < count; ++rank)
    {
        const int file = order[(size_t) rank];
        const int from = rankOfFile[(size_t) file];
        if (from == rank)
            continue;
        articulation.swapCells (LA::layerOf (rank, size), LA::roundRobinOf (rank, size), LA::layerOf (from, size),
                                LA::roundRobinOf (from, size));
        // The file that stood at `rank` moves to `from`; both maps are updated so later lookups
        // find it.
        const int displaced = fileAtRank[(size_t) rank];
        fileAtRank[(size_t) from] = displaced;
        rankOfFile[(size_t) displaced] = from;
        fileAtRank[(size_t) rank] = file;
        rankOfFile[(size_t) file] = rank;
    }
}
} // namespace

LoudnessArrangement::Size LoudnessArrangement::chooseSize (int fileCount, int layers, int roundRobins)
{
    // A file count of zero or less is taken as one, so at least one layer is chosen.
    const int count = juce::jmax (1, fileCount);
    Size size { layers, roundRobins };

    // E.g. 300 files: 2 round robins need 150 layers, too many; 3 need 100, so the grid is 100 x
    // 3.
    if (layers <= 0 && roundRobins <= 0)
    {
        // If no count up to 8 fits, 8 stays and the layers are capped at 127; 2000 files give 127
        // x 8 = 1016 cells.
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
        // roundRobins is positive here because the first branch took the case of both missing.
        size.layers = juce::jmin (maxChosenLayers, divideRoundingUp (count, roundRobins));
    }
    else if (roundRobins <= 0)
    {
        size.roundRobins = juce::jmin (ArticulationData::maxRoundRobins, divideRoundingUp (count, layers));
    }
    // When both counts are given they are returned unchanged.
    return size;
}

std::vector<int> LoudnessArrangement::softestFirst (const std::vector<float>& loudness)
{
    std::vector<int> order (loudness.size());
    std::iota (order.begin(), order.end(), 0);
    // stable_sort keeps samples of equal loudness in file order.
    std::stable_sort (order.begin(), order.end(),
                      [&loudness] (int a, int b) { return loudness[(size_t) a] < loudness[(size_t) b]; });
    return order;
}

std::vector<int> LoudnessArrangement::keptEvenly (int count, int room)
{
    std::vector<int> kept;
    if (count <= 0 || room <= 0)
        return kept;
    if (room >= count)
    {
        kept.resize ((size_t) count);
        std::iota (kept.begin(), kept.end(), 0);
        return kept;
    }
    // A single pick keeps the loudest; it also avoids dividing by room - 1 = 0.
    if (room == 1)
        return { count - 1 };

    // Steps of (count - 1) / (room - 1) >= 1 never round two picks onto one index.
    for (int i = 0; i < room; ++i)
        kept.push_back ((int) (((juce::int64) i * (count - 1) * 2 + (room - 1)) / ((juce::int64) (room - 1) * 2)));
    // Each pick is i x (count - 1) / (room - 1) rounded to nearest in 64 bits; e.g. count 10, room
    // 4 keeps 0, 3, 6, 9.
    return kept;
}

bool LoudnessArrangement::arrange (ArticulationData& articulation, const Size& size, int count,
                                   juce::StringArray& messages)
{
    // Only ranks inside the grid are sorted. The gains are levelled after the cells have moved,
    // and velocities come last.
    sortCellsByLoudness (articulation, size, juce::jmin (count, size.cells()));
    updateLayerGains (articulation);
    return validateAndCalcVelocities (articulation, messages);
}
