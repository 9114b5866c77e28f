/*
 * Drives saveProjectFile and loadProjectFile through whole projects in temporary folders. Saving
 * writes an XML document with sample and picture paths relative to the project file's folder, ../
 * included, or absolute when far from it; it writes waves that have no file yet into a folder
 * named after the project file plus _waves, and it must either succeed fully or leave the old file
 * and the folders as they were. Loading reads hand-written files leniently, reports each sample it
 * could not place with its cell and reason, keeps to the type's cell budget, and leaves the
 * project untouched when the file is unreadable.
 */
#include <gtest/gtest.h>
#include "CellFill.h"
#include "InstrumentTestSupport.h"
#include "device/InstrumentFileReader.h"
#include "intake/SampleIntake.h"
#include "project/ProjectFile.h"

namespace
{
using testsupport::ScopedFileSizeLimit;
using testsupport::TempFolder;

/** Stands in for the main component: the budget rule of the cells' owner. */
class BudgetOwner final : public IWaveCellChangeCallback
{
public:
    // Must be set before the project loads anything, since isCellBudgetExhausted dereferences it.
    InstrumentProject* project = nullptr;
    void waveCellChanged() override {}
    // Full once the loaded count reaches the type's budget, so with a Kick's 64 the 65th sample is
    // refused.
    bool isCellBudgetExhausted() override { return project->countLoadedCells() >= project->currentType().cellBudget; }
};

class ProjectFileTest : public ::testing::Test
{
protected:
    // owner is declared before project, so it exists when project is built with &owner; only the
    // back pointer waits for this body.
    ProjectFileTest() { owner.project = &project; }

    /** A short mono (or stereo) hit as a 24-bit 44100 Hz WAV file. */
    static juce::File writeHit (const juce::File& file, juce::uint32 seed, int channels = 1, double rate = 44100.0)
    {
        EXPECT_TRUE (
            testsupport::writeAudioFile (file, testsupport::makeHit (2000, channels, 0.5f, seed), channels, rate));
        return file;
    }

    static juce::String readText (const juce::File& f) { return f.loadFileAsString(); }

    static void writeText (const juce::File& f, const juce::String& text)
    {
        f.getParentDirectory().createDirectory();
        // Writes CR LF line breaks and no Unicode header bytes. An ASSERT here returns only from
        // this helper, so the calling test goes on.
        ASSERT_TRUE (f.replaceWithText (text, false, false, "\r\n"));
    }

    /** Marks a cell as holding a file without reading it (enough for what saving looks at). */
    static void markLoaded (ArticulationData& art, int layer, int rr, const juce::String& path)
    {
        auto& c = *art.cell (layer, rr);
        testsupport::fillCell (c, { 0.0f }, 1, path);
    }

    TempFolder tmp;
    BudgetOwner owner;
    InstrumentProject project { &owner };
};

//==============================================================================
TEST_F (ProjectFileTest, SaveWritesTheDocumentInTheLibraryTextFormat)
{
    const auto kits = tmp.file ("Kits");
    kits.createDirectory();

    project.setInstrumentType (project.catalogue[1]); // Snare: six slots named
    project.instrumentName = "Snare & Rim";
    project.articulationCount = 2;
    // The picture need not exist: saving only turns its path into art/pic.png relative to Kits.
    project.customImagePath = tmp.file ("Kits/art/pic.png").getFullPathName();

    auto& a0 = *project.articulations[0];
    a0.setLayerCount (2);
    a0.setRoundRobinCount (3);
    a0.velocities[0] = 63;
    a0.velocities[1] = 127;
    // Cells (0, 3) and (2, 0) lie beyond the 2 x 3 grid and articulations[2] beyond the count of
    // 2, so none is written. The sibling-folder sample is written with ../, the one beside the
    // project as a bare name, and the path outside the temporary folder stays absolute.
    markLoaded (a0, 0, 0, tmp.file ("samples/snare center soft round robin 1.wav").getFullPathName());
    markLoaded (a0, 0, 2, tmp.file ("Kits/soft 3.wav").getFullPathName());
    markLoaded (a0, 1, 1, "/opt/zelko-drums/hard 2.wav");
    markLoaded (a0, 0, 3, tmp.file ("Kits/outside the columns.wav").getFullPathName());
    markLoaded (a0, 2, 0, tmp.file ("Kits/outside the rows.wav").getFullPathName());

    auto& a1 = *project.articulations[1];
    a1.velocities[0] = 127;
    markLoaded (*project.articulations[2], 0, 0, tmp.file ("Kits/slot beyond the count.wav").getFullPathName());

    const auto file = kits.getChildFile ("kit.zkprj");
    // An empty error message means the save succeeded.
    ASSERT_EQ (saveProjectFile (project, file.getFullPathName()).getErrorMessage(), "");

    // Derived by hand: declaration, blank line, two-space indentation, CR LF, attribute
    // lists broken once a line's attributes pass 60 characters.
    const char* expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "\r\n"
        "<ZelkoInstPrj m_dispInstName=\"Snare &amp; Rim\" m_dispLibName=\"User\" version=\"1\"\r\n"
        "              articulations_count=\"2\" instrumentType=\"Snare\" m_customImagePath=\"art/pic.png\">\r\n"
        "  <ArticulationIdx_0 name=\"Snare Center\" vertical_layers=\"2\" horizontal_layers=\"3\">\r\n"
        "    <veloLayerIdx_0 velocity=\"63\" wave_0=\"../samples/snare center soft round robin 1.wav\"\r\n"
        "                    wave_2=\"soft 3.wav\"/>\r\n"
        "    <veloLayerIdx_1 velocity=\"127\" wave_1=\"/opt/zelko-drums/hard 2.wav\"/>\r\n"
        "  </ArticulationIdx_0>\r\n"
        "  <ArticulationIdx_1 name=\"Snare Side\" vertical_layers=\"1\" horizontal_layers=\"1\">\r\n"
        "    <veloLayerIdx_0 velocity=\"127\"/>\r\n"
        "  </ArticulationIdx_1>\r\n"
        "</ZelkoInstPrj>\r\n";
    // The second articulation keeps a 1 x 1 grid, and the type supplies both slot names.
    EXPECT_EQ (readText (file), juce::String (expected));

    // Saving leaves nothing else behind and changes nothing in the project.
    EXPECT_EQ (kits.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    EXPECT_EQ (a0.cell (1, 1)->filePath(), "/opt/zelko-drums/hard 2.wav");
}

TEST_F (ProjectFileTest, RoundTripRestoresSamplesWhereverTheyLie)
{
    // The samples lie in the project folder, below it, in a sibling folder and in a second
    // temporary folder, one for each kind of stored path; the second file is stereo.
    TempFolder elsewhere;
    const auto root = tmp.file ("work");
    const auto inFolder = writeHit (root.getChildFile ("proj/kick soft.wav"), 1);
    const auto below = writeHit (root.getChildFile ("proj/takes/kick mid.wav"), 2, 2);
    const auto sibling = writeHit (root.getChildFile ("samples/kick hard.wav"), 3);
    const auto outside = writeHit (elsewhere.file ("kick extra.wav"), 4);
    const auto picture = root.getChildFile ("proj/pic.png");
    {
        juce::Image img (juce::Image::ARGB, 94, 63, true);
        juce::FileOutputStream out (picture);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (img, out));
    }

    // check expects three articulation slots though the test never sets the count, so the count
    // comes with the type.
    project.resetProject();
    project.setInstrumentType (project.catalogue[2]); // Tom
    project.instrumentName = "Floor Tom";
    project.libraryName = "Mine";
    project.setCustomImageFromFile (picture.getFullPathName());
    auto& art = *project.articulations[0];
    art.setLayerCount (3);
    art.setRoundRobinCount (2);
    art.velocities[0] = 40;
    art.velocities[1] = 90;
    art.velocities[2] = 127;
    const juce::File files[] = { inFolder, below, sibling, outside };
    const int places[][2] = { { 0, 0 }, { 0, 1 }, { 1, 1 }, { 2, 0 } };
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ (loadFileIntoCell (*art.cell (places[i][0], places[i][1]), files[i].getFullPathName())
                       .getErrorMessage(),
                   "");
    // Two layers and no samples: the shape must survive without any file.
    project.articulations[1]->setLayerCount (2);

    const auto file = root.getChildFile ("proj/tom.zkprj");
    ASSERT_EQ (saveProjectFile (project, file.getFullPathName()).getErrorMessage(), "");
    const auto text = readText (file);
    // Relative to proj: the file beside it is a bare name, the one below keeps its subfolder, and
    // the sibling goes up with ../.
    EXPECT_TRUE (text.contains ("wave_0=\"kick soft.wav\""));
    EXPECT_TRUE (text.contains ("wave_1=\"takes/kick mid.wav\""));
    EXPECT_TRUE (text.contains ("wave_1=\"../samples/kick hard.wav\""));
    EXPECT_TRUE (text.contains ("m_customImagePath=\"pic.png\""));

    // base is the folder the project lay in when loaded; the outside sample's path must come back
    // unchanged either way.
    const auto check = [&] (InstrumentProject& p, const juce::File& base) {
        EXPECT_EQ (p.instrumentName, "Floor Tom");
        EXPECT_EQ (p.libraryName, "Mine");
        EXPECT_EQ (p.instrumentType, "Tom");
        EXPECT_EQ (p.articulationCount, 3);
        EXPECT_TRUE (p.customImage.isValid());
        const auto& a = *p.articulations[0];
        EXPECT_EQ (a.name, "Tom Center");
        EXPECT_EQ ((int) a.layerCount, 3);
        EXPECT_EQ ((int) a.roundRobinCount, 2);
        EXPECT_EQ (a.velocities[0], 40);
        EXPECT_EQ (a.velocities[1], 90);
        EXPECT_EQ (a.velocities[2], 127);
        EXPECT_EQ ((int) p.articulations[1]->layerCount, 2);
        EXPECT_EQ (p.countLoadedCells(), 4);
        for (int i = 0; i < 4; ++i)
        {
            const auto& c = *a.cell (places[i][0], places[i][1]);
            const auto& original = *art.cell (places[i][0], places[i][1]);
            ASSERT_TRUE (c.isLoaded()) << i;
            EXPECT_EQ (c.numSamples(), original.numSamples());
            // Counts and raw bytes must match, so decoding after the round trip adds no rounding.
            EXPECT_EQ (std::memcmp (c.samples(), original.samples(), sizeof (float) * (size_t) c.numSamples()), 0);
            EXPECT_GT (c.pwr(), 0.0f);
            EXPECT_GT (c.layerMedianPwr, 0.0f) << "gains are recomputed after the load";
            // The envelope was computed with the decode, the same as at the drop.
            ASSERT_EQ (c.envelope().getNumColumns(), WaveEnvelope::maxColumns) << i;
            for (int k = 0; k < WaveEnvelope::maxColumns; ++k)
                ASSERT_TRUE (c.envelope().lowAt (k) == original.envelope().lowAt (k)
                             && c.envelope().highAt (k) == original.envelope().highAt (k))
                    << i << " " << k;
        }
        EXPECT_EQ (a.cell (0, 0)->filePath(), base.getChildFile ("proj/kick soft.wav").getFullPathName());
        EXPECT_EQ (a.cell (2, 0)->filePath(), outside.getFullPathName());
        // Two samples in one layer: each is levelled to their mean.
        EXPECT_NE (a.cell (0, 0)->gain, 1.0f);
    };

    // The owner is pointed at the project after construction and before loading, and pointed again
    // at the second project below, so the budget counts the right one.
    BudgetOwner owner2;
    InstrumentProject loaded (&owner2);
    owner2.project = &loaded;
    const auto result = loadProjectFile (loaded, file.getFullPathName());
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    // describe lists the unplaced samples and is printed only on failure.
    EXPECT_TRUE (result.value.complete()) << result.value.describe().joinIntoString ("\n");
    check (loaded, root);

    // The project folder and its samples moved together still load (the outside sample is
    // in the same place, stored relative to the common temporary folder).
    const auto moved = tmp.file ("moved");
    // Moving root carries the project and the three samples under it; the outside sample stays
    // put.
    ASSERT_TRUE (root.moveFileTo (moved));
    InstrumentProject again (&owner2);
    owner2.project = &again;
    const auto movedResult = loadProjectFile (again, moved.getChildFile ("proj/tom.zkprj").getFullPathName());
    ASSERT_TRUE (movedResult.wasOk()) << movedResult.getErrorMessage();
    EXPECT_TRUE (movedResult.value.complete());
    check (again, moved);
}

TEST_F (ProjectFileTest, ReadsHandWrittenFilesByTheirRules)
{
    const auto proj = tmp.file ("p");
    // a.wav and b.wav lie beside case.zkprj, so the bare names resolve.
    writeHit (proj.getChildFile ("a.wav"), 1);
    writeHit (proj.getChildFile ("b.wav"), 2);

    struct Case
    {
        const char* what;
        const char* xml;
        std::function<void (const InstrumentProject&)> check;
    };
    const Case cases[] = {
        { "slot 1 missing: reading stops, slots keep their reset state and the count stays",
          R"(<ZelkoInstPrj articulations_count="3" instrumentType="Snare">
               <ArticulationIdx_0 name="A" vertical_layers="1" horizontal_layers="1">
                 <veloLayerIdx_0 velocity="100" wave_0="a.wav"/></ArticulationIdx_0>
               <ArticulationIdx_2 name="C" vertical_layers="1" horizontal_layers="1">
                 <veloLayerIdx_0 velocity="100" wave_0="b.wav"/></ArticulationIdx_2>
             </ZelkoInstPrj>)",
          [] (const InstrumentProject& p)
          {
              // Articulation 2 is in the file but never read, and its b.wav is not reported as
              // unplaced, since reading stopped at the missing index 1.
              EXPECT_EQ (p.articulationCount, 3);
              EXPECT_EQ (p.articulations[0]->name, "A");
              EXPECT_TRUE (p.articulations[0]->cell (0, 0)->isLoaded());
              for (int s : { 1, 2 })
              {
                  EXPECT_EQ ((int) p.articulations[(size_t) s]->layerCount, 1);
                  EXPECT_EQ ((int) p.articulations[(size_t) s]->roundRobinCount, 1);
                  EXPECT_FALSE (p.articulations[(size_t) s]->cell (0, 0)->isLoaded());
              }
              EXPECT_EQ (p.articulations[2]->name, "before 2") << "names of unread slots are kept";
          } },
        { "four layers without velocity: 0, 0, 0, 0",
          R"(<ZelkoInstPrj articulations_count="1"><ArticulationIdx_0 vertical_layers="4" horizontal_layers="2">
               <veloLayerIdx_0/><veloLayerIdx_1/><veloLayerIdx_2/><veloLayerIdx_3/>
             </ArticulationIdx_0></ZelkoInstPrj>)",
          [] (const InstrumentProject& p)
          {
              const auto& a = *p.articulations[0];
              // A read slot with no name attribute gets the default name, unlike unread slot 2
              // above.
              EXPECT_EQ (a.name, "art name");
              EXPECT_EQ ((int) a.layerCount, 4);
              for (int i = 0; i < 4; ++i)
                  EXPECT_EQ (a.velocities[(size_t) i], 0);
              EXPECT_EQ (a.velocities[4], 4) << "beyond the layers the reset values stay";
          } },
        { "a missing layer element keeps the computed velocity and no samples",
          R"(<ZelkoInstPrj articulations_count="1"><ArticulationIdx_0 vertical_layers="3" horizontal_layers="1">
               <veloLayerIdx_0 velocity="10" wave_0="a.wav"/><veloLayerIdx_2 velocity="120" wave_0="b.wav"/>
             </ArticulationIdx_0></ZelkoInstPrj>)",
          [] (const InstrumentProject& p)
          {
              const auto& a = *p.articulations[0];
              EXPECT_EQ (a.velocities[0], 10);
              EXPECT_EQ (a.velocities[1], 84);
              EXPECT_EQ (a.velocities[2], 120);
              EXPECT_TRUE (a.cell (0, 0)->isLoaded());
              EXPECT_FALSE (a.cell (1, 0)->isLoaded());
              EXPECT_TRUE (a.cell (2, 0)->isLoaded());
          } },
        { "no vertical_layers: zero layers, velocities as reset",
          R"(<ZelkoInstPrj articulations_count="1"><ArticulationIdx_0 horizontal_layers="2"/></ZelkoInstPrj>)",
          [] (const InstrumentProject& p)
          {
              EXPECT_EQ ((int) p.articulations[0]->layerCount, 0);
              // horizontal_layers is still read when vertical_layers is missing.
              EXPECT_EQ ((int) p.articulations[0]->roundRobinCount, 2);
              EXPECT_EQ (p.articulations[0]->velocities[1], 1);
          } },
        { "a colour scheme file: reset, no articulations",
          R"(<PadsmithColourScheme_r_g_b_a><ArtEditroBkg Colour="ff1e1e1e"/><MainBkg Colour="ff292929"/></PadsmithColourScheme_r_g_b_a>)",
          [] (const InstrumentProject& p)
          {
              // A root of another kind is no error: the project is left in a new project's state.
              EXPECT_EQ (p.articulationCount, 0);
              EXPECT_EQ (p.instrumentName, "Custom Instrument Name");
              EXPECT_EQ (p.libraryName, "User");
              EXPECT_EQ (p.instrumentType, "Kick") << "a file without a type makes a Kick, as a new project is";
              EXPECT_EQ (p.countLoadedCells(), 0);
              EXPECT_EQ (p.currentType().typeName, "Kick");
          } },
        { "counts beyond capacity are clamped",
          R"(<ZelkoInstPrj articulations_count="40"><ArticulationIdx_0 vertical_layers="300" horizontal_layers="1000">
               <veloLayerIdx_127 velocity="127" wave_127="a.wav" wave_128="b.wav"/></ArticulationIdx_0></ZelkoInstPrj>)",
          [] (const InstrumentProject& p)
          {
              // 40 clamps to 16 slots, 300 and 1000 to 128; wave_128 lies past round robin 127 and
              // is dropped without being reported.
              EXPECT_EQ (p.articulationCount, 16);
              EXPECT_EQ ((int) p.articulations[0]->layerCount, 128);
              EXPECT_EQ ((int) p.articulations[0]->roundRobinCount, 128);
              EXPECT_TRUE (p.articulations[0]->cell (127, 127)->isLoaded());
              EXPECT_EQ (p.countLoadedCells(), 1);
          } },
        { "negative counts are zero",
          R"(<ZelkoInstPrj articulations_count="-2"/>)",
          [] (const InstrumentProject& p) { EXPECT_EQ (p.articulationCount, 0); } },
        { "tags match in any case, attribute names only exactly; the first match wins",
          R"(<zelkoinstprj ARTICULATIONS_COUNT="5" articulations_count=" 1xyz" m_dispInstName="">
               <articulationidx_0 Name="no" name="yes" vertical_layers="+1" horizontal_layers="1">
                 <VELOLAYERIDX_0 Velocity="99" velocity="77" wave_0="a.wav"/>
                 <veloLayerIdx_0 velocity="55"/>
               </articulationidx_0>
               <ArticulationIdx_0 name="second"/>
             </zelkoinstprj>)",
          [] (const InstrumentProject& p)
          {
              // ARTICULATIONS_COUNT is another attribute and is ignored; " 1xyz" reads as 1 and
              // "+1" as 1, so leading spaces, a sign and trailing junk are tolerated. The first
              // VELOLAYERIDX_0 element wins over the later one, and the second ArticulationIdx_0
              // element is ignored.
              EXPECT_EQ (p.articulationCount, 1);
              EXPECT_EQ (p.instrumentName, "") << "present but empty replaces the default";
              EXPECT_EQ (p.articulations[0]->name, "yes");
              EXPECT_EQ (p.articulations[0]->velocities[0], 77);
              EXPECT_TRUE (p.articulations[0]->cell (0, 0)->isLoaded());
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Reset, then overwrite every slot's name, so a check can tell the slots the loader
        // reached from those it left.
        project.resetProject();
        for (int s = 0; s < 16; ++s)
            project.articulations[(size_t) s]->name = "before " + juce::String (s);
        const auto file = proj.getChildFile ("case.zkprj");
        writeText (file, c.xml);
        const auto result = loadProjectFile (project, file.getFullPathName());
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        // No case may report an unplaced sample, not even for a sample it chose not to read.
        EXPECT_TRUE (result.value.unplaced.empty());
        c.check (project);
    }
}

TEST_F (ProjectFileTest, ReportsTheSamplesItCouldNotPlace)
{
    const auto proj = tmp.file ("p");
    writeHit (proj.getChildFile ("good.wav"), 1);
    // The same hit at 48000 Hz, which loading refuses.
    writeHit (proj.getChildFile ("fast.wav"), 2, 1, 48000.0);
    // A .wav name holding text, to be reported as unreadable.
    writeText (proj.getChildFile ("text.wav"), "not audio at all");
    writeHit (proj.getChildFile ("also good.wav"), 3);

    const auto file = proj.getChildFile ("kit.zkprj");
    writeText (file,
               R"(<ZelkoInstPrj articulations_count="1"><ArticulationIdx_0 vertical_layers="1" horizontal_layers="5">
        <veloLayerIdx_0 velocity="127" wave_0="good.wav" wave_1="moved away.wav" wave_2="fast.wav" wave_3="text.wav" wave_4="also good.wav"/>
        </ArticulationIdx_0></ZelkoInstPrj>)");

    const auto result = loadProjectFile (project, file.getFullPathName());
    ASSERT_TRUE (result.wasOk());
    const auto& a = *project.articulations[0];
    // A failed sample does not stop the cells after it: round robin 4 still loads.
    EXPECT_TRUE (a.cell (0, 0)->isLoaded());
    EXPECT_TRUE (a.cell (0, 4)->isLoaded());
    for (int k : { 1, 2, 3 })
        EXPECT_FALSE (a.cell (0, k)->isLoaded()) << k;

    // Entries follow reading order, each with its cell and reason; describe turns the first into
    // path: reason.
    ASSERT_EQ (result.value.unplaced.size(), 3u);
    const struct
    {
        const char* name;
        int rr;
        const char* reason;
    } expected[] = {
        { "moved away.wav", 1, "file not found" },
        { "fast.wav", 2, "only 44100hz sample rate files are supported" },
        { "text.wav", 3, IntakeMessages::unreadable },
    };
    for (size_t i = 0; i < 3; ++i)
    {
        const auto& u = result.value.unplaced[i];
        EXPECT_EQ (u.path, proj.getChildFile (expected[i].name).getFullPathName());
        EXPECT_EQ (u.reason, expected[i].reason);
        EXPECT_EQ (u.articulation, 0);
        EXPECT_EQ (u.layer, 0);
        EXPECT_EQ (u.roundRobin, expected[i].rr);
    }
    EXPECT_EQ (result.value.describe()[0], proj.getChildFile ("moved away.wav").getFullPathName() + ": file not found");
}

TEST_F (ProjectFileTest, KickBudgetKeepsTheFirst64InReadingOrder)
{
    const auto proj = tmp.file ("p");
    const auto hit = writeHit (proj.getChildFile ("hit.wav"), 7);
    // 70 samples: two articulation elements, the first 6 x 10 (60 samples), the second 1 x 10.
    juce::String xml = "<ZelkoInstPrj articulations_count=\"2\" instrumentType=\"Kick\">";
    int n = 0;
    for (int s = 0; s < 2; ++s)
    {
        const int layers = s == 0 ? 6 : 1;
        xml << "<ArticulationIdx_" << s << " vertical_layers=\"" << layers << "\" horizontal_layers=\"10\">";
        for (int j = 0; j < layers; ++j)
        {
            // Velocities 20, 40 ... 120 for layers 0 to 5.
            xml << "<veloLayerIdx_" << j << " velocity=\"" << (j + 1) * 20 << "\"";
            for (int k = 0; k < 10; ++k, ++n)
            {
                const auto name = "s" + juce::String (n) + ".wav";
                ASSERT_TRUE (hit.copyFileTo (proj.getChildFile (name)));
                xml << " wave_" << k << "=\"" << name << "\"";
            }
            xml << "/>";
        }
        xml << "</ArticulationIdx_" << s << ">";
    }
    xml << "</ZelkoInstPrj>";
    ASSERT_EQ (n, 70);
    writeText (proj.getChildFile ("kick.zkprj"), xml);

    // The first element's 60 samples load, then the second's round robins 0 to 3 reach 64; s64 to
    // s69 are refused with the budget message.
    const auto result = loadProjectFile (project, proj.getChildFile ("kick.zkprj").getFullPathName());
    ASSERT_TRUE (result.wasOk());
    EXPECT_EQ (project.countLoadedCells(), 64);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ (project.articulations[1]->cell (0, k)->isLoaded(), k < 4) << k;

    ASSERT_EQ (result.value.unplaced.size(), 6u);
    for (int i = 0; i < 6; ++i)
    {
        const auto& u = result.value.unplaced[(size_t) i];
        EXPECT_EQ (u.path, proj.getChildFile ("s" + juce::String (64 + i) + ".wav").getFullPathName());
        EXPECT_EQ (u.reason, "No More Free Cells For This Instrument Type");
        EXPECT_EQ (u.articulation, 1);
        EXPECT_EQ (u.roundRobin, 4 + i);
    }
}

TEST_F (ProjectFileTest, BudgetHoldsWithoutAnOwnerToAsk)
{
    // No owner to ask, yet 66 samples still stop at 64, so the project keeps the type's budget by
    // itself.
    InstrumentProject bare (nullptr);
    const auto proj = tmp.file ("p");
    const auto hit = writeHit (proj.getChildFile ("hit.wav"), 7);
    juce::String layer = "<veloLayerIdx_0 velocity=\"127\"";
    for (int k = 0; k < 66; ++k)
    {
        hit.copyFileTo (proj.getChildFile ("h" + juce::String (k) + ".wav"));
        layer << " wave_" << k << "=\"h" << k << ".wav\"";
    }
    writeText (proj.getChildFile ("k.zkprj"), "<ZelkoInstPrj articulations_count=\"1\" instrumentType=\"Kick\">"
                                              "<ArticulationIdx_0 vertical_layers=\"1\" horizontal_layers=\"66\">"
                                                  + layer + "/></ArticulationIdx_0></ZelkoInstPrj>");
    const auto result = loadProjectFile (bare, proj.getChildFile ("k.zkprj").getFullPathName());
    EXPECT_EQ (bare.countLoadedCells(), 64);
    EXPECT_EQ (result.value.unplaced.size(), 2u);
}

TEST_F (ProjectFileTest, UnreadableFilesLeaveTheProjectExactlyAsItWas)
{
    const auto sample = writeHit (tmp.file ("s.wav"), 5);
    project.resetProject();
    // The default articulation gives 6 layers x 4 round robins, which the loop checks stay.
    project.applyDefaultArticulation();
    project.instrumentName = "Keep Me";
    // A loaded cell at (2, 1) shows whether a failed load cleared the grid.
    ASSERT_EQ (loadFileIntoCell (*project.articulations[0]->cell (2, 1), sample.getFullPathName()).getErrorMessage(),
               "");

    // Cut off inside an open element, so the XML is not well formed.
    writeText (tmp.file ("broken.zkprj"), "<ZelkoInstPrj articulations_count=\"1\"><ArticulationIdx_0>");
    writeText (tmp.file ("empty.zkprj"), "");
    {
        juce::FileOutputStream out (tmp.file ("binary.zkprj"));
        const unsigned char bytes[] = { 0x00, 0xff, 0x13, 0x37, '<', 0x00, 0x01 };
        out.write (bytes, sizeof (bytes));
    }

    // A processing instruction inside the document, on which the XML parser would loop for ever.
    writeText (tmp.file ("instruction.zkprj"), "<ZelkoInstPrj articulations_count=\"1\"><?x?>text</ZelkoInstPrj>");

    // Well formed, but of a type the editor does not have: it would otherwise become a Kick.
    writeText (tmp.file ("splash.zkprj"),
               "<ZelkoInstPrj articulations_count=\"1\" instrumentType=\"Splash\">"
               "<ArticulationIdx_0 name=\"Edge\" vertical_layers=\"1\" horizontal_layers=\"1\">"
               "<veloLayerIdx_0 velocity=\"127\" wave_0=\"s.wav\"/></ArticulationIdx_0></ZelkoInstPrj>");
    // The unknown-type message is checked once here; the loop checks every failure only for its
    // path and an unchanged project.
    EXPECT_TRUE (loadProjectFile (project, tmp.file ("splash.zkprj").getFullPathName())
                     .getErrorMessage()
                     .endsWith ("names an unknown instrument type \"Splash\"."));

    for (const auto* name :
         { "missing.zkprj", "broken.zkprj", "empty.zkprj", "binary.zkprj", "instruction.zkprj", "splash.zkprj" })
    {
        SCOPED_TRACE (name);
        const auto result = loadProjectFile (project, tmp.file (name).getFullPathName());
        EXPECT_TRUE (result.failed());
        // Every failure message names the file it came from.
        EXPECT_TRUE (result.getErrorMessage().contains (tmp.file (name).getFullPathName()));
        EXPECT_EQ (project.instrumentName, "Keep Me");
        EXPECT_EQ (project.articulationCount, 1);
        EXPECT_EQ ((int) project.articulations[0]->layerCount, 6);
        EXPECT_EQ ((int) project.articulations[0]->roundRobinCount, 4);
        EXPECT_TRUE (project.articulations[0]->cell (2, 1)->isLoaded());
    }
    // An empty path has its own message and also leaves the project alone.
    EXPECT_EQ (loadProjectFile (project, "").getErrorMessage(), "No project file was given.");
    EXPECT_EQ (project.instrumentName, "Keep Me");
}

TEST_F (ProjectFileTest, FailedSaveKeepsTheOldFile)
{
    const auto proj = tmp.file ("p");
    proj.createDirectory();
    const auto file = proj.getChildFile ("kit.zkprj");
    writeText (file, "old contents");

    // An imported wave whose folder cannot be made: nothing is written.
    project.resetProject();
    project.applyDefaultArticulation();
    const float wave[] = { 0.1f, -0.2f, 0.3f };
    // A wave with no file yet, so saving must first write it into kit_waves.
    loadWaveData (*project.articulations[0]->cell (0, 0), wave, false, 3, 0);
    // A plain file named kit_waves keeps the wave folder from being made.
    writeText (proj.getChildFile ("kit_waves"), "a file in the way");
    auto error = saveProjectFile (project, file.getFullPathName()).getErrorMessage();
    EXPECT_TRUE (error.contains ("kit_waves")) << error;
    EXPECT_EQ (readText (file), "old contents");
    // The cell still has no file path after the failure.
    EXPECT_EQ (project.articulations[0]->cell (0, 0)->filePath(), "");

    // The target is a folder with files in it, or its folder does not exist.
    const auto folderTarget = proj.getChildFile ("folder.zkprj");
    writeText (folderTarget.getChildFile ("mine.txt"), "mine");
    // A folder with files in it cannot be replaced by the project file, and its contents must
    // stay.
    EXPECT_NE (saveProjectFile (project, folderTarget.getFullPathName()).getErrorMessage(), "");
    EXPECT_EQ (readText (folderTarget.getChildFile ("mine.txt")), "mine");
    EXPECT_EQ (folderTarget.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    EXPECT_NE (saveProjectFile (project, tmp.file ("nowhere/kit.zkprj").getFullPathName()).getErrorMessage(), "");
    // A missing parent folder is not created.
    EXPECT_FALSE (tmp.file ("nowhere").exists());

    // No temporary files are left behind.
    EXPECT_EQ (proj.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 3);

    // The disk fills up while the project itself is written (a file-size limit, which binds the
    // superuser too): the save fails at its last file and leaves the old one as it was, whether
    // the system refuses the first byte or the write only falls short.
    proj.getChildFile ("kit_waves").deleteFile();
    // No imported waves now, so the only write is the project file.
    project.resetProject();
    project.applyDefaultArticulation();
    project.instrumentName = "New Name";
    for (const int limit : { 0, 100 })
    {
        {
            // Lifted when this block ends, so the checks below can read files.
            ScopedFileSizeLimit diskFull (limit);
            error = saveProjectFile (project, file.getFullPathName()).getErrorMessage();
        }
        EXPECT_TRUE (error.startsWith ("Could not write \"" + file.getFullPathName() + "\": ")) << error;
        EXPECT_EQ (readText (file), "old contents");
        // Only the two expected names remain, so no temporary file survives the failed write.
        EXPECT_EQ (testsupport::fileNamesIn (proj), juce::StringArray ({ "folder.zkprj", "kit.zkprj" }));
    }

    // The same while the imported waves are written, before the project file.
    loadWaveData (*project.articulations[0]->cell (0, 0), wave, false, 3, 0);
    {
        // 40 bytes cannot hold even a WAV header, so the save fails in kit_waves before the
        // project file is touched.
        ScopedFileSizeLimit diskFull (40);
        error = saveProjectFile (project, file.getFullPathName()).getErrorMessage();
    }
    EXPECT_TRUE (error.contains ("kit_waves")) << error;
    EXPECT_EQ (readText (file), "old contents");
    EXPECT_EQ (project.articulations[0]->cell (0, 0)->filePath(), "");
    // The partial wave is removed, leaving kit_waves empty.
    EXPECT_EQ (testsupport::fileNamesIn (proj.getChildFile ("kit_waves")), juce::StringArray());
}

TEST_F (ProjectFileTest, ImportedWavesAreWrittenBesideTheProjectAndComeBackExactly)
{
    const auto proj = tmp.file ("p");
    proj.createDirectory();

    // Values on the 24-bit grid, including both ends of the range.
    const auto grid = [] (int n, juce::uint32 seed, int channels) {
        std::vector<float> v ((size_t) (n * channels));
        juce::Random r ((juce::int64) seed);
        for (auto& x : v)
            x = (float) (r.nextInt (16777216) - 8388608) / 8388608.0f;
        // Forces both ends of the range into every wave.
        v[0] = -1.0f;
        v[1] = 8388607.0f / 8388608.0f;
        return v;
    };
    const auto mono = grid (3000, 1, 1);
    // 2500 frames x 2 channels, 5000 values.
    const auto stereo = grid (2500, 2, 2);
    const auto another = grid (100, 3, 1);

    project.resetProject();
    project.applyDefaultArticulation();
    auto& art = *project.articulations[0];
    loadWaveData (*art.cell (0, 0), mono.data(), false, (int) mono.size(), 0);
    // As the paths below expect, a last argument of 0 leads to wave 1 and 2 to wave 3.
    loadWaveData (*art.cell (1, 3), stereo.data(), true, (int) stereo.size(), 2);
    // Same name as the first wave: it must not overwrite it.
    loadWaveData (*art.cell (5, 0), another.data(), false, (int) another.size(), 0);
    // An imported wave outside the counts is neither written nor stored.
    loadWaveData (*art.cell (6, 0), another.data(), false, (int) another.size(), 6);

    const auto file = proj.getChildFile ("kit.zkprj");
    ASSERT_EQ (saveProjectFile (project, file.getFullPathName()).getErrorMessage(), "");

    const auto waves = proj.getChildFile ("kit_waves");
    // kit.zkprj gives kit_waves, and the name clash at (5, 0) gets a (2) suffix.
    EXPECT_EQ (art.cell (0, 0)->filePath(), waves.getChildFile ("ZKB wave 1.wav").getFullPathName());
    EXPECT_EQ (art.cell (1, 3)->filePath(), waves.getChildFile ("ZKB wave 3.wav").getFullPathName());
    EXPECT_EQ (art.cell (5, 0)->filePath(), waves.getChildFile ("ZKB wave 1 (2).wav").getFullPathName());
    // (6, 0) lies beyond the 6 default layers, so it keeps no path and its wave is not written.
    EXPECT_EQ (art.cell (6, 0)->filePath(), "");
    EXPECT_EQ (waves.getNumberOfChildFiles (juce::File::findFiles), 3);
    const auto text = readText (file);
    EXPECT_TRUE (text.contains ("wave_3=\"kit_waves/ZKB wave 3.wav\""));

    {
        juce::AudioFormatManager fm;
        fm.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> r (fm.createReaderFor (waves.getChildFile ("ZKB wave 3.wav")));
        ASSERT_NE (r, nullptr);
        EXPECT_EQ (r->bitsPerSample, 24u);
        EXPECT_EQ (r->numChannels, 2u);
        EXPECT_EQ ((int) r->sampleRate, 44100);
        // lengthInSamples counts 2500 frames, while the cell's numSamples counts all 5000
        // interleaved values.
        EXPECT_EQ (r->lengthInSamples, 2500);
    }

    BudgetOwner owner2;
    InstrumentProject loaded (&owner2);
    owner2.project = &loaded;
    const auto result = loadProjectFile (loaded, file.getFullPathName());
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    ASSERT_TRUE (result.value.complete()) << result.value.describe().joinIntoString ("\n");

    const std::pair<std::pair<int, int>, const std::vector<float>*> expected[] = { { { 0, 0 }, &mono },
                                                                                   { { 1, 3 }, &stereo },
                                                                                   { { 5, 0 }, &another } };
    for (const auto& [where, values] : expected)
    {
        const auto& c = *loaded.articulations[0]->cell (where.first, where.second);
        ASSERT_TRUE (c.isLoaded());
        ASSERT_EQ (c.numSamples(), (int) values->size());
        EXPECT_EQ (std::memcmp (c.samples(), values->data(), sizeof (float) * values->size()), 0)
            << "at " << where.first << ", " << where.second;
    }
    EXPECT_FALSE (loaded.articulations[0]->cell (6, 0)->isLoaded());

    // Saved again, nothing is rewritten: the cells now have their files.
    const auto before = waves.getChildFile ("ZKB wave 1.wav").getLastModificationTime();
    ASSERT_EQ (saveProjectFile (loaded, file.getFullPathName()).getErrorMessage(), "");
    EXPECT_EQ (waves.getNumberOfChildFiles (juce::File::findFiles), 3);
    // An unchanged modification time shows the wave was not written again.
    EXPECT_EQ (waves.getChildFile ("ZKB wave 1.wav").getLastModificationTime(), before);
}

TEST_F (ProjectFileTest, ImportSaveLoadRestoresEverySampleExactly)
{
    // A stereo Tom: three articulations with waves, exported, imported, saved, loaded.
    auto source = instrumenttest::makeProject (2);
    instrumenttest::shape (*source, 0, 2, 2);
    instrumenttest::shape (*source, 2, 1, 3);
    juce::uint32 seed = 1;
    // The comma operator bumps seed after each fill, so the five hits get seeds 1 to 5, lengths
    // 3007 to 3035 frames and levels 0.3 to 1.5.
    for (auto [art, layer, rr] : { std::tuple { 0, 0, 0 }, { 0, 0, 1 }, { 0, 1, 1 }, { 1, 0, 0 }, { 2, 0, 2 } })
        instrumenttest::fill (*source, art, layer, rr,
                              testsupport::makeHit (3000 + (int) seed * 7, 2, 0.3f * (float) seed, seed), true),
            ++seed;
    const auto zkb = instrumenttest::exportTo (*source, tmp.file ("tom.zkb"));

    InstrumentProject imported (nullptr);
    // Imported with no owner, so the budget comes from the project alone.
    const auto read = InstrumentFileReader::importInstrument (imported, zkb);
    ASSERT_TRUE (read.wasOk()) << read.getErrorMessage();
    std::vector<std::vector<float>> before;
    // The comparison after loading walks the cells in this same order, so before[n] lines up with
    // the nth loaded cell.
    imported.forEachCellInUse ([&] (int, int, int, const WaveCellData& c) {
        if (c.isLoaded())
            before.emplace_back (c.samples(), c.samples() + c.numSamples());
    });
    ASSERT_EQ (before.size(), 5u);

    const auto file = tmp.file ("kits/tom.zkprj");
    file.getParentDirectory().createDirectory();
    ASSERT_EQ (saveProjectFile (imported, file.getFullPathName()).getErrorMessage(), "");
    // tom.zkprj gets tom_waves, one file per imported wave.
    EXPECT_EQ (tmp.file ("kits/tom_waves").getNumberOfChildFiles (juce::File::findFiles), 5);

    InstrumentProject loaded (nullptr);
    const auto result = loadProjectFile (loaded, file.getFullPathName());
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    ASSERT_TRUE (result.value.complete()) << result.value.describe().joinIntoString ("\n");
    EXPECT_EQ (loaded.instrumentType, "Tom");
    size_t n = 0;
    loaded.forEachCellInUse ([&] (int a, int i, int j, const WaveCellData& c) {
        const auto& was = *imported.articulations[(size_t) a]->cell (i, j);
        ASSERT_EQ (c.isLoaded(), was.isLoaded()) << a << " " << i << " " << j;
        if (! c.isLoaded())
            return;
        ASSERT_LT (n, before.size());
        ASSERT_TRUE (c.isStereo());
        ASSERT_EQ ((size_t) c.numSamples(), before[n].size());
        EXPECT_EQ (std::memcmp (c.samples(), before[n].data(), sizeof (float) * before[n].size()), 0)
            << a << " " << i << " " << j;
        // Display names survive the trip as well as the sample bytes.
        EXPECT_EQ (c.displayName(), was.displayName());
        ++n;
    });
    EXPECT_EQ (n, 5u);
}

TEST_F (ProjectFileTest, PicturePathsResolveLikeSamplePaths)
{
    TempFolder other;
    // The picture lies in another temporary folder and is named in the file by its full path.
    const auto picture = other.file ("pic.png");
    {
        juce::Image img (juce::Image::ARGB, 94, 63, true);
        juce::FileOutputStream out (picture);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (img, out));
    }
    const auto proj = tmp.file ("p");
    writeText (proj.getChildFile ("abs.zkprj"),
               "<ZelkoInstPrj m_customImagePath=\"" + picture.getFullPathName() + "\"/>");
    writeText (proj.getChildFile ("gone.zkprj"), "<ZelkoInstPrj m_customImagePath=\"art/gone.png\"/>");
    // Names a project file as the picture: a file that exists but is not an image.
    writeText (proj.getChildFile ("notpng.zkprj"), "<ZelkoInstPrj m_customImagePath=\"abs.zkprj\"/>");

    auto result = loadProjectFile (project, proj.getChildFile ("abs.zkprj").getFullPathName());
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_TRUE (result.value.complete());
    EXPECT_TRUE (project.customImage.isValid());
    EXPECT_EQ (project.customImagePath, picture.getFullPathName());

    result = loadProjectFile (project, proj.getChildFile ("gone.zkprj").getFullPathName());
    ASSERT_TRUE (result.wasOk());
    EXPECT_FALSE (project.customImage.isValid());
    EXPECT_EQ (project.customImagePath, proj.getChildFile ("art/gone.png").getFullPathName()) << "the path is kept";
    // A missing picture does not fail the load; it comes back in pictureProblem as path: reason.
    EXPECT_EQ (result.value.pictureProblem,
               proj.getChildFile ("art/gone.png").getFullPathName() + ": picture not found");

    result = loadProjectFile (project, proj.getChildFile ("notpng.zkprj").getFullPathName());
    EXPECT_FALSE (project.customImage.isValid());
    EXPECT_TRUE (result.value.pictureProblem.endsWith ("not a readable picture"));
}
} // namespace

TEST_F (ProjectFileTest, WavesWrittenOneByOneWhileImportingMatchASaveOfTheWholeImport)
{
    // A kick crowded beyond its budget, one wave named in two cells, and a folder standing
    // where the second wave's file would go: the names, budget and bytes must all agree.
    const auto kick = instrumenttest::writeCrowdedKick (tmp.get());
    const auto file = tmp.file ("twice.zkb");
    instrumenttest::rewriteHead (kick, file, [] (KeyValueStorage& s) {
        // Entries 1 and 4 both name 4, and entries 11 to 15 are zero.
        int32_t idx[16] = { 0, 4, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
        s.setIntArray ("INST0artic0veloLay0smpidx", idx, 16);
    });

    struct Run
    {
        juce::File project;
        juce::StringArray leftOut;
    };
    const auto importInto = [&] (const juce::String& folderName, bool oneByOne) {
        const auto folder = tmp.file (folderName);
        // A folder where the second wave's file would go forces the (2) name checked below; both
        // runs meet the same clash.
        EXPECT_TRUE (folder.getChildFile ("kit_waves/ZKB wave 2.wav").createDirectory().wasOk());
        BudgetOwner budget;
        InstrumentProject imported (&budget);
        budget.project = &imported;
        const auto target = folder.getChildFile ("kit.zkprj");
        // One buffer passed to every writeImportedWave call.
        std::vector<char> image;
        int written = 0;
        // With oneByOne each wave is written as its cell is imported and its samples are released;
        // otherwise an empty callback leaves all writing to the save.
        const auto read = InstrumentFileReader::importInstrument (imported, file, true,
                                                                  oneByOne
                                                                      ? [&] (WaveCellData& cell) {
            EXPECT_EQ (writeImportedWave (imported, cell, target.getFullPathName(), image).getErrorMessage(), "");
            EXPECT_EQ (cell.samples(), nullptr) << "written waves are let go of";
            ++written;
                                                                  }
                                                                  : std::function<void (WaveCellData&)>());
        EXPECT_TRUE (read.wasOk()) << read.getErrorMessage();
        // 64 is the Kick budget; the crowded file's other two samples show up in leftOut.
        EXPECT_EQ (written, oneByOne ? 64 : 0);
        EXPECT_EQ (imported.countLoadedCells(), 64);
        // After a one-by-one import the save finds each wave already written.
        EXPECT_EQ (saveProjectFile (imported, target.getFullPathName()).getErrorMessage(), "");
        return Run { target, read.value.leftOut };
    };

    const auto whole = importInto ("whole", false);
    const auto oneByOne = importInto ("one by one", true);
    EXPECT_EQ (whole.leftOut.size(), 2);
    EXPECT_EQ (oneByOne.leftOut, whole.leftOut);
    // Both routes must give the same project text, the same left-out list and byte-identical
    // waves.
    EXPECT_EQ (readText (oneByOne.project), readText (whole.project));
    EXPECT_TRUE (readText (whole.project).contains ("wave_1=\"kit_waves/ZKB wave 2 (2).wav\""));

    const auto wavesOf = [] (const Run& run) {
        // findFiles skips directories, so the folder named like a wave is not counted.
        return run.project.getSiblingFile ("kit_waves").findChildFiles (juce::File::findFiles, false, "*.wav");
    };
    const auto expected = wavesOf (whole);
    ASSERT_EQ (expected.size(), 64);
    ASSERT_EQ (wavesOf (oneByOne).size(), 64);
    for (const auto& wav : expected)
    {
        juce::MemoryBlock a, b;
        ASSERT_TRUE (wav.loadFileAsData (a));
        ASSERT_TRUE (oneByOne.project.getSiblingFile ("kit_waves").getChildFile (wav.getFileName()).loadFileAsData (b))
            << wav.getFileName();
        EXPECT_TRUE (a == b) << wav.getFileName();
    }
}
