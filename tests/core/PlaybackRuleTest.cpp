/*
 * Tests PlaybackRule against a fixture of two articulations shaped alike. choose maps a velocity
 * to the layer whose range holds it and to a volume between that layer's edge volumes, then picks
 * a round robin by one of three orders; play chooses the same way and starts the cell. In-turn
 * order keeps state per articulation and layer inside the rule, cleared by restartTurns, so tests
 * that count turns depend on the calls before them.
 */
#include <gtest/gtest.h>
#include "CellFill.h"
#include "model/LayerGains.h"
#include "model/PlaybackRule.h"
#include <set>

using testsupport::fillCell;
using RR = PlaybackRule::RoundRobins;

namespace
{
/** Slot 0: three layers up to 40, 90 and 127, four round robins; layer 0 holds round robins 1
    and 2, layer 1 holds 0, 2 and 3, layer 2 is empty. The edge volumes follow the velocities:
    low edges 0, 1 - 50/127 and 1 - 37/127, high edges 1. */
struct PlaybackRuleTest : ::testing::Test
{
    InstrumentProject project { nullptr };
    ArticulationData& art = *project.articulations[0];
    PlaybackRule rule;

    PlaybackRuleTest()
    {
        project.articulationCount = 2;
        for (auto* a : { &art, project.articulations[1].get() })
        {
            a->setLayerCount (3);
            a->setRoundRobinCount (4);
            a->velocities[0] = 40;
            a->velocities[1] = 90;
            a->velocities[2] = 127;
            for (auto [layer, rr] : { std::pair { 0, 1 }, { 0, 2 }, { 1, 0 }, { 1, 2 }, { 1, 3 } })
                fillCell (*a->cell (layer, rr), { 0.5f, 0.25f }, 1);
            // Edge volumes come from the velocities and must be recomputed after any velocity
            // change.
            updateEdgeVolumes (*a);
        }
    }

    std::vector<int> roundRobins (int velocity, RR order, int hits, ArticulationData* a = nullptr)
    {
        std::vector<int> chosen;
        for (int i = 0; i < hits; ++i)
            chosen.push_back (rule.choose (a != nullptr ? *a : art, velocity, order).roundRobin);
        return chosen;
    }
};
} // namespace

TEST_F (PlaybackRuleTest, VelocityPicksTheLayerAndTheVolumeBetweenItsEdges)
{
    // Layer 1 spans 41 to 90, 50 velocities, and layer 2 spans 91 to 127, 37 velocities. The
    // volume rises linearly from the low edge to 1 across a span, so velocity 41 sits 1/50 of the
    // way up layer 1.
    const double low1 = 1.0 - 50.0 / 127.0, low2 = 1.0 - 37.0 / 127.0;
    struct Case
    {
        int velocity, layer, roundRobin;
        double volume;
    };
    const Case cases[] = {
        { 1, 0, 1, 1.0 / 40.0 }, // layer 0 rises from 0
        { 20, 0, 1, 20.0 / 40.0 },
        { 40, 0, 1, 1.0 },                              // the upper edge belongs to the layer
        { 41, 1, 0, 1.0 / 50.0 * (1.0 - low1) + low1 }, // just above it, the next layer's low end
        { 90, 1, 0, 1.0 },
        { 100, 2, 0, 10.0 / 37.0 * (1.0 - low2) + low2 }, // an empty layer still has its layer: cell 0
        { 127, 2, 0, 1.0 },
    };
    for (const auto& c : cases)
    {
        const auto choice = rule.choose (art, c.velocity, RR::firstFilled);
        EXPECT_EQ (choice.layer, c.layer) << c.velocity;
        EXPECT_EQ (choice.roundRobin, c.roundRobin) << c.velocity;
        EXPECT_NEAR (choice.volume, c.volume, 1e-6) << c.velocity;
    }
}

TEST_F (PlaybackRuleTest, VelocitiesNoLayerHoldsPlayNothing)
{
    art.velocities[1] = 40; // layer 1 covers nothing
    // Layer 2 now spans 41 to 110; velocity 0 and anything above 110 fall in no layer under any
    // order.
    art.velocities[2] = 110;
    updateEdgeVolumes (art);
    struct Case
    {
        int velocity, layer;
    };
    const Case cases[] = { { 0, -1 }, { 40, 0 }, { 41, 2 }, { 110, 2 }, { 111, -1 }, { 127, -1 } };
    for (const auto& c : cases)
        for (auto order : { RR::firstFilled, RR::random, RR::inTurn })
            EXPECT_EQ (rule.choose (art, c.velocity, order).layer, c.layer) << c.velocity;

    art.setLayerCount (0);
    EXPECT_FALSE (rule.choose (art, 64, RR::inTurn).hasLayer());
}

TEST_F (PlaybackRuleTest, RoundRobinsByOrder)
{
    struct Case
    {
        const char* what;
        int velocity;
        RR order;
        std::vector<int> played;
    };
    const Case cases[] = {
        { "first filled", 20, RR::firstFilled, { 1, 1, 1 } },
        { "first filled", 60, RR::firstFilled, { 0, 0, 0 } },
        { "in turn, two filled", 20, RR::inTurn, { 1, 2, 1, 2, 1 } },
        { "in turn, three filled", 60, RR::inTurn, { 0, 2, 3, 0, 2, 3 } },
        { "in turn, empty layer", 100, RR::inTurn, { 0, 0 } },
    };
    for (const auto& c : cases)
    {
        // Turns are cleared so each list starts from the first filled cell.
        rule.restartTurns();
        EXPECT_EQ (roundRobins (c.velocity, c.order, (int) c.played.size()), c.played) << c.what;
    }
}

TEST_F (PlaybackRuleTest, TurnsAreKeptPerLayerAndArticulationAndFollowTheCells)
{
    auto& other = *project.articulations[1];
    // Layer 0 fills round robins 1 and 2. Hits on layer 1 and on the other articulation in between
    // do not move layer 0's turn, so it goes from 1 to 2.
    EXPECT_EQ (roundRobins (20, RR::inTurn, 1), (std::vector<int> { 1 }));
    EXPECT_EQ (roundRobins (60, RR::inTurn, 1), (std::vector<int> { 0 }));
    EXPECT_EQ (roundRobins (20, RR::inTurn, 1, &other), (std::vector<int> { 1 }));
    EXPECT_EQ (roundRobins (20, RR::inTurn, 1), (std::vector<int> { 2 }));
    EXPECT_EQ (roundRobins (60, RR::inTurn, 1), (std::vector<int> { 2 }));

    art.cell (1, 3)->clearCell(); // the next in turn is gone: back to the first
    // Layer 1 last played 2; its next filled cell, 3, is now empty, so the turn wraps to 0 and
    // then 2.
    EXPECT_EQ (roundRobins (60, RR::inTurn, 2), (std::vector<int> { 0, 2 }));

    art.setRoundRobinCount (2); // round robins beyond the count never play
    // Only round robins 0 and 1 remain: layer 1 has just 0 filled, layer 0 just 1.
    EXPECT_EQ (roundRobins (60, RR::inTurn, 3), (std::vector<int> { 0, 0, 0 }));
    EXPECT_EQ (roundRobins (20, RR::inTurn, 3), (std::vector<int> { 1, 1, 1 }));

    rule.restartTurns();
    art.setRoundRobinCount (4);
    EXPECT_EQ (roundRobins (20, RR::inTurn, 2), (std::vector<int> { 1, 2 }));
}

TEST_F (PlaybackRuleTest, RandomPlaysEveryFilledRoundRobinAndNoEmptyOne)
{
    // A fixed seed keeps the 300 draws repeatable; the empty layer 2 draws from all four cells.
    rule.getRandom().setSeed (99);
    const auto filled = roundRobins (60, RR::random, 300);
    EXPECT_EQ (std::set<int> (filled.begin(), filled.end()), (std::set<int> { 0, 2, 3 }));
    const auto empty = roundRobins (100, RR::random, 300);
    EXPECT_EQ (std::set<int> (empty.begin(), empty.end()), (std::set<int> { 0, 1, 2, 3 }));
}

TEST_F (PlaybackRuleTest, PlayStartsTheChosenCellAtItsVolume)
{
    // Velocity 41 lands in layer 1, whose first filled round robin is 0, so cell (1, 0) starts.
    const auto choice = rule.play (art, 41, RR::firstFilled);
    const auto& cell = *art.cell (1, 0);
    EXPECT_TRUE (cell.isPlaying);
    EXPECT_EQ (cell.playPosition, 0);
    EXPECT_EQ (cell.playVolume, choice.volume);

    EXPECT_FALSE (rule.play (art, 0, RR::firstFilled).hasLayer());
}
