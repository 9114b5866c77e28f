/*
 * Tests UndoHistory on an InstrumentProject. The fixture builds two 3 x 4 slots of distinct
 * samples and one hidden sample, then clears the history. Each test wraps changes in
 * history.perform (shown, fn). The tests expect a step to be recorded only when the project's
 * ProjectSnapshot changes, and undo() and redo() to return the shown slot, or -1 when there is
 * nothing to do. Exactness is checked by comparing snapshots before and after undo and redo. Other
 * tests check that samples come back as the same objects, that unsaved changes are tracked against
 * markSaved(), that a new gesture drops the redo tail, and that the oldest steps go when a count
 * or byte limit is passed.
 */
#include <gtest/gtest.h>
#include "CellFill.h"
#include "analysis/VelocityCalculation.h"
#include "intake/SampleArrangement.h"
#include "model/InstrumentProject.h"
#include "model/LayerGains.h"

namespace
{
// Counts waveCellChanged notifications, so a test can check that a gesture without effect notifies
// no one. It never reports the budget as exhausted.
struct CountingCallback final : IWaveCellChangeCallback
{
    int changes = 0;
    void waveCellChanged() override { ++changes; }
    bool isCellBudgetExhausted() override { return false; }
};

/** A Snare (articulations in use: its catalogue's) whose slots 0 and 1 are 3 x 4 and hold a
    sample of its own loudness in every cell, with layer gains and velocities computed; a
    hidden cell (outside slot 0's counts) holds one too. */
struct UndoHistoryTest : ::testing::Test
{
    CountingCallback callback;
    // The project takes the callback's address, which works because members are initialised in
    // declaration order and callback comes first.
    InstrumentProject project { &callback };
    UndoHistory& history = project.history;

    void SetUp() override
    {
        project.setInstrumentType (project.catalogue[1]);
        for (int a = 0; a < 2; ++a)
        {
            project.changeLayerCount (a, 3);
            project.changeRoundRobinCount (a, 4);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 4; ++j)
                    fill (a, i, j, 0.05f + 0.1f * (float) i + 0.013f * (float) j + 0.3f * (float) a);
        }
        // Layer 5, round robin 6 lies outside slot 0's 3 x 4 counts, so the cell is hidden until
        // the counts grow.
        fill (0, 5, 6, 0.77f);
        project.updateLayerGainsInUse();
        juce::StringArray messages;
        ASSERT_TRUE (validateAndCalcVelocities (*project.articulations[0], messages)) << messages.joinIntoString ("\n");
        // The setup is not undoable, and the project counts as saved from here.
        history.clear();
    }

    void fill (int slot, int layer, int rr, float pwr)
    {
        LoudnessFigures loudness;
        loudness.pwr = pwr;
        loudness.peakAbs = pwr / 2.0f;
        // The path encodes slot, layer and round robin, so every cell holds a different file. The
        // sample holds three mono frames.
        project.articulations[(size_t) slot]->cell (layer, rr)->setSample (
            testsupport::makeSample ({ pwr, -pwr, pwr * 0.5f }, 1,
                                     "/s/a" + juce::String (slot) + "l" + juce::String (layer) + "r" + juce::String (rr)
                                         + ".wav",
                                     loudness));
    }

    ArticulationData& slot (int a) { return *project.articulations[(size_t) a]; }
};
} // namespace

TEST_F (UndoHistoryTest, EveryGestureIsOneStepThatUndoesAndRedoesExactly)
{
    struct Gesture
    {
        const char* name;
        int shown;
        std::function<void (UndoHistoryTest&)> apply;
    };
    const Gesture gestures[] = {
        { "drop of one file on a loaded cell", 0, [] (UndoHistoryTest& t) { t.fill (0, 1, 2, 0.9f); } },
        { "drop of several files (empty and loaded cells)", 1,
          [] (UndoHistoryTest& t)
          {
              t.fill (1, 2, 3, 0.2f);
              t.fill (1, 0, 0, 0.3f);
              t.slot (1).cell (1, 1)->clearCell();
          } },
        { "clear one cell", 0, [] (UndoHistoryTest& t) { t.slot (0).cell (0, 0)->clearCell(); } },
        { "Clear All Cells, hidden ones too", 0,
          [] (UndoHistoryTest& t)
          {
              for (int i = 0; i < ArticulationData::maxLayers; ++i)
                  for (int j = 0; j < ArticulationData::maxRoundRobins; ++j)
                      t.slot (0).cell (i, j)->clearCell();
          } },
        { "exchange two cells", 1, [] (UndoHistoryTest& t) { t.slot (1).swapCells (0, 1, 2, 3); } },
        { "exchange with an empty cell", 1, [] (UndoHistoryTest& t) { t.slot (1).swapCells (1, 2, 4, 4); } },
        { "fewer layers", 0, [] (UndoHistoryTest& t) { t.project.changeLayerCount (0, 2); } },
        { "more layers (revealing the hidden sample)", 0, [] (UndoHistoryTest& t) { t.project.changeLayerCount (0, 6); } },
        { "more round robins", 1, [] (UndoHistoryTest& t) { t.project.changeRoundRobinCount (1, 7); } },
        { "velocity edit", 0, [] (UndoHistoryTest& t) { t.project.setLayerVelocity (0, 1, 70); } },
        { "Calc Velo", 1,
          [] (UndoHistoryTest& t)
          {
              juce::StringArray messages;
              EXPECT_TRUE (validateAndCalcVelocities (t.slot (1), messages));
          } },
        { "Sort by PWR (samples moved, counts, gains and velocities set)", 1,
          [] (UndoHistoryTest& t)
          {
              juce::StringArray notes;
              EXPECT_TRUE (SampleArrangement::sortArticulation (t.project, 1, notes));
          } },
        { "instrument name", 0, [] (UndoHistoryTest& t) { t.project.instrumentName = "Deep Snare"; } },
        { "library name", 0, [] (UndoHistoryTest& t) { t.project.libraryName = "Studio"; } },
        { "type change with what it clears", 0,
          [] (UndoHistoryTest& t)
          {
              t.project.clearCustomImage();
              t.project.instrumentName = "Custom Instrument Name";
              t.project.setInstrumentType (t.project.catalogue[3]);
          } },
        { "set picture", 0,
          [] (UndoHistoryTest& t)
          {
              juce::Image picture (juce::Image::ARGB, 94, 63, true);
              picture.setPixelAt (3, 4, juce::Colours::red);
              t.project.setCustomImage (picture);
              t.project.customImagePath = "/p/pic.png";
          } },
        { "several slots in one gesture (arranging)", 1,
          [] (UndoHistoryTest& t)
          {
              t.slot (0).swapCells (0, 0, 2, 3);
              t.slot (1).swapCells (0, 0, 2, 3);
              t.project.changeLayerCount (1, 2);
              t.project.updateLayerGainsInUse();
          } },
    };

    for (const auto& g : gestures)
    {
        // Names the gesture in any failure message, since all gestures share one loop.
        SCOPED_TRACE (g.name);
        history.clear();
        const auto before = ProjectSnapshot::capture (project);

        // perform returns true only when the gesture recorded a step.
        ASSERT_TRUE (history.perform (g.shown, [&] { g.apply (*this); }));
        const auto after = ProjectSnapshot::capture (project);
        ASSERT_NE (after, before) << "the gesture changes nothing";
        EXPECT_EQ (history.getNumUndoSteps(), 1);

        EXPECT_EQ (history.undo(), g.shown);
        EXPECT_EQ (ProjectSnapshot::capture (project), before);
        // After undo the project equals its state at clear(), which counts as saved.
        EXPECT_FALSE (history.hasUnsavedChanges());
        EXPECT_EQ (history.redo(), g.shown);
        EXPECT_EQ (ProjectSnapshot::capture (project), after);
        EXPECT_EQ (history.undo(), g.shown);
        EXPECT_EQ (ProjectSnapshot::capture (project), before);

        // The project keeps the gesture, so later gestures act on the result. The next pass clears
        // the history again.
        history.redo(); // the next gesture starts from the changed project
    }
}

TEST_F (UndoHistoryTest, SamplesComeBackSharedAndCellsPlayingOtherAudioStop)
{
    auto& cell = *slot (0).cell (1, 1);
    const auto* original = cell.getSample();
    const float gain = cell.gain;
    // A gain other than 1 makes the check that undo restores it meaningful.
    ASSERT_NE (gain, 1.0f);

    history.perform (0, [&] { fill (0, 1, 1, 0.5f); });
    // The cell plays the replacing sample, so undo gives it different audio.
    cell.play (1.0f);
    history.undo();
    EXPECT_EQ (cell.getSample(), original) << "the very same sample, not a copy";
    EXPECT_EQ (cell.gain, gain);
    // The gain and the sample pointer both come back, and playback stops because the audio under
    // it changed.
    EXPECT_FALSE (cell.isPlaying) << "the cell took other audio";

    cell.play (1.0f);
    history.perform (0, [&] { project.setLayerVelocity (0, 0, 11); });
    history.undo();
    // A velocity edit leaves the cell's sample alone, so its playback survives the undo.
    EXPECT_TRUE (cell.isPlaying) << "the cell's audio did not change";
}

TEST_F (UndoHistoryTest, NothingToUndoOrRedoChangesNothing)
{
    const auto before = ProjectSnapshot::capture (project);
    const int changes = callback.changes;
    EXPECT_FALSE (history.perform (0, [] {})) << "a gesture without a change is no step";
    // Assigning the same value leaves the snapshot unchanged, so no step is recorded.
    EXPECT_FALSE (history.perform (0, [&] { project.instrumentName = project.instrumentName; }));
    EXPECT_EQ (history.undo(), -1);
    EXPECT_EQ (history.redo(), -1);
    EXPECT_EQ (ProjectSnapshot::capture (project), before);
    // Neither the empty gestures nor the failed undo and redo sent a notification.
    EXPECT_EQ (callback.changes, changes);
    EXPECT_FALSE (history.hasUnsavedChanges());
}

TEST_F (UndoHistoryTest, ANewGestureDropsWhatCouldBeRedone)
{
    history.perform (0, [&] { project.instrumentName = "A"; });
    history.perform (0, [&] { project.instrumentName = "B"; });
    history.undo();
    ASSERT_TRUE (history.canRedo());
    history.perform (0, [&] { project.libraryName = "C"; });
    EXPECT_FALSE (history.canRedo());
    history.undo();
    history.undo();
    // Both undos pass the dropped "B" step and land on the names the project held after setup.
    EXPECT_EQ (project.instrumentName, "Custom Instrument Name");
    EXPECT_EQ (project.libraryName, "User");
}

TEST_F (UndoHistoryTest, UnsavedChangesFollowTheSavedState)
{
    EXPECT_FALSE (history.hasUnsavedChanges());
    history.perform (0, [&] { project.instrumentName = "A"; });
    EXPECT_TRUE (history.hasUnsavedChanges());
    history.markSaved();
    EXPECT_FALSE (history.hasUnsavedChanges());
    history.undo();
    EXPECT_TRUE (history.hasUnsavedChanges());
    history.redo();
    EXPECT_FALSE (history.hasUnsavedChanges()) << "back to what was saved";
    history.undo();
    // The new gesture discards the redo step that led to the saved state, so no later state can
    // match it.
    history.perform (0, [&] { project.instrumentName = "B"; }); // the saved step can never come back
    history.undo();
    history.redo();
    EXPECT_TRUE (history.hasUnsavedChanges());

    // clear (true) empties the history but marks the project as unsaved.
    history.clear (true);
    EXPECT_TRUE (history.hasUnsavedChanges()) << "a restored project holds unsaved work";
    EXPECT_FALSE (history.canUndo());
}

TEST_F (UndoHistoryTest, TheOldestStepsGoFirstPastTheLimits)
{
    // At most 3 steps, with a 1 GiB ceiling that these small steps never reach.
    UndoHistory small (project, 3, (size_t) 1 << 30);
    for (int k = 0; k < 5; ++k)
        small.perform (0, [&] { project.instrumentName = "name " + juce::String (k); });
    EXPECT_EQ (small.getNumUndoSteps(), 3);
    while (small.undo() >= 0)
    {
    }
    // Of five renames only the last three remain undoable, so undoing them all stops after "name
    // 1".
    EXPECT_EQ (project.instrumentName, "name 1");

    // Memory: each clear of a slot keeps the slot's 12 samples alive; the ceiling has room for
    // one such step and a half.
    const auto clearSlot = [this] (int a) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 4; ++j)
                slot (a).cell (i, j)->clearCell();
    };
    UndoHistory probe (project);
    probe.perform (0, [&] { clearSlot (0); });
    const size_t oneStep = probe.getRetainedBytes();
    // Twelve mono samples of three floats each is the least the step must account for.
    EXPECT_GT (oneStep, (size_t) 12 * 3 * sizeof (float)) << "the samples no longer in the project count";
    probe.undo();
    EXPECT_LT (probe.getRetainedBytes(), oneStep) << "samples back in the project no longer count";

    // The ceiling holds one and a half clear steps, so the second clear pushes out the first.
    UndoHistory lean (project, 100, oneStep * 3 / 2);
    for (int a = 0; a < 2; ++a)
        lean.perform (a, [&] { clearSlot (a); });
    EXPECT_EQ (lean.getNumUndoSteps(), 1) << lean.getRetainedBytes();
    EXPECT_LE (lean.getRetainedBytes(), oneStep * 3 / 2);
    // The remaining step is the clear of slot 1, so undo returns slot 1 and reloads it, while slot
    // 0 stays empty.
    EXPECT_EQ (lean.undo(), 1);
    EXPECT_TRUE (slot (1).cell (0, 0)->isLoaded());
    EXPECT_FALSE (slot (0).cell (0, 0)->isLoaded()) << "the first clear was dropped";
}
