/*
 * Tests for InstrumentProject and the WaveCellData cells it holds. They cover construction
 * defaults, the articulation layouts each instrument type brings, how layer velocities are spread,
 * how counts decide which loaded cells are counted or in use, the cell budget check, file lookup,
 * channel layout and peak, swapping, clearing, reset, type lookups and the picture shown. Each
 * test builds its own project, fills cells through fillCell by way of the local load helper, and
 * checks public fields and queries. A CountingCallback records each change notification a cell
 * sends, which separates operations that notify (fill, clear, reset) from those that do not (play,
 * stop).
 */
#include <gtest/gtest.h>
#include "CellFill.h"
#include "TestSupport.h"
#include "model/InstrumentProject.h"

using testsupport::fillCell;
using testsupport::setPwr;

namespace
{
// Change callback that counts waveCellChanged calls and always answers that the cell budget is not
// exhausted.
struct CountingCallback final : IWaveCellChangeCallback
{
    int changes = 0;
    void waveCellChanged() override { ++changes; }
    bool isCellBudgetExhausted() override { return false; }
};

// Eight frames of a constant 0.25 per channel, interleaved, so stereo gives 16 floats; the tests
// read peaks from the peakAbs argument of fillCell, not from these values.
std::vector<float> someFrames (int numChannels)
{
    return std::vector<float> ((size_t) (8 * numChannels), 0.25f);
}

// Loads cell (layer, rr) of a slot. The path is what isFileUsed and filePath report later, and
// peakAbs is the peak the cell reports, whatever the frames hold: instrumentPeak later returns
// 0.75 for a cell whose frames are all 0.25.
void load (InstrumentProject& p, int slot, int layer, int rr, const juce::String& path, int numChannels = 1,
           float peakAbs = 0.5f)
{
    fillCell (*p.articulations[(size_t) slot]->cell (layer, rr), someFrames (numChannels), numChannels, path, peakAbs);
}

/** The whole-project fields of a new or reset project. */
void expectNewProjectFields (const InstrumentProject& p)
{
    EXPECT_EQ (p.articulationCount, 0);
    EXPECT_EQ (p.instrumentType, "Kick");
    EXPECT_EQ (p.instrumentName, "Custom Instrument Name");
    EXPECT_EQ (p.libraryName, "User");
    EXPECT_FALSE (p.customImage.isValid());
    EXPECT_TRUE (p.customImagePath.isEmpty());
}

/** A project whose slot 0 is 6 x 4 with every cell loaded ("/s/L<layer>R<rr>.wav"). */
struct FullDefaultProject
{
    // Declared before project so it is constructed first and destroyed last, since the project is
    // given its address.
    CountingCallback callback;
    InstrumentProject project { &callback };

    // The paths encode layer and round robin (layer 2, round robin 3 gives "/s/L2R3.wav"), so
    // tests can name the cells that counts hide or show.
    FullDefaultProject()
    {
        project.applyDefaultArticulation();
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 4; ++j)
                load (project, 0, i, j, "/s/L" + juce::String (i) + "R" + juce::String (j) + ".wav");
    }
};
} // namespace

// Every slot starts with zero counts, an empty name, velocities[i] = i and unit edge volumes over
// all 128 rows. Grid cells get the project's callback and the preview cell gets none. Construction
// sends no notification.
TEST (InstrumentProject, ConstructionBuildsEveryCellEmptyAndTheKickCatalogue)
{
    CountingCallback cb;
    InstrumentProject p (&cb);

    expectNewProjectFields (p);
    EXPECT_EQ (p.previewCell->changeCallback, nullptr);
    // Compared by address, so currentType returns a reference into catalogue and not a copy.
    EXPECT_EQ (&p.currentType(), &p.catalogue[0]);

    for (const auto& a : p.articulations)
    {
        ASSERT_NE (a, nullptr);
        EXPECT_EQ (a->layerCount, 0);
        EXPECT_EQ (a->roundRobinCount, 0);
        EXPECT_TRUE (a->name.isEmpty());
        for (int i = 0; i < 128; ++i)
        {
            EXPECT_EQ (a->velocities[(size_t) i], i);
            EXPECT_EQ (a->lowEdgeVolume[(size_t) i], 1.0f);
            EXPECT_EQ (a->highEdgeVolume[(size_t) i], 1.0f);
        }
    }

    // Spot checks over the grid: the corners of the first and last slot.
    for (auto* c : { p.articulations[0]->cell (0, 0), p.articulations[0]->cell (127, 127),
                     p.articulations[15]->cell (0, 127), p.articulations[15]->cell (127, 0) })
    {
        // The corners (0,0) and (127,127) of slot 0 and the other two corners of slot 15 touch
        // both bounds of each 128-wide axis in the first and last slot.
        EXPECT_EQ (c->changeCallback, &cb);
        EXPECT_FALSE (c->isLoaded());
        EXPECT_FALSE (c->isPlaying);
        EXPECT_EQ (c->samples(), nullptr);
        EXPECT_EQ (c->gain, 1.0f);
        EXPECT_EQ (c->playVolume, 1.0f);
        EXPECT_EQ (c->numFrames(), 0);
        EXPECT_TRUE (c->filePath().isEmpty());
    }
    EXPECT_EQ (p.countLoadedCells(), 0);
    EXPECT_EQ (cb.changes, 0);
}

// The default articulation's velocities follow the setLayerCount rule: 127 / 6 is 21 in integer
// division, so layer i gets 21 * (i + 1), from 21 up to 126.
TEST (InstrumentProject, DefaultArticulationIsSixLayersByFourRoundRobins)
{
    InstrumentProject p (nullptr);
    p.applyDefaultArticulation();
    const auto& a = *p.articulations[0];
    EXPECT_EQ (p.articulationCount, 1);
    EXPECT_EQ (a.layerCount, 6);
    EXPECT_EQ (a.roundRobinCount, 4);
    EXPECT_EQ (a.name, "Articulation Name");
    const int expected[] = { 21, 42, 63, 84, 105, 126 };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (a.velocities[(size_t) i], expected[i]);
}

// Every case fits step = 127 / n in integer division, with velocities[i] = step * (i + 1) for i
// below n and rows from n upward left alone. For example, n = 4 gives a step of 31 and 31, 62, 93,
// 124; n = 128 gives a step of 0, so every row becomes 0.
TEST (InstrumentProject, SetLayerCountSpreadsVelocitiesByIntegerSteps)
{
    struct Case
    {
        int n;
        std::vector<int> firstVelocities; // velocities[0 ...]
        int lastVelocity;                 // velocities[n - 1]
    };
    const Case cases[] = {
        { 4, { 31, 62, 93, 124 }, 124 },
        { 6, { 21, 42, 63, 84, 105, 126 }, 126 },
        { 1, { 127 }, 127 },
        { 127, { 1, 2, 3, 4 }, 127 },
        { 128, { 0, 0, 0 }, 0 }, // 127 / 128 is 0
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.n);
        InstrumentProject p (nullptr);
        auto& a = *p.articulations[3];
        // The sentinel in row 127 shows whether rows past n were written; only n = 128 covers row
        // 127, hence the n < 128 guard further down.
        a.velocities[127] = 999; // rows at and above n keep their values
        a.setLayerCount (c.n);
        EXPECT_EQ (a.layerCount, c.n);
        for (size_t i = 0; i < c.firstVelocities.size(); ++i)
            EXPECT_EQ (a.velocities[i], c.firstVelocities[i]);
        EXPECT_EQ (a.velocities[(size_t) c.n - 1], c.lastVelocity);
        // For n = 127, row n is row 127, which holds the sentinel and not its index, so the check
        // is skipped.
        if (c.n < 127)
        {
            EXPECT_EQ (a.velocities[(size_t) c.n], c.n); // untouched: velocities[i] = i
        }
        if (c.n < 128)
        {
            EXPECT_EQ (a.velocities[127], 999);
        }
    }

    // 127 gives 1, 2, ..., 127 exactly.
    InstrumentProject p (nullptr);
    p.articulations[0]->setLayerCount (127);
    for (int i = 0; i < 127; ++i)
        EXPECT_EQ (p.articulations[0]->velocities[(size_t) i], i + 1);

    // Zero only sets the count.
    p.articulations[0]->setLayerCount (0);
    EXPECT_EQ (p.articulations[0]->layerCount, 0);
    // Row 5 still holds 6 from the earlier 127-layer spread, which shows that a count of zero
    // writes no rows.
    EXPECT_EQ (p.articulations[0]->velocities[5], 6);
}

// The project-level edits (setInstrumentType, changeRoundRobinCount, changeLayerCount,
// setLayerVelocity) recompute cell gains and edge volumes in every slot in use. Writing an
// articulation field directly does not, as the gain check before the first edit shows.
TEST (InstrumentProject, EditingOperationsKeepGainsAndEdgeVolumesUpToDate)
{
    CountingCallback cb;
    InstrumentProject p (&cb);
    p.setInstrumentType (p.catalogue[1]); // Snare: six slots in use, each 1 x 1
    // After the switch to Snare, slots 0 to 5 are in use and slot 5's lowest edge volume is
    // recomputed to 0. Slot 6 keeps the reset value of 1.
    EXPECT_EQ (p.articulations[5]->lowEdgeVolume[0], 0.0f) << "slots in use are updated";
    EXPECT_EQ (p.articulations[6]->lowEdgeVolume[0], 1.0f) << "slots out of use stay as reset";

    // Slot 1: one layer of two cells of PWR 0.2 and 0.6 (median 0.4), their gains not yet computed.
    auto& side = *p.articulations[1];
    // Written directly, bypassing the project, so no gain is recomputed until a project-level
    // edit.
    side.roundRobinCount = 2;
    load (p, 1, 0, 0, "/quiet.wav");
    load (p, 1, 0, 1, "/loud.wav");
    setPwr (*side.cell (0, 0), 0.2f);
    setPwr (*side.cell (0, 1), 0.6f);
    ASSERT_EQ (side.cell (0, 0)->gain, 1.0f);

    // Gain is the layer's median PWR over the cell's own PWR. The median of 0.2 and 0.6 is 0.4, so
    // the gains are 0.4 / 0.2 = 2.0 and 0.4 / 0.6, about 0.667.
    p.changeRoundRobinCount (0, 3); // a count change in another slot updates every slot in use
    EXPECT_EQ ((int) p.articulations[0]->roundRobinCount, 3);
    EXPECT_FLOAT_EQ (side.cell (0, 0)->layerMedianPwr, 0.4f);
    EXPECT_FLOAT_EQ (side.cell (0, 0)->gain, 2.0f);
    EXPECT_FLOAT_EQ (side.cell (0, 1)->gain, 0.4f / 0.6f);

    // Two layers spread at 127 / 2 = 63, so the velocities are 63 and 126. Layer 1's low edge
    // volume is 1 - (126 - 63) / 127, and layer 0's low edge is 0.
    p.changeLayerCount (1, 2); // velocities 63 and 126
    EXPECT_EQ (side.velocities[1], 126);
    EXPECT_FLOAT_EQ (side.lowEdgeVolume[1], 1.0f - 63.0f / 127.0f);
    EXPECT_EQ (side.lowEdgeVolume[0], 0.0f);

    // With layer 0 at 27, the gap to layer 1 is 126 - 27 = 99, so the low edge volume becomes 1 -
    // 99 / 127. This shows the edge follows the velocity gap and not the lower velocity alone.
    p.setLayerVelocity (1, 0, 27);
    EXPECT_EQ (side.velocities[0], 27);
    EXPECT_FLOAT_EQ (side.lowEdgeVolume[1], 1.0f - 99.0f / 127.0f);
}

// Shrinking counts hides loaded cells without clearing them, and raising them brings the cells
// back. Six layers by four gives 24; two round robins give 6 x 2 = 12; three layers give 3 x 4 =
// 12.
TEST (InstrumentProject, CountsDecideWhatIsCountedAndDataOutsideThemSurvives)
{
    FullDefaultProject f;
    auto& p = f.project;
    auto& a = *p.articulations[0];
    EXPECT_EQ (p.countLoadedCells(), 24);

    a.setRoundRobinCount (2);
    EXPECT_EQ (p.countLoadedCells(), 12);
    EXPECT_FALSE (p.isFileUsed ("/s/L0R3.wav"));
    EXPECT_TRUE (p.isFileUsed ("/s/L0R1.wav"));

    a.setRoundRobinCount (4);
    EXPECT_EQ (p.countLoadedCells(), 24);
    EXPECT_TRUE (p.isFileUsed ("/s/L0R3.wav"));

    a.setLayerCount (3);
    EXPECT_EQ (p.countLoadedCells(), 12);
    EXPECT_FALSE (p.isFileUsed ("/s/L5R0.wav"));
}

// setInstrumentType empties the whole grid of every slot, including cells outside the counts and
// slots beyond articulationCount, and sets each slot to 1 x 1.
TEST (InstrumentProject, SettingATypeLeavesNothingOfTheOldInstrumentInAnySlot)
{
    FullDefaultProject f;
    auto& p = f.project;

    // A Snare with samples in its Side articulation, plus cells in slot 6 inside its own counts.
    p.setInstrumentType (p.catalogue[1]);
    auto& side = *p.articulations[1];
    side.setLayerCount (2);
    side.setRoundRobinCount (2);
    load (p, 1, 1, 1, "/s/side.wav");
    // Cell (9,9) lies outside the side slot's 2 x 2 counts, so the two counted cells are side
    // (1,1) and slot 6 (0,0).
    load (p, 1, 9, 9, "/s/side-hidden.wav");
    auto& slot6 = *p.articulations[6];
    slot6.setLayerCount (2);
    slot6.setRoundRobinCount (2);
    load (p, 6, 0, 0, "/s/slot6.wav");
    ASSERT_EQ (p.countLoadedCells(), 2);

    p.setInstrumentType (p.catalogue[0]); // Kick: one articulation
    EXPECT_EQ (p.articulationCount, 1);
    EXPECT_EQ (p.instrumentType, "Kick");
    EXPECT_EQ (p.articulations[0]->name, "Kick");
    EXPECT_EQ (p.countLoadedCells(), 0) << "nothing the user cannot see counts against the Kick's 64";
    for (int s = 0; s < InstrumentProject::maxArticulations; ++s)
    {
        const auto& a = *p.articulations[(size_t) s];
        EXPECT_EQ ((int) a.layerCount, 1) << s;
        EXPECT_EQ ((int) a.roundRobinCount, 1) << s;
    }
    EXPECT_FALSE (side.cell (1, 1)->isLoaded());
    EXPECT_FALSE (side.cell (9, 9)->isLoaded());
    EXPECT_FALSE (slot6.cell (0, 0)->isLoaded());
    EXPECT_FALSE (p.articulations[0]->cell (3, 3)->isLoaded()) << "the whole grid is emptied, not only the counts";
}

// countLoadedCells includes slots beyond articulationCount, but isFileUsed, channelLayout and
// instrumentPeak only look at slots below it.
TEST (InstrumentProject, SnareArticulationsAndCountsOverSlotsInAndOutOfUse)
{
    InstrumentProject p (nullptr);
    p.setInstrumentType (p.catalogue[1]);
    EXPECT_EQ (p.articulationCount, 6);
    EXPECT_EQ (p.instrumentType, "Snare");
    const char* names[] = { "Snare Center",    "Snare Side",    "Snare Rimclick",
                            "Snare Sidestick", "Snare Rimshot", "Snare Rimshot Side" };
    for (int i = 0; i < 6; ++i)
    {
        const auto& a = *p.articulations[(size_t) i];
        EXPECT_EQ (a.name, names[i]);
        EXPECT_EQ (a.layerCount, 1);
        EXPECT_EQ (a.roundRobinCount, 1);
        EXPECT_FALSE (a.cell (0, 0)->isLoaded());
    }

    // Cells in slot 6, beyond the articulation count: counted against the budget, not "in use".
    auto& slot6 = *p.articulations[6];
    slot6.setLayerCount (2);
    slot6.setRoundRobinCount (2);
    load (p, 6, 1, 1, "/s/slot6.wav");
    load (p, 6, 0, 0, "/s/slot6b.wav");
    load (p, 6, 5, 5, "/s/outside.wav"); // outside slot 6's counts
    // The cells (0,0) and (1,1) fall inside slot 6's 2 x 2 counts and are counted; (5,5) is not.
    EXPECT_EQ (p.countLoadedCells(), 2);
    EXPECT_FALSE (p.isFileUsed ("/s/slot6.wav"));
    EXPECT_EQ (p.channelLayout(), InstrumentProject::ChannelLayout::empty);
    EXPECT_EQ (p.instrumentPeak(), 0.0f);

    // Raising the articulation count brings slot 6 into use.
    p.articulationCount = 7;
    EXPECT_TRUE (p.isFileUsed ("/s/slot6.wav"));
    EXPECT_FALSE (p.isFileUsed ("/s/outside.wav"));
}

// Setup: rows 0 to 7 and rows 8 to 15 by columns 0 to 3 give 64 cells in use, and rows 0 to 7 by
// columns 4 to 7 give 32 hidden cells. With 5 round robins, column 4 adds rows 0 to 7, making 72.
// With 8, all 32 return, making 96. With 8 x 8, rows 0 to 7 by all 8 columns make exactly 64,
// which is allowed.
TEST (InstrumentProject, CountChangesMayNotBringHiddenSamplesBeyondTheBudget)
{
    // A Kick (64 cells): slot 0 filled at 8 x 8, narrowed to 4 round robins, then grown to 16
    // layers whose new rows are filled too. 64 cells in use, 32 hidden in columns 4 ... 7.
    InstrumentProject p (nullptr);
    p.setInstrumentType (p.catalogue[0]);
    auto& kick = *p.articulations[0];
    kick.setLayerCount (8);
    kick.setRoundRobinCount (8);
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            load (p, 0, i, j, "/k/" + juce::String (i) + "_" + juce::String (j) + ".wav");
    kick.setRoundRobinCount (4);
    kick.setLayerCount (16);
    for (int i = 8; i < 16; ++i)
        for (int j = 0; j < 4; ++j)
            load (p, 0, i, j, "/k/" + juce::String (i) + "_" + juce::String (j) + ".wav");
    ASSERT_EQ (p.countLoadedCells(), 64);

    struct Case
    {
        int slot, layers, roundRobins;
        // Zero means the expected error message is empty.
        int inUseAfter; // 0: allowed
    };
    const Case cases[] = {
        { 0, 16, 5, 72 },                                       // one hidden column comes back: 8 more cells
        { 0, 16, 8, 96 }, { 0, 16, 4, 0 },                      // no change
        { 0, 8, 8, 0 },                                         // 64 exactly: rows 0 ... 7 only
        { 0, 4, 8, 0 },                                         // fewer in use
        { 0, 0, 0, 0 },   { 0, 128, 3, 0 }, { 1, 128, 128, 0 }, // a slot without samples brings nothing back
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.slot) + ": " + juce::String (c.layers) + " x " + juce::String (c.roundRobins));
        // getErrorMessage is empty when the check passes, so one comparison covers both outcomes.
        const auto problem = p.checkCountChange (c.slot, c.layers, c.roundRobins).getErrorMessage();
        if (c.inUseAfter == 0)
            EXPECT_EQ (problem, juce::String());
        else
            EXPECT_EQ (problem,
                       "These counts would bring hidden samples back into use: " + juce::String (c.inUseAfter)
                           + " wave cells in all, but a Kick instrument holds at most 64.\nEmpty some cells first.");
    }
    EXPECT_EQ ((int) kick.roundRobinCount, 4) << "asking changes nothing";

    // Already beyond the budget (as an older project may be): only changes that add cells are refused.
    kick.setRoundRobinCount (5);
    // The articulation setter applies 5 round robins without a budget check, leaving 72 cells in
    // use.
    ASSERT_EQ (p.countLoadedCells(), 72);
    // 16 x 4 gives 64 and 16 x 5 keeps 72, so neither adds cells. 16 x 6 gives 80, which is more
    // than both 72 and the budget of 64.
    EXPECT_TRUE (p.checkCountChange (0, 16, 4).wasOk());
    EXPECT_TRUE (p.checkCountChange (0, 16, 5).wasOk());
    EXPECT_FALSE (p.checkCountChange (0, 16, 6).wasOk());

    // The budget is the current type's: a Snare holds 300.
    p.instrumentType = "Snare";
    // The budget comes from instrumentType on each call, so the direct write makes the limit 300,
    // and 96 fits.
    EXPECT_TRUE (p.checkCountChange (0, 16, 8).wasOk());
}

// The comparison is exact: case and trailing spaces matter. The empty path matches nothing,
// although empty cells have empty paths, because only loaded cells are compared.
TEST (InstrumentProject, IsFileUsedComparesExactlyAndOnlyLoadedCells)
{
    InstrumentProject p (nullptr);
    p.applyDefaultArticulation();
    load (p, 0, 2, 1, "/Samples/Kick.wav");

    EXPECT_TRUE (p.isFileUsed ("/Samples/Kick.wav"));
    EXPECT_FALSE (p.isFileUsed ("/samples/kick.wav"));
    EXPECT_FALSE (p.isFileUsed ("/Samples/Kick.wav "));
    EXPECT_FALSE (p.isFileUsed (""));
}

// The layout is empty with no loaded cells in use, mono or stereo when every cell in use agrees,
// and mixed otherwise. The peak is the largest peakAbs among cells in use.
TEST (InstrumentProject, ChannelLayoutAndPeakLookOnlyAtCellsInUse)
{
    using L = InstrumentProject::ChannelLayout;
    InstrumentProject p (nullptr);
    p.applyDefaultArticulation();
    EXPECT_EQ (p.channelLayout(), L::empty);
    EXPECT_EQ (p.instrumentPeak(), 0.0f);

    load (p, 0, 0, 0, "/m1.wav", 1, 0.25f);
    load (p, 0, 5, 3, "/m2.wav", 1, 0.75f);
    EXPECT_EQ (p.channelLayout(), L::mono);
    EXPECT_EQ (p.instrumentPeak(), 0.75f);

    // A stereo cell and a louder one outside the counts are ignored.
    load (p, 0, 6, 0, "/s-outside.wav", 2, 0.99f);
    load (p, 1, 0, 0, "/s-unused-slot.wav", 2, 0.98f);
    p.articulations[1]->setLayerCount (1);
    p.articulations[1]->setRoundRobinCount (1);
    EXPECT_EQ (p.channelLayout(), L::mono);
    EXPECT_EQ (p.instrumentPeak(), 0.75f);

    load (p, 0, 1, 1, "/s.wav", 2, 0.5f);
    EXPECT_EQ (p.channelLayout(), L::mixed);

    p.articulations[0]->cell (0, 0)->clearCell();
    p.articulations[0]->cell (5, 3)->clearCell();
    // Only the stereo cell (1,1) is left in use, so the layout is stereo and the peak drops to its
    // 0.5.
    EXPECT_EQ (p.channelLayout(), L::stereo);
    EXPECT_EQ (p.instrumentPeak(), 0.5f);
}

// swapCells exchanges the cell objects themselves, shown by pointer identity, so sample, gain, PWR
// and play state all move together.
TEST (InstrumentProject, SwapCellsMovesSampleAnalysisAndPlaybackTogether)
{
    InstrumentProject p (nullptr);
    p.applyDefaultArticulation();
    auto& a = *p.articulations[0];
    load (p, 0, 0, 0, "/a.wav", 2, 0.9f);
    auto* original = a.cell (0, 0);
    original->gain = 0.5f;
    setPwr (*original, 12.0f);
    original->play (0.7f);
    auto* emptyOne = a.cell (4, 2);

    a.swapCells (0, 0, 4, 2);
    EXPECT_EQ (a.cell (4, 2), original);
    EXPECT_EQ (a.cell (0, 0), emptyOne);
    EXPECT_EQ (a.cell (4, 2)->filePath(), "/a.wav");
    EXPECT_EQ (a.cell (4, 2)->gain, 0.5f);
    EXPECT_EQ (a.cell (4, 2)->pwr(), 12.0f);
    EXPECT_TRUE (a.cell (4, 2)->isPlaying);
    EXPECT_EQ (a.cell (4, 2)->playVolume, 0.7f);
    EXPECT_FALSE (a.cell (0, 0)->isLoaded());
    EXPECT_TRUE (p.isFileUsed ("/a.wav"));

    // Swapping back restores the grid; swapping a cell with itself changes nothing.
    a.swapCells (4, 2, 0, 0);
    // Swapping a cell with itself must leave it in place; the checks that follow see only the
    // restored pair.
    a.swapCells (1, 1, 1, 1);
    EXPECT_EQ (a.cell (0, 0), original);
    EXPECT_EQ (a.cell (4, 2), emptyOne);
}

// A cell built on its own with a callback: fill and clear each notify once. Clear empties sample
// data, resets gain to 1 and PWR and peak to 0, and leaves playPosition and playVolume as they
// were.
TEST (InstrumentProject, CellClearPlayAndStopFollowTheirRules)
{
    CountingCallback cb;
    WaveCellData c (&cb);
    fillCell (c, someFrames (2), 2, "/x.wav", 0.8f);
    EXPECT_EQ (cb.changes, 1);
    c.gain = 0.3f;
    setPwr (c, 5.0f);
    c.play (0.6f);
    EXPECT_TRUE (c.isPlaying);
    EXPECT_EQ (c.playPosition, 0);
    // Moved by hand to show that clear does not rewind it.
    c.playPosition = 5;

    c.clearCell();
    EXPECT_EQ (cb.changes, 2);
    EXPECT_FALSE (c.isLoaded());
    EXPECT_FALSE (c.isPlaying);
    EXPECT_FALSE (c.isStereo());
    EXPECT_EQ (c.samples(), nullptr);
    EXPECT_EQ (c.numFrames(), 0);
    EXPECT_EQ (c.numSamples(), 0);
    EXPECT_EQ (c.numChannels(), 0);
    EXPECT_EQ (c.sampleRate(), 0.0f);
    EXPECT_EQ (c.gain, 1.0f);
    EXPECT_EQ (c.pwr(), 0.0f);
    EXPECT_EQ (c.peakAbs(), 0.0f);
    EXPECT_TRUE (c.filePath().isEmpty());
    EXPECT_TRUE (c.displayName().isEmpty());
    // Playback position and volume survive a clear.
    EXPECT_EQ (c.playPosition, 5);
    EXPECT_EQ (c.playVolume, 0.6f);

    // Playing an empty cell marks it playing; stop rewinds.
    c.play (0.4f);
    EXPECT_TRUE (c.isPlaying);
    EXPECT_EQ (c.playVolume, 0.4f);
    c.playPosition = 3;
    c.stop();
    EXPECT_FALSE (c.isPlaying);
    EXPECT_EQ (c.playPosition, 0);
    EXPECT_EQ (cb.changes, 2) << "play and stop do not notify";
}

// resetProject restores the new-project fields, sets every slot to 1 x 1, restores velocities[i] =
// i and unit edge volumes, and empties every cell. It keeps articulation names and leaves the
// preview cell loaded.
TEST (InstrumentProject, ResetProjectEmptiesEverySlotButKeepsNamesAndPreview)
{
    CountingCallback cb;
    InstrumentProject p (&cb);
    p.applyDefaultArticulation();
    p.setInstrumentType (p.catalogue[4]); // Ride
    p.instrumentName = "Mine";
    p.libraryName = "Lib";
    p.setCustomImage (juce::Image (juce::Image::ARGB, 94, 63, true));
    load (p, 2, 0, 0, "/r.wav");
    // The far corner of slot 15, outside every count, is loaded to show that reset empties the
    // whole grid.
    load (p, 15, 127, 127, "/far.wav");
    p.articulations[2]->setLayerCount (5);
    p.articulations[2]->lowEdgeVolume[3] = 0.2f;
    fillCell (*p.previewCell, someFrames (1), 1, "/preview.wav");
    // Zeroed so that only the notifications sent by reset are counted.
    cb.changes = 0;

    p.resetProject();

    expectNewProjectFields (p);
    for (const auto& a : p.articulations)
    {
        EXPECT_EQ (a->layerCount, 1);
        EXPECT_EQ (a->roundRobinCount, 1);
    }
    EXPECT_EQ (p.articulations[2]->name, "Edge") << "names are left as they were";
    EXPECT_EQ (p.articulations[2]->velocities[0], 0);
    EXPECT_EQ (p.articulations[2]->velocities[4], 4);
    EXPECT_EQ (p.articulations[2]->lowEdgeVolume[3], 1.0f);
    EXPECT_FALSE (p.articulations[2]->cell (0, 0)->isLoaded());
    EXPECT_FALSE (p.articulations[15]->cell (127, 127)->isLoaded());
    EXPECT_TRUE (p.previewCell->isLoaded());
    // 16 slots x 128 x 128 = 262144 notifications, one per cell whether it was loaded or not.
    EXPECT_EQ (cb.changes, 16 * 128 * 128) << "one notification per emptied cell";

    // New project = reset + default articulation.
    p.applyDefaultArticulation();
    EXPECT_EQ (p.articulationCount, 1);
    EXPECT_EQ (p.articulations[0]->layerCount, 6);
}

// currentType matches instrumentType against typeName exactly, and a text that matches nothing
// falls back to catalogue[0] without being rewritten. typeForShortName matches shortName only,
// with the same fallback.
TEST (InstrumentProject, TypeLookupsFallBackToTheFirstEntry)
{
    InstrumentProject p (nullptr);
    p.instrumentType = "Crash(Splash, etc)";
    EXPECT_EQ (p.currentType().shortName, "Cymbal");
    // "Crash(Splash, etc)" is catalogue entry 3, whose short name is "Cymbal".
    EXPECT_EQ (p.currentTypeIndex(), 3);

    // A text that matches no entry (case matters) behaves as a Kick but is kept as it is.
    for (const char* unknown : { "Splash", "snare", "" })
    {
        p.instrumentType = unknown;
        EXPECT_EQ (&p.currentType(), &p.catalogue[0]) << unknown;
        EXPECT_EQ (p.currentType().cellBudget, 64);
        EXPECT_EQ (p.instrumentType, unknown);
        // Pixel data pointers are compared, so the fallback picture shares the Kick entry's image
        // data and does not merely look like it.
        EXPECT_TRUE (p.effectiveImage().getPixelData() == p.catalogue[0].picture.getPixelData());
    }

    EXPECT_EQ (p.typeForShortName ("Cymbal").typeName, "Crash(Splash, etc)");
    EXPECT_EQ (p.typeForShortName ("Perc").typeName, "Percussion");
    EXPECT_EQ (p.typeForShortName ("Crash(Splash, etc)").typeName, "Kick") << "matched on the short name only";
    EXPECT_EQ (p.typeForShortName ("cymbal").typeName, "Kick");
}

// effectiveImage gives the custom image when it is valid and otherwise the current type's picture.
// Loading from a file stores the path even when decoding fails. setCustomImage clears the path,
// and clearCustomImage clears both image and path.
TEST (InstrumentProject, EffectiveImageIsTheCustomPictureOrTheTypePicture)
{
    testsupport::TempFolder tmp;
    InstrumentProject p (nullptr);
    p.instrumentType = "Tom";
    const auto tomPicture = p.catalogue[2].picture;
    // Identity of the pixel data tells the type's own picture apart from any copy or custom image.
    auto isTom = [&] { return p.effectiveImage().getPixelData() == tomPicture.getPixelData(); };
    EXPECT_TRUE (isTom());

    // A real PNG file.
    juce::Image custom (juce::Image::ARGB, 94, 63, true);
    // One red pixel survives the PNG round trip and distinguishes the custom picture from the type
    // picture.
    custom.setPixelAt (3, 4, juce::Colours::red);
    const auto png = tmp.file ("pic.png");
    {
        juce::FileOutputStream out (png);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (custom, out));
    }
    p.setCustomImageFromFile (png.getFullPathName());
    EXPECT_FALSE (isTom());
    EXPECT_EQ (p.effectiveImage().getWidth(), 94);
    EXPECT_EQ (p.effectiveImage().getPixelAt (3, 4), juce::Colours::red);
    EXPECT_EQ (p.customImagePath, png.getFullPathName());

    p.clearCustomImage();
    EXPECT_TRUE (isTom());
    EXPECT_TRUE (p.customImagePath.isEmpty());

    // A file that is not an image keeps its path but shows the type's picture.
    const auto text = tmp.file ("notes.png");
    // A text file with a .png name, so the extension alone does not make it load.
    ASSERT_TRUE (text.replaceWithText ("not a picture"));
    p.setCustomImageFromFile (text.getFullPathName());
    EXPECT_FALSE (p.customImage.isValid());
    EXPECT_EQ (p.customImagePath, text.getFullPathName());
    EXPECT_TRUE (isTom());

    // An imported picture has no path.
    p.setCustomImage (custom);
    EXPECT_TRUE (p.customImagePath.isEmpty());
    EXPECT_EQ (p.effectiveImage().getPixelAt (3, 4), juce::Colours::red);
}
