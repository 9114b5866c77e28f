/*
 * Tests SampleArrangement, which takes a list of audio files, ranks them by loudness and deals
 * them into one articulation's grid of layers and round robins, replacing what that slot held.
 * Each test writes files of one waveform scaled by a peak, so loudness order is peak order. It
 * then runs prepare followed by applyTo and reads the result back through grid(), which writes the
 * in-use cells and the layer velocities as one string. The arrangement's notes carry the messages
 * for left-out, refused and already-used files. sortArticulation and filesInFolder are covered the
 * same way.
 */
#include "BudgetOwner.h"
#include "CellFill.h"
#include "TestSupport.h"
#include "intake/SampleArrangement.h"
#include "model/InstrumentProject.h"
#include <gtest/gtest.h>

namespace
{
using testsupport::BudgetOwner;
using testsupport::TempFolder;

class SampleArrangementTest : public ::testing::Test
{
protected:
    SampleArrangementTest()
    {
        // The owner gets the project, and the Snare type supplies the cellBudget and type name
        // that the budget test reads.
        owner.project = &project;
        project.setInstrumentType (*project.typeNamed ("Snare"));
    }

    /** A hit whose loudness follows its peak: every file has the same waveform, only scaled. */
    juce::String hit (const juce::String& name, float peak, double rate = 44100.0, int channels = 1)
    {
        const auto file = temp.file (name);
        EXPECT_TRUE (
            testsupport::writeAudioFile (file, testsupport::makeHit (3000, channels, peak, 7), channels, rate));
        return file.getFullPathName();
    }

    /** Files h0 ... h(n-1) whose loudness ranks are given: rank 0 the softest. */
    juce::StringArray hits (const std::vector<int>& ranks)
    {
        juce::StringArray paths;
        for (size_t i = 0; i < ranks.size(); ++i)
            paths.add (hit ("h" + juce::String ((int) i) + ".wav", 0.02f * std::pow (1.3f, (float) ranks[i])));
        return paths;
    }

    static juce::String nameOf (const WaveCellData& cell)
    {
        // A loaded cell shows its file name without extension, or "?" when it holds audio with an
        // empty path. An unloaded cell shows "-", so gaps in a grid stay visible.
        return cell.isLoaded()
                   ? juce::File (cell.filePath()).getFileNameWithoutExtension() + (cell.filePath().isEmpty() ? "?" : "")
                   : juce::String ("-");
    }

    /** The grid of a slot row by row from layer 0, "|" between layers, then the velocities. */
    juce::String grid (int slot = 0)
    {
        const auto& art = *project.articulations[(size_t) slot];
        juce::StringArray rows, velocities;
        // Only layersInUse × roundRobinsInUse cells are listed, so samples held beyond the in-use
        // grid never show here; tests check them through samplesHeld instead.
        for (int i = 0; i < art.layersInUse(); ++i)
        {
            juce::StringArray row;
            for (int j = 0; j < art.roundRobinsInUse(); ++j)
                row.add (nameOf (*art.cell (i, j)));
            rows.add (row.joinIntoString (" "));
            velocities.add (juce::String (art.velocities[(size_t) i]));
        }
        return rows.joinIntoString (" | ") + " @ " + velocities.joinIntoString (" ");
    }

    static std::unique_ptr<SampleArrangement> arrange (InstrumentProject& p, int slot, const juce::StringArray& paths,
                                                       bool& applied)
    {
        auto arrangement = std::make_unique<SampleArrangement> (p, slot, paths);
        // prepare is expected to succeed first. applied records whether applyTo changed the
        // project, and the arrangement is returned so that its notes can be read.
        EXPECT_TRUE (arrangement->prepare());
        applied = arrangement->applyTo (p);
        return arrangement;
    }

    TempFolder temp;
    BudgetOwner owner;
    InstrumentProject project { &owner };
};

TEST_F (SampleArrangementTest, DealsFilesSoftestFirstIntoTheChosenGridAndReplacesEverySampleOfTheSlot)
{
    // Nine files (ranks given per file): 9 files take 5 layers x 2 round robins.
    const auto paths = hits ({ 4, 0, 7, 2, 8, 1, 5, 3, 6 });
    auto& art = *project.articulations[0];
    testsupport::fillCell (*art.cell (0, 0), std::vector<float> (100, 0.1f), 1, "/old/in-use.wav");
    // Cell (40, 40) lies outside the in-use grid, so grid() cannot see it but samplesHeld counts
    // it.
    testsupport::fillCell (*art.cell (40, 40), std::vector<float> (100, 0.1f), 1, "/old/hidden.wav");
    EXPECT_EQ (SampleArrangement::samplesHeld (art), 2);

    bool applied = false;
    const auto arrangement = arrange (project, 0, paths, applied);
    ASSERT_TRUE (applied);
    EXPECT_TRUE (arrangement->notes().isEmpty()) << arrangement->notes().joinIntoString ("\n");

    // Softest in layer 0, two per layer; the loudest layer plays up to 127, velocities rise.
    EXPECT_TRUE (grid().startsWith ("h1 h5 | h3 h7 | h0 h6 | h8 h2 | h4 - @ ")) << grid();
    EXPECT_EQ (art.velocities[4], 127);
    for (int i = 1; i < 5; ++i)
        EXPECT_LT (art.velocities[(size_t) i - 1], art.velocities[(size_t) i]);
    EXPECT_EQ (SampleArrangement::samplesHeld (art), 9); // the hidden old sample is gone too
    // The layer gains were computed: a cell of a two-sample layer is levelled to its median.
    EXPECT_NE (art.cell (0, 0)->gain, 1.0f);
}

TEST_F (SampleArrangementTest, KeepsTheCountsTheUserSetOnlyWhenTheFilesFitThemExactly)
{
    struct Case
    {
        int layers, roundRobins, files, expectLayers, expectRoundRobins;
    };
    // The project is not reset between cases; each arrangement replaces the slot's samples, and
    // the counts are set again first. 12 files fill 3 × 4 exactly and keep it, while 11 do not and
    // become 6 × 2 with one cell empty.
    for (const auto& c :
         { Case { 3, 4, 12, 3, 4 }, Case { 3, 4, 11, 6, 2 }, Case { 2, 3, 6, 2, 3 }, Case { 6, 1, 6, 6, 1 } })
    {
        project.changeLayerCount (0, c.layers);
        project.changeRoundRobinCount (0, c.roundRobins);
        std::vector<int> ranks;
        for (int i = 0; i < c.files; ++i)
            ranks.push_back (i);
        bool applied = false;
        arrange (project, 0, hits (ranks), applied);
        ASSERT_TRUE (applied);
        const auto& art = *project.articulations[0];
        EXPECT_EQ (art.layersInUse(), c.expectLayers) << c.layers << "x" << c.roundRobins << " with " << c.files;
        EXPECT_EQ (art.roundRobinsInUse(), c.expectRoundRobins)
            << c.layers << "x" << c.roundRobins << " with " << c.files;
    }
}

TEST_F (SampleArrangementTest, LeavesFilesOutEvenlyWhenTheBudgetIsShortKeepingTheSoftestAndTheLoudest)
{
    // The other articulations hold all but five of the type's cells.
    const int budget = project.currentType().cellBudget;
    auto& other = *project.articulations[1];
    other.setLayerCount (100);
    // The round-robin count is the ceiling of (budget − 5) / 100, so 100 layers can hold budget −
    // 5 cells. Filling them row by row leaves exactly five cells of the budget free.
    other.setRoundRobinCount ((budget - 5 + 99) / 100);
    for (int k = 0; k < budget - 5; ++k)
        testsupport::fillCell (*other.cell (k / other.roundRobinsInUse(), k % other.roundRobinsInUse()),
                               std::vector<float> (10, 0.1f), 1, "/other/" + juce::String (k) + ".wav");
    ASSERT_EQ (project.countLoadedCells(), budget - 5);

    // Nine files in loudness order h0 (softest) ... h8: five fit, ranks 0, 2, 4, 6, 8.
    bool applied = false;
    // Nine files compete for five places. Keeping every second rank from 0 to 8 keeps both the
    // softest and the loudest, so h1, h3, h5 and h7 are the files named as left out.
    const auto arrangement = arrange (project, 0, hits ({ 0, 1, 2, 3, 4, 5, 6, 7, 8 }), applied);
    ASSERT_TRUE (applied);
    EXPECT_TRUE (grid().startsWith ("h0 | h2 | h4 | h6 | h8 @")) << grid();
    ASSERT_EQ (arrangement->notes().size(), 1);
    EXPECT_EQ (arrangement->notes()[0], "4 files were left out to keep within the Snare's " + juce::String (budget)
                                            + " cells:\nh1.wav, h3.wav, h5.wav, h7.wav");
    EXPECT_EQ (project.countLoadedCells(), budget);
}

TEST_F (SampleArrangementTest, NamesRefusedAndAlreadyUsedFilesAndArrangesTheRest)
{
    auto paths = hits ({ 1, 0 });
    paths.add (hit ("fast.wav", 0.5f, 48000.0));
    temp.file ("notes.wav").replaceWithText ("not audio");
    paths.add (temp.file ("notes.wav").getFullPathName());
    const auto used = hit ("used.wav", 0.5f);
    // used.wav, put first, is already loaded in articulation 1 and is not arranged. fast.wav is 48
    // kHz and notes.wav is text, so only h0 and h1 remain, and h1 (rank 0) goes to layer 0.
    paths.insert (0, used);
    testsupport::fillCell (*project.articulations[1]->cell (0, 0), std::vector<float> (10, 0.1f), 1, used);

    bool applied = false;
    const auto arrangement = arrange (project, 0, paths, applied);
    ASSERT_TRUE (applied);
    EXPECT_TRUE (grid().startsWith ("h1 | h0 @")) << grid();
    EXPECT_EQ (arrangement->notes(),
               juce::StringArray (
                   { "used.wav is already used in this instrument!",
                     "These files were refused:\nfast.wav: only 44100hz sample rate files are supported\n"
                     "notes.wav: cannot read this file as audio" }));
}

TEST_F (SampleArrangementTest, NothingChangesWhenNoFileCanBeArrangedOrTheWorkIsCancelled)
{
    auto& art = *project.articulations[0];
    testsupport::fillCell (*art.cell (0, 0), std::vector<float> (100, 0.1f), 1, "/old/keep.wav");
    const auto before = grid();

    temp.file ("a.wav").replaceWithText ("text");
    // A file that is not audio still lets prepare succeed. applyTo then has nothing to place,
    // returns false and leaves the old grid as it was.
    SampleArrangement nothing (project, 0, { temp.file ("a.wav").getFullPathName() });
    ASSERT_TRUE (nothing.prepare());
    EXPECT_FALSE (nothing.applyTo (project));
    EXPECT_EQ (nothing.notes()[0], "No file could be arranged.");
    EXPECT_EQ (grid(), before);

    // The flag is set before prepare starts, so prepare returns false, and applyTo on the
    // unprepared arrangement changes nothing.
    std::atomic<bool> cancel { true };
    SampleArrangement cancelled (project, 0, hits ({ 0, 1, 2 }));
    EXPECT_FALSE (cancelled.prepare ({}, &cancel));
    EXPECT_FALSE (cancelled.applyTo (project));
    EXPECT_EQ (grid(), before);
}

TEST_F (SampleArrangementTest, ReportsProgressForEveryFileInOrder)
{
    SampleArrangement arrangement (project, 0, hits ({ 2, 0, 1, 3 }));
    std::vector<int> seen;
    // The callback receives the number of files done so far and the total, once per file.
    ASSERT_TRUE (arrangement.prepare ([&] (int done, int total) {
        EXPECT_EQ (total, 4);
        seen.push_back (done);
    }));
    EXPECT_EQ (seen, (std::vector<int> { 1, 2, 3, 4 }));
}

TEST_F (SampleArrangementTest, SortingReordersTheSamplesInUseAndKeepsHiddenOnesHidden)
{
    // Five samples placed at random in a 3 x 2 grid; 5 samples take 5 layers x 1 round robin,
    // which would show the hidden sample at (4, 0): it must move out of sight.
    auto& art = *project.articulations[0];
    project.changeLayerCount (0, 3);
    project.changeRoundRobinCount (0, 2);
    const auto paths = hits ({ 3, 0, 4, 1, 2 });
    // Path k goes to cell at[k]. Sorting must then place ranks 0 to 4 (h1, h3, h4, h0, h2) one per
    // layer.
    const std::pair<int, int> at[] = { { 2, 1 }, { 0, 1 }, { 1, 0 }, { 2, 0 }, { 0, 0 } };
    for (int k = 0; k < 5; ++k)
        ASSERT_TRUE (loadFileIntoCell (*art.cell (at[k].first, at[k].second), paths[k]).wasOk());
    // Cell (4, 0) is outside the 3 × 2 grid but inside the 5 × 1 grid that sorting produces. A
    // samplesHeld of 6 afterwards shows the hidden sample is kept but not shown.
    testsupport::fillCell (*art.cell (4, 0), std::vector<float> (10, 0.1f), 1, "/hidden.wav");

    juce::StringArray notes;
    ASSERT_TRUE (SampleArrangement::sortArticulation (project, 0, notes));
    EXPECT_TRUE (notes.isEmpty()) << notes.joinIntoString ("\n");
    EXPECT_TRUE (grid().startsWith ("h1 | h3 | h4 | h0 | h2 @")) << grid();
    EXPECT_EQ (art.velocities[4], 127);
    EXPECT_EQ (SampleArrangement::samplesHeld (art), 6);

    juce::StringArray empty;
    // Slot 2 holds no samples, so sorting returns false and explains why in the notes.
    EXPECT_FALSE (SampleArrangement::sortArticulation (project, 2, empty));
    EXPECT_EQ (empty[0], "There are no samples to sort in " + project.articulations[2]->name + ".");
}

TEST_F (SampleArrangementTest, FolderListingTakesTheAcceptedFilesDirectlyInsideInNaturalOrder)
{
    // juce::File::create also makes missing parent folders, so f and f/sub exist. The files stay
    // empty because only their names are listed.
    for (const auto* name : { "f/hit10.wav", "f/hit2.wav", "f/a.AIFF", "f/readme.txt", "f/sub/inner.wav" })
        temp.file (name).create();
    juce::StringArray names;
    // The pattern accepts both letter cases. readme.txt fails the pattern and sub/inner.wav lies
    // one level down, so neither is listed. hit2 comes before hit10 because the numbers are
    // compared as numbers, not text.
    for (const auto& p : SampleArrangement::filesInFolder (temp.file ("f"), "*.wav;*.aiff;*.WAV;*.AIFF"))
        names.add (juce::File (p).getFileName());
    EXPECT_EQ (names, juce::StringArray ({ "a.AIFF", "hit2.wav", "hit10.wav" }));
}
} // namespace
