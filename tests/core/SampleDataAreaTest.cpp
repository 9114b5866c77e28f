/*
 * Tests of SampleDataArea, which turns float samples into signed 24-bit wave values, computes a
 * level envelope from them, and encodes them as compressed blocks into a DeviceInstrument's wave
 * slots. They also check decoding the blocks back and building the preload buffer from the leading
 * blocks. Later tests check two more things: encodeInto computes the head figures and a BlockPlan
 * without keeping any compressed data, and those figures must match a full encodeWave. writeArea
 * packs blocks from those plans while writing, so it must stop with a message when a cell's
 * samples no longer fit its plan. Each test builds its own instrument; only the EncodeScratch is
 * shared, and only across the cases of one test.
 */
#include <gtest/gtest.h>
#include "TestSupport.h"
#include "device/SampleDataArea.h"
#include "format/WaveBlockCodec.h"
#include "intake/SampleIntake.h"
#include "model/WaveCellData.h"
#include <cmath>

TEST (SampleDataArea, TwentyFourBitValues)
{
    // Each pair is an input and its expected 24-bit value: 0.5 × 8388608 = 4194304, and 1.0 and
    // above clamp to 8388607 because 8388608 does not fit. Values are truncated toward zero, so
    // 1.0e-7 × 8388608 ≈ 0.84 gives 0 and -2.4e-7 gives about -2.01, hence -2. NaN maps to 0 and
    // the infinities clamp to the ends.
    const std::pair<float, int32_t> cases[] = {
        { 0.0f, 0 },       { 0.5f, 4194304 },     { -0.5f, -4194304 },      { -1.0f, -8388608 },     { 1.0f, 8388607 },
        { 1.5f, 8388607 }, { -7.0f, -8388608 },   { 0.99999994f, 8388607 }, { -1.0e-9f, 0 },         { 1.0e-7f, 0 },
        { -2.4e-7f, -2 },  { std::nanf (""), 0 }, { INFINITY, 8388607 },    { -INFINITY, -8388608 },
    };
    // The input is streamed with each failure so the case that broke is visible.
    for (const auto& [x, expected] : cases)
        EXPECT_EQ (SampleDataArea::toWaveValue (x), expected) << x;
}

TEST (SampleDataArea, EnvelopeOfTheFirstChannel)
{
    // stereo, 3072 frames: the first channel holds 1000, -3000 and 5 per 1024 frames
    std::vector<int32_t> values (3072 * 2);
    for (int f = 0; f < 3072; ++f)
    {
        values[(size_t) f * 2] = f < 1024 ? 1000 : (f < 2048 ? -3000 : 5);
        values[(size_t) f * 2 + 1] = 8000000; // never counted
    }
    // The count passed is in interleaved values (3072 frames × 2 = 6144), not frames; only the
    // first channel's values reach the envelope, so the 8000000 never appears in it.
    EXPECT_EQ (SampleDataArea::levelEnvelope (values.data(), 6144, 2), (std::vector<int32_t> { 1000, 2000, 1002 }));

    // 2047 mono frames: one full window
    std::vector<int32_t> mono (2047, -7);
    EXPECT_EQ (SampleDataArea::levelEnvelope (mono.data(), 2047, 1), (std::vector<int32_t> { 7 }));

    DeviceInstrument inst;
    std::vector<float> samples (2047, 0.25f);
    // With an empty instrument the first free slot is 0.
    const int w = SampleDataArea::encodeWave (inst, samples.data(), 2047, 1, 2.0f);
    ASSERT_EQ (w, 0);
    EXPECT_EQ (inst.wave (0)->envelopeLength, 1);
    EXPECT_EQ (inst.wave (0)->envelopeMax, 0.0f); // entry 0 never counts

    std::vector<float> stereo (3072 * 2);
    for (size_t i = 0; i < values.size(); ++i)
        stereo[i] = (float) values[i] / 8388608.0f;
    // Slot 0 is taken, so the stereo wave lands in slot 1; its largest entry past entry 0 is 2000.
    ASSERT_EQ (SampleDataArea::encodeWave (inst, stereo.data(), 6144, 2, 1.0f), 1);
    EXPECT_EQ (inst.wave (1)->envelopeMax, 2000.0f);
}

TEST (SampleDataArea, EncodeWaveFillsTheFirstFreeSlot)
{
    DeviceInstrument inst;
    const auto hit = testsupport::makeHit (5000, 2, 0.8f, 3);
    // makeHit gives 5000 stereo frames as 10000 interleaved values, and the count passed is that
    // value count, which becomes sampleCount.
    ASSERT_EQ (SampleDataArea::encodeWave (inst, hit.data(), 10000, 2, 0.65f), 0);
    ASSERT_EQ (SampleDataArea::encodeWave (inst, nullptr, 0, 1, 0.65f), 1); // an empty sample is a valid wave
    // A null pointer with a nonzero count is refused with -1.
    EXPECT_EQ (SampleDataArea::encodeWave (inst, nullptr, 10, 1, 0.65f), -1);

    const auto& w = *inst.wave (0);
    EXPECT_TRUE (w.hasData);
    EXPECT_EQ (w.sampleCount, 10000);
    EXPECT_EQ (w.channelCount, 2);
    EXPECT_EQ (w.volume, 0.65f);
    // Blocks are 1024 bytes, that is 256 int32 words, so word 256 starts the second block.
    EXPECT_EQ (w.compressedBytes % 1024, 0);
    EXPECT_EQ ((size_t) w.compressedBytes, w.compressedData.size() * 4);
    // encodeWave keeps only the compressed form; decodeWave fills decodedSamples.
    EXPECT_TRUE (w.decodedSamples.empty());
    // Even the empty wave takes one whole block.
    EXPECT_EQ (inst.wave (1)->compressedBytes, 1024);

    // Decoding works on a copy so the slot's wave stays as encoded.
    auto copy = w;
    ASSERT_EQ (SampleDataArea::decodeWave (copy), SampleDataArea::Decoding::decoded);
    ASSERT_EQ (copy.decodedSamples.size(), hit.size());
    for (size_t i = 0; i < hit.size(); ++i)
        ASSERT_EQ (copy.decodedSamples[i], std::trunc (hit[i] * 8388608.0) / 8388608.0) << i;

    copy.sampleCount = 9999; // the blocks must hold exactly what the head says
    EXPECT_EQ (SampleDataArea::decodeWave (copy), SampleDataArea::Decoding::wrongValueCount);
    EXPECT_TRUE (copy.decodedSamples.empty());
    copy.sampleCount = 10000;
    copy.compressedData[256] = 26; // the second block's width
    EXPECT_EQ (SampleDataArea::decodeWave (copy), SampleDataArea::Decoding::damagedBlockHeader);
    // Each failed decode leaves decodedSamples empty rather than partly filled.
    EXPECT_TRUE (copy.decodedSamples.empty());
}

TEST (SampleDataArea, PreloadBlocks)
{
    struct Case
    {
        const char* name;
        std::vector<float> samples;
        int preloadCount;
        int preloadBlocks;
    };
    // The fixed seed keeps the count of 325 values per block repeatable.
    juce::Random random (11);
    std::vector<float> wide (30000);
    for (auto& x : wide)
        x = random.nextFloat() * 2.0f - 1.0f; // full-range steps: 325 values per block

    // preloadCount is 64 leading zeros plus the values from the preloaded blocks, bounded by the
    // 32768-float buffer; "short", for example, has 100 values in one block, so 64 + 100 = 164.
    const Case cases[] = {
        { "empty", {}, 64, 1 },
        { "short", std::vector<float> (100, 0.125f), 164, 1 },
        // 2032 per block: 16 blocks fit (64 + 32512), the 17th would not
        { "long silence", std::vector<float> (40000, 0.0f), 32576, 16 },
        // only the first 65536 bytes (64 blocks) are looked at
        { "wide steps", wide, 64 + 64 * 325, 64 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DeviceInstrument inst;
        const int index = SampleDataArea::encodeWave (inst, c.samples.data(), (int) c.samples.size(), 1, 1.0f);
        ASSERT_EQ (index, 0);
        auto& w = *inst.wave (0);
        SampleDataArea::buildPreload (w);
        EXPECT_EQ (w.preloadCount, c.preloadCount);
        EXPECT_EQ (w.preloadBlocks, c.preloadBlocks);
        ASSERT_EQ (w.preloadSamples.size(), 32768u);
        // Whatever the sample, the first 64 preload floats stay zero, the buffer is always 32768
        // floats, and everything past preloadCount is zero.
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ (w.preloadSamples[(size_t) i], 0.0f);
        for (int i = 64; i < w.preloadCount; ++i)
            ASSERT_EQ (w.preloadSamples[(size_t) i],
                       SampleDataArea::toWaveValue (c.samples[(size_t) i - 64]) / 8388608.0f)
                << i;
        for (int i = w.preloadCount; i < 32768; ++i)
            ASSERT_EQ (w.preloadSamples[(size_t) i], 0.0f);
    }
}

TEST (SampleDataArea, ManyValuesAtOnceAsOneByOne)
{
    // Edge values come first, then random values in [-1.25, 1.25) pad the list to 103.
    std::vector<float> samples = { 0.0f,     0.5f,     -1.0f,          1.0f,     1.5f,      -7.0f, 0.99999994f,
                                   -1.0e-9f, -2.4e-7f, std::nanf (""), INFINITY, -INFINITY, -0.0f, 3.0e38f };
    juce::Random random (4);
    while (samples.size() < 103)
        samples.push_back (random.nextFloat() * 2.5f - 1.25f);
    // Offsets 0 to 3 convert 103, 102, 101 and 100 values, so the bulk path starts from
    // differently aligned pointers.
    for (size_t start = 0; start < 4; ++start) // every alignment, and a tail of every length
    {
        std::vector<int32_t> values (samples.size() - start);
        SampleDataArea::toWaveValues (samples.data() + start, (int) values.size(), values.data());
        for (size_t i = 0; i < values.size(); ++i)
            ASSERT_EQ (values[i], SampleDataArea::toWaveValue (samples[start + i])) << start << ", " << i;
    }
}

// The figures for the head come from the encoding without the compressed data being kept;
// they must be those the kept data gives.
TEST (SampleDataArea, FiguresWithoutTheData)
{
    juce::Random random (11);
    std::vector<float> wide (40000);
    for (auto& x : wide)
        x = random.nextFloat() * 2.0f - 1.0f;
    const std::pair<const char*, std::vector<float>> cases[] = {
        { "empty", {} },
        { "hit", testsupport::makeHit (30000, 2, 0.7f, 8) },
        { "wide", wide },
    };
    SampleDataArea::EncodeScratch scratch; // reused from case to case
    for (const auto& [name, samples] : cases)
    {
        SCOPED_TRACE (name);
        DeviceInstrument inst;
        ASSERT_EQ (SampleDataArea::encodeWave (inst, samples.data(), (int) samples.size(), 2, 0.5f), 0);
        auto& kept = *inst.wave (0);
        // buildPreload fills the preload figures on the kept wave, which encodeInto must match
        // without building anything.
        SampleDataArea::buildPreload (kept);

        DeviceWave figures;
        SampleDataArea::BlockPlan plan;
        ASSERT_TRUE (
            SampleDataArea::encodeInto (figures, samples.data(), (int) samples.size(), 2, 0.5f, scratch, plan));
        EXPECT_TRUE (figures.compressedData.empty());

        // the plan packs into exactly the codec's blocks
        std::vector<int32_t> values (samples.size()), blocks;
        SampleDataArea::toWaveValues (samples.data(), (int) samples.size(), values.data());
        const int count = WaveBlockCodec::compressValues (values.data(), (int) values.size(), blocks);
        ASSERT_EQ (SampleDataArea::packBlocks (samples.data(), (int) samples.size(), plan, scratch), count);
        // Only as many words as blocks holds are compared, since the scratch is shared between
        // cases.
        EXPECT_TRUE (std::equal (blocks.begin(), blocks.end(), scratch.blocks.begin()));
        EXPECT_EQ (kept.compressedData, blocks);
        EXPECT_EQ (figures.compressedBytes, kept.compressedBytes);
        EXPECT_EQ (figures.preloadCount, kept.preloadCount);
        EXPECT_EQ (figures.preloadBlocks, kept.preloadBlocks);
        EXPECT_EQ (figures.envelope, kept.envelope);
        EXPECT_EQ (figures.envelopeMax, kept.envelopeMax);
        EXPECT_EQ (figures.sampleCount, kept.sampleCount);
        EXPECT_EQ (figures.channelCount, 2);
        EXPECT_TRUE (figures.hasData);
    }
    DeviceWave untouched;
    SampleDataArea::BlockPlan plan;
    // A null pointer with ten values fails and leaves the wave without data.
    EXPECT_FALSE (SampleDataArea::encodeInto (untouched, nullptr, 10, 1, 1.0f, scratch, plan));
    EXPECT_FALSE (untouched.hasData);
}

// The area is packed from the plans while it is written; samples that no longer fit them
// (another length, or steps wider than planned) stop the writing instead of producing a file
// that contradicts its head. (The export runs on the thread that changes samples, so between
// its two readings they stay as they are.)
TEST (SampleDataArea, WritingNoticesSamplesThatChanged)
{
    const auto hit = testsupport::makeHit (20000, 1, 0.8f, 2);
    WaveCellData first, second;
    // The second cell holds only the first 5000 values of the same hit; the last argument is the
    // wave index.
    loadWaveData (first, hit.data(), false, (int) hit.size(), 0);
    loadWaveData (second, hit.data(), false, 5000, 1);

    DeviceInstrument inst;
    SampleDataArea::EncodeScratch scratch;
    std::vector<WaveCellData*> cells { &first, &second };
    std::vector<SampleDataArea::BlockPlan> plans (2);
    // Plans are made while the samples are as loaded, and the slots get their head figures from
    // them.
    for (int k = 0; k < 2; ++k)
        ASSERT_TRUE (
            SampleDataArea::encodeInto (inst.waveSlot (k), *cells[(size_t) k], 1.0f, scratch, plans[(size_t) k]));

    juce::MemoryOutputStream area;
    ASSERT_EQ (SampleDataArea::writeArea (area, inst, cells, plans).getErrorMessage(), "");
    // The area is exactly 4 bytes per preload value of both waves plus both waves' compressed
    // bytes.
    EXPECT_EQ ((int64_t) area.getDataSize(), 4 * ((int64_t) inst.wave (0)->preloadCount + inst.wave (1)->preloadCount)
                                                 + inst.wave (0)->compressedBytes + inst.wave (1)->compressedBytes);

    juce::Random random (6);
    std::vector<float> noise (5000);
    for (auto& x : noise)
        x = random.nextFloat() * 2.0f - 1.0f;
    // "wider steps" keeps 5000 values but swaps in full-range noise that needs wider steps than
    // planned; "another length" drops one value.
    const std::pair<const char*, int> changes[] = { { "wider steps", 5000 }, { "another length", 4999 } };
    for (const auto& [name, count] : changes)
    {
        SCOPED_TRACE (name);
        // Only the second cell changes; the instrument and the plans stay as they were.
        loadWaveData (second, noise.data(), false, count, 1);
        juce::MemoryOutputStream again;
        EXPECT_EQ (SampleDataArea::writeArea (again, inst, cells, plans).getErrorMessage(),
                   "The samples changed while the instrument was being written.");
    }
}
