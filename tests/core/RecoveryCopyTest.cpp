/*
 * Tests the recovery copy of an instrument project: `take` builds a snapshot from the project, its
 * file and an edit time, `write` stores it under the recovery folder, and `restore`, `describe`,
 * `exists`, `remove` and `setAside` read or manage what is stored there. The fixture builds a
 * project that mixes samples loaded from files with samples held only in memory. It compares
 * restored projects field by field and samples bit for bit. The tests also check that the stored
 * project text matches what `saveProjectFile` writes, that an interrupted write keeps the earlier
 * copy current, that damaged copies are refused, and that a vanished sample file is reported while
 * the rest loads.
 */
#include <gtest/gtest.h>
#include "BudgetOwner.h"
#include "TestSupport.h"
#include "intake/SampleIntake.h"
#include "project/RecoveryCopy.h"
#include <cstring>

namespace
{
using testsupport::TempFolder;

/** Values off the 24-bit grid, so that only a copy that keeps every bit gives them back. */
std::vector<float> oddValues (int count, float scale)
{
    std::vector<float> v ((size_t) count);
    for (int i = 0; i < count; ++i)
        v[(size_t) i] = scale * std::sin (0.37f * (float) i) * std::exp (-0.001f * (float) i) + 1.0e-9f * (float) i;
    return v;
}

class RecoveryCopyTest : public ::testing::Test
{
protected:
    // The project is built with `&owner`, and this points the owner back at it, so the two refer
    // to each other for the fixture's whole life.
    RecoveryCopyTest() { owner.project = &project; }

    // Uses `EXPECT_TRUE` rather than `ASSERT_TRUE` because gtest allows fatal assertions only in
    // functions returning void. The parent folder is created before writing, since `tmp` starts
    // empty.
    juce::File writeHit (const juce::String& name, juce::uint32 seed, int channels = 1)
    {
        const auto file = tmp.file ("samples/" + name);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (testsupport::writeAudioFile (file, testsupport::makeHit (1500, channels, 0.6f, seed), channels));
        return file;
    }

    /** Two articulations of a Snare: file samples and samples only in memory (as an instrument
        file or a conversion leaves them), mono and stereo, with their own velocities. */
    void makeMixedProject()
    {
        project.setInstrumentType (project.catalogue[1]);
        project.instrumentName = "Rescued Snare";
        project.libraryName = "Night Work";
        // Articulation 0 gets 2 layers by 2 round robins, so four cells: (0,0) file mono, (0,1)
        // memory mono, (1,0) memory stereo and (1,1) file stereo.
        project.changeLayerCount (0, 2);
        project.changeRoundRobinCount (0, 2);
        auto& a0 = *project.articulations[0];
        ASSERT_TRUE (loadFileIntoCell (*a0.cell (0, 0), writeHit ("soft.wav", 1).getFullPathName()).wasOk());
        const auto mono = oddValues (900, 0.3f);
        ASSERT_TRUE (loadWaveData (*a0.cell (0, 1), mono.data(), false, (int) mono.size(), 4).wasOk());
        const auto stereo = oddValues (1200, 0.8f);
        ASSERT_TRUE (loadWaveData (*a0.cell (1, 0), stereo.data(), true, (int) stereo.size(), 7).wasOk());
        ASSERT_TRUE (loadFileIntoCell (*a0.cell (1, 1), writeHit ("hard.wav", 2, 2).getFullPathName()).wasOk());
        project.setLayerVelocity (0, 0, 40);
        project.setLayerVelocity (0, 1, 127);

        // The second articulation holds a single in-memory sample, so `restore` must bring back
        // more than the first articulation.
        const auto rim = oddValues (500, 0.5f);
        ASSERT_TRUE (
            loadWaveData (*project.articulations[1]->cell (0, 0), rim.data(), false, (int) rim.size(), 9).wasOk());
        project.updateLayerGainsInUse();
    }

    // Fatal `ASSERT_EQ`s on counts come before indexing, so the loops never read past the shorter
    // side. In a helper they end only this function, not the calling test.
    static void expectSameProject (const InstrumentProject& a, const InstrumentProject& b)
    {
        EXPECT_EQ (a.instrumentName, b.instrumentName);
        EXPECT_EQ (a.libraryName, b.libraryName);
        EXPECT_EQ (a.instrumentType, b.instrumentType);
        ASSERT_EQ (a.articulationCount, b.articulationCount);
        EXPECT_EQ (a.countLoadedCells(), b.countLoadedCells());
        for (int n = 0; n < a.articulationCount; ++n)
        {
            const auto& x = *a.articulations[(size_t) n];
            const auto& y = *b.articulations[(size_t) n];
            SCOPED_TRACE ("articulation " + std::to_string (n));
            EXPECT_EQ (x.name, y.name);
            ASSERT_EQ (x.layerCount, y.layerCount);
            ASSERT_EQ (x.roundRobinCount, y.roundRobinCount);
            for (int j = 0; j < x.layerCount; ++j)
            {
                EXPECT_EQ (x.velocities[(size_t) j].load(), y.velocities[(size_t) j].load());
                EXPECT_EQ (x.lowEdgeVolume[(size_t) j].load(), y.lowEdgeVolume[(size_t) j].load());
                EXPECT_EQ (x.highEdgeVolume[(size_t) j].load(), y.highEdgeVolume[(size_t) j].load());
                for (int k = 0; k < x.roundRobinCount; ++k)
                {
                    const auto& c = *x.cell (j, k);
                    const auto& d = *y.cell (j, k);
                    SCOPED_TRACE ("cell " + std::to_string (j) + "," + std::to_string (k));
                    // Both cells must agree on being loaded before their contents are compared,
                    // and empty cells have nothing more to check.
                    ASSERT_EQ (c.isLoaded(), d.isLoaded());
                    if (! c.isLoaded())
                        continue;
                    EXPECT_EQ (c.filePath(), d.filePath());
                    EXPECT_EQ (c.displayName(), d.displayName());
                    ASSERT_EQ (c.numChannels(), d.numChannels());
                    ASSERT_EQ (c.numFrames(), d.numFrames());
                    // A byte comparison rather than float `==`, so values that are equal as floats
                    // but differ in bits still fail.
                    EXPECT_EQ (0, std::memcmp (c.samples(), d.samples(), sizeof (float) * (size_t) c.numSamples()));
                    EXPECT_EQ (c.gain, d.gain);
                    EXPECT_EQ (c.pwr(), d.pwr());
                }
            }
        }
    }

    /** The copy's sub-folders ("copy-..."). */
    juce::StringArray copies() const
    {
        juce::StringArray names;
        // Searches one level only and matches names starting with "copy-", the sub-folders `write`
        // creates for each snapshot.
        for (const auto& f : folder.findChildFiles (juce::File::findDirectories, false, "copy-*"))
            names.add (f.getFileName());
        return names;
    }

    // Takes the first sub-folder and so assumes exactly one copy; with none, the empty name makes
    // `getChildFile` return `folder` itself.
    juce::File copyFolder() const { return folder.getChildFile (copies()[0]); }

    TempFolder tmp;
    testsupport::BudgetOwner owner;
    InstrumentProject project { &owner };
    // Initialised from `tmp`, so it must stay declared after `tmp`.
    const juce::File folder = tmp.file ("settings/recovery");
    // A fixed time in milliseconds, so read-back values compare exactly.
    const juce::Time editTime { 1765620000123 };
};

//==============================================================================
TEST_F (RecoveryCopyTest, ReadsBackTheProjectWithFileAndInMemorySamplesBitForBit)
{
    makeMixedProject();
    const auto projectFile = tmp.file ("kits/night snare.zkprj");
    ASSERT_TRUE (RecoveryCopy::write (RecoveryCopy::take (project, folder, projectFile, editTime), folder).wasOk());

    // A separate owner and project, so nothing in the restored project can share state with the
    // original.
    testsupport::BudgetOwner otherOwner;
    InstrumentProject restored (&otherOwner);
    otherOwner.project = &restored;
    const auto read = RecoveryCopy::restore (restored, folder);
    ASSERT_TRUE (read.wasOk()) << read.getErrorMessage();
    EXPECT_TRUE (read.value.report.complete());
    EXPECT_EQ (read.value.description.editTime, editTime);
    EXPECT_EQ (read.value.description.projectFile, projectFile);
    expectSameProject (project, restored);

    // The samples that were only in memory are so again: they do not depend on the copy.
    EXPECT_EQ (restored.articulations[0]->cell (0, 1)->filePath(), juce::String());
    EXPECT_EQ (restored.articulations[0]->cell (0, 1)->displayName(), "ZKB wave 5");
    // After `remove`, `exists` turns false and no copy sub-folder is left.
    ASSERT_TRUE (RecoveryCopy::remove (folder).wasOk());
    EXPECT_FALSE (RecoveryCopy::exists (folder));
    EXPECT_TRUE (copies().isEmpty());
    // Read after the copy is removed: the rim sample still has its 500 frames, so it was read into
    // memory rather than left referring to the copy.
    EXPECT_EQ (restored.articulations[1]->cell (0, 0)->numFrames(), 500);
}

TEST_F (RecoveryCopyTest, TheProjectTextIsWhatSaveProjectWritesAndAProjectWithoutAFileStaysWithout)
{
    project.setInstrumentType (project.catalogue[0]);
    project.changeLayerCount (0, 2);
    ASSERT_TRUE (
        loadFileIntoCell (*project.articulations[0]->cell (1, 0), writeHit ("kick.wav", 3).getFullPathName()).wasOk());
    // An empty file stands for a project never saved; `describe` below must give it back empty
    // rather than invent a path.
    const auto snapshot = RecoveryCopy::take (project, folder, {}, editTime);
    ASSERT_TRUE (RecoveryCopy::write (snapshot, folder).wasOk());

    // The saved file gets the same name as the copy's project file, so only the sample paths can
    // differ between the two texts.
    const auto saved = tmp.file ("saved/" + juce::String (RecoveryCopy::projectName));
    saved.getParentDirectory().createDirectory();
    ASSERT_TRUE (saveProjectFile (project, saved.getFullPathName()).wasOk());
    const auto copyText = copyFolder().getChildFile (RecoveryCopy::projectName).loadFileAsString();
    // Both refer to the sample from their own folder: the copy's lies two levels deeper.
    EXPECT_TRUE (copyText.contains ("\"../../../samples/kick.wav\"")) << copyText;
    // The copy's project file sits in tmp/settings/recovery/copy-…, three levels below tmp, and
    // the saved one in tmp/saved, one level below. After swapping the prefixes, the texts must be
    // identical.
    EXPECT_EQ (copyText.replace ("../../../samples/", "../samples/"), saved.loadFileAsString());

    const auto described = RecoveryCopy::describe (folder);
    ASSERT_TRUE (described.wasOk()) << described.getErrorMessage();
    EXPECT_EQ (described.value.projectFile, juce::File());
}

TEST_F (RecoveryCopyTest, ANewCopyReplacesTheOldOneOnlyOnceItIsComplete)
{
    makeMixedProject();
    ASSERT_TRUE (RecoveryCopy::write (RecoveryCopy::take (project, folder, {}, editTime), folder).wasOk());
    const auto first = copies();
    ASSERT_EQ (first.size(), 1);

    // A write cut short (here: the disk is full) leaves the old copy as the current one.
    project.instrumentName = "Later Name";
    {
        // Caps file size at 2000 bytes so the write fails partway. The braces end the limit before
        // anything is read back.
        testsupport::ScopedFileSizeLimit fullDisk (2000);
        EXPECT_TRUE (
            RecoveryCopy::write (RecoveryCopy::take (project, folder, {}, editTime + juce::RelativeTime (5)), folder)
                .failed());
    }
    InstrumentProject restored (nullptr);
    const auto read = RecoveryCopy::restore (restored, folder);
    ASSERT_TRUE (read.wasOk()) << read.getErrorMessage();
    // The old name shows the partial write never became current.
    EXPECT_EQ (restored.instrumentName, "Rescued Snare");
    EXPECT_EQ (read.value.description.editTime, editTime);

    // The next complete copy takes over and clears away both older sub-folders.
    ASSERT_TRUE (RecoveryCopy::write (RecoveryCopy::take (project, folder, {}, editTime), folder).wasOk());
    EXPECT_EQ (copies().size(), 1);
    // The first sub-folder is gone too, not only the one left by the failed write.
    EXPECT_FALSE (copies().contains (first[0]));
    ASSERT_TRUE (RecoveryCopy::restore (restored, folder).wasOk());
    EXPECT_EQ (restored.instrumentName, "Later Name");
}

TEST_F (RecoveryCopyTest, ADamagedCopyIsRefusedWithAMessage)
{
    struct Damage
    {
        const char* what;
        std::function<void (const juce::File& copy, const juce::File& index)> apply;
    };
    // Each entry damages one part a restore depends on: the project text, a wave file, or the
    // index that names the copy and its time.
    const Damage damages[] = {
        { "missing project file", [] (const juce::File& copy, const juce::File&) {
             copy.getChildFile (RecoveryCopy::projectName).deleteFile();
         } },
        { "truncated project file", [] (const juce::File& copy, const juce::File&) {
             const auto f = copy.getChildFile (RecoveryCopy::projectName);
             const auto text = f.loadFileAsString();
             f.replaceWithText (text.substring (0, text.length() / 2));
         } },
        { "missing wave", [] (const juce::File& copy, const juce::File&) {
             copy.getChildFile ("waves/2.wav").deleteFile();
         } },
        { "garbage wave", [] (const juce::File& copy, const juce::File&) {
             copy.getChildFile ("waves/1.wav").replaceWithText ("RIFF but nothing of a wave");
         } },
        { "truncated index", [] (const juce::File&, const juce::File& index) {
             index.replaceWithText (index.loadFileAsString().substring (0, 30));
         } },
        { "index naming a folder outside", [] (const juce::File&, const juce::File& index) {
             // Makes the index point to a sub-folder outside the recovery folder, which must be
             // refused rather than followed.
             index.replaceWithText (index.loadFileAsString().replace ("copy=\"copy-", "copy=\"../copy-"));
         } },
        { "index without a time", [] (const juce::File&, const juce::File& index) {
             // The prefixed "x" leaves an edit time that cannot be read as a number.
             index.replaceWithText (index.loadFileAsString().replace ("editTime=\"", "editTime=\"x"));
         } },
    };

    makeMixedProject();
    const auto snapshot = RecoveryCopy::take (project, folder, {}, editTime);
    for (const auto& damage : damages)
    {
        SCOPED_TRACE (damage.what);
        // Each round starts from a fresh copy of the same snapshot, so damages never pile up.
        folder.deleteRecursively();
        ASSERT_TRUE (RecoveryCopy::write (snapshot, folder).wasOk());
        damage.apply (copyFolder(), folder.getChildFile (RecoveryCopy::indexName));

        InstrumentProject restored (nullptr);
        const auto read = RecoveryCopy::restore (restored, folder);
        ASSERT_TRUE (read.failed());
        EXPECT_TRUE (read.getErrorMessage().contains ("is damaged")) << read.getErrorMessage();
        // A refused restore leaves the copy in place; only `setAside` or `remove` clear it.
        EXPECT_TRUE (RecoveryCopy::exists (folder));
    }

    // Set aside, the damaged copy leaves the folder free; only one set-aside copy is kept.
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE (RecoveryCopy::write (snapshot, folder).wasOk());
        const auto aside = RecoveryCopy::setAside (folder);
        ASSERT_TRUE (aside.wasOk()) << aside.getErrorMessage();
        EXPECT_EQ (aside.value, tmp.file ("settings/recovery-damaged"));
        EXPECT_TRUE (RecoveryCopy::exists (aside.value));
        EXPECT_FALSE (RecoveryCopy::exists (folder));
    }
    EXPECT_EQ (tmp.file ("settings").findChildFiles (juce::File::findDirectories, false).size(), 1);
}

TEST_F (RecoveryCopyTest, ASampleTheUserMovedAwayIsReportedButTheWorkIsRestored)
{
    makeMixedProject();
    ASSERT_TRUE (RecoveryCopy::write (RecoveryCopy::take (project, folder, {}, editTime), folder).wasOk());
    // Deleted after the write, so the copy refers to this file by path instead of holding its
    // samples.
    ASSERT_TRUE (tmp.file ("samples/hard.wav").deleteFile());

    InstrumentProject restored (nullptr);
    const auto read = RecoveryCopy::restore (restored, folder);
    ASSERT_TRUE (read.wasOk()) << read.getErrorMessage();
    ASSERT_EQ (read.value.report.unplaced.size(), 1u);
    EXPECT_EQ (read.value.report.unplaced[0].path, tmp.file ("samples/hard.wav").getFullPathName());
    // Only the cell whose file vanished is empty; every other cell, in memory or from file, comes
    // back.
    EXPECT_EQ (restored.countLoadedCells(), project.countLoadedCells() - 1);
}
} // namespace
