// End-to-end tests of padsmith-cli render: the WAV it writes is compared sample by sample with
// a mix the test computes itself from the cells' samples, the rule's volumes and the gains.

#include "CliRun.h"
#include "InstrumentTestSupport.h"
#include "TestSupport.h"
#include "intake/SampleIntake.h"
#include "project/ProjectFile.h"
#include <gtest/gtest.h>

namespace
{
using testsupport::CliRun;
using testsupport::TempFolder;

/** One hit as the test expects it to sound. */
struct ExpectedHit
{
    int64_t frame;
    int articulation, layer, roundRobin;
    double volume;
};

class RenderCommandTest : public ::testing::Test
{
protected:
    /** A Snare project: "Snare Center" has two layers (up to 60 and 127) of two round robins,
        each sample of its own loudness and length, so the layer gains differ from 1;
        "Snare Side" one layer of one sample; "Snare Rimclick" is empty. */
    void SetUp() override
    {
        const auto made = instrumenttest::makeProject (1);
        auto& project = *made;
        instrumenttest::shape (project, 0, 2, 2);
        auto& center = *project.articulations[0];
        const float peaks[2][2] = { { 0.2f, 0.3f }, { 0.6f, 0.8f } };
        for (int l = 0; l < 2; ++l)
            for (int r = 0; r < 2; ++r)
                ASSERT_EQ (loadFileIntoCell (*center.cell (l, r),
                                             hit ("c" + juce::String (l) + juce::String (r) + ".wav", peaks[l][r],
                                                  3000 + 700 * (2 * l + r)))
                               .getErrorMessage(),
                           "");
        ASSERT_EQ (loadFileIntoCell (*project.articulations[1]->cell (0, 0), hit ("side.wav", 0.5f, 2500))
                       .getErrorMessage(),
                   "");
        project.setLayerVelocity (0, 0, 60);
        project.setLayerVelocity (0, 1, 127);
        project.setLayerVelocity (1, 0, 127);
        project.updateLayerGainsInUse();
        ASSERT_EQ (saveProjectFile (project, projectFile().getFullPathName()).getErrorMessage(), "");

        // What the tool will read: the samples as decoded from the files, and the gains.
        const auto result = loadProjectFile (loaded, projectFile().getFullPathName());
        ASSERT_TRUE (result.wasOk() && result.value.complete());
        ASSERT_NE (loaded.articulations[0]->cell (0, 0)->gain, 1.0f);
    }

    juce::File projectFile() const { return temp.file ("kit.zkprj"); }

    juce::String hit (const juce::String& name, float peak, int frames) const
    {
        const auto file = temp.file (name);
        EXPECT_TRUE (
            testsupport::writeAudioFile (file, testsupport::makeHit (frames, 1, peak, (juce::uint32) frames), 1));
        return file.getFullPathName();
    }

    CliRun cli (const juce::StringArray& args) const { return testsupport::runCli (temp, args); }

    /** Layer and volume of a velocity in "Snare Center", worked out by hand from its velocities:
        layer 0 covers 1 ... 60 from 0 to 1, layer 1 covers 61 ... 127 from 1 - 67/127 to 1. */
    static std::pair<int, double> centerLayer (int v)
    {
        if (v <= 60)
            return { 0, v / 60.0 };
        const double low = 1.0 - 67.0 / 127.0;
        return { 1, (v - 60) / 67.0 * (1.0 - low) + low };
    }

    /** The mix of the hits: each plays its cell's samples times volume and gain from its frame,
        until the sample ends or the same cell is hit again. */
    juce::AudioBuffer<float> expectedMix (const std::vector<ExpectedHit>& hits)
    {
        int64_t total = 0;
        for (const auto& h : hits)
            total = std::max (total, h.frame + cellOf (h).numFrames());
        juce::AudioBuffer<float> mix (1, (int) total);
        mix.clear();
        for (size_t i = 0; i < hits.size(); ++i)
        {
            const auto& h = hits[i];
            const auto& cell = cellOf (h);
            int64_t stop = h.frame + cell.numFrames();
            for (size_t k = i + 1; k < hits.size(); ++k)
                if (&cellOf (hits[k]) == &cell)
                {
                    stop = std::min (stop, hits[k].frame);
                    break;
                }
            const float factor = (float) h.volume * cell.gain;
            for (int64_t f = h.frame; f < stop; ++f)
                mix.addSample (0, (int) f, cell.samples()[(size_t) (f - h.frame)] * factor);
        }
        return mix;
    }

    const WaveCellData& cellOf (const ExpectedHit& h) const
    {
        return *loaded.articulations[(size_t) h.articulation]->cell (h.layer, h.roundRobin);
    }

    /** Reads the rendered file, checking that it is stereo 44.1 kHz 32-bit float. */
    static juce::AudioBuffer<float> readWav (const juce::File& file)
    {
        juce::AudioBuffer<float> out;
        std::unique_ptr<juce::AudioFormatReader> reader (
            juce::WavAudioFormat().createReaderFor (file.createInputStream().release(), true));
        EXPECT_NE (reader, nullptr) << file.getFullPathName();
        if (reader == nullptr)
            return out;
        EXPECT_EQ (reader->numChannels, 2u);
        EXPECT_EQ (reader->sampleRate, 44100.0);
        EXPECT_EQ (reader->bitsPerSample, 32u);
        EXPECT_TRUE (reader->usesFloatingPointData);
        out.setSize (2, (int) reader->lengthInSamples);
        reader->read (&out, 0, (int) reader->lengthInSamples, 0, true, true);
        return out;
    }

    static void expectSameAudio (const juce::AudioBuffer<float>& rendered, const juce::AudioBuffer<float>& expected)
    {
        ASSERT_EQ (rendered.getNumSamples(), expected.getNumSamples());
        for (int f = 0; f < expected.getNumSamples(); ++f)
            for (int ch = 0; ch < 2; ++ch) // a mono sample plays on both channels
                ASSERT_NEAR (rendered.getSample (ch, f), expected.getSample (0, f), 1.0e-6f)
                    << "frame " << f << ", channel " << ch;
    }

    TempFolder temp;
    InstrumentProject loaded { nullptr };
};

/** Writes a format 1 MIDI file at 480 ticks per beat: a tempo track (120 bpm, then 60 bpm
    from tick 480) and a drum track of the given (delta ticks, note, velocity) note-ons on
    channel 10, each followed at once by its note-off with running status. */
juce::File writeMidi (const juce::File& file, const std::vector<std::array<int, 3>>& notes)
{
    std::vector<uint8_t> drums;
    const auto delta = [&drums] (int ticks) {
        if (ticks >= 128)
            drums.push_back ((uint8_t) (0x80 | (ticks >> 7)));
        drums.push_back ((uint8_t) (ticks & 0x7f));
    };
    bool first = true;
    for (const auto& [ticks, note, velocity] : notes)
    {
        delta (ticks);
        if (first)
            drums.push_back (0x99);
        first = false;
        drums.insert (drums.end(), { (uint8_t) note, (uint8_t) velocity, 0, (uint8_t) note, 0 });
    }
    drums.insert (drums.end(), { 0, 0xff, 0x2f, 0 });

    const uint8_t tempoTrack[] = { 0,    0xff, 0x51, 3,    0x07, 0xa1, 0x20,       // 500000 us a beat
                                   0x83, 0x60, 0xff, 0x51, 3,    0x0f, 0x42, 0x40, // tick 480: 1000000 us
                                   0,    0xff, 0x2f, 0 };
    juce::MemoryOutputStream out;
    out.write ("MThd\0\0\0\6\0\1\0\2\x01\xe0", 14);
    out.write ("MTrk", 4);
    out.writeIntBigEndian ((int) sizeof (tempoTrack));
    out.write (tempoTrack, sizeof (tempoTrack));
    out.write ("MTrk", 4);
    out.writeIntBigEndian ((int) drums.size());
    out.write (drums.data(), drums.size());
    file.replaceWithData (out.getData(), out.getDataSize());
    return file;
}
} // namespace

TEST_F (RenderCommandTest, VelocitiesRenderSampleBySampleAsTheRuleSays)
{
    // 0.03 s apart (1323 frames), shorter than every sample, so hits overlap. With "RR" on the
    // round robins of a layer take turns; with it off the first plays and a re-hit restarts it.
    const int velocities[] = { 30, 100, 30, 127, 60, 1 };
    const int rrOn[] = { 0, 0, 1, 1, 0, 1 };
    for (bool inTurn : { true, false })
    {
        SCOPED_TRACE (inTurn ? "rr on" : "rr off");
        std::vector<ExpectedHit> hits;
        for (int i = 0; i < 6; ++i)
        {
            const auto [layer, volume] = centerLayer (velocities[i]);
            hits.push_back ({ (int64_t) i * 1323, 0, layer, inTurn ? rrOn[i] : 0, volume });
        }

        const auto out = temp.file (inTurn ? "on.wav" : "off.wav");
        juce::StringArray args { "render",       projectFile().getFullPathName(), "-o",         out.getFullPathName(),
                                 "--velocities", "30,100, 30,127,60,1",           "--interval", "0.03" };
        if (! inTurn)
            args.addArray ({ "--rr", "off" });
        const auto run = cli (args);
        ASSERT_EQ (run.exitCode, 0) << run.err;
        EXPECT_EQ (run.err, "");
        expectSameAudio (readWav (out), expectedMix (hits));
    }

    // The defaults: one hit a second on the first articulation.
    const auto run = cli ({ "render", projectFile().getFullPathName(), "-o", temp.file ("d.wav").getFullPathName(),
                            "--velocities", "127,127,127" });
    ASSERT_EQ (run.exitCode, 0) << run.err;
    expectSameAudio (readWav (temp.file ("d.wav")),
                     expectedMix ({ { 0, 0, 1, 0, 1.0 }, { 44100, 0, 1, 1, 1.0 }, { 88200, 0, 1, 0, 1.0 } }));
}

TEST_F (RenderCommandTest, MidiFileWithATempoChangeAndMappedNotes)
{
    // Ticks 0, 240, 480 and 720 at 480 ticks a beat: 0 s, 0.25 s (120 bpm), 0.5 s, then at 60 bpm
    // 0.5 + 240 / 480 = 1.0 s. Note 38 plays the first articulation, 37 is mapped to the side by
    // name, 40 to the empty rim click by number: it plays nothing, twice, and is named once.
    const auto midi = writeMidi (temp.file ("groove.mid"),
                                 { { 0, 38, 100 }, { 240, 37, 64 }, { 0, 40, 90 }, { 240, 40, 20 }, { 240, 38, 30 } });
    const auto out = temp.file ("groove.wav");
    const auto run = cli ({ "render", projectFile().getFullPathName(), "-o", out.getFullPathName(), "--midi",
                            midi.getFullPathName(), "--map", "37=snare side,40=2" });
    ASSERT_EQ (run.exitCode, 0) << run.err;
    EXPECT_EQ (run.err, "padsmith-cli: warning: note 40: \"Snare Rimclick\" has no filled layer for velocity 90\n");

    const auto [layer100, volume100] = centerLayer (100);
    const auto [layer30, volume30] = centerLayer (30);
    expectSameAudio (readWav (out), expectedMix ({ { 0, 0, layer100, 0, volume100 },
                                                   { 11025, 1, 0, 0, 64.0 / 127.0 },
                                                   { 44100, 0, layer30, 0, volume30 } }));
}

TEST_F (RenderCommandTest, InstrumentFileRendersLikeItsProject)
{
    const auto zkb = temp.file ("kit.zkb");
    ASSERT_EQ (cli ({ "export", projectFile().getFullPathName(), zkb.getFullPathName() }).exitCode, 0);
    const auto run = cli ({ "render", zkb.getFullPathName(), "-o", temp.file ("z.wav").getFullPathName(),
                            "--velocities", "20,90", "--articulation", "Snare Center", "--interval", "0.5" });
    ASSERT_EQ (run.exitCode, 0) << run.err;
    EXPECT_EQ (readWav (temp.file ("z.wav")).getNumSamples(), 22050 + 3000 + 700 * 2);
}

TEST_F (RenderCommandTest, BadInputFailsWithOneLineAndWritesNothing)
{
    const auto out = temp.file ("out.wav");
    out.replaceWithText ("an older file");
    const auto truncated = temp.file ("cut.mid");
    writeMidi (truncated, { { 0, 38, 100 } });
    juce::MemoryBlock bytes;
    truncated.loadFileAsData (bytes);
    truncated.replaceWithData (bytes.getData(), bytes.getSize() - 5);

    const auto project = projectFile().getFullPathName();
    const auto target = out.getFullPathName();
    struct Case
    {
        juce::StringArray args;
        int exitCode;
        const char* error;
        bool oneLine = true;
    };
    const Case cases[] = {
        { { project, "-o", target, "--velocities", "64,0" }, 1, "velocity \"0\" is not a whole number from 1 to 127" },
        { { project, "-o", target, "--velocities", "128" }, 1, "velocity \"128\"" },
        { { project, "-o", target, "--velocities", "loud" }, 1, "velocity \"loud\"" },
        { { project, "-o", target, "--midi", truncated.getFullPathName() }, 1, "the MIDI file is truncated" },
        { { project, "-o", target, "--midi", temp.file ("none.mid").getFullPathName() },
          1,
          "cannot read the MIDI file" },
        { { project, "-o", target, "--velocities", "64", "--articulation", "Snare Bell" },
          1,
          "no articulation \"Snare Bell\"" },
        { { project, "-o", target, "--velocities", "64", "--articulation", "2" }, 1, "no hit plays a sample", false },
        { { project, "-o", target, "--midi", truncated.getFullPathName() + "x", "--velocities", "3" },
          2,
          "either --velocities or --midi" },
        { { project, "-o", target }, 2, "either --velocities or --midi" },
        { { project, "-o", target, "--velocities", "3", "--map", "36=0" }, 2, "--map goes with --midi" },
        { { project, "-o", target, "--velocities", "3", "--rr", "maybe" }, 2, "--rr takes on or off" },
        { { project, "-o", target, "--velocities", "3", "--interval", "-1" }, 2, "--interval must be" },
        { { project, "--velocities", "3" }, 2, "render needs -o" },
    };
    for (const auto& c : cases)
    {
        auto args = c.args;
        args.insert (0, "render");
        const auto run = cli (args);
        EXPECT_EQ (run.exitCode, c.exitCode) << args.joinIntoString (" ");
        EXPECT_TRUE (run.err.contains (c.error)) << run.err;
        if (c.exitCode == 1 && c.oneLine)
        {
            EXPECT_EQ (run.err.trimEnd().indexOfChar ('\n'), -1) << run.err; // one line
        }
        EXPECT_EQ (out.loadFileAsString(), "an older file") << args.joinIntoString (" ");
    }

    // A sample of the project is gone.
    temp.file ("c11.wav").deleteFile();
    const auto run = cli ({ "render", project, "-o", target, "--velocities", "64" });
    EXPECT_EQ (run.exitCode, 1);
    EXPECT_TRUE (run.err.contains ("1 sample is missing, the first: " + temp.file ("c11.wav").getFullPathName()))
        << run.err;
    EXPECT_EQ (out.loadFileAsString(), "an older file");
}
