// End-to-end tests of padsmith-cli convert on small kits written by the tests.

#include "CliRun.h"
#include "TestSupport.h"
#include <gtest/gtest.h>

namespace
{
using testsupport::CliRun;
using testsupport::TempFolder;

// Each test gets a fresh TempFolder in temp. The kits, samples and projects it writes go there,
// and cli runs the command-line program against that folder.
class ConvertCommandTest : public ::testing::Test
{
protected:
    // PADSMITH_CLI_PATH is checked when the tests are compiled, so without it every test of this
    // fixture is reported as skipped rather than failed.
    void SetUp() override
    {
#ifndef PADSMITH_CLI_PATH
        GTEST_SKIP() << "padsmith-cli is not part of this build";
#endif
    }

    // Hands temp and the arguments to testsupport::runCli. The returned CliRun carries the exit
    // code and the text the program wrote to out and err.
    CliRun cli (const juce::StringArray& args) const
    {
        return testsupport::runCli (temp, args);
    }

    // Writes a 4000-frame hit with the given peak, channel count and rate at name inside temp, and
    // returns its full path for use as a command-line argument. A failed write is recorded by
    // EXPECT_TRUE, but the path is still returned, so later steps fail on their own checks.
    juce::String hit (const juce::String& name, float peak, double rate = 44100.0, int channels = 1) const
    {
        const auto file = temp.file (name);
        EXPECT_TRUE (
            testsupport::writeAudioFile (file, testsupport::makeHit (4000, channels, peak, 5), channels, rate));
        return file.getFullPathName();
    }

    // Builds one Hydrogen layer element starting at min 0. Gain 1.0 and pitch 0.0 are neutral, and
    // the snare conversion below expects nothing on err.
    static juce::String layer (const char* file, const char* max)
    {
        return juce::String ("<layer><filename>") + file + "</filename><min>0</min><max>" + max
               + "</max><gain>1.0</gain><pitch>0.0</pitch></layer>";
    }

    /** A kit of two instruments, one in each layout: a 44.1 kHz kick and a 48 kHz stereo snare. */
    void writeKit()
    {
        // The kick uses the older layout, with layers straight in the instrument, and lists k2
        // (max 1) before k1 (max 0.5). The conversions below expect k1 at velocity 64 and k2 at
        // 127 all the same.
        hit ("kit/kick/k1.wav", 0.3f);
        hit ("kit/kick/k2.wav", 0.8f);
        // The snare is stereo at 48 kHz. s2a and s2b share max 1, so they become round robins of
        // one layer, which is why the listing shows 2 layers but 3 samples.
        hit ("kit/snare/s1.wav", 0.2f, 48000.0, 2);
        hit ("kit/snare/s2a.wav", 0.5f, 48000.0, 2);
        hit ("kit/snare/s2b.wav", 0.6f, 48000.0, 2);
        // Sample paths in the XML are relative to the kit folder. The snare uses the newer
        // instrumentComponent layout with a single component, so no component is left out.
        temp.file ("kit/drumkit.xml")
            .replaceWithText (
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<drumkit_info>\n <name>Garage</name>\n"
                " <instrumentList>\n"
                "  <instrument><id>0</id><name>Kick</name>"
                + layer ("kick/k2.wav", "1") + layer ("kick/k1.wav", "0.5")
                + "</instrument>\n"
                  "  <instrument><id>1</id><name>Snare</name><instrumentComponent><component_id>0</component_id>"
                + layer ("snare/s1.wav", "0.4") + layer ("snare/s2a.wav", "1") + layer ("snare/s2b.wav", "1")
                + "</instrumentComponent></instrument>\n </instrumentList>\n</drumkit_info>\n");
    }

    /** Velocities and stored sample paths of articulation slot 0 of a project file. */
    static juce::String gridOf (const juce::File& projectFile)
    {
        // A file that does not parse gives "no project", so the grid comparison fails with a
        // readable value.
        const auto xml = juce::XmlDocument::parse (projectFile);
        if (xml == nullptr)
            return "no project";
        const auto* art = xml->getChildByName ("ArticulationIdx_0");
        juce::StringArray parts;
        // Each child of ArticulationIdx_0 is read as one layer: its velocity attribute, followed
        // by every attribute whose name starts with wave_, in the order the attributes are stored.
        for (auto* layer : art->getChildIterator())
        {
            juce::StringArray waves;
            for (int i = 0; i < layer->getNumAttributes(); ++i)
                if (layer->getAttributeName (i).startsWith ("wave_"))
                    waves.add (layer->getAttributeValue (i));
            parts.add (layer->getStringAttribute ("velocity") + ": " + waves.joinIntoString (" "));
        }
        // Layers are joined with " | ", as in "51: snare_samples/s1.wav | 127:
        // snare_samples/s2a.wav snare_samples/s2b.wav".
        return parts.joinIntoString (" | ");
    }

    // Scratch folder for the test's files; the helpers above resolve every relative name against
    // it.
    TempFolder temp;
};
} // namespace

TEST_F (ConvertCommandTest, ListsTheInstrumentsOfADrumKitAndAnSfzFile)
{
    writeKit();
    // The kit folder itself is given as the source, and --list writes one tab-separated line per
    // instrument.
    const auto listed = cli ({ "convert", temp.file ("kit").getFullPathName(), "--list" });
    ASSERT_EQ (listed.exitCode, 0) << listed.err;
    // Labels number the listed instruments from 1. The columns are label, name, layer count,
    // sample count, sample rate and a last column.
    EXPECT_EQ (listed.outLines(), juce::StringArray ({ "1\tKick\t2 layers\t2 samples\t44100 Hz\tKick",
                                                       "2\tSnare\t2 layers\t3 samples\t48000 Hz\tSnare" }));

    hit ("sfz/Samples/tom_1.wav", 0.4f, 48000.0);
    hit ("sfz/Samples/tom_2.wav", 0.7f);
    // default_path puts both samples under Samples/, key=c2 gives the label 36, and hivel=70
    // splits the two regions into two layers. The two samples differ in rate, 48 kHz and 44.1 kHz.
    temp.file ("sfz/toms.sfz")
        .replaceWithText ("<control> default_path=Samples/\n<group> key=c2\n"
                          "<region> sample=tom_1.wav hivel=70 <region> sample=tom_2.wav\n");
    const auto sfz = cli ({ "convert", temp.file ("sfz/toms.sfz").getFullPathName(), "--list" });
    ASSERT_EQ (sfz.exitCode, 0) << sfz.err;
    // Differing sample rates are listed together, separated by a comma.
    EXPECT_EQ (sfz.outLines(), juce::StringArray ({ "36\ttom\t2 layers\t2 samples\t44100,48000 Hz\tTom" }));
}

TEST_F (ConvertCommandTest, ConvertsAKitInstrumentResamplingIntoTheSamplesFolder)
{
    writeKit();
    const auto out = temp.file ("proj/snare.zkprj");
    ASSERT_TRUE (out.getParentDirectory().createDirectory());
    // --instrument finds "Snare" from "snare" here, and the source is the drumkit.xml file itself
    // rather than its folder.
    const auto run = cli ({ "convert", temp.file ("kit/drumkit.xml").getFullPathName(), "--instrument", "snare", "-o",
                            out.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.err;
    // s1's max of 0.4 gives 0.4 × 127 = 50.8, rounded to 51. All 3 snare samples are 48 kHz, and
    // they are resampled into a folder named after the output file.
    EXPECT_EQ (run.outLines(),
               juce::StringArray ({ out.getFullPathName()
                                    + ": Snare \"Snare Center\", 2 layers x 2 round "
                                      "robins, velocities 51 127, 3 samples (3 resampled into snare_samples/)" }));
    EXPECT_EQ (run.err, "");
    // The project stores the resampled copies by paths relative to its own folder.
    EXPECT_EQ (gridOf (out), "51: snare_samples/s1.wav | 127: snare_samples/s2a.wav snare_samples/s2b.wav");
    const auto xml = juce::XmlDocument::parse (out);
    // Without --name or --library, the instrument name comes from the kit instrument and the
    // library name from the kit's <name>.
    EXPECT_EQ (xml->getStringAttribute ("m_dispInstName"), "Snare");
    EXPECT_EQ (xml->getStringAttribute ("m_dispLibName"), "Garage");

    // The kick is at 44.1 kHz: referred to where it is, and the project exports as it stands.
    const auto kick = temp.file ("proj/kick.zkprj");
    // The kick is chosen by its label "1" from the kit folder, with both names given on the
    // command line.
    const auto kickRun = cli ({ "convert", temp.file ("kit").getFullPathName(), "--instrument", "1", "--name", "K",
                                "--library", "L", "-o", kick.getFullPathName() });
    ASSERT_EQ (kickRun.exitCode, 0) << kickRun.err;
    // k1's max of 0.5 gives 63.5, rounded to 64. The paths run from proj/ back into the kit.
    EXPECT_EQ (gridOf (kick), "64: ../kit/kick/k1.wav | 127: ../kit/kick/k2.wav");
    EXPECT_FALSE (temp.file ("proj/kick_samples").exists());
    const auto exported = cli ({ "export", kick.getFullPathName(), temp.file ("proj/kick.zkb").getFullPathName() });
    EXPECT_EQ (exported.exitCode, 0) << exported.err;
}

TEST_F (ConvertCommandTest, ConvertsAnSfzKeyChosenByNoteNameAndWarnsOfWhatItLeavesOut)
{
    hit ("sfz/s/tom_soft.wav", 0.4f, 48000.0);
    hit ("sfz/s/tom_hard.wav", 0.7f, 48000.0);
    // The global ampeg_decay has no place in the project. The key=41 group holds a soft region up
    // to 70, a hard region above it and a release-trigger region. The last region sets key=38 of
    // its own.
    temp.file ("sfz/toms.sfz")
        .replaceWithText ("<global> ampeg_decay=2\n<group> key=41\n"
                          "<region> sample=s/tom_soft.wav hivel=70 <region> sample=s/tom_hard.wav\n"
                          "<region> sample=s/tom_hard.wav trigger=release\n"
                          "<region> key=38 sample=s/tom_soft.wav\n");
    const auto out = temp.file ("sfz/floor.zkprj");
    // F2 names key 41 here, as c2 named 36 in the listing, so only the key=41 regions are
    // converted.
    const auto run = cli (
        { "convert", temp.file ("sfz/toms.sfz").getFullPathName(), "--instrument", "F2", "-o", out.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.err;
    // Each warning is one line on err, and the exit code stays 0.
    EXPECT_EQ (juce::StringArray::fromLines (run.err.trimEnd()),
               juce::StringArray (
                   { "padsmith-cli: warning: opcodes the module cannot hold are not converted: ampeg_decay",
                     "padsmith-cli: warning: 1 release-trigger region(s) left out" }));
    // hivel=70 gives the soft layer velocity 70, and the open region plays to 127. Both 48 kHz
    // samples are resampled into floor_samples/, named after floor.zkprj.
    EXPECT_EQ (gridOf (out), "70: floor_samples/tom_soft.wav | 127: floor_samples/tom_hard.wav");
    // The project records Tom as its instrumentType, though no --type was given.
    EXPECT_EQ (juce::XmlDocument::parse (out)->getStringAttribute ("instrumentType"), "Tom");
}

TEST_F (ConvertCommandTest, ArrangesAsBuildDoesOnTheSameFiles)
{
    // Seven hits in shuffled loudness order, spread over three source layers.
    const float peaks[] = { 0.5f, 0.2f, 0.9f, 0.1f, 0.7f, 0.3f, 0.6f };
    juce::StringArray files;
    juce::String layers;
    for (int i = 0; i < 7; ++i)
    {
        files.add (hit ("kit/h" + juce::String (i) + ".wav", peaks[i]));
        // Layer maxima by index are h0–h1 0.3, h2–h4 0.6 and h5–h6 1, so the source layers do not
        // follow loudness. toRawUTF8 is needed because layer takes a const char*.
        layers << layer (("h" + juce::String (i) + ".wav").toRawUTF8(), i < 2 ? "0.3" : (i < 5 ? "0.6" : "1"));
    }
    temp.file ("kit/drumkit.xml")
        .replaceWithText ("<drumkit_info><name>K</name><instrumentList><instrument><name>Snare</name>" + layers
                          + "</instrument></instrumentList></drumkit_info>");

    // build gets the same seven files in index order. The conversion gets only the kit folder,
    // with --arrange and no --instrument, from a kit that holds a single instrument.
    juce::StringArray buildArgs { "build",  "--type", "snare",
                                  "--name", "S",      "--library",
                                  "K",      "-o",     temp.file ("kit/built.zkprj").getFullPathName() };
    buildArgs.addArray (files);
    ASSERT_EQ (cli (buildArgs).exitCode, 0);
    const auto converted = cli ({ "convert", temp.file ("kit").getFullPathName(), "--arrange", "-o",
                                  temp.file ("kit/converted.zkprj").getFullPathName() });
    ASSERT_EQ (converted.exitCode, 0) << converted.err;

    // Softest first, one file a layer (peaks 0.1 ... 0.9), with the same "Calc Velo" velocities.
    const auto built = gridOf (temp.file ("kit/built.zkprj"));
    juce::StringArray order;
    // Splits the built grid at each "|" and keeps the text after ": ", which is the wave paths
    // without their velocities.
    for (const auto& part : juce::StringArray::fromTokens (built, "|", ""))
        order.add (part.fromFirstOccurrenceOf (": ", false, false).trim());
    // Sorted by peak, build's order is h3 0.1, h1 0.2, h5 0.3, h0 0.5, h6 0.6, h4 0.7 and h2 0.9.
    EXPECT_EQ (order.joinIntoString (" "), "h3.wav h1.wav h5.wav h0.wav h6.wav h4.wav h2.wav");
    // --arrange must give the very same grid, velocities and paths included, so the three source
    // layers play no part in it.
    EXPECT_EQ (gridOf (temp.file ("kit/converted.zkprj")), built);
}

TEST_F (ConvertCommandTest, BadInputFailsWithOneLineAndWritesNothing)
{
    writeKit();
    ASSERT_TRUE (temp.file ("bad").createDirectory());
    temp.file ("bad/drumkit.xml")
        .replaceWithText ("<drumkit_info>\n<name>x</name>\n<instrumentList>\n</drumkit_info>\n");
    // The second region's hikey=zz is neither a number nor a note name.
    temp.file ("bad/broken.sfz").replaceWithText ("<region> sample=a.wav\n<region> lokey=36 hikey=zz sample=b.wav\n");
    // The sample does not exist; the error names the path it resolves to, next to the .sfz.
    temp.file ("bad/silent.sfz").replaceWithText ("<region> key=36 sample=missing.wav\n");
    // The file holds nothing but a comment, so it has no region at all.
    temp.file ("bad/empty.sfz").replaceWithText ("// nothing\n");
    const auto kit = temp.file ("kit").getFullPathName();

    // Each case must exit 1 with exactly one error line on err, nothing on out and no file in
    // out/. The kit has only instruments 1 and 2, so both "3" and "Cowbell" miss.
    const std::pair<juce::StringArray, juce::String> cases[] = {
        { { temp.file ("bad").getFullPathName() },
          "padsmith-cli: drumkit.xml:4: <instrumentList> (line 3) is closed by </drumkit_info>" },
        { { temp.file ("bad/broken.sfz").getFullPathName() },
          "padsmith-cli: broken.sfz:2: hikey=zz is not a key (0 ... 127 or a note name)" },
        { { kit, "--instrument", "Cowbell" },
          "padsmith-cli: " + kit + ": no instrument \"Cowbell\" (convert SOURCE --list shows them)" },
        { { kit, "--instrument", "3" },
          "padsmith-cli: " + kit + ": no instrument \"3\" (convert SOURCE --list shows them)" },
        { { temp.file ("bad/silent.sfz").getFullPathName() },
          "padsmith-cli: \"missing\" has no sample that can be converted ("
              + temp.file ("bad/missing.wav").getFullPathName() + ": file not found)" },
        { { temp.file ("bad/empty.sfz").getFullPathName() },
          "padsmith-cli: " + temp.file ("bad/empty.sfz").getFullPathName() + ": no instrument with samples" },
        { { temp.file ("nowhere.sfz").getFullPathName() },
          "padsmith-cli: " + temp.file ("nowhere.sfz").getFullPathName() + ": no such file" },
        { { temp.file ("kit/kick/k1.wav").getFullPathName() },
          "padsmith-cli: " + temp.file ("kit/kick/k1.wav").getFullPathName()
              + ": neither a Hydrogen drumkit.xml nor an .sfz file" },
    };
    for (const auto& [args, error] : cases)
    {
        juce::StringArray full { "convert" };
        full.addArray (args);
        full.addArray ({ "-o", temp.file ("out/x.zkprj").getFullPathName() });
        // Creating out/ again on later rounds still succeeds because it already exists, and any
        // file a case leaves behind fails the count below.
        ASSERT_TRUE (temp.file ("out").createDirectory());
        const auto run = cli (full);
        EXPECT_EQ (run.exitCode, 1) << args.joinIntoString (" ");
        EXPECT_EQ (run.err.trimEnd(), error);
        EXPECT_EQ (run.out, "");
        EXPECT_EQ (temp.file ("out").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0)
            << args.joinIntoString (" ");
    }

    // A wrong command line is told apart (exit 2).
    for (const auto& args :
         { juce::StringArray { "convert", kit, "-o", temp.file ("out/x.zkprj").getFullPathName() },
           juce::StringArray { "convert", kit, "--instrument", "1", "--type", "gong", "-o", "x.zkprj" },
           juce::StringArray { "convert", kit, "--instrument", "1" },
           juce::StringArray { "convert", kit, "--instrument", "1", "--articulation", "Bell", "-o", "x.zkprj" } })
    {
        // These are, in turn, a kit of two instruments with no --instrument, an unknown --type, no
        // -o at all, and --articulation Bell.
        const auto run = cli (args);
        EXPECT_EQ (run.exitCode, 2) << args.joinIntoString (" ") << run.err;
    }
}
