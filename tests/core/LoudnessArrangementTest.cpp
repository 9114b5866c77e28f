#include "TestSupport.h"
#include "analysis/LoudnessArrangement.h"
#include <gtest/gtest.h>

TEST (LoudnessArrangementTest, ChoosesLayersAndRoundRobinsByTheSharedRule)
{
    struct Case
    {
        int files, layers, roundRobins, expectedLayers, expectedRoundRobins;
    };
    // Worked by hand: up to 8 files one per layer; then the smallest R in 2 ... 8 with
    // ceil (files / R) <= 127; beyond 8 x 127 files the grid stays 127 x 8.
    const Case cases[] = {
        { 1, 0, 0, 1, 1 },    { 8, 0, 0, 8, 1 },     { 9, 0, 0, 5, 2 },      { 254, 0, 0, 127, 2 },
        { 255, 0, 0, 85, 3 }, { 300, 0, 0, 100, 3 }, { 1016, 0, 0, 127, 8 }, { 1200, 0, 0, 127, 8 },
        { 10, 3, 0, 3, 4 },   { 10, 0, 4, 3, 4 },    { 300, 1, 0, 1, 128 },  { 7, 2, 5, 2, 5 },
    };
    for (const auto& c : cases)
    {
        const auto size = LoudnessArrangement::chooseSize (c.files, c.layers, c.roundRobins);
        EXPECT_EQ (size.layers, c.expectedLayers) << c.files << " files, " << c.layers << " x " << c.roundRobins;
        EXPECT_EQ (size.roundRobins, c.expectedRoundRobins)
            << c.files << " files, " << c.layers << " x " << c.roundRobins;
    }
}

TEST (LoudnessArrangementTest, LeavesFilesOutEvenlyKeepingTheSoftestAndTheLoudest)
{
    struct Case
    {
        int count, room;
        std::vector<int> kept;
    };
    // Pick i of room sits at round (i x (count - 1) / (room - 1)), halves rounded up.
    const Case cases[] = {
        { 10, 4, { 0, 3, 6, 9 } }, { 10, 3, { 0, 5, 9 } }, { 5, 3, { 0, 2, 4 } }, { 4, 2, { 0, 3 } },
        { 3, 5, { 0, 1, 2 } },     { 6, 1, { 5 } },        { 0, 5, {} },          { 7, 6, { 0, 1, 2, 4, 5, 6 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (LoudnessArrangement::keptEvenly (c.count, c.room), c.kept) << c.count << " into " << c.room;

    // Large counts: always distinct, ascending, ends kept.
    const auto kept = LoudnessArrangement::keptEvenly (1000, 64);
    ASSERT_EQ (kept.size(), 64u);
    EXPECT_EQ (kept.front(), 0);
    EXPECT_EQ (kept.back(), 999);
    for (size_t i = 1; i < kept.size(); ++i)
        EXPECT_LT (kept[i - 1], kept[i]);
}
