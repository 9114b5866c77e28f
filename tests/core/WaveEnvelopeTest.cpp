#include "model/WaveEnvelope.h"
#include <gtest/gtest.h>
#include <cmath>
#include <vector>

namespace
{
/** Every column's (low, high) levels as one list, for comparing whole envelopes. */
std::vector<std::pair<int, int>> columnsOf (const WaveEnvelope& envelope)
{
    std::vector<std::pair<int, int>> levels;
    for (int c = 0; c < envelope.getNumColumns(); ++c)
        levels.emplace_back (envelope.lowAt (c), envelope.highAt (c));
    return levels;
}

WaveEnvelope envelopeOf (const std::vector<float>& interleaved, int numChannels)
{
    return WaveEnvelope::of (interleaved.data(), (int) interleaved.size() / numChannels, numChannels);
}
} // namespace

// Expected levels are worked by hand: level = round (value x 127), held within -127 ... 127;
// column c of N frames in C = min (N, 1024) columns covers frames [c N / C, (c + 1) N / C).
TEST (WaveEnvelope, SpikeLandsInTheColumnOfItsFrameAndNowhereElse)
{
    // 10240 frames: ten frames a column; frame 5003 lies in column 500, frame 7 in column 0.
    std::vector<float> mono (10240, 0.0f);
    mono[5003] = 0.8f; // 101.6 -> 102
    mono[7] = -0.3f;   // -38.1 -> -38
    const auto envelope = envelopeOf (mono, 1);

    ASSERT_EQ (envelope.getNumColumns(), 1024);
    std::vector<std::pair<int, int>> expected (1024, { 0, 0 });
    expected[500] = { 0, 102 };
    expected[0] = { -38, 0 };
    EXPECT_EQ (columnsOf (envelope), expected);
    EXPECT_FALSE (envelope.isClipped());

    // 1500 frames do not divide evenly: column 512 holds frame 750 alone (512 x 1500 / 1024 =
    // 750, 513 x 1500 / 1024 = 751.46), the last column frames 1498 and 1499.
    std::vector<float> uneven (1500, 0.0f);
    uneven[750] = 0.5f; // 63.5 -> 64
    uneven[1499] = -1.0f;
    const auto e2 = envelopeOf (uneven, 1);
    std::vector<std::pair<int, int>> expected2 (1024, { 0, 0 });
    expected2[512] = { 64, 64 };
    expected2[1023] = { -127, 0 };
    EXPECT_EQ (columnsOf (e2), expected2);
}

TEST (WaveEnvelope, DcStepIsFlatOnEachSideAndSpansTheColumnItFallsIn)
{
    // 2048 frames, two a column; the step from 0 to 0.5 comes at frame 1001, inside column 500.
    std::vector<float> mono (2048, 0.0f);
    for (size_t f = 1001; f < mono.size(); ++f)
        mono[f] = 0.5f;
    const auto envelope = envelopeOf (mono, 1);

    ASSERT_EQ (envelope.getNumColumns(), 1024);
    for (int c = 0; c < 1024; ++c)
    {
        const std::pair<int, int> expected = c < 500    ? std::pair<int, int> (0, 0)
                                             : c == 500 ? std::pair<int, int> (0, 64)
                                                        : std::pair<int, int> (64, 64);
        EXPECT_EQ (std::make_pair (envelope.lowAt (c), envelope.highAt (c)), expected) << c;
    }

    int low = 1, high = 1;
    envelope.levelsOver (490, 510, low, high);
    EXPECT_EQ (low, 0);
    EXPECT_EQ (high, 64);
    envelope.levelsOver (1020, 2000, low, high); // held within the columns
    EXPECT_EQ (low, 64);
    EXPECT_EQ (high, 64);
}

TEST (WaveEnvelope, SilenceIsFlatAndNoSampleIsEmpty)
{
    const auto silence = envelopeOf (std::vector<float> (500, 0.0f), 1);
    EXPECT_FALSE (silence.isEmpty());
    EXPECT_EQ (silence.getNumColumns(), 500); // fewer frames than columns: one frame each
    EXPECT_EQ (columnsOf (silence), (std::vector<std::pair<int, int>> (500, { 0, 0 })));
    EXPECT_FALSE (silence.isClipped());

    const float one = 0.5f;
    EXPECT_TRUE (WaveEnvelope::of (&one, 0, 1).isEmpty());
    EXPECT_TRUE (WaveEnvelope::of (nullptr, 100, 2).isEmpty());
    EXPECT_EQ (WaveEnvelope::of (nullptr, 100, 2).bytesHeld(), 0u);
}

TEST (WaveEnvelope, StereoChannelsAreFoldedNotSummed)
{
    // Opposite polarity in the two channels: a mono sum would cancel to silence.
    std::vector<float> stereo;
    for (int f = 0; f < 4096; ++f)
    {
        const float x = (f / 4) % 2 == 0 ? 0.6f : 0.3f; // 76.2 -> 76, 38.1 -> 38; four frames a column
        stereo.push_back (x);
        stereo.push_back (-x);
    }
    const auto envelope = envelopeOf (stereo, 2);

    ASSERT_EQ (envelope.getNumColumns(), 1024);
    for (int c = 0; c < 1024; ++c)
    {
        const int level = c % 2 == 0 ? 76 : 38;
        EXPECT_EQ (envelope.lowAt (c), -level) << c;
        EXPECT_EQ (envelope.highAt (c), level) << c;
    }
}

TEST (WaveEnvelope, ValuesBeyondFullScaleAreHeldAndNaNIsPassedOver)
{
    const std::vector<float> mono { 1.5f, -2.0f, std::nanf (""), 0.25f, std::nanf (""), std::nanf ("") };
    const auto envelope = envelopeOf (mono, 1);
    EXPECT_EQ (
        columnsOf (envelope),
        (std::vector<std::pair<int, int>> { { 127, 127 }, { -127, -127 }, { 0, 0 }, { 32, 32 }, { 0, 0 }, { 0, 0 } }));

    // NaN inside a column that the vector path reads eight values at a time.
    std::vector<float> wide (16 * 1024, 0.1f);
    wide[3] = std::nanf ("");
    wide[9] = 0.7f; // 88.9 -> 89
    const auto e2 = envelopeOf (wide, 1);
    EXPECT_EQ (e2.lowAt (0), 13); // 12.7 -> 13
    EXPECT_EQ (e2.highAt (0), 89);
}

TEST (WaveEnvelope, ThreeConsecutiveFullScaleFramesOfOneChannelClip)
{
    constexpr float top16 = 32767.0f / 32768.0f; // the largest value of a 16-bit file
    struct Case
    {
        const char* what;
        int channels;
        std::vector<float> values;
        bool clipped;
    };
    const Case cases[] = {
        { "three at +1", 1, { 0.0f, 1.0f, 1.0f, 1.0f, 0.0f }, true },
        { "three at -1", 1, { -1.0f, -1.0f, -1.0f }, true },
        { "alternating full scale", 1, { 1.0f, -1.0f, 1.0f }, true },
        { "beyond full scale", 1, { 0.2f, 1.7f, 2.0f, 1.1f }, true },
        { "16-bit full scale", 1, { top16, top16, top16 }, true },
        { "two, a gap, two", 1, { 1.0f, 1.0f, 0.0f, 1.0f, 1.0f }, false },
        { "just below 16-bit full scale", 1, { 0.9999f, 0.9999f, 0.9999f, 0.9999f }, false },
        { "left two, right one after", 2, { 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f }, false },
        { "right three", 2, { 0.0f, 1.0f, 0.5f, -1.0f, 0.0f, 1.0f }, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (envelopeOf (c.values, c.channels).isClipped(), c.clipped) << c.what;

    // A run across a column boundary (four frames a column: frames 3, 4, 5).
    std::vector<float> run (4096, 0.0f);
    run[3] = run[4] = run[5] = -1.0f;
    EXPECT_TRUE (envelopeOf (run, 1).isClipped());
    run[4] = 0.5f;
    EXPECT_FALSE (envelopeOf (run, 1).isClipped());
}
