/*
 * Tests that InstrumentConversion turns one instrument of a SourceKit into the cells of an
 * InstrumentProject. The fixture writes short hit files, builds a one-instrument kit from them and
 * runs prepare, then applyTo. The tests check the resulting velocity grid, the resampling of files
 * not at 44.1 kHz and the later writeResampledSamples step. They also cover warnings for unusable
 * files, the cell budget, loudness arrangement, progress and cancelling. BudgetOwner links back to
 * the project so that the budget rule can be asked of it.
 */
#include "BudgetOwner.h"
#include "TestSupport.h"
#include "convert/InstrumentConversion.h"
#include "project/ProjectFile.h"
#include <gtest/gtest.h>

namespace
{
using testsupport::BudgetOwner;
using testsupport::TempFolder;

class InstrumentConversionTest : public ::testing::Test
{
protected:
    // owner is declared before project, so it is built first and project receives its address. The
    // body then points owner back at project, closing the loop the budget check uses.
    InstrumentConversionTest() { owner.project = &project; }

    /** A short hit file; its loudness follows the peak. */
    juce::File hit (const juce::String& name, float peak, double rate = 44100.0, int channels = 1, int bits = 24,
                    int frames = 2000)
    {
        // EXPECT_TRUE reports a failed write without stopping the test, and the file is returned
        // either way.
        const auto file = temp.file (name);
        EXPECT_TRUE (
            testsupport::writeAudioFile (file, testsupport::makeHit (frames, channels, peak, 3), channels, rate, bits));
        return file;
    }

    /** One instrument whose layers hold the given files (velocity, files). */
    void setInstrument (const juce::String& name, const std::vector<std::pair<int, std::vector<juce::File>>>& layers)
    {
        // Replaces whatever instrument an earlier call put in the kit, so a test can call this
        // again and reconvert. The instrument is always at index 0.
        kit.name = "Test Kit";
        kit.instruments.clear();
        SourceInstrument instrument;
        instrument.label = "1";
        instrument.name = name;
        for (const auto& [velocity, files] : layers)
        {
            SourceLayer layer { velocity, {} };
            for (const auto& f : files)
                layer.samples.push_back ({ f });
            instrument.layers.push_back (layer);
        }
        kit.instruments.push_back (instrument);
    }

    std::unique_ptr<InstrumentConversion> convert (ConversionOptions options, const juce::File& samplesFolder,
                                                   juce::String& error)
    {
        // Always converts instrument 0. A failed prepare is only reported, and applyTo still runs.
        // The conversion is returned so tests can ask it for warnings, resampledCount or
        // writeResampledSamples afterwards.
        auto conversion = std::make_unique<InstrumentConversion> (kit, 0, options);
        EXPECT_TRUE (conversion->prepare());
        error = conversion->applyTo (project, samplesFolder).getErrorMessage();
        return conversion;
    }

    /** "layer.rr=name" of the loaded cells of a slot, and its velocities. */
    juce::String gridOf (int slot = 0) const
    {
        // Format: the velocities separated by spaces, then " | ", then one "layer.rr=name" per
        // loaded cell in layer-then-round-robin order. For example, "40 90 127 | 0.0=soft
        // 1.0=mid_a".
        const auto& a = *project.articulations[(size_t) slot];
        juce::StringArray cells, velocities;
        for (int l = 0; l < a.layerCount; ++l)
        {
            velocities.add (juce::String (a.velocities[(size_t) l]));
            for (int r = 0; r < a.roundRobinCount; ++r)
                if (a.cell (l, r)->isLoaded())
                    cells.add (juce::String (l) + "." + juce::String (r) + "=" + a.cell (l, r)->displayName());
        }
        return velocities.joinIntoString (" ") + " | " + cells.joinIntoString (" ");
    }

    TempFolder temp;
    BudgetOwner owner;
    InstrumentProject project { &owner };
    SourceKit kit;
};
} // namespace

TEST_F (InstrumentConversionTest, KeepsTheSourceLayersResamplesWhatIsNotAt44100AndWritesItBesideTheProject)
{
    // 48 kHz stereo, so it must be resampled. midA is already at 44.1 kHz and stays in place. midB
    // (96 kHz, 32-bit float) and hard (48 kHz) are resampled too, giving resampledCount 3.
    const auto soft = hit ("src/soft.wav", 0.2f, 48000.0, 2);
    const auto midA = hit ("src/mid_a.wav", 0.4f);
    const auto midB = hit ("src/mid_b.wav", 0.6f, 96000.0, 1, 32); // float source
    const auto hard = hit ("src/other/soft.wav", 0.9f, 48000.0);   // same name as the first
    setInstrument ("Snare Top", { { 40, { soft } }, { 90, { midA, midB } }, { 120, { hard } } });

    ConversionOptions options;
    options.encodeResampled = true;
    juce::String error;
    const auto samples = temp.file ("out/kit_samples");
    auto conversion = convert (options, samples, error);
    ASSERT_EQ (error, "");

    EXPECT_EQ (project.instrumentType, "Snare") << "guessed from the name";
    EXPECT_EQ (project.instrumentName, "Snare Top");
    EXPECT_EQ (project.libraryName, "Test Kit");
    // The top source velocity 120 is raised to 127. The second soft.wav gets the name "soft (2)"
    // so that both can sit in one samples folder.
    EXPECT_EQ (gridOf(), "40 90 127 | 0.0=soft 1.0=mid_a 1.1=mid_b 2.0=soft (2)");
    EXPECT_EQ (conversion->resampledCount(), 3);

    const auto& art = *project.articulations[0];
    EXPECT_EQ (art.cell (1, 0)->filePath(), midA.getFullPathName()) << "a 44.1 kHz sample stays where it is";
    // Resampled cells point into the samples folder even though nothing has been written there
    // yet.
    EXPECT_EQ (art.cell (0, 0)->filePath(), samples.getChildFile ("soft.wav").getFullPathName());
    EXPECT_EQ (art.cell (2, 0)->filePath(), samples.getChildFile ("soft (2).wav").getFullPathName());
    // 2000 × 44100 / 48000 = 1837.5, which becomes 1838. For midB, 2000 × 44100 / 96000 = 918.75,
    // which becomes 919.
    EXPECT_EQ (art.cell (0, 0)->numFrames(), 1838) << "2000 frames at 48 kHz";
    EXPECT_TRUE (art.cell (0, 0)->isStereo());
    // Levelled within the layer: the louder round robin is turned down, the softer up.
    EXPECT_LT (art.cell (1, 1)->gain, 1.0f);
    EXPECT_GT (art.cell (1, 0)->gain, 1.0f);
    EXPECT_FALSE (samples.exists()) << "nothing is written before writeResampledSamples";

    ASSERT_EQ (conversion->writeResampledSamples().getErrorMessage(), "");
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    // Each written file keeps its source's channel count, bit depth and float format. Only the
    // rate changes.
    const std::tuple<const char*, int, int, bool, int> written[] = { { "soft.wav", 2, 24, false, 1838 },
                                                                     { "mid_b.wav", 1, 32, true, 919 },
                                                                     { "soft (2).wav", 1, 24, false, 1838 } };
    for (const auto& [name, channels, bits, isFloat, frames] : written)
    {
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (samples.getChildFile (name)));
        ASSERT_NE (reader, nullptr) << name;
        EXPECT_EQ (reader->sampleRate, 44100.0) << name;
        EXPECT_EQ ((int) reader->numChannels, channels) << name;
        EXPECT_EQ ((int) reader->bitsPerSample, bits) << name;
        EXPECT_EQ (reader->usesFloatingPointData, isFloat) << name;
        EXPECT_EQ ((int) reader->lengthInSamples, frames) << name;
    }

    // The project refers to the written files by relative path and loads back in full.
    ASSERT_EQ (saveProjectFile (project, temp.file ("out/kit.zkprj").getFullPathName()).getErrorMessage(), "");
    const auto text = temp.file ("out/kit.zkprj").loadFileAsString();
    // Paths are relative to the project file in out/. The written sample sits below it, and midA
    // is reached through "../src".
    EXPECT_TRUE (text.contains ("wave_0=\"kit_samples/soft.wav\"")) << text;
    EXPECT_TRUE (text.contains ("wave_0=\"../src/mid_a.wav\"")) << text;
    InstrumentProject reloaded (nullptr);
    const auto loaded = loadProjectFile (reloaded, temp.file ("out/kit.zkprj").getFullPathName());
    ASSERT_TRUE (loaded.wasOk()) << loaded.getErrorMessage();
    EXPECT_TRUE (loaded.value.complete()) << loaded.value.describe().joinIntoString ("\n");
    // Three resampled cells plus midA: 4.
    EXPECT_EQ (reloaded.countLoadedCells(), 4);
}

// A full disk while a resampled sample is written: the writing stops with the file's name, the
// file there before stays as it was and no temporary file is left.
TEST_F (InstrumentConversionTest, AFullDiskStopsTheWritingOfResampledSamples)
{
    setInstrument ("Snare", { { 127, { hit ("src/soft.wav", 0.5f, 48000.0) } } });
    ConversionOptions options;
    options.encodeResampled = true;
    juce::String error;
    const auto samples = temp.file ("out/kit_samples");
    auto conversion = convert (options, samples, error);
    ASSERT_EQ (error, "");
    ASSERT_TRUE (samples.createDirectory());
    // A file already at the target name, whose content must survive a failed write.
    ASSERT_TRUE (samples.getChildFile ("soft.wav").replaceWithText ("old sample"));

    // Limit 0 fails at once, and limit 100 fails partway through the file. Both must end the same
    // way.
    for (const int limit : { 0, 100 })
    {
        {
            // The limit is scoped to the inner block, so it is lifted before the checks below read
            // the folder.
            const testsupport::ScopedFileSizeLimit diskFull (limit);
            error = conversion->writeResampledSamples().getErrorMessage();
        }
        EXPECT_TRUE (
            error.startsWith ("Could not write \"" + samples.getChildFile ("soft.wav").getFullPathName() + "\""))
            << error;
        EXPECT_EQ (samples.getChildFile ("soft.wav").loadFileAsString(), "old sample");
        // Only the old file is left, so whatever the write put down beside it was removed.
        EXPECT_EQ (testsupport::fileNamesIn (samples), juce::StringArray ({ "soft.wav" }));
    }
}

TEST_F (InstrumentConversionTest, ListsUnusableFilesAndConvertsTheRest)
{
    const auto soft = hit ("soft.wav", 0.2f);
    // 3 channels: refused with wrongChannels.
    const auto quad = hit ("quad.wav", 0.5f, 48000.0, 3);
    const auto text = temp.file ("notes.wav");
    text.replaceWithText ("not audio");
    const auto missing = temp.file ("gone.wav");
    const auto nibbles = temp.file ("nibbles.aiff"); // a depth JUCE's reader opens but cannot decode
    testsupport::writeHandMadeAiff (nibbles, 1, 4, 22050);
    // Layer 30 keeps soft. Layer 80 loses all of quad, text and nibbles.
    setInstrument ("Thing", { { 30, { soft, missing } }, { 80, { quad, text, nibbles } } });

    juce::String error;
    auto conversion = convert ({}, {}, error);
    ASSERT_EQ (error, "");
    EXPECT_EQ (project.instrumentType, "Percussion");
    // The loudest layer lost all its samples: the one left plays up to 127.
    EXPECT_EQ (gridOf(), "127 | 0.0=soft");
    // Warnings follow layer order, then file order within a layer.
    EXPECT_EQ (conversion->warnings().joinIntoString ("\n"),
               missing.getFullPathName() + ": file not found\n" + quad.getFullPathName() + ": "
                   + IntakeMessages::wrongChannels + "\n" + text.getFullPathName() + ": " + IntakeMessages::unreadable
                   + "\n" + nibbles.getFullPathName() + ": " + IntakeMessages::unreadable);

    // Nothing usable: the project stays as it was.
    setInstrument ("Thing", { { 127, { missing, text } } });
    project.instrumentName = "Before";
    auto none = convert ({}, {}, error);
    // The error names the first unusable file and counts the rest. Here there are two files:
    // missing is named, and text is "1 more".
    EXPECT_EQ (error, "\"Thing\" has no sample that can be converted (" + missing.getFullPathName()
                          + ": file not found, and 1 more)");
    EXPECT_EQ (project.instrumentName, "Before");
    // The single cell from the first conversion is still loaded, so a failed applyTo changed
    // nothing.
    EXPECT_EQ (project.countLoadedCells(), 1);
}

TEST_F (InstrumentConversionTest, KeepsTheCellBudgetLeavingFilesOutEvenly)
{
    // 70 layers of one sample each for a Kick (64 cells): 6 files go, spread over the range.
    std::vector<std::pair<int, std::vector<juce::File>>> layers;
    // File k<i> gets velocity i + 1 and a peak rising with i, so k00 is the softest and k69 the
    // loudest.
    for (int i = 0; i < 70; ++i)
        layers.push_back (
            { i + 1,
              { hit ("k" + juce::String (i).paddedLeft ('0', 2) + ".wav", 0.01f + 0.01f * i, 44100.0, 1, 16, 200) } });
    setInstrument ("Kick", layers);

    juce::String error;
    auto conversion = convert ({}, {}, error);
    ASSERT_EQ (error, "");
    EXPECT_EQ (project.countLoadedCells(), 64);
    // keptEvenly (70, 64) leaves out indices 6, 17, 29, 40, 52, 63 (worked by hand:
    // pick i sits at round (i x 69 / 63)).
    EXPECT_EQ (
        conversion->warnings().joinIntoString ("\n"),
        "6 sample(s) left out to keep within the Kick's 64 cells: k06.wav, k17.wav, k29.wav, k40.wav, k52.wav, k63.wav");
    const auto& art = *project.articulations[0];
    EXPECT_EQ (art.layerCount, 64);
    EXPECT_EQ (art.cell (0, 0)->displayName(), "k00");
    EXPECT_EQ (art.cell (63, 0)->displayName(), "k69");
    EXPECT_EQ (art.velocities[5], 6);
    // Layer 6 is k07, whose velocity is 8, because k06 (velocity 7) was left out. The last layer,
    // k69 (velocity 70), is raised to 127.
    EXPECT_EQ (art.velocities[6], 8);
    EXPECT_EQ (art.velocities[63], 127);

    // Arranged, the same budget holds over the loudness order (k00 softest, k69 loudest).
    ConversionOptions arranged;
    arranged.arrange = true;
    // Reuses the same kit and project. The earlier conversion's cells are replaced, not added to.
    auto again = convert (arranged, {}, error);
    ASSERT_EQ (error, "");
    EXPECT_EQ (project.countLoadedCells(), 64);
    EXPECT_TRUE (again->warnings()[0].endsWith ("k06.wav, k17.wav, k29.wav, k40.wav, k52.wav, k63.wav"));
    EXPECT_EQ (art.layerCount, 32); // 64 files: 2 round robins
    EXPECT_EQ (art.roundRobinCount, 2);
    EXPECT_EQ (art.cell (0, 0)->displayName(), "k00");
    EXPECT_EQ (art.cell (31, 1)->displayName(), "k69");
    EXPECT_EQ (art.velocities[31], 127);
}

TEST_F (InstrumentConversionTest, ArrangesByLoudnessIntoTheChosenTypeAndArticulation)
{
    // The arranged order sorts by peak: h1 (0.1), h3 (0.3), h0 (0.5), h2 (0.9). This gives the
    // grid checked below, one file per layer. h0 and h2 are at 48 kHz and are resampled.
    const float peaks[] = { 0.5f, 0.1f, 0.9f, 0.3f };
    std::vector<juce::File> files;
    for (int i = 0; i < 4; ++i)
        files.push_back (hit ("h" + juce::String (i) + ".wav", peaks[i], i % 2 == 0 ? 48000.0 : 44100.0));
    setInstrument ("Kick", { { 50, { files[0], files[1] } }, { 127, { files[2], files[3] } } });

    ConversionOptions options;
    options.arrange = true;
    options.typeName = "Ride";
    options.articulation = 1; // "Bell"
    options.instrumentName = "My Ride";
    options.libraryName = "Mine";
    juce::String error;
    auto conversion = convert (options, {}, error);
    ASSERT_EQ (error, "");
    EXPECT_EQ (project.instrumentType, "Ride");
    EXPECT_EQ (project.instrumentName, "My Ride");
    EXPECT_EQ (project.libraryName, "Mine");
    EXPECT_EQ (project.articulations[1]->name, "Bell");
    EXPECT_EQ (gridOf (1).fromFirstOccurrenceOf (" | ", false, false), "0.0=h1 1.0=h3 2.0=h0 3.0=h2");
    EXPECT_EQ (project.articulations[1]->velocities[3], 127);
    // The articulation that was not chosen is left as one empty layer.
    EXPECT_EQ (project.articulations[0]->layerCount, 1);
    EXPECT_FALSE (project.articulations[0]->cell (0, 0)->isLoaded());
    // Without a samples folder a resampled sample has no file yet, only its name.
    EXPECT_EQ (project.articulations[1]->cell (2, 0)->filePath(), "");

    // A choke articulation takes one layer: the source's layers become round robins.
    options.arrange = false;
    options.articulation = 3; // "Choke Ring"
    conversion = convert (options, {}, error);
    ASSERT_EQ (error, "");
    // Without arranging, the source's two layers are joined in source order, h0 to h3, as round
    // robins of the single layer at 127.
    EXPECT_EQ (gridOf (3), "127 | 0.0=h0 0.1=h1 0.2=h2 0.3=h3");
}

TEST_F (InstrumentConversionTest, ReportsProgressAndStopsWhenCancelled)
{
    std::vector<juce::File> files;
    for (int i = 0; i < 6; ++i)
        files.push_back (hit ("p" + juce::String (i) + ".wav", 0.5f, 48000.0));
    setInstrument ("Tom", { { 127, files } });

    ConversionOptions options;
    options.threads = 2;
    InstrumentConversion conversion (kit, 0, options);
    std::vector<std::pair<int, int>> reports;
    // Expects at least one report. The last report must be (6, 6), and done must rise strictly
    // from report to report.
    ASSERT_TRUE (conversion.prepare ([&] (int done, int total) { reports.emplace_back (done, total); }));
    ASSERT_FALSE (reports.empty());
    EXPECT_EQ (reports.back(), std::make_pair (6, 6));
    for (size_t i = 1; i < reports.size(); ++i)
        EXPECT_LT (reports[i - 1].first, reports[i].first);

    // Set before prepare starts, so prepare must stop and return false.
    std::atomic<bool> cancel { true };
    InstrumentConversion cancelled (kit, 0, options);
    EXPECT_FALSE (cancelled.prepare ({}, &cancel));
}
