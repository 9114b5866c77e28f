// End-to-end tests of padsmith-cli: every case runs the built executable on files written
// into a temporary folder and looks at its exit code, its output and the files it wrote.

#include "CliRun.h"
#include "InstrumentTestSupport.h"
#include "TestSupport.h"
#include "analysis/LoudnessAnalysis.h"
#include "device/InstrumentFileReader.h"
#include "intake/SampleIntake.h"
#include <gtest/gtest.h>

namespace
{
using testsupport::CliRun;
using testsupport::runCli;
using testsupport::TempFolder;

// Fixture for the command-line tests. It owns a temporary folder that is deleted after each test,
// and every helper writes into that folder.
class CliToolTest : public ::testing::Test
{
protected:
    // Runs the command-line tool with these arguments through runCli, handing it this fixture's
    // temporary folder; the result carries the exit code and the standard output and error text.
    CliRun cli (const juce::StringArray& args) const { return runCli (temp, args); }

    /** A mono hit of the given peak; the same shape at every peak, so loudness follows the peak. */
    juce::String writeHit (const juce::String& name, float peak, int channels = 1, int frames = 22050) const
    {
        // The seed is fixed at 7, so files of equal peak have equal samples; a copy made this way
        // also has equal loudness.
        const auto file = temp.file (name);
        EXPECT_TRUE (testsupport::writeAudioFile (file, testsupport::makeHit (frames, channels, peak, 7), channels));
        return file.getFullPathName();
    }

    /** Layer and round-robin counts and the stored sample paths of articulation slot 0 of a project file. */
    struct Grid
    {
        int layers = 0, roundRobins = 0;
        juce::StringArray velocities;
        juce::StringArray waves; // "layer.rr=path"
    };

    // Reads the grid straight from the project XML. It returns an empty grid when the file does
    // not parse or the slot is missing, so a broken project fails the checks on the counts.
    // vertical_layers gives the layer count and horizontal_layers the round-robin count. A cell
    // with no wave_j attribute is skipped, so waves.size() counts the filled cells only.
    static Grid readGrid (const juce::File& projectFile, int slot = 0)
    {
        Grid grid;
        const auto xml = juce::XmlDocument::parse (projectFile);
        if (xml == nullptr)
            return grid;
        const auto* art = xml->getChildByName ("ArticulationIdx_" + juce::String (slot));
        if (art == nullptr)
            return grid;
        grid.layers = art->getIntAttribute ("vertical_layers");
        grid.roundRobins = art->getIntAttribute ("horizontal_layers");
        for (int i = 0; i < grid.layers; ++i)
            if (const auto* layer = art->getChildByName ("veloLayerIdx_" + juce::String (i)))
            {
                grid.velocities.add (layer->getStringAttribute ("velocity"));
                for (int j = 0; j < grid.roundRobins; ++j)
                    if (layer->hasAttribute ("wave_" + juce::String (j)))
                        grid.waves.add (juce::String (i) + "." + juce::String (j) + "="
                                        + layer->getStringAttribute ("wave_" + juce::String (j)));
            }
        return grid;
    }

    TempFolder temp;
};

// Reads an exported instrument file. A failed read is recorded as a test failure, but the
// instrument is still returned as far as it was filled, so the caller's own checks decide what
// follows.
std::unique_ptr<DeviceInstrument> readBack (const juce::File& file)
{
    auto instrument = std::make_unique<DeviceInstrument>();
    const auto read = InstrumentFileReader::readInstrument (file, *instrument);
    EXPECT_TRUE (read.wasOk()) << read.getErrorMessage();
    return instrument;
}
} // namespace

//==============================================================================
TEST_F (CliToolTest, BuildExportVerifyInfoImportExportKeepsEverySample)
{
    // Nine hits given in shuffled loudness order: the automatic grid is 5 layers x 2 round
    // robins, filled from the softest (peak 0.1) to the loudest (0.9).
    const float peaks[] = { 0.3f, 0.9f, 0.1f, 0.5f, 0.7f, 0.2f, 0.8f, 0.4f, 0.6f };
    // The name holds a quote, a backslash, a tab and a non-ASCII letter; it must pass through the
    // project, the exported file and the JSON output unchanged.
    const auto name = juce::String::fromUTF8 ("Kit \"A\" \\ B\tü");
    juce::StringArray args { "build",  "--type", "snare",
                             "--name", name,     "--library",
                             "Lib",    "-o",     temp.file ("kit.zkprj").getFullPathName() };
    for (int i = 0; i < 9; ++i)
        args.add (writeHit ("samples/hit" + juce::String (i) + ".wav", peaks[i]));

    const auto built = cli (args);
    ASSERT_EQ (built.exitCode, 0) << built.err;

    const auto grid = readGrid (temp.file ("kit.zkprj"));
    EXPECT_EQ (grid.layers, 5);
    EXPECT_EQ (grid.roundRobins, 2);
    // Sorted by peak, the files are hit2 (0.1), hit5, hit0, hit7, hit3, hit8, hit4, hit6 and hit1
    // (0.9). The grid is filled two to a layer, so the fifth layer holds only hit1. Paths are
    // stored relative to the project's folder.
    EXPECT_EQ (grid.waves.joinIntoString (" "),
               "0.0=samples/hit2.wav 0.1=samples/hit5.wav 1.0=samples/hit0.wav 1.1=samples/hit7.wav "
               "2.0=samples/hit3.wav 2.1=samples/hit8.wav 3.0=samples/hit4.wav 3.1=samples/hit6.wav "
               "4.0=samples/hit1.wav");
    ASSERT_EQ (grid.velocities.size(), 5);
    // The loudest layer reaches velocity 127, and the layers' velocities rise strictly from the
    // softest.
    EXPECT_EQ (grid.velocities[4], "127");
    for (int i = 1; i < 5; ++i)
        EXPECT_LT (grid.velocities[i - 1].getIntValue(), grid.velocities[i].getIntValue());

    // The export names the file by the editor's rule: "kit" becomes kit.zkb.
    const auto exported =
        cli ({ "export", temp.file ("kit.zkprj").getFullPathName(), temp.file ("out/kit").getFullPathName() });
    // Export does not create missing folders; the same command succeeds once the folder exists.
    EXPECT_NE (exported.exitCode, 0) << "the folder out does not exist yet";
    ASSERT_TRUE (temp.file ("out").createDirectory());
    const auto exported2 =
        cli ({ "export", temp.file ("kit.zkprj").getFullPathName(), temp.file ("out/kit").getFullPathName() });
    ASSERT_EQ (exported2.exitCode, 0) << exported2.err;
    const auto kit = temp.file ("out/kit.zkb");
    ASSERT_TRUE (kit.existsAsFile());

    const auto verified = cli ({ "verify", kit.getFullPathName() });
    EXPECT_EQ (verified.exitCode, 0) << verified.err;

    const auto info = cli ({ "info", kit.getFullPathName(), "--json" });
    ASSERT_EQ (info.exitCode, 0) << info.err;
    // With --json, info prints the whole description as one line.
    ASSERT_EQ (info.outLines().size(), 1);
    juce::var json;
    ASSERT_TRUE (juce::JSON::parse (info.out, json).wasOk()) << info.out;
    EXPECT_EQ (json["instrumentName"].toString(), name);
    EXPECT_EQ (json["libraryName"].toString(), "Lib");
    EXPECT_EQ (json["type"].toString(), "Snare");
    EXPECT_EQ (json["checksum"].toString(), "matches");
    // A snare has six articulations; the first holds the built samples, and the second is marked
    // as borrowed.
    ASSERT_EQ (json["articulations"].size(), 6);
    const auto& centre = json["articulations"][0];
    EXPECT_EQ (centre["name"].toString(), "Snare Center");
    EXPECT_FALSE ((bool) centre["borrowed"]);
    ASSERT_EQ (centre["layers"].size(), 5);
    // Sample indices follow the grid: layer 0 holds waves 0 and 1, and the last layer holds only
    // wave 8.
    EXPECT_EQ (juce::JSON::toString (centre["layers"][0]["samples"], true), "[0, 1]");
    EXPECT_EQ (juce::JSON::toString (centre["layers"][4]["samples"], true), "[8]");
    // The velocity stored for project layer 0 appears as layer 1's minVelocity in the exported
    // file.
    EXPECT_EQ ((int) centre["layers"][1]["minVelocity"], grid.velocities[0].getIntValue());
    EXPECT_TRUE ((bool) json["articulations"][1]["borrowed"]);
    ASSERT_EQ (json["waves"].size(), 9);
    for (int k = 0; k < 9; ++k)
    {
        EXPECT_EQ ((int) json["waves"][k]["frames"], 22050);
        EXPECT_EQ ((int) json["waves"][k]["channels"], 1);
    }

    const auto text = cli ({ "info", kit.getFullPathName() });
    EXPECT_EQ (text.exitCode, 0);
    EXPECT_TRUE (text.out.contains ("checksum      matches")) << text.out;

    ASSERT_TRUE (temp.file ("back").createDirectory());
    const auto imported = cli ({ "import", kit.getFullPathName(), temp.file ("back/kit2.zkprj").getFullPathName() });
    ASSERT_EQ (imported.exitCode, 0) << imported.err;
    // Import writes one WAV per wave into a folder named after the new project with "_waves"
    // added.
    EXPECT_EQ (temp.file ("back/kit2_waves").getNumberOfChildFiles (juce::File::findFiles, "*.wav"), 9);

    const auto again = cli (
        { "export", temp.file ("back/kit2.zkprj").getFullPathName(), temp.file ("back/kit2.zkb").getFullPathName() });
    ASSERT_EQ (again.exitCode, 0) << again.err;

    // Going project to kit, kit to project, and project to kit again must keep every wave's
    // decoded samples and volume, and every layer's minVelocity.
    const auto first = readBack (kit);
    const auto second = readBack (temp.file ("back/kit2.zkb"));
    ASSERT_EQ (first->waveCount, 9);
    ASSERT_EQ (second->waveCount, 9);
    for (int k = 0; k < 9; ++k)
    {
        EXPECT_EQ (first->wave (k)->decodedSamples, second->wave (k)->decodedSamples) << "wave " << k;
        EXPECT_EQ (first->wave (k)->volume, second->wave (k)->volume) << "wave " << k;
    }
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ (first->articulations[0].layers[(size_t) j].minVelocity,
                   second->articulations[0].layers[(size_t) j].minVelocity);

    // The 24-bit source values come through exactly: wave 0 is the softest hit.
    DecodedSample softest;
    // An empty error message means the decode succeeded.
    ASSERT_EQ (decodeAudioFile (temp.file ("samples/hit2.wav").getFullPathName(), softest).getErrorMessage(), "");
    const auto& wave0 = first->wave (0)->decodedSamples;
    ASSERT_EQ (wave0.size(), (size_t) softest.numFrames);
    // Exact equality: the 24-bit values of the source reach the kit with no rounding.
    EXPECT_TRUE (std::equal (wave0.begin(), wave0.end(), softest.samples.get()));
}

TEST_F (CliToolTest, AnalysePrintsRoundTrippingFiguresAndReportsRefusedFiles)
{
    // Stereo with 30000 frames, so the JSON must show the frame and channel counts of this file
    // and not a default.
    const auto good = writeHit ("good.wav", 0.37f, 2, 30000);
    const auto wrongRate = temp.file ("rate48k.wav");
    ASSERT_TRUE (testsupport::writeAudioFile (wrongRate, testsupport::makeHit (4800, 1, 0.5f, 1), 1, 48000.0));
    const auto sixChannels = temp.file ("surround.wav");
    ASSERT_TRUE (testsupport::writeAudioFile (sixChannels, testsupport::makeHit (4410, 6, 0.5f, 1), 6));
    const auto notAudio = temp.file ("text.wav");
    ASSERT_TRUE (notAudio.replaceWithText ("not a wave file"));

    // The refused files come before and after the good one, so the checks below show that each
    // file is judged on its own and the run goes on past refusals.
    const auto run = cli (
        { "analyse", wrongRate.getFullPathName(), good, sixChannels.getFullPathName(), notAudio.getFullPathName() });
    // The exit code is non-zero because files were refused, even though the good file's figures
    // are printed.
    EXPECT_NE (run.exitCode, 0);

    // Only accepted files print a line on standard output; refused ones go to standard error.
    ASSERT_EQ (run.outLines().size(), 1) << run.out;
    juce::var json;
    ASSERT_TRUE (juce::JSON::parse (run.outLines()[0], json).wasOk());
    EXPECT_EQ (json["path"].toString(), good);
    EXPECT_EQ ((int) json["frames"], 30000);
    EXPECT_EQ ((int) json["channels"], 2);

    // The printed figures read back as exactly the floats the editor computes.
    DecodedSample decoded;
    ASSERT_EQ (decodeAudioFile (good, decoded).getErrorMessage(), "");
    // Finds the text that follows "name": on the printed line and parses the number there with
    // strtof; exact float equality means the printed digits read back as the very floats the
    // editor computes.
    const auto figure = [&] (const char* name) {
        return std::strtof (
            run.outLines()[0].fromFirstOccurrenceOf (juce::String ("\"") + name + "\":", false, false).toRawUTF8(),
            nullptr);
    };
    EXPECT_EQ (figure ("pwr"), decoded.loudness.pwr);
    EXPECT_EQ (figure ("rmsWeighted"), decoded.loudness.rmsWeighted);
    EXPECT_EQ (figure ("peakWeighted"), decoded.loudness.peakWeighted);
    EXPECT_EQ (figure ("peakAbs"), decoded.loudness.peakAbs);
    EXPECT_GT (decoded.loudness.pwr, 0.0f);
    EXPECT_EQ (json["readout"].toString(), formatCellReadout (decoded.loudness.pwr, 1.0f));
    EXPECT_TRUE (json["readout"].toString().endsWith ("(0.0db)"));

    const auto errors = juce::StringArray::fromLines (run.err.trimEnd());
    // One error line for each of the three refused files, in the order they were given.
    ASSERT_EQ (errors.size(), 3) << run.err;
    EXPECT_EQ (errors[0],
               "padsmith-cli: " + wrongRate.getFullPathName() + ": only 44100hz sample rate files are supported");
    EXPECT_EQ (errors[1], "padsmith-cli: " + sixChannels.getFullPathName() + ": only mono/sereo files are supported");
    // The text file's reason comes from the decoder, so only its prefix and path are checked.
    EXPECT_TRUE (errors[2].startsWith ("padsmith-cli: " + notAudio.getFullPathName() + ": "));
}

TEST_F (CliToolTest, VerifyFailsOnDamagedFilesThatInfoStillDescribes)
{
    const auto project = temp.file ("kit.zkprj").getFullPathName();
    ASSERT_EQ (cli ({ "build", "--type", "Kick", "--name", "K", "--library", "L", "-o", project,
                      writeHit ("a.wav", 0.2f), writeHit ("b.wav", 0.6f) })
                   .exitCode,
               0);
    const auto kit = temp.file ("kit.zkb");
    ASSERT_EQ (cli ({ "export", project, kit.getFullPathName() }).exitCode, 0);
    juce::MemoryBlock intact;
    ASSERT_TRUE (kit.loadFileAsData (intact));
    // The intact kit's size sets the damage offsets below.
    const auto size = intact.getSize();

    struct Damage
    {
        const char* what;
        size_t keepBytes;    // the file is cut to this length
        int64_t flipAt;      // and this byte is inverted (-1: none)
        bool infoStillReads; // the damage leaves the head and the waves readable
    };
    // size - 5000 cuts into the sample data. size - 23 removes exactly the checksum trailer. size
    // - 23 - 100 is a byte of sample data 100 bytes before the trailer. Byte 40 lies in the head,
    // which info needs to describe the file at all.
    const Damage cases[] = {
        { "cut inside the sample data", size - 5000, -1, false },
        { "trailer missing", size - 23, -1, true },
        { "one sample byte changed", size, (int64_t) size - 23 - 100, true },
        { "head damaged", size, 40, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Copies the first keepBytes of the intact file; the flip, when there is one, is made on
        // this copy.
        juce::MemoryBlock damaged (intact.getData(), c.keepBytes);
        if (c.flipAt >= 0)
            damaged[(size_t) c.flipAt] = (char) ~damaged[(size_t) c.flipAt];
        ASSERT_TRUE (kit.replaceWithData (damaged.getData(), damaged.getSize()));

        const auto verified = cli ({ "verify", kit.getFullPathName() });
        // verify fails with exit code 1, prints nothing on standard output and writes a single
        // line of error.
        EXPECT_EQ (verified.exitCode, 1);
        EXPECT_EQ (verified.out, "");
        EXPECT_EQ (juce::StringArray::fromLines (verified.err.trimEnd()).size(), 1) << verified.err;

        const auto info = cli ({ "info", "--json", kit.getFullPathName() });
        // info must succeed exactly when the damage leaves the head and waves readable; when it
        // does, its checksum field shows that the damage was noticed.
        EXPECT_EQ (info.exitCode == 0, c.infoStillReads) << info.err;
        if (c.infoStillReads)
        {
            juce::var json;
            ASSERT_TRUE (juce::JSON::parse (info.out, json).wasOk());
            EXPECT_NE (json["checksum"].toString(), "matches");
        }
    }
}

TEST_F (CliToolTest, ExportRefusesWhatTheEditorRefuses)
{
    struct Case
    {
        const char* what;
        const char* name;
        const char* library;
        int secondFileChannels;
        const char* message;
    };
    // The name "Custom Instrument Name" and the library name "User" are refused, and the library
    // name alone is enough. With a stereo second file, the mono/stereo message wins over the name
    // message, so that check runs first.
    const Case cases[] = {
        { "default names", "Custom Instrument Name", "User", 1, "You have to set unique Instrument / Library Name" },
        { "default library name", "Mine", "User", 1, "You have to set unique Instrument / Library Name" },
        { "mono and stereo, checked first", "Custom Instrument Name", "User", 2,
          "You cannot mix mono and stereo files in same instrument" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case builds its own project, named after its description with spaces made
        // underscores.
        const auto project = temp.file (juce::String (c.what).replaceCharacter (' ', '_') + ".zkprj");
        const auto built =
            cli ({ "build", "--type", "Tom", "--name", c.name, "--library", c.library, "-o", project.getFullPathName(),
                   writeHit ("soft.wav", 0.2f), writeHit ("loud.wav", 0.7f, c.secondFileChannels) });
        // Build accepts every case; the refusal must come from export.
        ASSERT_EQ (built.exitCode, 0) << built.err;

        const auto target = temp.file ("refused.zkb");
        const auto run = cli ({ "export", project.getFullPathName(), target.getFullPathName() });
        EXPECT_EQ (run.exitCode, 1);
        // The error is exactly one line: the tool's prefix and the editor's message.
        EXPECT_EQ (run.err, "padsmith-cli: " + juce::String (c.message) + "\n");
        // A refused export leaves no target file, not even an empty or partial one.
        EXPECT_FALSE (target.exists());
    }
}

TEST_F (CliToolTest, ExportRefusesAProjectOfAnUnknownType)
{
    const auto project = temp.file ("splash.zkprj");
    ASSERT_EQ (cli ({ "build", "--type", "Crash", "--name", "S", "--library", "L", "-o", project.getFullPathName(),
                      writeHit ("edge.wav", 0.5f) })
                   .exitCode,
               0);
    // Build stores a crash as "Crash(Splash, etc)"; the text is swapped for "Splash", a type
    // export does not know.
    const auto text = project.loadFileAsString();
    ASSERT_TRUE (text.contains ("instrumentType=\"Crash(Splash, etc)\""));
    ASSERT_TRUE (project.replaceWithText (text.replace ("Crash(Splash, etc)", "Splash")));

    const auto target = temp.file ("splash.zkb");
    const auto run = cli ({ "export", project.getFullPathName(), target.getFullPathName() });
    EXPECT_EQ (run.exitCode, 1);
    EXPECT_TRUE (run.err.contains ("unknown instrument type \"Splash\"")) << run.err;
    EXPECT_FALSE (target.exists());
}

TEST_F (CliToolTest, ImportNamesEveryWaveBeyondTheBudgetAndFailsButWritesTheProject)
{
    // A file that says Kick (64 cells) but holds 66 waves, 6 layers x 11.
    const auto kick = instrumenttest::writeCrowdedKick (temp.get());

    const auto project = temp.file ("kick.zkprj");
    const auto run = cli ({ "import", kick.getFullPathName(), project.getFullPathName() });
    EXPECT_EQ (run.exitCode, 1);
    auto errors = juce::StringArray::fromLines (run.err);
    errors.removeEmptyStrings();
    // The file holds 6 layers of 11 waves, but a kick has 64 cells, so the last two waves (65 and
    // 66, round robins #10 and #11 of layer #6) are named as left out.
    EXPECT_EQ (errors, juce::StringArray ({ "padsmith-cli: left out ZKB wave 65 (\"Snare Center\", velocity layer #6, "
                                            "round robin #10): No More Free Cells For This Instrument Type",
                                            "padsmith-cli: left out ZKB wave 66 (\"Snare Center\", velocity layer #6, "
                                            "round robin #11): No More Free Cells For This Instrument Type" }))
        << run.err;
    // Although the exit code is 1, the project is written with the 64 waves that found a cell.
    EXPECT_EQ (readGrid (project).waves.size(), 64) << "everything that found a cell is kept";
}

TEST_F (CliToolTest, ExportListsSamplesThatAreMissing)
{
    const auto project = temp.file ("kit.zkprj").getFullPathName();
    const auto gone = writeHit ("gone.wav", 0.2f);
    ASSERT_EQ (cli ({ "build", "--type", "Ride", "--name", "R", "--library", "L", "-o", project, gone,
                      writeHit ("stays.wav", 0.6f) })
                   .exitCode,
               0);
    // The sample is removed after the build, so the project still names it when the export runs.
    ASSERT_TRUE (juce::File (gone).deleteFile());

    const auto run = cli ({ "export", project, temp.file ("kit.zkb").getFullPathName() });
    // A missing sample is only a warning: export succeeds, names the missing path, and the kit
    // holds the one sample that remains.
    EXPECT_EQ (run.exitCode, 0) << run.err;
    EXPECT_TRUE (run.err.startsWith ("padsmith-cli: warning: ")) << run.err;
    EXPECT_TRUE (run.err.contains (gone)) << run.err;
    EXPECT_EQ (readBack (temp.file ("kit.zkb"))->waveCount, 1);
}

TEST_F (CliToolTest, BuildChoosesTheGridOrTakesTheOneGiven)
{
    struct Case
    {
        const char* what;
        int files;
        juce::StringArray options;
        int layers, roundRobins;
    };
    // Worked grids: 8 files give 8 layers of 1. 11 files give 6 layers of 2. 7 files with 3 round
    // robins give 3 layers. 7 files with 2 layers give 4 round robins. 4 files in 2 x 3 leave two
    // cells empty. A choke articulation keeps one layer of 3.
    const Case cases[] = {
        { "up to 8 files: a layer each", 8, {}, 8, 1 },
        { "more: two round robins while the layers fit", 11, {}, 6, 2 },
        { "round robins given", 7, { "--round-robins", "3" }, 3, 3 },
        { "layers given", 7, { "--layers", "2" }, 2, 4 },
        { "both given", 4, { "--layers", "2", "--round-robins", "3" }, 2, 3 },
        { "a choke articulation has one layer", 3, { "--type", "crash", "--articulation", "choke ring" }, 1, 3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto project = temp.file ("grid.zkprj");
        juce::StringArray args { "build", "--name", "N", "--library", "L", "-o", project.getFullPathName() };
        args.addArray (c.options);
        // Percussion is the default type unless the case names its own.
        if (! c.options.contains ("--type"))
            args.addArray ({ "--type", "Percussion" });
        for (int i = 0; i < c.files; ++i)
            args.add (writeHit ("g" + juce::String (i) + ".wav", 0.05f * (float) (i + 1), 1, 4410));

        const auto run = cli (args);
        ASSERT_EQ (run.exitCode, 0) << run.err;
        // "choke ring" is in articulation slot 2 of a crash, so that slot's grid is read instead
        // of slot 0.
        const int slot = c.options.contains ("choke ring") ? 2 : 0;
        const auto grid = readGrid (project, slot);
        EXPECT_EQ (grid.layers, c.layers);
        EXPECT_EQ (grid.roundRobins, c.roundRobins);
        EXPECT_EQ (grid.waves.size(), c.files);
    }
}

TEST_F (CliToolTest, BuildRefusesGridsTheEditorCannotUse)
{
    // The copy has the same samples as soft, so the two have equal loudness.
    const auto soft = writeHit ("soft.wav", 0.2f);
    const auto copy = temp.file ("copy.wav");
    ASSERT_TRUE (juce::File (soft).copyFileTo (copy));
    const auto mid = writeHit ("mid.wav", 0.4f);
    const auto loud = writeHit ("loud.wav", 0.8f);

    struct Case
    {
        const char* what;
        juce::StringArray args;
        int exitCode;
        const char* message;
    };
    // Exit code 2 marks what the arguments alone show to be wrong: counts, a repeated file, a type
    // or articulation name, a range. Exit code 1 marks what is found only from the files or their
    // loudness. With 3 files in 3 layers of 2, the first two layers take 2 and 1 files and the
    // third stays empty. Two equally loud files give layer 1 an average not below layer 2.
    const Case cases[] = {
        { "an empty layer",
          { "--layers", "3", "--round-robins", "2", soft, mid, loud },
          1,
          "Velocity layer #3 is empty." },
        { "equal layer medians",
          { "--layers", "2", soft, copy.getFullPathName() },
          1,
          "Average PWR for Velocity layer #1 is greater than upper velocity layer" },
        { "more files than cells",
          { "--layers", "1", "--round-robins", "2", soft, mid, loud },
          2,
          "3 files do not fit 1 layers x 2 round robins" },
        { "a file twice", { soft, mid, soft }, 2, " is listed twice" },
        { "a refused file", { soft, temp.file ("nowhere.wav").getFullPathName() }, 1, "no such file" },
        { "two layers of a choke articulation",
          { "--type", "Ride", "--articulation", "Choke Ring", "--layers", "2", soft, loud },
          2,
          "\"Choke Ring\" takes one velocity layer only" },
        { "an unknown type", { "--type", "Cowbell", soft }, 2, "unknown instrument type \"Cowbell\"" },
        { "an unknown articulation", { "--articulation", "Rim", soft }, 2, "has no articulation \"Rim\"" },
        { "a layer count out of range", { "--layers", "0", soft }, 2, "--layers must be a whole number from 1 to 128" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto project = temp.file ("refused.zkprj");
        juce::StringArray args { "build", "--name", "N", "--library", "L", "-o", project.getFullPathName() };
        // Snare is the default type unless the case names its own.
        if (! c.args.contains ("--type"))
            args.addArray ({ "--type", "Snare" });
        args.addArray (c.args);

        const auto run = cli (args);
        EXPECT_EQ (run.exitCode, c.exitCode);
        EXPECT_TRUE (run.err.startsWith ("padsmith-cli: ")) << run.err;
        EXPECT_TRUE (run.err.contains (c.message)) << run.err;
        EXPECT_EQ (run.out, "");
        // No refused build writes a project file, not even a partial one.
        EXPECT_FALSE (project.exists());
    }
}

TEST_F (CliToolTest, WrongCommandLinesExitWithTwo)
{
    // In order: no command, an unknown command, analyse with no files, an unknown option, two
    // files for verify, export with no target, build without its name, library and output, and
    // --type with no value.
    const juce::StringArray cases[] = {
        {},
        { "bake" },
        { "analyse" },
        { "info", "a.zkb", "--yaml" },
        { "verify", "a.zkb", "b.zkb" },
        { "export", "only-one.zkprj" },
        { "build", "--type", "Kick", "x.wav" },
        { "build", "--type" },
    };
    for (const auto& args : cases)
    {
        SCOPED_TRACE (args.joinIntoString (" ").toStdString());
        const auto run = cli (args);
        EXPECT_EQ (run.exitCode, 2);
        EXPECT_EQ (run.out, "");
        EXPECT_TRUE (run.err.startsWith ("padsmith-cli: ")) << run.err;
    }

    // A missing file is not a command-line error: it exits with 1 and a single error line.
    const auto missing = cli ({ "verify", temp.file ("missing.zkb").getFullPathName() });
    EXPECT_EQ (missing.exitCode, 1);
    EXPECT_EQ (juce::StringArray::fromLines (missing.err.trimEnd()).size(), 1);
}

TEST_F (CliToolTest, HelpNamesEveryCommandAndVersionIsTheProjects)
{
    const auto help = cli ({ "--help" });
    EXPECT_EQ (help.exitCode, 0);
    EXPECT_EQ (help.err, "");
    EXPECT_TRUE (help.out.startsWith ("padsmith-cli: ")) << help.out;
    // Each command must appear at the start of a usage line, after two spaces, followed by a space
    // or a line end.
    for (const char* command :
         { "analyse", "build", "convert", "export", "import", "info", "verify", "--help", "--version" })
        EXPECT_TRUE (help.out.contains ("\n  padsmith-cli " + juce::String (command) + " ")
                     || help.out.contains ("\n  padsmith-cli " + juce::String (command) + "\n"))
            << command;

    const auto version = cli ({ "--version" });
    EXPECT_EQ (version.exitCode, 0);
    // --version prints the tool's name and version on one line to standard output.
    EXPECT_EQ (version.out, "padsmith-cli 1.0.0\n");
}

TEST_F (CliToolTest, BuildKeepsTheCellBudgetOfTheType)
{
    // A Kick holds 64 samples: 64 files make 32 layers x 2 round robins, a 65th is refused.
    juce::StringArray files;
    // The peaks rise by 0.01 per file (0.01 to 0.65), so all 65 files differ in loudness; 441
    // frames keep the files small.
    for (int i = 0; i < 65; ++i)
        files.add (writeHit ("k" + juce::String (i) + ".wav", 0.01f * (float) (i + 1), 1, 441));

    const auto project = temp.file ("kick.zkprj");
    juce::StringArray args {
        "build", "--type", "Kick", "--name", "N", "--library", "L", "-o", project.getFullPathName()
    };
    auto full = args;
    // The first 64 files fill a kick exactly (32 layers x 2 round robins).
    full.addArray (files, 0, 64);
    const auto fits = cli (full);
    ASSERT_EQ (fits.exitCode, 0) << fits.err;
    EXPECT_EQ (readGrid (project).waves.size(), 64);
    ASSERT_TRUE (project.deleteFile());

    args.addArray (files);
    // The 65th file finds no cell, so build exits with 1 and writes no project.
    const auto over = cli (args);
    EXPECT_EQ (over.exitCode, 1);
    EXPECT_TRUE (over.err.endsWith ("No More Free Cells For This Instrument Type\n")) << over.err;
    EXPECT_FALSE (project.exists());
}
