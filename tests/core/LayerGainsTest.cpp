#include "CellFill.h"
#include "analysis/LoudnessArrangement.h"
#include "model/ArticulationData.h"
#include "model/LayerGains.h"
#include <gtest/gtest.h>

namespace
{
/** A grid of loaded cells with given PWR values: rows are layers from layer 0 up, 0 marks an
    empty cell. */
using PwrGrid = std::vector<std::vector<float>>;

void fillGrid (ArticulationData& art, const PwrGrid& grid)
{
    art.layerCount = (int) grid.size();
    art.roundRobinCount = (int) grid[0].size();
    for (size_t i = 0; i < grid.size(); ++i)
        for (size_t j = 0; j < grid[i].size(); ++j)
        {
            auto& cell = *art.cell ((int) i, (int) j);
            cell.clearCell();
            if (grid[i][j] == 0.0f)
                continue;
            testsupport::fillCell (cell, { 0.1f, -0.1f }, 1);
            testsupport::setPwr (cell, grid[i][j]);
        }
}

using LayerGrid = std::vector<std::vector<int>>;

LayerGrid loudnessLayers (const ArticulationData& art)
{
    LayerGrid layers;
    for (int i = 0; i < art.layerCount; ++i)
    {
        layers.emplace_back();
        for (int j = 0; j < art.roundRobinCount; ++j)
            layers.back().push_back (art.cell (i, j)->loudnessLayer);
    }
    return layers;
}
} // namespace

// A sample is misplaced when it is softer than some sample of the nearest softer layer holding
// samples, or louder than some sample of the nearest louder one; its loudness then belongs to
// the first layer in that direction whose softest (down) or loudest (up) sample it reaches, or
// to the last layer holding samples that way. Worked by hand.
TEST (LayerGains, MisplacedSamplesAndTheLayerTheirLoudnessBelongsTo)
{
    struct Case
    {
        const char* what;
        PwrGrid pwr;
        LayerGrid expected;
    };
    const Case cases[] = {
        { "in order", { { 1, 2 }, { 3, 4 }, { 5, 6 } }, { { 0, 0 }, { 1, 1 }, { 2, 2 } } },
        { "equal across a boundary", { { 1, 3 }, { 3, 5 }, { 5, 5 } }, { { 0, 0 }, { 1, 1 }, { 2, 2 } } },
        // 9 is louder than both samples of layer 1 and reaches no loudest sample above: the top
        // layer. The samples of layer 1 are softer than 9, and layer 0's softest (1) is below them.
        { "loud sample in the softest layer", { { 1, 9 }, { 3, 4 }, { 5, 6 } }, { { 0, 2 }, { 0, 0 }, { 2, 2 } } },
        // 0.5 is softer than layer 1's samples and than layer 0's softest: layer 0. Layer 1's
        // samples are louder than 0.5, and layer 2's loudest (5) reaches them.
        { "soft sample in the loudest layer", { { 1, 2 }, { 3, 4 }, { 5, 0.5f } }, { { 0, 0 }, { 2, 2 }, { 2, 0 } } },
        { "a layer between, left empty", { { 1, 2 }, { 0, 0 }, { 5, 1.5f } }, { { 0, 2 }, { -1, -1 }, { 2, 0 } } },
        { "one layer", { { 3, 1, 2 } }, { { 0, 0, 0 } } },
        { "one sample too loud by a hair", { { 1, 2.0001f }, { 2, 4 } }, { { 0, 1 }, { 0, 1 } } },
    };

    for (const auto& c : cases)
    {
        ArticulationData art (nullptr, 0, nullptr);
        fillGrid (art, c.pwr);
        updateLayerGains (art);
        EXPECT_EQ (loudnessLayers (art), c.expected) << c.what;

        for (int i = 0; i < art.layerCount; ++i)
            for (int j = 0; j < art.roundRobinCount; ++j)
            {
                const auto* cell = art.cell (i, j);
                EXPECT_EQ (loudnessLayerOf (art, i, j), cell->loudnessLayer) << c.what << " " << i << " " << j;
                EXPECT_EQ (cell->isMisplaced(), cell->isLoaded() && cell->loudnessLayer != i) << c.what;
            }
    }
}

TEST (LayerGains, OnlyCellsInUseCountAndMovedCellsCarryTheirLoudness)
{
    ArticulationData art (nullptr, 0, nullptr);
    fillGrid (art, { { 1, 9 }, { 3, 4 } });
    art.roundRobinCount = 1; // the 9 is hidden: nothing is out of place
    updateLayerGains (art);
    EXPECT_EQ (loudnessLayers (art), (LayerGrid { { 0 }, { 1 } }));
    EXPECT_EQ (loudnessLayerOf (art, 0, 1), -1);

    // Exchanging cells keeps the figures until the next update, so a sample moved out of its
    // layer shows as misplaced at once, and the one moved in too.
    art.roundRobinCount = 2;
    fillGrid (art, { { 1, 2 }, { 3, 4 } });
    updateLayerGains (art);
    art.swapCells (0, 0, 1, 1);
    EXPECT_TRUE (art.cell (0, 0)->isMisplaced()); // 4 now in layer 0
    EXPECT_TRUE (art.cell (1, 1)->isMisplaced()); // 1 now in layer 1
    EXPECT_FALSE (art.cell (0, 1)->isMisplaced());

    art.cell (0, 0)->clearCell();
    EXPECT_EQ (art.cell (0, 0)->loudnessLayer, -1);
    EXPECT_FALSE (art.cell (0, 0)->isMisplaced());
}

TEST (LayerGains, SamplesArrangedByLoudnessAreNeverMisplaced)
{
    ArticulationData art (nullptr, 0, nullptr);
    // 14 samples in the first 14 of 5 layers x 3 round robins, scrambled, two equally loud.
    fillGrid (art, { { 7, 2, 11 }, { 5, 13, 1 }, { 9, 3, 12 }, { 6, 10, 4 }, { 8, 6, 0 } });
    updateLayerGains (art);
    int misplacedBefore = 0;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 3; ++j)
            misplacedBefore += art.cell (i, j)->isMisplaced() ? 1 : 0;
    EXPECT_GT (misplacedBefore, 0);

    juce::StringArray messages;
    LoudnessArrangement::arrange (art, { 5, 3 }, 14, messages);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_FALSE (art.cell (i, j)->isMisplaced()) << i << " " << j;
}
