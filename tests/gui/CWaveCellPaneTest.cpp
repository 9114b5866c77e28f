/*
 * Tests the pane that edits one articulation as a grid of wave cells: velocity layers are rows
 * with the top layer drawn first, and round robins are columns. The pane has counters for both
 * counts, a velocity box per layer boundary, and buttons to clear all, compute velocities and
 * sort. It also arranges dropped folders or files by loudness behind a progress panel. GridFixture
 * supplies the project, the editor, scripted dialogs (`dialogs.shown` records each one,
 * `dialogs.answers` gives the replies) and helpers such as setGrid(slot, layers, round robins,
 * name), cell, data and art. Tests change counts through the counters and then check the
 * articulation data, which cells are visible and the layout in pixels.
 */
#include "CellFill.h"
#include "CliRun.h"
#include "GridFixture.h"
#include "project/ProjectFile.h"
#include "MouseDriver.h"
#include "ui/CAuditionPane.h"

using testsupport::GridFixture;

namespace
{
class CWaveCellPaneTest : public GridFixture
{
protected:
    /** Types a value into a counter or velocity box and lets its change message arrive. */
    template <typename Box>
    static void enter (Box& box, float value)
    {
        // The second argument asks for a change message, and dispatching it at once makes the pane
        // update the articulation before the test checks it.
        box.setValue (value, true);
        box.dispatchPendingMessages();
    }

    ScrollBoxSlider& velocityBox (int layer)
    {
        auto* box = pane().getVelocityBox (layer);
        EXPECT_NE (box, nullptr);
        return *box;
    }

    std::vector<int> velocities (int count)
    {
        std::vector<int> v;
        // Copies the first `count` velocities of the shown articulation so whole lists can be
        // compared.
        for (int i = 0; i < count; ++i)
            v.push_back (art().velocities[(size_t) i]);
        return v;
    }
};
} // namespace

TEST_F (CWaveCellPaneTest, LayoutPutsTheTopLayerFirstAndBoxesBetweenRows)
{
    setGrid (0, 4, 3);
    auto& p = pane();
    ASSERT_EQ (editor->getTabs().getCurrentContentComponent(), &p);
    p.setSize (900, 500);

    // Cells are 150 by 80 with a 5 px gap. Columns start at x 61 and the top layer's row starts at
    // y 5, so 3 round robins end at 61 + 3 × 155 = 526 and 4 layers end at 5 + 4 × 85 = 345.
    EXPECT_EQ (p.getHolder().getBounds(), juce::Rectangle<int> (0, 0, 526, 345));
    EXPECT_EQ (cell (3, 0).getBounds(), juce::Rectangle<int> (61, 5, 150, 80));
    EXPECT_EQ (cell (0, 2).getBounds(), juce::Rectangle<int> (371, 260, 150, 80));
    EXPECT_EQ (cell (2, 1).getBounds(), juce::Rectangle<int> (216, 90, 150, 80));

    // Only boundaries between layers get a visible box, so 4 layers show boxes 0 to 2, and boxes 3
    // and 4 are absent or hidden.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (p.getVelocityBox (i) != nullptr && p.getVelocityBox (i)->isVisible(), i < 3) << i;
    // Box i straddles the gap above layer i's row: layer 0's row starts at y 260, so its box spans
    // 245 to 275.
    EXPECT_EQ (p.getVelocityBox (0)->getBounds(), juce::Rectangle<int> (1, 245, 56, 30));
    EXPECT_EQ (p.getVelocityBox (2)->getBounds(), juce::Rectangle<int> (1, 75, 56, 30));

    EXPECT_EQ (p.getViewport().getName(), "cell pane wp");
    // The viewport fills the pane below a 50 px strip of buttons and right of a 60 px column that
    // holds the audition pane.
    EXPECT_EQ (p.getViewport().getBounds(), juce::Rectangle<int> (60, 50, 840, 450));
    EXPECT_EQ (p.getViewport().getScrollBarThickness(), 25);
    EXPECT_EQ (p.getAuditionPane().getBounds(), juce::Rectangle<int> (4, 53, 52, 447));
    EXPECT_EQ (p.getClearAllButton().getBounds(), juce::Rectangle<int> (747, 11, 150, 34));
    EXPECT_EQ (p.getCalcVeloButton().getBounds(), juce::Rectangle<int> (5, 11, 112, 34));
    EXPECT_EQ (p.getLayersBox().getBounds(), juce::Rectangle<int> (122, 11, 150, 34));
    EXPECT_EQ (p.getRoundRobinsBox().getBounds(), juce::Rectangle<int> (277, 11, 150, 34));
    EXPECT_EQ (p.getLayersBox().value, 4.0f);
    EXPECT_EQ (p.getRoundRobinsBox().value, 3.0f);
    EXPECT_EQ (p.getClearAllButton().getButtonText(), "Clear All Cells");
    EXPECT_EQ (p.getCalcVeloButton().getButtonText(), "Calc Velo");
}

TEST_F (CWaveCellPaneTest, EnteringALayerCountSpreadsTheVelocities)
{
    setGrid (0, 1, 1);
    enter (pane().getLayersBox(), 3.0f);
    // The expected spread is (i + 1) × (127 / n) in integer arithmetic: 127 / 3 = 42 gives 42, 84,
    // 126, and 127 / 5 = 25 gives 25 to 125.
    EXPECT_EQ (velocities (3), (std::vector<int> { 42, 84, 126 }));
    EXPECT_EQ (art().layerCount, 3);
    EXPECT_TRUE (cell (2, 0).isVisible());
    EXPECT_EQ (velocityBox (1).value, 84.0f);

    enter (pane().getLayersBox(), 5.0f);
    EXPECT_EQ (velocities (5), (std::vector<int> { 25, 50, 75, 100, 125 }));
    // With five layers, layer 4 is now the top row, at y 5.
    EXPECT_EQ (cell (4, 0).getY(), 5);
    // The low edge volume of layer 1 follows the velocity step below it: 1 − (50 − 25) / 127.
    EXPECT_FLOAT_EQ (art().lowEdgeVolume[1], 1.0f - 25.0f / 127.0f);
    EXPECT_TRUE (dialogs.shown.empty());
}

TEST_F (CWaveCellPaneTest, ChokeRingKeepsOneLayerAndSaysSo)
{
    setGrid (0, 1, 1, "Choke Ring");
    for (float entered : { 4.0f, 1.0f })
    {
        dialogs.shown.clear();
        // Every entered count, even 1, ends at one layer and shows the notice again. Clearing the
        // record each time lets each entry be checked for exactly one dialog.
        enter (pane().getLayersBox(), entered);
        EXPECT_EQ (art().layerCount, 1);
        EXPECT_EQ (pane().getLayersBox().value, 1.0f);
        ASSERT_EQ (dialogs.shown.size(), 1u);
        EXPECT_EQ (dialogs.shown[0].kind, "info");
        EXPECT_EQ (dialogs.shown[0].title, "Notification");
        EXPECT_EQ (dialogs.shown[0].text, "Choke Ring articulation uses only one velocity layer");
    }
}

TEST_F (CWaveCellPaneTest, VelocityBoxesStayBetweenTheirNeighbours)
{
    setGrid (0, 3, 1);
    art().velocities[0] = 40;
    art().velocities[1] = 80;
    art().velocities[2] = 120;
    pane().refreshVelocityBoxes();

    auto& middle = velocityBox (1);
    // A box's range is one above the layer below it and one below the layer above it: 41 to 119
    // between 40 and 120. The ends are 1 and 127.
    EXPECT_EQ (middle.minimum, 41.0f);
    EXPECT_EQ (middle.maximum, 119.0f);
    EXPECT_EQ (velocityBox (0).minimum, 1.0f);
    EXPECT_EQ (velocityBox (2).maximum, 127.0f);

    enter (middle, 30.0f);
    // Out-of-range entries are clamped: 30 becomes 41 and 200 becomes 119. The neighbours' limits
    // then follow, giving 120 above and 118 below.
    EXPECT_EQ (art().velocities[1], 41);
    enter (middle, 200.0f);
    EXPECT_EQ (art().velocities[1], 119);
    EXPECT_EQ (velocityBox (2).minimum, 120.0f);
    EXPECT_EQ (velocityBox (0).maximum, 118.0f);

    enter (middle, 60.0f);
    EXPECT_EQ (velocities (3), (std::vector<int> { 40, 60, 120 }));
    // Each layer's low edge volume is 1 − (its velocity − the one below) / 127: 60 − 40 = 20 and
    // 120 − 60 = 60, while layer 0 stays 0.
    EXPECT_FLOAT_EQ (art().lowEdgeVolume[1], 1.0f - 20.0f / 127.0f);
    EXPECT_FLOAT_EQ (art().lowEdgeVolume[2], 1.0f - 60.0f / 127.0f);
    EXPECT_EQ (art().lowEdgeVolume[0], 0.0f);
    EXPECT_EQ (art().layerCount, 3); // a velocity edit does not touch the counts
}

TEST_F (CWaveCellPaneTest, ShrinkingTheCountsHidesCellsButKeepsTheirSamples)
{
    setGrid (0, 2, 4);
    const auto path = makeFile ("kept.wav");
    // Puts a sample into layer 1, round robin 3, which the next step will hide.
    cell (1, 3).filesDropped ({ path }, 1, 1);

    enter (pane().getRoundRobinsBox(), 2.0f);
    EXPECT_EQ (art().roundRobinCount, 2);
    EXPECT_FALSE (cell (1, 3).isVisible());
    EXPECT_FALSE (cell (0, 2).isVisible());
    EXPECT_TRUE (cell (1, 1).isVisible());
    // Two round robins leave the holder 61 + 2 × 155 = 371 wide.
    EXPECT_EQ (pane().getHolder().getWidth(), 371);

    enter (pane().getLayersBox(), 1.0f);
    EXPECT_FALSE (cell (1, 0).isVisible());

    // Restoring the counts shows the same sample again, so shrinking only hid the cell.
    setGrid (0, 2, 4);
    EXPECT_TRUE (cell (1, 3).isVisible());
    EXPECT_EQ (pathAt (1, 3), path);
}

TEST_F (CWaveCellPaneTest, CountsThatBringHiddenSamplesBeyondTheBudgetAreRefused)
{
    // The user types the number into the counter and presses Return.
    const auto type = [] (CDigitInputBox& box, int number) {
        // Drives the counter as a user does: open its editor, type the number, press Return, wait
        // until the editor closes, then deliver the change message.
        box.showEditor();
        box.getEditor().setText (juce::String (number));
        box.getEditor().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_TRUE (testsupport::pumpUntil ([&] { return ! box.getEditor().isVisible(); })); // Return arrives
        box.dispatchPendingMessages();
    };
    const auto fillRows = [this] (int fromLayer, int toLayer, int roundRobins) {
        // Loads a short sample with its own path into each cell of layers [fromLayer, toLayer) and
        // round robins [0, roundRobins).
        for (int i = fromLayer; i < toLayer; ++i)
            for (int j = 0; j < roundRobins; ++j)
                testsupport::fillCell (data (i, j), std::vector<float> (16, 0.1f), 1,
                                       "/k/" + juce::String (i) + "_" + juce::String (j) + ".wav");
    };

    // A Kick (64 cells): 8 x 8 filled, narrowed to 4 round robins, 16 layers with the new rows filled.
    ASSERT_EQ (project.currentType().cellBudget, 64);
    setGrid (0, 8, 8);
    fillRows (0, 8, 8);
    type (pane().getRoundRobinsBox(), 4);
    type (pane().getLayersBox(), 16);
    ASSERT_EQ ((int) art().layerCount, 16);
    ASSERT_EQ ((int) art().roundRobinCount, 4);
    fillRows (8, 16, 4);
    // 64 loaded cells inside the counts: 8 × 4 in the old rows plus 8 × 4 in the new ones. The old
    // rows' columns 4 to 7 still hold 32 hidden samples.
    ASSERT_EQ (project.countLoadedCells(), 64);
    ASSERT_TRUE (dialogs.shown.empty());

    // Eight round robins would bring those 32 back: 8 × 8 + 8 × 4 = 96, over the budget of 64. So
    // the entry is refused, and the counter, its button text and the articulation stay at 4.
    type (pane().getRoundRobinsBox(), 8);
    ASSERT_EQ (dialogs.shown.size(), 1u);
    EXPECT_EQ (dialogs.shown[0].kind, "message");
    EXPECT_EQ (dialogs.shown[0].title, "Error");
    EXPECT_TRUE (dialogs.shown[0].text.contains ("96 wave cells") && dialogs.shown[0].text.contains ("at most 64"))
        << dialogs.shown[0].text;
    EXPECT_EQ ((int) art().roundRobinCount, 4);
    EXPECT_EQ (pane().getRoundRobinsBox().value, 4.0f);
    EXPECT_EQ (pane().getRoundRobinsBox().getButton().getButtonText(), "Round Robins: 4");
    EXPECT_FALSE (cell (0, 4).isVisible());
    EXPECT_EQ (project.countLoadedCells(), 64);

    // Fewer layers first, then all eight round robins: 64 again, allowed; 16 layers now is not.
    type (pane().getLayersBox(), 8);
    // Eight layers hide rows 8 to 15 first, so eight round robins then hold 8 × 8 = 64, within
    // budget, and no new dialog appears.
    type (pane().getRoundRobinsBox(), 8);
    EXPECT_EQ (dialogs.shown.size(), 1u);
    EXPECT_EQ (project.countLoadedCells(), 64);
    const auto before = velocities (8);

    // Sixteen layers would show rows 8 to 15 again, 64 + 32 = 96, so this is refused and the
    // velocities are untouched.
    type (pane().getLayersBox(), 16);
    ASSERT_EQ (dialogs.shown.size(), 2u);
    EXPECT_EQ (dialogs.shown[1].title, "Error");
    EXPECT_EQ ((int) art().layerCount, 8);
    EXPECT_EQ (pane().getLayersBox().value, 8.0f);
    EXPECT_EQ (velocities (8), before);
    EXPECT_EQ (project.countLoadedCells(), 64);
}

TEST_F (CWaveCellPaneTest, ACountOfZeroLaysOutAnEmptyGrid)
{
    setGrid (0, 3, 3);
    enter (pane().getRoundRobinsBox(), 0.0f);
    // With no round robins the holder keeps only its 61 px left margin, and its height stays 5 + 3
    // × 85 = 260 for three layers.
    EXPECT_EQ (pane().getHolder().getBounds(), juce::Rectangle<int> (0, 0, 61, 260));
    EXPECT_FALSE (cell (0, 0).isVisible());
    EXPECT_TRUE (velocityBox (0).isVisible());
}

TEST_F (CWaveCellPaneTest, ClearAllEmptiesHiddenCellsTooAfterAsking)
{
    setGrid (0, 2, 2);
    const auto visible = makeFile ("visible.wav"), hidden = makeFile ("hidden.wav");
    ASSERT_TRUE (loadFileIntoCell (data (0, 0), visible).wasOk());
    ASSERT_TRUE (loadFileIntoCell (data (40, 90), hidden).wasOk());
    art().velocities[0] = 33;

    // No answer is scripted, so the confirmation is declined and nothing is cleared.
    pane().clearAllCells(); // scripted "No"
    EXPECT_TRUE (data (0, 0).isLoaded());
    ASSERT_EQ (dialogs.shown.size(), 1u);
    EXPECT_EQ (dialogs.shown[0].text, "Clear All Articulation Cells?");
    EXPECT_EQ (dialogs.shown[0].title, "");

    dialogs.answers = { true };
    // The button click arrives through the message loop, so the loop runs briefly before the
    // checks.
    pane().getClearAllButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_FALSE (data (0, 0).isLoaded());
    // Cell (40, 90) lies outside the counts, yet it is emptied too, while counts and velocities
    // are left as they were.
    EXPECT_FALSE (data (40, 90).isLoaded());
    EXPECT_EQ (art().layerCount, 2);
    EXPECT_EQ (art().velocities[0], 33);
}

TEST_F (CWaveCellPaneTest, CalcVeloReportsTheFirstProblemOrSetsTheVelocities)
{
    setGrid (0, 2, 2);
    ASSERT_TRUE (loadFileIntoCell (data (0, 0), makeFile ("soft.wav", 0.1f)).wasOk());

    pane().calcVelo();
    ASSERT_EQ (dialogs.shown.size(), 1u);
    EXPECT_EQ (dialogs.shown[0].title, "Error");
    // Only the first problem is reported, and the layers keep the even spread for two layers: 127
    // / 2 = 63, so 63 and 126.
    EXPECT_EQ (dialogs.shown[0].text, "Velocity layer #2 is empty.\n");
    EXPECT_EQ (art().velocities[1], 126);

    ASSERT_TRUE (loadFileIntoCell (data (1, 1), makeFile ("loud.wav", 0.8f)).wasOk());
    pane().calcVelo();
    EXPECT_EQ (dialogs.shown.size(), 1u);
    // The loudest layer always gets 127, and box 0's maximum follows as 126.
    EXPECT_EQ (art().velocities[1], 127);
    EXPECT_GT (art().velocities[0], 0);
    EXPECT_LT (art().velocities[0], 127);
    EXPECT_EQ (velocityBox (0).value, (float) art().velocities[0]);
    EXPECT_EQ (velocityBox (0).maximum, 126.0f);

    // Louder samples in the lower layer: the order check fails and nothing changes.
    const int before = art().velocities[0];
    ASSERT_TRUE (loadFileIntoCell (data (0, 0), makeFile ("very loud.wav", 0.95f)).wasOk());
    ASSERT_TRUE (loadFileIntoCell (data (1, 1), makeFile ("quiet.wav", 0.05f)).wasOk());
    pane().calcVelo();
    ASSERT_EQ (dialogs.shown.size(), 2u);
    EXPECT_EQ (dialogs.shown[1].text, "Average PWR for Velocity layer #1 is greater than upper velocity layer\n");
    // The refused run leaves the velocity computed before unchanged.
    EXPECT_EQ (art().velocities[0], before);

    // A silent top layer: the box says why nothing happened.
    ASSERT_TRUE (loadFileIntoCell (data (1, 1), makeFile ("silence.wav", 0.0f)).wasOk());
    ASSERT_EQ (data (1, 1).pwr(), 0.0f);
    pane().getCalcVeloButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    ASSERT_EQ (dialogs.shown.size(), 3u);
    EXPECT_EQ (dialogs.shown[2].title, "Error");
    EXPECT_EQ (dialogs.shown[2].text, "The loudest velocity layer is silent, so no velocities can be computed.\n");
    EXPECT_EQ (art().velocities[0], before);
}

TEST_F (CWaveCellPaneTest, FlashCellOnlyReachesCellsInsideTheCounts)
{
    setGrid (0, 2, 2);
    // Shrinking to one round robin keeps cell (1, 1)'s component but hides it.
    setGrid (0, 2, 1);
    pane().flashCell (1, 0);
    EXPECT_EQ (cell (1, 0).getFlashCountdown(), 15);
    pane().flashCell (1, 1);
    // A hidden cell does not start flashing, and layer 2 is beyond the counts, so the next call
    // must simply do nothing.
    EXPECT_EQ (cell (1, 1).getFlashCountdown(), 0);
    pane().flashCell (2, 0);
}

TEST_F (CWaveCellPaneTest, CellComponentsAreMadeOnceWhenFirstShown)
{
    // No cell components exist until a grid is shown. Growing back to 6 × 4 reuses the same 24
    // objects with their layer and round robin unchanged, next to 6 velocity boxes.
    EXPECT_EQ (pane().getNumCellComponents(), 0);
    setGrid (0, 6, 4);
    EXPECT_EQ (pane().getNumCellComponents(), 24);
    auto* first = &cell (5, 3);
    setGrid (0, 2, 2);
    setGrid (0, 6, 4);
    EXPECT_EQ (pane().getNumCellComponents(), 24);
    EXPECT_EQ (&cell (5, 3), first);
    EXPECT_EQ (cell (5, 3).getLayer(), 5);
    EXPECT_EQ (cell (5, 3).getRoundRobin(), 3);
    EXPECT_EQ (pane().getHolder().getNumChildComponents(), 6 + 24); // velocity boxes and cells
}

//==============================================================================
// Arranging by loudness: folder and Shift drops on a cell, "Sort by PWR".
namespace
{
class ArrangeByLoudnessTest : public CWaveCellPaneTest
{
protected:
    // The drop helper sets the global modifiers, so they are reset here too, in case a test stops
    // before its drop restores them.
    ~ArrangeByLoudnessTest() override { juce::ModifierKeys::currentModifiers = {}; }

    /** Hits h0 ... in the folder `sub`, whose loudness ranks are given (rank 0 the softest):
        the same waveform, only scaled, so that the loudness follows the peak. */
    juce::StringArray hits (const std::vector<int>& ranks, const juce::String& sub = "kit", int channels = 1)
    {
        // Each file's peak is 0.02 × 1.3^rank, so rank 0 peaks at 0.02 and rank 2 at about 0.034,
        // which makes loudness follow rank.
        juce::StringArray paths;
        for (size_t i = 0; i < ranks.size(); ++i)
        {
            const auto file = folder.file (sub + "/h" + juce::String ((int) i) + ".wav");
            EXPECT_TRUE (testsupport::writeAudioFile (
                file, testsupport::makeHit (3000, channels, 0.02f * std::pow (1.3f, (float) ranks[i]), 7), channels));
            paths.add (file.getFullPathName());
        }
        return paths;
    }

    /** The grid of slot 0 row by row from layer 0, "|" between layers, file names without extension. */
    juce::String grid()
    {
        // Rows run from layer 0 upwards, and empty cells print as "-".
        juce::StringArray rows;
        for (int i = 0; i < art().layersInUse(); ++i)
        {
            juce::StringArray row;
            for (int j = 0; j < art().roundRobinsInUse(); ++j)
                row.add (data (i, j).isLoaded() ? juce::File (data (i, j).filePath()).getFileNameWithoutExtension()
                                                : "-");
            rows.add (row.joinIntoString (" "));
        }
        return rows.joinIntoString (" | ");
    }

    /** A drop of files or folders on a cell, with or without Shift held. */
    void drop (const juce::StringArray& paths, bool shift, int layer = 0, int roundRobin = 0)
    {
        // The pane reads Shift from the global current modifiers during the drop, so they are set
        // only around the call.
        juce::ModifierKeys::currentModifiers = shift ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys();
        cell (layer, roundRobin).filesDropped (paths, 10, 10);
        juce::ModifierKeys::currentModifiers = {};
    }

    void waitForArrangement()
    {
        // Waits with a longer limit than the default, since arranging reads and measures every
        // file.
        EXPECT_TRUE (testsupport::pumpUntil ([this] { return ! pane().getProgressPanel().isRunning(); }, 20000));
    }

    /** Every loaded cell of the slot, hidden ones too, as "layer,rr=path". */
    juce::StringArray everything()
    {
        // Scans all 128 × 128 positions of the slot, so hidden cells are compared as well.
        juce::StringArray out;
        for (int i = 0; i < 128; ++i)
            for (int j = 0; j < 128; ++j)
                if (data (i, j).isLoaded())
                    out.add (juce::String (i) + "," + juce::String (j) + "=" + data (i, j).filePath());
        return out;
    }
};
} // namespace

TEST_F (ArrangeByLoudnessTest, FolderDropAsksBeforeReplacingThenArrangesBehindTheProgressPanel)
{
    setGrid (0, 2, 2, "Snare Center");
    const auto old = makeFile ("old.wav");
    ASSERT_TRUE (loadFileIntoCell (data (1, 1), old).wasOk());
    hits ({ 4, 0, 7, 2, 8, 1, 5, 3, 6 });
    folder.file ("kit/notes.txt").replaceWithText ("not a sample");
    // A text file and a subfolder sit in the folder, but only the nine samples are arranged.
    folder.file ("kit/sub").createDirectory();

    // "No" keeps everything.
    drop ({ folder.file ("kit").getFullPathName() }, false, 1, 0);
    // The first drop has no scripted answer, so the replace question is declined and no work
    // starts.
    ASSERT_EQ (dialogs.shown.size(), 1u);
    EXPECT_EQ (dialogs.shown[0].text, "Replace the 1 samples of Snare Center?");
    EXPECT_FALSE (pane().getProgressPanel().isRunning());
    EXPECT_EQ (grid(), "- - | - old");

    dialogs.shown.clear();
    dialogs.answers = { true };
    drop ({ folder.file ("kit").getFullPathName() }, false, 1, 0);
    ASSERT_EQ (dialogs.shown.size(), 1u);
    EXPECT_TRUE (pane().getProgressPanel().isRunning());
    EXPECT_TRUE (pane().getProgressPanel().isCurrentlyModal (false));
    // Sorted by rank the files are h1 h5 h3 h7 h0 h6 h8 h2 h4. They fill layers from the bottom
    // two at a time, so the top layer's second cell stays empty.
    waitForArrangement();

    // Nine files: 5 layers x 2, softest at the bottom; the old sample is gone.
    EXPECT_EQ (grid(), "h1 h5 | h3 h7 | h0 h6 | h8 h2 | h4 -");
    EXPECT_FALSE (project.isFileUsed (old));
    EXPECT_EQ (pane().getLayersBox().value, 5.0f);
    EXPECT_EQ (pane().getRoundRobinsBox().value, 2.0f);
    EXPECT_EQ (art().velocities[4], 127);
    EXPECT_EQ ((int) velocityBox (0).value, art().velocities[0]);
    EXPECT_FALSE (pane().getProgressPanel().isVisible());
    EXPECT_EQ (dialogs.shown.size(), 1u) << dialogs.transcript().joinIntoString ("\n");
}

TEST_F (ArrangeByLoudnessTest, ShiftDropArrangesSeveralFilesAndAPlainDropStillFillsFromTheCell)
{
    setGrid (0, 1, 3);
    const auto paths = hits ({ 2, 0, 1 });

    drop (paths, false, 0, 0);
    EXPECT_FALSE (pane().getProgressPanel().isRunning());
    // A plain drop of several files fills in file order from the drop cell, without the progress
    // panel.
    EXPECT_EQ (grid(), "h0 h1 h2");

    dialogs.answers = { true };
    for (int j = 0; j < 3; ++j)
        data (0, j).clearCell();
    // The Shift drop arranges by loudness: ranks 2, 0 and 1 give h1 h2 h0.
    drop (paths, true, 0, 2);
    waitForArrangement();
    EXPECT_EQ (grid(), "h1 h2 h0"); // three files fit the 1 x 3 grid exactly: the counts stay
}

TEST_F (ArrangeByLoudnessTest, SortByPwrRearrangesARandomPlacement)
{
    setGrid (0, 2, 3);
    const auto paths = hits ({ 3, 0, 5, 1, 4, 2 });
    // Placed in file order from the top left, so not by loudness.
    drop (paths, false, 1, 0);
    // Dropped on layer 1 in file order: layer 1 takes h0 to h2 and layer 0 takes h3 to h5.
    ASSERT_EQ (grid(), "h3 h4 h5 | h0 h1 h2");

    // Sorting is checked straight after the click with no waiting. Ranks 3, 0, 5, 1, 4, 2 give h1
    // h3 h5 in layer 0 and h0 h4 h2 in layer 1.
    pane().getSortButton().onClick();
    EXPECT_EQ (grid(), "h1 h3 h5 | h0 h4 h2"); // 6 samples fit 2 x 3 exactly: the counts stay
    EXPECT_EQ (art().velocities[1], 127);
    EXPECT_TRUE (dialogs.messages().isEmpty()) << dialogs.messages().joinIntoString ("\n");
}

TEST_F (ArrangeByLoudnessTest, CancelLeavesTheArticulationExactlyAsItWas)
{
    setGrid (0, 2, 2);
    drop (hits ({ 0, 1, 2 }, "first"), false, 1, 0);
    art().velocities[0] = 60;
    const auto before = everything();
    const auto velocitiesBefore = velocities (2);

    dialogs.answers = { true };
    folder.file ("kit").createDirectory();
    drop ({ folder.file ("kit").getFullPathName() }, false);
    // The files are written after the drop, so the drop found the folder empty and only reported
    // it.
    hits ({ 0, 1, 2, 3, 4, 5, 6, 7 }); // the folder fills only now: the drop found it empty
    EXPECT_EQ (dialogs.messages(), juce::StringArray ({ "kit holds no WAV or AIFF files to arrange." }));

    drop ({ folder.file ("kit").getFullPathName() }, false);
    ASSERT_TRUE (pane().getProgressPanel().isRunning());
    pane().getProgressPanel().getCancelButton().onClick();
    waitForArrangement();

    // After cancelling, every cell, hidden ones included, and both velocities match the state from
    // before the drop.
    EXPECT_EQ (everything(), before);
    EXPECT_EQ (velocities (2), velocitiesBefore);
    EXPECT_EQ (art().layersInUse(), 2);
    EXPECT_EQ (art().roundRobinsInUse(), 2);
    EXPECT_EQ (dialogs.messages().size(), 1);
}

TEST_F (ArrangeByLoudnessTest, BudgetOverflowLeavesFilesOutEvenlyAndNamesThem)
{
    // The Kick's 64 cells, 60 of them held by another articulation: four of nine files fit.
    setGrid (1, 60, 1, "Other");
    for (int i = 0; i < 60; ++i)
        testsupport::fillCell (data (i, 0, 1), std::vector<float> (10, 0.1f), 1, "/other/" + juce::String (i) + ".wav");
    setGrid (0, 1, 1);
    hits ({ 0, 1, 2, 3, 4, 5, 6, 7, 8 });

    drop ({ folder.file ("kit").getFullPathName() }, false);
    waitForArrangement();
    // The four kept files, ranks 0, 3, 5 and 8, spread over the whole loudness range, including
    // the softest and the loudest.
    EXPECT_EQ (grid(), "h0 | h3 | h5 | h8");
    EXPECT_EQ (
        dialogs.messages(),
        juce::StringArray (
            { "5 files were left out to keep within the Kick's 64 cells:\nh1.wav, h2.wav, h4.wav, h6.wav, h7.wav" }));
}

TEST_F (ArrangeByLoudnessTest, BadInputSaysWhyAndChangesNothing)
{
    setGrid (0, 2, 2);
    const auto kept = makeFile ("kept.wav");
    ASSERT_TRUE (loadFileIntoCell (data (0, 0), kept).wasOk());
    folder.file ("empty").createDirectory();
    folder.file ("texts").createDirectory();
    folder.file ("texts/a.txt").replaceWithText ("a");
    folder.file ("texts/b.md").replaceWithText ("b");
    const auto single = makeFile ("single.wav");

    struct Case
    {
        juce::StringArray paths;
        bool shift;
        juce::String message;
    };
    const Case cases[] = {
        { { folder.file ("empty").getFullPathName() }, false, "empty holds no WAV or AIFF files to arrange." },
        { { folder.file ("texts").getFullPathName() }, false, "texts holds no WAV or AIFF files to arrange." },
        { { single },
          true,
          "Arranging by loudness takes a folder or several files; drop a single file without Shift to load it." },
    };
    // Each bad drop must show only its own message, start no work, and leave every cell as it was.
    for (const auto& c : cases)
    {
        dialogs.shown.clear();
        const auto before = everything();
        drop (c.paths, c.shift);
        EXPECT_FALSE (pane().getProgressPanel().isRunning());
        EXPECT_EQ (dialogs.messages(), juce::StringArray ({ c.message }));
        EXPECT_EQ (everything(), before);
    }
}

TEST_F (ArrangeByLoudnessTest, UsedElsewhereAndMixedChannelsAreNamedTheRestArranged)
{
    setGrid (1, 1, 1, "Other");
    setGrid (0, 1, 1);
    auto paths = hits ({ 1, 0, 2 });
    // h2 is already loaded in slot 1, so the arrangement leaves it out and names it.
    ASSERT_TRUE (loadFileIntoCell (data (0, 0, 1), paths[2]).wasOk());
    paths.addArray (hits ({ 3 }, "stereo", 2));

    drop (paths, true);
    waitForArrangement();
    // Kit h1 and h0 are arranged with the stereo folder's h0 on top, as layer 2. The mono and
    // stereo mix is reported but not refused.
    EXPECT_EQ (grid(), "h1 | h0 | h0");
    EXPECT_EQ (data (2, 0).filePath(), paths[3]);
    ASSERT_EQ (dialogs.messages().size(), 1);
    EXPECT_EQ (dialogs.messages()[0],
               "h2.wav is already used in this instrument!\n"
               "The instrument now mixes mono and stereo samples: \"Save Instrument\" will refuse it until they are "
               "all mono or all stereo.");
}

TEST_F (ArrangeByLoudnessTest, SameOrderAndVelocitiesAsTheCommandLineBuild)
{
    setGrid (0, 1, 1);
    const auto paths = hits ({ 6, 2, 9, 0, 4, 10, 1, 8, 3, 7, 5 });
    drop ({ folder.file ("kit").getFullPathName() }, false);
    waitForArrangement();

    juce::StringArray args { "build",  "--type", "Kick",
                             "--name", "K",      "--library",
                             "L",      "-o",     folder.file ("built.zkprj").getFullPathName() };
    args.addArray (paths);
    // Builds from the same eleven files on the command line, then compares layer and round robin
    // counts, velocities and each cell's path with the grid arranged in the pane.
    const auto run = testsupport::runCli (folder, args);
    ASSERT_EQ (run.exitCode, 0) << run.err;

    InstrumentProject built { nullptr };
    ASSERT_TRUE (loadProjectFile (built, folder.file ("built.zkprj").getFullPathName()).wasOk());
    const auto& b = *built.articulations[0];
    ASSERT_EQ (b.layersInUse(), art().layersInUse());
    ASSERT_EQ (b.roundRobinsInUse(), art().roundRobinsInUse());
    for (int i = 0; i < b.layersInUse(); ++i)
    {
        EXPECT_EQ (b.velocities[(size_t) i], art().velocities[(size_t) i]) << "layer " << i;
        for (int j = 0; j < b.roundRobinsInUse(); ++j)
            EXPECT_EQ (b.cell (i, j)->filePath(), data (i, j).filePath()) << i << "," << j;
    }
}
