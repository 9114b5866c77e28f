/*
 * Checks WaveBlockCodec, which packs 24-bit integer values into blocks of 256 words whose header
 * gives a width, a start value and a value count, as readHeader exposes them. The encode helper
 * runs each encoding three ways: in one call, by planning and then packing, and by packing the
 * plan in two runs. All three must give identical words. The tests compare against golden bytes
 * and a digest, check that an exactly full block adds an empty one, and round-trip every
 * difference width through both decoders. They also check that out-of-range values are clamped and
 * malformed headers rejected.
 */
#include <gtest/gtest.h>
#include "format/WaveBlockCodec.h"
#include <juce_cryptography/juce_cryptography.h>

namespace
{
/** The blocks of the values; every case also checks that planning the blocks first and
    packing them from the plan gives the same bytes. */
std::vector<int32_t> encode (const std::vector<int32_t>& values)
{
    std::vector<int32_t> out;
    // Returns the block count and fills out with blocks × 256 words.
    const int blocks = WaveBlockCodec::compressValues (values.data(), (int) values.size(), out);

    std::vector<uint32_t> plan;
    // Planning must choose the same number of blocks as the one-call encoder.
    EXPECT_EQ (WaveBlockCodec::planBlocks (values.data(), (int) values.size(), plan), blocks);
    std::vector<int32_t> packed ((size_t) blocks * 256);
    EXPECT_TRUE (WaveBlockCodec::packPlanned (values.data(), (int) values.size(), plan.data(), blocks, packed.data()));
    EXPECT_EQ (packed, out);

    // packed in two runs of whole blocks, the second from the last value of the first
    if (blocks > 1)
    {
        // Split after the first blocks / 2 blocks. Each plan entry, shifted right by 8, is taken
        // as that block's value count, and the sum is where the second run starts.
        const int split = blocks / 2;
        int before = 0;
        for (int b = 0; b < split; ++b)
            before += (int) (plan[(size_t) b] >> 8);
        std::vector<int32_t> twoRuns ((size_t) blocks * 256);
        EXPECT_TRUE (WaveBlockCodec::packPlanned (values.data(), before, plan.data(), split, twoRuns.data()));
        // The second run is given the last value of the first as its previous value, because a
        // block's start is the value just before it. It gets 0 when the first run is empty.
        EXPECT_TRUE (WaveBlockCodec::packPlanned (values.data() + before, (int) values.size() - before,
                                                  plan.data() + split, blocks - split, twoRuns.data() + split * 256,
                                                  before > 0 ? values[(size_t) before - 1] : 0));
        EXPECT_EQ (twoRuns, out);
    }
    // A plan that counts one more value than is supplied must be refused rather than packed.
    if (! values.empty()) // one value fewer than planned does not fit
    {
        EXPECT_FALSE (
            WaveBlockCodec::packPlanned (values.data(), (int) values.size() - 1, plan.data(), blocks, packed.data()));
    }
    return out;
}

std::string hexOf (const std::vector<int32_t>& words, size_t numBytes)
{
    // Group size 0 prints the bytes in memory order with no spaces, so a little-endian word 8
    // reads 08000000.
    return juce::String::toHexString (words.data(), (int) numBytes, 0).toStdString();
}

/** The same pseudo-random sequence as the independent reference encoder that produced the
    expected digest below: 3000 values within +-50, 3000 within +-100000, 2000 full range. */
std::vector<int32_t> referenceSequence()
{
    std::vector<int32_t> v;
    uint64_t x = 12345;
    for (int n = 0; n < 8000; ++n)
    {
        // Three amplitude bands: ±50 for the first 3000 values, ±100000 up to 6000, then the full
        // 24-bit range.
        const int64_t a = n < 3000 ? 50 : (n < 6000 ? 100000 : 8388607);
        x = (x * 1103515245u + 12345u) % (1ull << 31);
        // (x >> 8) % (2a + 1) - a lands in [-a, a].
        v.push_back ((int32_t) ((int64_t) ((x >> 8) % (uint64_t) (2 * a + 1)) - a));
    }
    return v;
}
} // namespace

// Expected bytes were derived by hand and checked with a separate reference encoder.
TEST (WaveBlockCodec, GoldenBlocks)
{
    struct Case
    {
        const char* name;
        std::vector<int32_t> values;
        size_t blocks;
        size_t bytesShown;
        const char* hex;
    };
    const Case cases[] = {
        { "no values", {}, 1, 8, "0400000000000000" },
        // width 8 (7 bits + sign), start 0, count 1, bits 0110 0100
        { "one value 100", { 100 }, 1, 12, "080000000100000000000064" },
        // a difference of -1 at width 4 is 1111
        { "minus one", { 0, -1 }, 1, 12, "04000000020000000000000f" },
        // the third difference (-16777215) needs 24 bits plus sign
        { "extremes", { 0, 8388607, -8388608 }, 1, 20, "19000000030000001f00000000e0ffff00002000" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto out = encode (c.values);
        ASSERT_EQ (out.size(), c.blocks * 256);
        EXPECT_EQ (hexOf (out, c.bytesShown), c.hex);
        // Past the shown bytes every word of the block must be zero, so no stray bits follow the
        // packed data.
        for (size_t i = c.bytesShown / 4; i < 256; ++i)
            ASSERT_EQ (out[i], 0) << "word " << i;
    }
}

TEST (WaveBlockCodec, ExactFitAddsAnEmptyBlockStartingAtTheLastValue)
{
    // 2032 silent values fill a width-4 block exactly
    auto out = encode (std::vector<int32_t> (2032, 0));
    ASSERT_EQ (out.size(), 512u);
    EXPECT_EQ (hexOf (out, 8), "04000000f0070000");
    EXPECT_EQ (juce::String::toHexString (out.data() + 256, 8, 0).toStdString(), "0400000000000000");

    // 1016 values alternating 0, 100 fill a width-8 block exactly; the empty block starts at 100
    std::vector<int32_t> alternating (1016);
    // Steps of ±100 need 8 bits with sign, and 254 × 32 / 8 = 1016 values fill the block.
    for (size_t i = 0; i < alternating.size(); ++i)
        alternating[i] = (i % 2) ? 100 : 0;
    out = encode (alternating);
    ASSERT_EQ (out.size(), 512u);
    EXPECT_EQ (hexOf (out, 8), "08000000f8030000");
    EXPECT_EQ (juce::String::toHexString (out.data() + 256, 8, 0).toStdString(), "0464000000000000");

    // one value fewer: no extra block
    alternating.pop_back();
    // 1015 values leave room in the first block, so no empty block is added.
    EXPECT_EQ (encode (alternating).size(), 256u);
}

TEST (WaveBlockCodec, MatchesTheReferenceEncoderAndRoundTrips)
{
    const auto values = referenceSequence();
    const auto out = encode (values);
    // 8000 values encode to 16 blocks, and the digest covers all 16 × 256 words.
    ASSERT_EQ (out.size(), 16u * 256u);
    EXPECT_EQ (juce::MD5 (out.data(), out.size() * 4).toHexString(), "cd8099150e69d8934dcd0fb4d7fc32ad");

    // Width 8 holds 1016 values and width 19 holds 254 × 32 / 19 = 427. The third block has 968
    // because the ±50 band ends at 3000 = 1016 + 1016 + 968.
    const int expected[][2] = { { 8, 1016 }, { 8, 1016 }, { 8, 968 }, { 19, 427 }, { 19, 427 }, { 19, 427 } };
    for (int b = 0; b < 6; ++b)
    {
        const auto h = WaveBlockCodec::readHeader (out.data() + b * 256);
        EXPECT_EQ (h.width, expected[b][0]);
        EXPECT_EQ (h.count, expected[b][1]);
    }

    // The total is the sum of the counts in the 16 headers.
    ASSERT_EQ (WaveBlockCodec::countValues (out.data(), 16), 8000);
    std::vector<float> decoded (8000);
    ASSERT_TRUE (WaveBlockCodec::decodeBlocks (out.data(), 16, decoded.data()));
    for (size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ (decoded[i], (float) values[i] * (1.0f / 8388608.0f)) << i;

    std::vector<int32_t> ints (2032);
    const auto h = WaveBlockCodec::readHeader (out.data() + 5 * 256);
    ASSERT_EQ (WaveBlockCodec::decodeBlockValues (out.data() + 5 * 256, ints.data()), h.count);
    // Block 5 begins at index 1016 + 1016 + 968 + 427 + 427 = 3854, so its start is value 3853 and
    // its first packed value is 3854.
    EXPECT_EQ (h.start, values[1016 + 1016 + 968 + 427 + 427 - 1]);
    EXPECT_EQ (ints[0], values[1016 + 1016 + 968 + 427 + 427]);
}

TEST (WaveBlockCodec, ClampsValuesBeyondTwentyFourBits)
{
    // ±9000000 lies past the 24-bit range and comes back clamped to its ends.
    const auto out = encode ({ 9000000, -9000000, 5 });
    std::vector<int32_t> ints (3);
    ASSERT_EQ (WaveBlockCodec::decodeBlockValues (out.data(), ints.data()), 3);
    EXPECT_EQ (ints, (std::vector<int32_t> { 8388607, -8388608, 5 }));
}

TEST (WaveBlockCodec, RejectsBadHeaders)
{
    struct Case
    {
        uint32_t header;
        int32_t count;
        bool valid;
    };
    // Valid widths run from 4 to 25. The count must fit 254 payload words at that width: 2032 at
    // width 4, 325 at width 25. Negative and huge counts fail, while a count of 0 is accepted.
    const Case cases[] = {
        { 4, 2032, true },  { 25, 325, true }, { 8, 0, true },           { 3, 1, false },
        { 26, 1, false },   { 0, 0, false },   { 255, 0, false },        { 4, 2033, false },
        { 25, 326, false }, { 8, -1, false },  { 8, 0x7fffffff, false },
    };
    for (const auto& c : cases)
    {
        std::vector<int32_t> block (256, 0);
        block[0] = (int32_t) c.header;
        block[1] = c.count;
        // dest holds between 1 and 2032 floats, so decodeBlock has room even for the counts it
        // must reject.
        std::vector<float> dest ((size_t) juce::jmax (1, juce::jmin (c.count, 2032)));
        EXPECT_EQ (WaveBlockCodec::readHeader (block.data()).isValid(), c.valid) << c.header << " " << c.count;
        // A rejected header makes decodeBlock return a negative number.
        EXPECT_EQ (WaveBlockCodec::decodeBlock (block.data(), dest.data()) >= 0, c.valid);
    }
}

TEST (WaveBlockCodec, RoundTripsEveryWidthWithBothDecoders)
{
    const auto roundTrip = [] (int bits) {
        // steps of up to 2^bits - 1 between neighbours, staying inside the 24-bit range
        juce::Random random (7 + bits);
        std::vector<int32_t> values (5000);
        int32_t v = 0;
        for (auto& x : values)
        {
            // A step's size is below 2^bits and its sign is random, and the result is clamped to
            // the codec's range, so bits 0 gives a constant run.
            const int32_t step = bits == 0 ? 0 : (int32_t) (random.nextInt64() % (1ll << bits));
            v = (int32_t) juce::jlimit<int64_t> (WaveBlockCodec::minValue, WaveBlockCodec::maxValue,
                                                 (int64_t) v + (random.nextBool() ? step : -step));
            x = v;
        }
        const auto out = encode (values);
        const int blocks = (int) out.size() / 256;
        int maxWidth = 0;
        for (int b = 0; b < blocks; ++b)
            maxWidth = juce::jmax (maxWidth, WaveBlockCodec::readHeader (out.data() + b * 256).width);
        // A step up to 2^bits - 1 needs bits + 1 bits with sign, and no block is narrower than 4,
        // so bits 0 still yields width 4.
        EXPECT_LE (maxWidth, juce::jmax (4, bits + 1));

        ASSERT_EQ (WaveBlockCodec::countValues (out.data(), blocks), 5000);
        std::vector<int32_t> back, ints (2032);
        for (int b = 0; b < blocks; ++b)
        {
            // Returns how many values the block held. ints has room for 2032, the most any valid
            // block holds.
            const int n = WaveBlockCodec::decodeBlockValues (out.data() + b * 256, ints.data());
            back.insert (back.end(), ints.begin(), ints.begin() + n);
        }
        ASSERT_EQ (back, values);

        std::vector<float> samples (5000);
        ASSERT_TRUE (WaveBlockCodec::decodeBlocks (out.data(), blocks, samples.data()));
        for (size_t i = 0; i < values.size(); ++i)
            ASSERT_EQ (samples[i], (float) values[i] * WaveBlockCodec::valueScale) << i;
    };

    for (const bool vector : { true, false })
    {
        // The decoder choice is set on WaveBlockCodec rather than per call, so the test restores
        // the vector decoder after the loop.
        WaveBlockCodec::useVectorDecoder (vector);
        for (int bits = 0; bits <= 24; ++bits)
        {
            SCOPED_TRACE ((vector ? "vector decoder, " : "portable decoder, ") + std::to_string (bits) + " bits");
            roundTrip (bits);
        }
    }
    WaveBlockCodec::useVectorDecoder (true);
}
