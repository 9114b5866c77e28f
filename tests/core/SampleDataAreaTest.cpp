#include <gtest/gtest.h>
#include "TestSupport.h"
#include "device/SampleDataArea.h"
#include "format/WaveBlockCodec.h"
#include <cmath>

TEST (SampleDataArea, TwentyFourBitValues)
{
    const std::pair<float, int32_t> cases[] = {
        { 0.0f, 0 },          { 0.5f, 4194304 },       { -0.5f, -4194304 },
        { -1.0f, -8388608 },  { 1.0f, 8388607 },       { 1.5f, 8388607 },
        { -7.0f, -8388608 },  { 0.99999994f, 8388607 }, { -1.0e-9f, 0 },
        { 1.0e-7f, 0 },       { -2.4e-7f, -2 },        { std::nanf (""), 0 },
        { INFINITY, 8388607 }, { -INFINITY, -8388608 },
    };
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
    EXPECT_EQ (SampleDataArea::levelEnvelope (values.data(), 6144, 2), (std::vector<int32_t> { 1000, 2000, 1002 }));

    // 2047 mono frames: one full window
    std::vector<int32_t> mono (2047, -7);
    EXPECT_EQ (SampleDataArea::levelEnvelope (mono.data(), 2047, 1), (std::vector<int32_t> { 7 }));

    DeviceInstrument inst;
    std::vector<float> samples (2047, 0.25f);
    const int w = SampleDataArea::encodeWave (inst, samples.data(), 2047, 1, 2.0f);
    ASSERT_EQ (w, 0);
    EXPECT_EQ (inst.wave (0)->envelopeLength, 1);
    EXPECT_EQ (inst.wave (0)->envelopeMax, 0.0f); // entry 0 never counts

    std::vector<float> stereo (3072 * 2);
    for (size_t i = 0; i < values.size(); ++i)
        stereo[i] = (float) values[i] / 8388608.0f;
    ASSERT_EQ (SampleDataArea::encodeWave (inst, stereo.data(), 6144, 2, 1.0f), 1);
    EXPECT_EQ (inst.wave (1)->envelopeMax, 2000.0f);
}

TEST (SampleDataArea, EncodeWaveFillsTheFirstFreeSlot)
{
    DeviceInstrument inst;
    const auto hit = testsupport::makeHit (5000, 2, 0.8f, 3);
    ASSERT_EQ (SampleDataArea::encodeWave (inst, hit.data(), 10000, 2, 0.65f), 0);
    ASSERT_EQ (SampleDataArea::encodeWave (inst, nullptr, 0, 1, 0.65f), 1); // an empty sample is a valid wave
    EXPECT_EQ (SampleDataArea::encodeWave (inst, nullptr, 10, 1, 0.65f), -1);

    const auto& w = *inst.wave (0);
    EXPECT_TRUE (w.hasData);
    EXPECT_EQ (w.sampleCount, 10000);
    EXPECT_EQ (w.channelCount, 2);
    EXPECT_EQ (w.volume, 0.65f);
    EXPECT_EQ (w.compressedBytes % 1024, 0);
    EXPECT_EQ ((size_t) w.compressedBytes, w.compressedData.size() * 4);
    EXPECT_TRUE (w.decodedSamples.empty());
    EXPECT_EQ (inst.wave (1)->compressedBytes, 1024);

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
    juce::Random random (11);
    std::vector<float> wide (30000);
    for (auto& x : wide)
        x = random.nextFloat() * 2.0f - 1.0f; // full-range steps: 325 values per block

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
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ (w.preloadSamples[(size_t) i], 0.0f);
        for (int i = 64; i < w.preloadCount; ++i)
            ASSERT_EQ (w.preloadSamples[(size_t) i], SampleDataArea::toWaveValue (c.samples[(size_t) i - 64]) / 8388608.0f) << i;
        for (int i = w.preloadCount; i < 32768; ++i)
            ASSERT_EQ (w.preloadSamples[(size_t) i], 0.0f);
    }
}
