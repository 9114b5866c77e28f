/*
 * Checks the velocity calculation on a test-owned ArticulationData: the median PWR of each layer's
 * loaded cells, per-cell gains that bring each cell to its layer median, edge volumes derived from
 * the layer velocities, layer validation, and the velocities calcVelocities derives from the
 * medians. Cells are loaded through testsupport::setPwr, and layerCount and roundRobinCount limit
 * what counts, so many cases also load cells just outside those counts to show they are ignored. A
 * failing calculation must leave velocities and edge volumes as they were.
 * validateAndCalcVelocities must report a validation problem before any calculation problem.
 */
#include <gtest/gtest.h>
#include "analysis/VelocityCalculation.h"
#include "CellFill.h"
#include "model/ArticulationData.h"
#include <vector>

// Velocities and edge volumes of the calculated cases come from
// tests/reference/velocity_reference.py (float32 steps emulated in plain Python).
namespace
{
// Each TEST_F gets a fresh fixture, so the articulation and its cells never carry over from one
// test to the next.
class VelocityCalculationTest : public ::testing::Test
{
protected:
    // Tests set layerCount, and roundRobinCount where cells matter, before calling the code under
    // test rather than relying on what this construction leaves.
    ArticulationData art { nullptr, 0, nullptr };

    /** Fills layer `layer` with loaded cells of the given PWR (round robins 0, 1, ...). */
    void fillLayer (int layer, const std::vector<float>& pwrs)
    {
        // Writes cell j of the layer for each PWR given, from round robin 0. Cells past the list
        // keep what they held, which later refills of a layer rely on. j is not compared with
        // roundRobinCount, so callers can load cells beyond the round robins in use.
        for (size_t j = 0; j < pwrs.size(); ++j)
        {
            auto* c = art.cell (layer, (int) j);
            testsupport::setPwr (*c, pwrs[j]);
        }
    }

    /** One layer per median, each holding one cell of that PWR. */
    void setMedians (const std::vector<float>& medians)
    {
        // One round robin per layer makes each layer's median exactly the single PWR given.
        art.layerCount = (int) medians.size();
        art.roundRobinCount = 1;
        for (size_t i = 0; i < medians.size(); ++i)
            fillLayer ((int) i, { medians[i] });
    }

    // Copies the first n entries of art.velocities for comparison with a whole expected list.
    std::vector<int> velocities (int n) const { return { art.velocities.begin(), art.velocities.begin() + n }; }
};
} // namespace

TEST_F (VelocityCalculationTest, LayerMedians)
{
    struct Case
    {
        std::vector<float> pwrs;
        float median;
    };
    // An even count takes the mean of the two middle values once sorted: {0.1, 0.4, 0.2, 0.3}
    // sorts to 0.1, 0.2, 0.3, 0.4 and gives (0.2 + 0.3) / 2 = 0.25. No loaded cells gives 0.
    const Case cases[] = {
        { {}, 0.0f },
        { { 0.3f }, 0.3f },
        { { 0.2f, 0.6f }, 0.4f },
        { { 0.9f, 0.1f, 0.5f }, 0.5f },
        { { 0.1f, 0.4f, 0.2f, 0.3f }, 0.25f },
        { { 0.7f, 0.1f, 0.9f, 0.3f, 0.5f }, 0.5f },
    };
    for (const auto& c : cases)
    {
        // A fresh articulation per case, so cells loaded by a longer case cannot leak into a
        // shorter one.
        ArticulationData a { nullptr, 0, nullptr };
        a.layerCount = 1;
        // Six round robins cover the longest case, so every listed cell takes part.
        a.roundRobinCount = 6;
        for (size_t j = 0; j < c.pwrs.size(); ++j)
        {
            testsupport::setPwr (*a.cell (0, (int) j), c.pwrs[j]);
        }
        EXPECT_FLOAT_EQ (layerMedianPwrOf (a, 0), c.median) << c.pwrs.size() << " values";
    }

    // Only loaded cells inside the round robins in use take part.
    art.layerCount = 1;
    art.roundRobinCount = 3;
    // The 5.0 lands at round robin 3, outside the three in use, so it must not pull the median up.
    fillLayer (0, { 0.1f, 0.2f, 0.3f, 5.0f });
    art.cell (0, 1)->clearCell();
    // The loaded in-use PWRs are 0.1 and 0.3, whose mean is 0.2.
    EXPECT_FLOAT_EQ (layerMedianPwrOf (art, 0), 0.2f);
}

TEST_F (VelocityCalculationTest, LayerGainsBringEveryCellToItsLayerMedian)
{
    art.layerCount = 2;
    art.roundRobinCount = 4;
    fillLayer (0, { 0.1f, 0.4f, 0.2f, 0.3f });
    fillLayer (1, { 0.0f, 0.5f, 0.5f });
    art.cell (1, 2)->clearCell();                 // layer 1: loaded PWRs 0 and 0.5 -> median 0.25
    art.cell (1, 2)->gain = 0.7f;                 // unloaded: untouched
    testsupport::setPwr (*art.cell (0, 4), 0.0f); // outside the round robins in use: untouched
    art.cell (0, 4)->gain = 0.7f;
    // Known velocities give the edge-volume refresh inside updateLayerGains fixed inputs. With 63
    // and 127, lowEdgeVolume[1] matches what calcVelocities yields for the same velocities.
    art.velocities[0] = 63;
    art.velocities[1] = 127;

    updateLayerGains (art);

    // Layer 0 has median 0.25, so each gain is 0.25 / pwr: 0.1 gives 2.5, 0.4 gives 0.625, 0.2
    // gives 1.25.
    const float expectedGains[] = { 2.5f, 0.625f, 1.25f, 0.25f / 0.3f };
    for (int j = 0; j < 4; ++j)
    {
        const auto* c = art.cell (0, j);
        // Compared exactly: every cell of the layer stores the layer median itself.
        EXPECT_EQ (c->layerMedianPwr, 0.25f);
        // The deviation is the cell's PWR minus its layer median, e.g. 0.1 - 0.25 = -0.15 for cell
        // 0.
        EXPECT_FLOAT_EQ (c->pwrDeviation, c->pwr() - 0.25f);
        EXPECT_FLOAT_EQ (c->gain, expectedGains[j]) << j;
    }
    // A cell with PWR 0 keeps gain 1.0 instead of dividing by zero, yet still records its layer's
    // median.
    EXPECT_EQ (art.cell (1, 0)->gain, 1.0f); // silent cell
    EXPECT_EQ (art.cell (1, 0)->layerMedianPwr, 0.25f);
    // PWR 0.5 against median 0.25 gives 0.25 / 0.5 = 0.5.
    EXPECT_EQ (art.cell (1, 1)->gain, 0.5f);
    EXPECT_EQ (art.cell (1, 2)->gain, 0.7f);
    EXPECT_EQ (art.cell (0, 4)->gain, 0.7f);
    EXPECT_EQ (art.lowEdgeVolume[1], 0x1.fbf7f0p-2f); // edge volumes refreshed too

    // A cell at its layer's median gets 1.0; a loud cell in a layer whose median is 0 gets 0.
    art.layerCount = 1;
    art.roundRobinCount = 3;
    // The median of 0, 0 and 0.6 is 0, so the loud cell gets 0 / 0.6 = 0. Cell 3 still holds 0.3
    // but is outside the three round robins.
    fillLayer (0, { 0.0f, 0.0f, 0.6f });
    updateLayerGains (art);
    EXPECT_EQ (art.cell (0, 2)->gain, 0.0f);
    // Refilling makes the median equal to each PWR, so 0.6 / 0.6 = 1.
    fillLayer (0, { 0.6f, 0.6f, 0.6f });
    updateLayerGains (art);
    EXPECT_EQ (art.cell (0, 1)->gain, 1.0f);
}

TEST_F (VelocityCalculationTest, EdgeVolumesFollowTheVelocitiesOfTheLayersInUse)
{
    // Index 5 is preset to 0.5 on both edges to show that slots beyond the layer count are not
    // written.
    art.layerCount = 5;
    const int v[] = { 1, 29, 73, 74, 127 };
    for (int i = 0; i < 5; ++i)
        art.velocities[(size_t) i] = v[i];
    art.lowEdgeVolume[5] = art.highEdgeVolume[5] = 0.5f;
    // A stale high edge inside the range must be overwritten: every high edge of a layer in use
    // ends at 1.0.
    art.highEdgeVolume[2] = 0.3f;

    updateEdgeVolumes (art);

    // The lowest layer's low edge is 0. The others are compared bit for bit with EXPECT_EQ, so any
    // change in rounding shows.
    const float expected[] = { 0.0f, 0x1.8f1e3cp-1f, 0x1.4e9d3ap-1f, 0x1.fbf7f0p-1f, 0x1.2a54a8p-1f };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (art.lowEdgeVolume[(size_t) i], expected[i]) << i;
        EXPECT_EQ (art.highEdgeVolume[(size_t) i], 1.0f) << i;
    }
    EXPECT_EQ (art.lowEdgeVolume[5], 0.5f);
    EXPECT_EQ (art.highEdgeVolume[5], 0.5f);
}

TEST_F (VelocityCalculationTest, ValidationReportsTheFirstProblem)
{
    juce::StringArray messages;
    // Only the first problem is reported, so each step repairs one issue and then checks the next
    // message; a zero layer count is named even though round robins are set.
    art.layerCount = 0;
    art.roundRobinCount = 2;
    EXPECT_FALSE (validateLayers (art, messages));
    EXPECT_EQ (messages, juce::StringArray ("Velocity layers count is zero."));

    messages.clear();
    art.layerCount = 3;
    // With no round robins, the message names the first layer, numbered from 1.
    art.roundRobinCount = 0;
    EXPECT_FALSE (validateLayers (art, messages));
    EXPECT_EQ (messages, juce::StringArray ("Roun Robin layers count is zero for velocity layer #1."));

    messages.clear();
    art.roundRobinCount = 2;
    // Layers 0 and 2 get a cell and layer 1 gets none, so layer #2 (index 1) is the first empty
    // one. fillLayer (3, {}) writes nothing, and layer 3 is beyond the count anyway.
    fillLayer (0, { 0.1f });
    fillLayer (2, { 0.3f });
    fillLayer (3, {});
    EXPECT_FALSE (validateLayers (art, messages));
    EXPECT_EQ (messages, juce::StringArray ("Velocity layer #2 is empty."));

    messages.clear();
    // Round robin 2 is beyond the two in use, so loading it leaves layer 1 counted as empty.
    testsupport::setPwr (*art.cell (1, 2), 0.0f); // outside the round robins in use: still empty
    EXPECT_FALSE (validateLayers (art, messages));
    // Filling round robins 0 and 1 of layer 1 gives every layer in use a loaded cell, so
    // validation passes with no message.
    fillLayer (1, { 0.0f, 0.2f });
    messages.clear();
    EXPECT_TRUE (validateLayers (art, messages));
    EXPECT_TRUE (messages.isEmpty());
}

TEST_F (VelocityCalculationTest, VelocitiesFromTheSquareRootOfTheMedians)
{
    struct Case
    {
        std::vector<float> medians;
        std::vector<int> velocities;
    };
    // The expected values fit 127 × sqrt (median / top median), truncated. For example, 127 × sqrt
    // (0.2 / 0.7) ≈ 67.9 gives 67, and 127 × sqrt (0.25) = 63.5 gives 63. A ratio under 1/16129
    // (that is, 1/127²) makes the product less than 1, hence 0.
    const Case cases[] = {
        { { 0.25f, 1.0f }, { 63, 127 } },
        { { 0.01f, 0.2f, 0.7f }, { 15, 67, 127 } },
        { { 0.0001f, 0.05f, 0.3f, 0.31f, 0.9f }, { 1, 29, 73, 74, 127 } },
        { { 0.00003f, 0.6f }, { 0, 127 } }, // below 1/16129 of the top
        { { 0.33f }, { 127 } },
        // Single-precision rounding would give the top layer 126 for these.
        { { 0.041f }, { 127 } },
        { { 0.01f, 0.082f }, { 44, 127 } },
    };
    for (const auto& c : cases)
    {
        ArticulationData a { nullptr, 0, nullptr };
        a.layerCount = (int) c.medians.size();
        a.roundRobinCount = 1;
        for (size_t i = 0; i < c.medians.size(); ++i)
        {
            testsupport::setPwr (*a.cell ((int) i, 0), c.medians[i]);
        }
        // Index layerCount is one past the last layer in use.
        a.velocities[(size_t) a.layerCount] = 99; // layers above the count are zeroed

        juce::StringArray messages;
        ASSERT_TRUE (calcVelocities (a, messages)) << c.medians.size();
        EXPECT_TRUE (messages.isEmpty());
        for (size_t i = 0; i < c.velocities.size(); ++i)
            EXPECT_EQ (a.velocities[i], c.velocities[i]) << "layer " << i << " of " << c.medians.size();
        EXPECT_EQ (a.velocities[(size_t) a.layerCount], 0);
        // In every case here, the lowest layer's low edge ends at 0.
        EXPECT_EQ (a.lowEdgeVolume[0], 0.0f);
    }

    // Through the fixture, a successful calculation also refreshes the edge volumes, with the same
    // lowEdgeVolume[1] that updateLayerGains gave for velocities 63 and 127.
    setMedians ({ 0.25f, 1.0f });
    juce::StringArray messages;
    ASSERT_TRUE (calcVelocities (art, messages));
    EXPECT_EQ (art.lowEdgeVolume[1], 0x1.fbf7f0p-2f);
    EXPECT_EQ (art.highEdgeVolume[1], 1.0f);
}

TEST_F (VelocityCalculationTest, FailuresLeaveTheArticulationAlone)
{
    // message: what calcVelocities says; calcVelo: what "Calc Velo" (validation first) says.
    struct Case
    {
        int layerCount;
        std::vector<float> medians;
        const char* message;
        const char* calcVelo;
    };
    // A layer whose median is not below the next layer's fails. Equal medians 0.5, 0.5 fail at #1,
    // and 0.5 above 0.3 fails at #2.
    const Case cases[] = {
        { 0, {}, "Velocity layers count is zero.", "Velocity layers count is zero." },
        { 2,
          { 0.5f, 0.5f },
          "Average PWR for Velocity layer #1 is greater than upper velocity layer",
          "Average PWR for Velocity layer #1 is greater than upper velocity layer" },
        { 3,
          { 0.1f, 0.5f, 0.3f },
          "Average PWR for Velocity layer #2 is greater than upper velocity layer",
          "Average PWR for Velocity layer #2 is greater than upper velocity layer" },
        { 2,
          { 0.4f, 0.0f },
          nullptr, // silent top layer: no message from calcVelocities
          "The loudest velocity layer is silent, so no velocities can be computed." },
        { 3, { 0.4f, 0.0f }, nullptr, "Velocity layer #3 is empty." }, // validation speaks first
    };
    for (const auto& c : cases)
    {
        ArticulationData a { nullptr, 0, nullptr };
        // Cells are loaded before layerCount is set, so the last case has two loaded layers but a
        // count of three.
        a.roundRobinCount = 1;
        for (size_t i = 0; i < c.medians.size(); ++i)
        {
            testsupport::setPwr (*a.cell ((int) i, 0), c.medians[i]);
        }
        a.layerCount = c.layerCount;
        // The pattern i + 7 in all 128 slots shows that a failing call writes no velocity.
        for (size_t i = 0; i < 128; ++i)
            a.velocities[i] = (int) i + 7;

        juce::StringArray messages;
        EXPECT_FALSE (calcVelocities (a, messages));
        if (c.message == nullptr)
            EXPECT_TRUE (messages.isEmpty());
        else
            EXPECT_EQ (messages, juce::StringArray (c.message));
        for (size_t i = 0; i < 128; ++i)
            ASSERT_EQ (a.velocities[i], (int) i + 7);
        // A fresh articulation holds 1.0 here, so finding 1.0 means the failed call left the edge
        // volumes alone.
        EXPECT_EQ (a.lowEdgeVolume[1], 1.0f);

        messages.clear();
        // Validation runs first here, so an empty third layer is named ahead of anything else, and
        // a silent top layer gets a message where calcVelocities gave none.
        EXPECT_FALSE (validateAndCalcVelocities (a, messages));
        EXPECT_EQ (messages, juce::StringArray (c.calcVelo));
        for (size_t i = 0; i < 128; ++i)
            ASSERT_EQ (a.velocities[i], (int) i + 7);
    }
}
