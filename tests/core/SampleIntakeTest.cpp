/*
 * Tests of the functions that bring audio into a WaveCellData: loadFileIntoCell, readAudioFile,
 * decodeAudioFile with placeDecodedSample, loadWaveData for imported waves, previewFile and
 * displayNameForPath. FakeOwner is the cell's change callback; it counts change notifications and
 * budget questions. It answers the budget question from a fixed flag, or, when a project is set,
 * by comparing the project's loaded cells with its type's cellBudget. CellSnapshot copies every
 * field a refused load must not touch, including the samples themselves, so before and after can
 * be compared. The fixture gives each test a temporary folder and a cell owned by its FakeOwner,
 * and writeFile writes audio there and returns the path.
 */
#include <gtest/gtest.h>
#include "TestSupport.h"
#include "intake/SampleIntake.h"
#include "model/InstrumentProject.h"

using testsupport::makeHit;
using testsupport::writeAudioFile;

namespace
{
/** Stands in for the main component: counts notifications and answers the budget question,
    from the project's loaded cells when a project is set. */
struct FakeOwner final : IWaveCellChangeCallback
{
    // When set, the budget answer comes from this project and exhausted is ignored.
    InstrumentProject* project = nullptr;
    bool exhausted = false;
    int changes = 0;
    // Counted so a test can check that the budget is not asked when a loaded cell is replaced.
    int budgetQuestions = 0;

    void waveCellChanged() override { ++changes; }

    bool isCellBudgetExhausted() override
    {
        ++budgetQuestions;
        if (project != nullptr)
            return project->countLoadedCells() >= project->currentType().cellBudget;
        return exhausted;
    }
};

/** Everything a refused load must leave as it was. */
struct CellSnapshot
{
    juce::String filePath, displayName;
    int numChannels, numFrames, numSamples;
    bool isLoaded, isPlaying;
    int playPosition;
    float pwr, gain;
    // The values themselves are copied, so a refused load that wrote into the old buffer would
    // show.
    std::vector<float> samples;

    explicit CellSnapshot (const WaveCellData& c)
        : filePath (c.filePath()),
          displayName (c.displayName()),
          numChannels (c.numChannels()),
          numFrames (c.numFrames()),
          numSamples (c.numSamples()),
          isLoaded (c.isLoaded()),
          isPlaying (c.isPlaying),
          playPosition (c.playPosition),
          pwr (c.pwr()),
          gain (c.gain),
          samples (c.samples(), c.samples() + c.numSamples())
    {
    }

    bool operator== (const CellSnapshot& o) const
    {
        return filePath == o.filePath && displayName == o.displayName && numChannels == o.numChannels
               && numFrames == o.numFrames && numSamples == o.numSamples && isLoaded == o.isLoaded
               && isPlaying == o.isPlaying && playPosition == o.playPosition && pwr == o.pwr && gain == o.gain
               && samples == o.samples;
    }
};

class SampleIntakeTest : public ::testing::Test
{
protected:
    testsupport::TempFolder tmp;
    FakeOwner owner;
    // The cell reports to owner, so its notifications and budget questions land there.
    WaveCellData cell { &owner };

    // Defaults are 44100 Hz and 24 bits; a failed write is marked with EXPECT_TRUE, and the path
    // is still returned.
    juce::String writeFile (const juce::String& name, const std::vector<float>& data, int channels,
                            double rate = 44100.0, int bits = 24)
    {
        const auto f = tmp.file (name);
        EXPECT_TRUE (writeAudioFile (f, data, channels, rate, bits)) << name;
        return f.getFullPathName();
    }
};
} // namespace

TEST_F (SampleIntakeTest, AcceptsMonoAndStereoFilesOfEveryWidth)
{
    struct Case
    {
        const char* name;
        int channels, bits;
        float tolerance;
    };
    // Tolerances loosen as the stored width narrows; 32-bit float must come back exactly.
    const Case cases[] = {
        { "eight.wav", 1, 8, 1.0f / 120.0f },           { "sixteen.wav", 2, 16, 1.0f / 32000.0f },
        { "twentyfour.wav", 2, 24, 1.0f / 8000000.0f }, { "float.wav", 1, 32, 0.0f },
        { "sixteen.aiff", 2, 16, 1.0f / 32000.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // An odd frame count, 5003, so no length lines up with a block or window.
        const auto data = makeHit (5003, c.channels, 0.8f, 3);
        const auto path = writeFile (c.name, data, c.channels, 44100.0, c.bits);
        const int changesBefore = owner.changes;

        ASSERT_EQ (loadFileIntoCell (cell, path).getErrorMessage(), juce::String());

        EXPECT_TRUE (cell.isLoaded());
        EXPECT_EQ (cell.sampleRate(), 44100.0f);
        EXPECT_EQ (cell.numChannels(), c.channels);
        EXPECT_EQ (cell.isStereo(), c.channels == 2);
        EXPECT_EQ (cell.numFrames(), 5003);
        EXPECT_EQ (cell.numSamples(), 5003 * c.channels);
        EXPECT_EQ (cell.filePath(), path);
        EXPECT_EQ (cell.displayName(), juce::File (path).getFileNameWithoutExtension());
        EXPECT_GT (owner.changes, changesBefore);
        for (size_t k = 0; k < data.size(); ++k)
            ASSERT_NEAR (cell.samples()[k], data[k], c.tolerance) << "value " << k; // interleaved as written

        // The figures were computed for what the cell now holds.
        LoudnessFigures f;
        // Recomputing the loudness from the cell's own samples must give its stored pwr and
        // peakAbs exactly.
        analyseLoudness (cell.samples(), cell.numFrames(), cell.isStereo(), 44100.0f, f);
        EXPECT_EQ (cell.pwr(), f.pwr);
        EXPECT_EQ (cell.peakAbs(), f.peakAbs);
        EXPECT_GT (cell.pwr(), 0.0f);
    }
}

TEST_F (SampleIntakeTest, RefusedFilesLeaveTheCellAsItWas)
{
    const auto good = writeFile ("good.wav", makeHit (3000, 2, 0.5f, 1), 2);
    const auto wrongRate = writeFile ("rate.wav", makeHit (3000, 2, 0.5f, 1), 2, 48000.0);
    const auto sixChannels = writeFile ("six.wav", makeHit (3000, 6, 0.5f, 1), 6);
    const auto textFile = tmp.file ("notes.wav");
    textFile.replaceWithText ("this is not a sound\n");
    const auto tiny = tmp.file ("tiny.wav"); // a RIFF header and nothing after it
    // Twelve bytes: "RIFF", a size of 4 and "WAVE", with no chunks after them.
    tiny.replaceWithData ("RIFF\x04\0\0\0WAVE", 12);

    // AIFF files written by hand: 64-bit samples (the WAV reader itself refuses them), and depths
    // JUCE's AIFF reader opens but cannot decode (below a byte per frame it divides by zero).
    const auto wide = tmp.file ("wide.aiff");
    testsupport::writeHandMadeAiff (wide, 1, 64);
    const auto nibbles = tmp.file ("nibbles.aiff");
    testsupport::writeHandMadeAiff (nibbles, 1, 4);
    const auto twelve = tmp.file ("twelve.aiff");
    testsupport::writeHandMadeAiff (twelve, 2, 12);

    // Extensible WAV files whose format chunk declares hundreds of channels (JUCE's WAV reader must
    // not parse them: it names a speaker for every channel, past the range of its speaker type).
    const auto manyChannels = [this] (const char* name, int channels, int rate, bool rf64) {
        juce::MemoryOutputStream wav;
        wav.write (rf64 ? "RF64" : "RIFF", 4);
        wav.writeInt (rf64 ? -1 : 4 + 36 + 48 + 8 + 12);
        wav.write ("WAVE", 4);
        if (rf64)
        {
            wav.write ("ds64", 4);
            wav.writeInt (28);
            wav.writeInt64 (4 + 36 + 48 + 8 + 12);
            wav.writeInt64 (12); // data
            wav.writeInt64 (0);
            wav.writeInt (0);
        }
        wav.write ("fmt ", 4);
        wav.writeInt (40);
        wav.writeShort ((short) 0xfffe);
        wav.writeShort ((short) channels);
        wav.writeInt (rate);
        // The byte rate and block align follow from 2 bytes per value.
        wav.writeInt (rate * channels * 2);
        wav.writeShort ((short) (channels * 2));
        wav.writeShort (16);
        // Extension size 22, then 16 valid bits.
        wav.writeShort (22);
        wav.writeShort (16);
        wav.writeInt (0); // no speaker positions
        const unsigned char pcm[16] = { 1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71 };
        wav.write (pcm, 16);
        wav.write ("data", 4);
        wav.writeInt (rf64 ? -1 : 12);
        wav.writeRepeatedByte (0, 12);
        const auto file = tmp.file (name);
        file.replaceWithData (wav.getData(), wav.getDataSize());
        return file.getFullPathName();
    };

    // A sound WAV file followed by a sampler chunk that claims 2 GB and two billion loops in its
    // 36 bytes: JUCE's reader would allocate the size and list loop after loop for minutes.
    const auto overlong = tmp.file ("overlong.wav");
    {
        juce::MemoryBlock wav;
        ASSERT_TRUE (juce::File (good).loadFileAsData (wav));
        juce::MemoryOutputStream out (wav, true);
        out.write ("smpl", 4);
        out.writeInt (0x7ffffff0);
        // Nine 4-byte fields make the 36 bytes the chunk really holds.
        for (int field = 0; field < 9; ++field)
            out.writeInt (field == 7 ? 0x7fffffff : 0); // the eighth field counts the loops
        out.flush();
        // The RIFF size at offset 4 is rewritten to the new length minus its 8-byte header, so the
        // appended chunk falls inside the file.
        const auto riffSize = (juce::uint32) wav.getSize() - 8;
        wav.copyFrom (&riffSize, 4, 4);
        overlong.replaceWithData (wav.getData(), wav.getSize());
    }

    // The same in AIFF files: an instrument chunk that claims 2 GB in its 20 bytes, and a marker
    // chunk that counts 60 000 markers in its two bytes (the reader would list them from the
    // bytes after it).
    const auto aiffWithChunk = [this] (const char* name, const char* type, int size, const void* body, int bodySize) {
        const auto file = tmp.file (name);
        testsupport::writeHandMadeAiff (file, 1, 16);
        juce::MemoryBlock aiff;
        file.loadFileAsData (aiff);
        juce::MemoryOutputStream out (aiff, true);
        out.write (type, 4);
        out.writeIntBigEndian (size);
        out.write (body, (size_t) bodySize);
        out.flush();
        const auto formSize = juce::ByteOrder::swapIfLittleEndian ((juce::uint32) aiff.getSize() - 8);
        aiff.copyFrom (&formSize, 4, 4);
        file.replaceWithData (aiff.getData(), aiff.getSize());
        return file.getFullPathName();
    };
    const char zeros[20] = {};
    // Read big-endian, these two bytes are 60000, the marker count.
    const unsigned char sixtyThousand[2] = { 0xea, 0x60 };

    struct Case
    {
        juce::String path;
        const char* message;
    };
    // Each file is paired with the exact message both loadFileIntoCell and readAudioFile must
    // return for it.
    const Case cases[] = {
        { wrongRate, "only 44100hz sample rate files are supported" },
        { sixChannels, "only mono/sereo files are supported" },
        { manyChannels ("many.wav", 300, 44100, false), "only mono/sereo files are supported" },
        { manyChannels ("many64.wav", 300, 44100, true), "only mono/sereo files are supported" },
        { manyChannels ("manyrate.wav", 300, 48000, false), "only 44100hz sample rate files are supported" },
        { manyChannels ("norate.wav", 300, 0, false), "cannot read this file as audio" },
        { wide.getFullPathName(), "only samples of up to 32 bits are supported" },
        { nibbles.getFullPathName(), "cannot read this file as audio" },
        { overlong.getFullPathName(), "cannot read this file as audio" },
        { aiffWithChunk ("overlong.aiff", "INST", 0x7ffffff0, zeros, 20), "cannot read this file as audio" },
        { aiffWithChunk ("markers.aiff", "MARK", 2, sixtyThousand, 2), "cannot read this file as audio" },
        { twelve.getFullPathName(), "cannot read this file as audio" },
        { textFile.getFullPathName(), "cannot read this file as audio" },
        { tiny.getFullPathName(), "cannot read this file as audio" },
        { tmp.file ("missing.wav").getFullPathName(), "cannot read this file as audio" },
        { tmp.file ("kick").getFullPathName(), "cannot read this file as audio" },
    };

    // Every file is tried on a loaded, playing cell and on an empty one.
    for (const bool loadedFirst : { true, false })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.path + (loadedFirst ? " on a loaded cell" : " on an empty cell"));
            cell.clearCell();
            if (loadedFirst)
            {
                ASSERT_EQ (loadFileIntoCell (cell, good).getErrorMessage(), juce::String());
                cell.gain = 0.8f;
                // Gain, playback and position are set so that any reset caused by a refusal would
                // show.
                cell.play (0.5f);
                cell.playPosition = 100;
            }
            const CellSnapshot before (cell);

            EXPECT_EQ (loadFileIntoCell (cell, c.path).getErrorMessage(), juce::String (c.message));
            EXPECT_TRUE (CellSnapshot (cell) == before);

            // readAudioFile must refuse the same way and also leave the cell as it was.
            const auto read = readAudioFile (cell, c.path);
            EXPECT_TRUE (read.failed());
            EXPECT_EQ (read.getErrorMessage(), juce::String (c.message));
            EXPECT_TRUE (CellSnapshot (cell) == before);
        }
    }
}

TEST_F (SampleIntakeTest, ANewSampleReplacesTheOldOneAndStopsIt)
{
    ASSERT_EQ (loadFileIntoCell (cell, writeFile ("a.wav", makeHit (3000, 2, 0.5f, 1), 2)).getErrorMessage(),
               juce::String());
    cell.play (0.5f);
    cell.playPosition = 1000;
    cell.gain = 0.3f;
    cell.layerMedianPwr = 0.2f;

    const auto b = writeFile ("b.wav", makeHit (2000, 1, 0.25f, 2), 1);
    ASSERT_EQ (loadFileIntoCell (cell, b).getErrorMessage(), juce::String());
    EXPECT_FALSE (cell.isPlaying);
    EXPECT_EQ (cell.playPosition, 0);
    // Loading stops playback and rewinds it, but playVolume keeps the 0.5 that play set; gain and
    // layerMedianPwr go back to 1 and 0.
    EXPECT_EQ (cell.playVolume, 0.5f);
    EXPECT_EQ (cell.gain, 1.0f);
    EXPECT_EQ (cell.layerMedianPwr, 0.0f);
    EXPECT_EQ (cell.numFrames(), 2000);
    EXPECT_FALSE (cell.isStereo());
    EXPECT_EQ (cell.displayName(), "b");

    // readAudioFile takes the audio but leaves the names to its caller.
    EXPECT_TRUE (readAudioFile (cell, writeFile ("c.wav", makeHit (1000, 2, 0.5f, 3), 2)).wasOk());
    EXPECT_EQ (cell.numFrames(), 1000);
    // readAudioFile keeps the path and name of b.
    EXPECT_EQ (cell.filePath(), b);
}

TEST_F (SampleIntakeTest, LongFilesAreCutToTwentySeconds)
{
    // 30 seconds of stereo at 44100 Hz; values cycle through -1 to 1 in steps of 1/1000.
    const int frames = 44100 * 30;
    std::vector<float> data ((size_t) frames * 2);
    for (size_t k = 0; k < data.size(); ++k)
        data[k] = (float) ((k * 7919) % 2001) / 1000.0f - 1.0f;
    ASSERT_EQ (loadFileIntoCell (cell, writeFile ("long.wav", data, 2, 44100.0, 16)).getErrorMessage(), juce::String());

    // 20 seconds is 20 × 44100 = 882000 frames, or 1764000 interleaved values.
    EXPECT_EQ (cell.numFrames(), 882000);
    EXPECT_EQ (cell.numSamples(), 1764000);
    // Values from the start, the middle and the last frame show the cut keeps the first 20 seconds
    // in place.
    for (size_t k : { (size_t) 0, (size_t) 1, (size_t) 1000001, (size_t) 1763998, (size_t) 1763999 })
        EXPECT_NEAR (cell.samples()[k], data[k], 1.0f / 30000.0f) << k;
}

TEST_F (SampleIntakeTest, FloatValuesBeyondFullScaleAreKept)
{
    // In 32-bit float files, values beyond ±1 are kept unscaled and unclipped, and peakAbs is the
    // largest magnitude, 3.25.
    const std::vector<float> data { 0.5f, 1.5f, -2.0f, 3.25f, -1.0f };
    ASSERT_EQ (loadFileIntoCell (cell, writeFile ("hot.wav", data, 1, 44100.0, 32)).getErrorMessage(), juce::String());
    for (size_t k = 0; k < data.size(); ++k)
        EXPECT_EQ (cell.samples()[k], data[k]);
    EXPECT_EQ (cell.peakAbs(), 3.25f);
}

TEST_F (SampleIntakeTest, EveryWayInGivesTheCellTheEnvelopeOfItsSample)
{
    const auto sameLevels = [] (const WaveEnvelope& a, const WaveEnvelope& b) {
        if (a.getNumColumns() != b.getNumColumns() || a.isClipped() != b.isClipped())
            return false;
        for (int c = 0; c < a.getNumColumns(); ++c)
            if (a.lowAt (c) != b.lowAt (c) || a.highAt (c) != b.highAt (c))
                return false;
        return true;
    };

    // A 16-bit file whose loud start holds +1.0 for three frames: stored as 32767, which reads
    // back as 32767 / 32768, still full scale.
    auto data = makeHit (3000, 2, 0.5f, 4);
    // Interleaved stereo: values 20, 22 and 24 are the left channel of frames 10 to 12.
    data[20] = data[22] = data[24] = 1.0f; // left channel, frames 10 ... 12
    const auto clipped = writeFile ("clipped.wav", data, 2, 44100.0, 16);
    ASSERT_EQ (loadFileIntoCell (cell, clipped).getErrorMessage(), juce::String());
    EXPECT_EQ (cell.samples()[20], 32767.0f / 32768.0f);
    EXPECT_TRUE (cell.envelope().isClipped());
    // 3000 frames give 1024 columns, while the 700-frame sample below gives 700.
    EXPECT_EQ (cell.envelope().getNumColumns(), 1024);
    EXPECT_TRUE (sameLevels (cell.envelope(), WaveEnvelope::of (cell.samples(), 3000, 2)));

    // Decoded ahead of placing (project loads decode on other threads): the envelope comes
    // with the decoded sample and moves into the cell with it.
    DecodedSample decoded;
    ASSERT_EQ (decodeAudioFile (writeFile ("plain.wav", makeHit (700, 1, 0.5f, 5), 1), decoded).getErrorMessage(),
               juce::String());
    EXPECT_EQ (decoded.envelope.getNumColumns(), 700);
    EXPECT_FALSE (decoded.envelope.isClipped());
    const auto copy = decoded.envelope;
    ASSERT_EQ (placeDecodedSample (cell, "plain.wav", decoded).getErrorMessage(), juce::String());
    EXPECT_TRUE (sameLevels (cell.envelope(), copy));
    // The envelope is moved into the cell, so the decoded sample is left without one.
    EXPECT_TRUE (decoded.envelope.isEmpty());

    // Imported waves get theirs from the copied data.
    const std::vector<float> wave { 0.25f, -0.5f, 1.0f, 1.0f, 1.0f, 0.0f };
    loadWaveData (cell, wave.data(), false, (int) wave.size(), 0);
    EXPECT_TRUE (sameLevels (cell.envelope(), WaveEnvelope::of (wave.data(), 6, 1)));
    EXPECT_TRUE (cell.envelope().isClipped());
    // A null pointer empties the cell, and its envelope with it.
    loadWaveData (cell, nullptr, false, 6, 0);
    EXPECT_TRUE (cell.envelope().isEmpty());

    // A refused file leaves the envelope with the sample it belongs to; emptying drops it.
    ASSERT_EQ (loadFileIntoCell (cell, clipped).getErrorMessage(), juce::String());
    // The 48000 Hz file is refused, so the clipped envelope of the earlier sample stays.
    EXPECT_NE (loadFileIntoCell (cell, writeFile ("rate.wav", data, 2, 48000.0)).getErrorMessage(), juce::String());
    EXPECT_TRUE (cell.envelope().isClipped());
    cell.clearCell();
    EXPECT_TRUE (cell.envelope().isEmpty());
}

TEST_F (SampleIntakeTest, DisplayNames)
{
    const auto sep = juce::File::getSeparatorString();
    struct Case
    {
        juce::String path, name;
    };
    // The name is the file name minus its last extension; a dot in a folder name does not count,
    // and a file called ".wav" gives an empty name.
    const Case cases[] = {
        { sep + "x" + sep + "drums" + sep + "Kick Hard.take2.wav", "Kick Hard.take2" },
        { sep + "x" + sep + "drums.old" + sep + "kick", "kick" },
        { "snare.aif", "snare" },
        { "snare", "snare" },
        { sep + "x" + sep + ".wav", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (displayNameForPath (c.path), c.name) << c.path;

    const auto path = tmp.file ("drums").getChildFile ("Kick Hard.take2.wav");
    ASSERT_TRUE (writeAudioFile (path, makeHit (500, 1, 0.5f, 1), 1));
    ASSERT_EQ (loadFileIntoCell (cell, path.getFullPathName()).getErrorMessage(), juce::String());
    EXPECT_EQ (cell.displayName(), "Kick Hard.take2");
}

TEST_F (SampleIntakeTest, TheBudgetRefusesEmptyCellsOnly)
{
    FakeOwner projectOwner;
    InstrumentProject project (&projectOwner);
    projectOwner.project = &project;
    project.setInstrumentType (project.catalogue[0]); // Kick: 64 cells
    auto& art = *project.articulations[0];
    // 8 layers × 9 round robins = 72 cells, so filling columns 0 to 7 uses the whole budget of 64
    // and leaves column 8 empty.
    art.setLayerCount (8);
    art.setRoundRobinCount (9);

    const std::vector<float> wave (200, 0.25f);
    int placed = 0;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            loadWaveData (*art.cell (i, j), wave.data(), false, 200, placed++);
    ASSERT_EQ (project.countLoadedCells(), 64);

    const auto file = writeFile ("new.wav", makeHit (1000, 1, 0.5f, 9), 1);
    auto& empty = *art.cell (0, 8);
    EXPECT_EQ (loadFileIntoCell (empty, file).getErrorMessage(), "No More Free Cells For This Instrument Type");
    EXPECT_FALSE (empty.isLoaded());

    EXPECT_EQ (loadWaveData (empty, wave.data(), false, 200, 99).getErrorMessage(),
               "No More Free Cells For This Instrument Type");
    EXPECT_FALSE (empty.isLoaded());
    // The refused import also leaves the cell without a name.
    EXPECT_TRUE (empty.displayName().isEmpty());

    auto& occupied = *art.cell (3, 4);
    EXPECT_EQ (loadFileIntoCell (occupied, file).getErrorMessage(), juce::String());
    EXPECT_EQ (occupied.filePath(), file);
    EXPECT_EQ (occupied.numFrames(), 1000);
    EXPECT_EQ (loadWaveData (occupied, wave.data(), false, 100, 7).getErrorMessage(), juce::String());
    // Index 7 gives "ZKB wave 8", so the name counts from one.
    EXPECT_EQ (occupied.displayName(), "ZKB wave 8");
    // Replacing occupied cells never raises the count above the budget.
    EXPECT_EQ (project.countLoadedCells(), 64);

    // Below the budget an empty cell is filled.
    art.cell (0, 0)->clearCell();
    EXPECT_EQ (loadFileIntoCell (empty, file).getErrorMessage(), juce::String());
    EXPECT_TRUE (empty.isLoaded());
}

TEST_F (SampleIntakeTest, ImportedWaves)
{
    // One value per frame is a DC of 0.5 over 22050 frames; the figures are the reference's
    // (tests/reference/loudness_reference.py, case dcHalf).
    std::vector<float> wave (44100, 0.5f);
    // With the stereo flag, 44100 values become 22050 interleaved frames.
    loadWaveData (cell, wave.data(), true, 44100, 2);
    EXPECT_TRUE (cell.isLoaded());
    EXPECT_TRUE (cell.isStereo());
    EXPECT_EQ (cell.numChannels(), 2);
    EXPECT_EQ (cell.numSamples(), 44100);
    EXPECT_EQ (cell.numFrames(), 22050);
    EXPECT_EQ (cell.sampleRate(), 44100.0f);
    EXPECT_EQ (cell.displayName(), "ZKB wave 3");
    EXPECT_TRUE (cell.filePath().isEmpty());
    EXPECT_EQ (cell.pwr(), 0x1.4e416ep-2f);
    EXPECT_EQ (cell.peakAbs(), 0.5f);
    // Changing the source afterwards must not reach the cell.
    wave[0] = 0.0f; // a copy was taken
    EXPECT_EQ (cell.samples()[0], 0.5f);

    loadWaveData (cell, wave.data(), false, 7, 0);
    EXPECT_EQ (cell.numFrames(), 7);
    EXPECT_EQ (cell.displayName(), "ZKB wave 1");

    const int changesBefore = owner.changes;
    // A null pointer with the stereo flag and a count of 9 still empties the cell, drops every
    // figure and notifies the owner.
    loadWaveData (cell, nullptr, true, 9, 4);
    EXPECT_FALSE (cell.isLoaded());
    EXPECT_EQ (cell.samples(), nullptr);
    EXPECT_EQ (cell.numSamples(), 0); // nothing of the size asked for stays behind
    EXPECT_EQ (cell.numFrames(), 0);
    EXPECT_TRUE (cell.displayName().isEmpty());
    EXPECT_EQ (cell.pwr(), 0.0f);
    EXPECT_GT (owner.changes, changesBefore);
}

TEST_F (SampleIntakeTest, PreviewPlaysAndRestartsWithoutReadingAgain)
{
    InstrumentProject project (nullptr);
    auto& preview = *project.previewCell;

    // The temporary folder is not an audio file; previewing it reports no error, loads nothing and
    // plays nothing.
    EXPECT_EQ (previewFile (project, tmp.get().getFullPathName()).getErrorMessage(), juce::String());
    EXPECT_FALSE (preview.isLoaded());
    EXPECT_FALSE (preview.isPlaying);

    const auto path = writeFile ("hit.wav", makeHit (4000, 2, 0.5f, 5), 2);
    EXPECT_EQ (previewFile (project, path).getErrorMessage(), juce::String());
    EXPECT_TRUE (preview.isLoaded());
    EXPECT_TRUE (preview.isPlaying);
    EXPECT_EQ (preview.playPosition, 0);
    EXPECT_EQ (preview.playVolume, 1.0f);

    // Second click: the file is gone from disk, yet the preview restarts from the start.
    preview.playPosition = 1234;
    const float* held = preview.samples();
    ASSERT_TRUE (juce::File (path).deleteFile());
    EXPECT_EQ (previewFile (project, path).getErrorMessage(), juce::String());
    EXPECT_TRUE (preview.isPlaying);
    EXPECT_EQ (preview.playPosition, 0);
    EXPECT_EQ (preview.samples(), held);

    // A different path loads anew and replaces what the preview held.
    const auto other = writeFile ("other.wav", makeHit (1000, 1, 0.5f, 6), 1);
    EXPECT_EQ (previewFile (project, other).getErrorMessage(), juce::String());
    EXPECT_EQ (preview.filePath(), other);
    EXPECT_EQ (preview.numFrames(), 1000);

    const auto rate = writeFile ("rate.wav", makeHit (1000, 1, 0.5f, 6), 1, 96000.0);
    // A refused preview stops playback.
    EXPECT_EQ (previewFile (project, rate).getErrorMessage(), "only 44100hz sample rate files are supported");
    EXPECT_FALSE (preview.isPlaying);
}

TEST_F (SampleIntakeTest, TheBudgetIsAskedOnlyForEmptyCells)
{
    const auto file = writeFile ("a.wav", makeHit (500, 1, 0.5f, 1), 1);
    owner.exhausted = true;
    // The cell is empty, so the owner is asked once and the load is refused.
    EXPECT_EQ (loadFileIntoCell (cell, file).getErrorMessage(), "No More Free Cells For This Instrument Type");
    EXPECT_EQ (owner.budgetQuestions, 1);

    owner.exhausted = false;
    ASSERT_EQ (loadFileIntoCell (cell, file).getErrorMessage(), juce::String());
    owner.exhausted = true;
    const int asked = owner.budgetQuestions;
    // The cell is now loaded, so replacing its sample does not ask the budget even though it would
    // refuse.
    EXPECT_EQ (loadFileIntoCell (cell, file).getErrorMessage(), juce::String());
    EXPECT_EQ (owner.budgetQuestions, asked);

    // A default-constructed cell has no owner to ask, so nothing limits it.
    WaveCellData orphan; // no owner: no budget at all
    EXPECT_EQ (loadFileIntoCell (orphan, file).getErrorMessage(), juce::String());
}
