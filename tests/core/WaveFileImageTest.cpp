/*
 * Checks that encodeWaveFile writes, byte for byte, the same WAV image that JUCE's WavAudioFormat
 * writer produces from interleaved mono or stereo samples, both as 24-bit integers and as 32-bit
 * floats. throughJuce splits the interleaved samples into planar buffers, feeds them to the JUCE
 * writer and returns the finished bytes, which the first test compares by size and then by memcmp.
 * The second test checks that NaN is written as silence and that channel counts other than 1 or 2
 * give false and an empty image.
 */
#include <gtest/gtest.h>
#include "project/WaveFileImage.h"
#include <cmath>
#include <cstring>
#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
/** The same file through JUCE's WAV writer: 24-bit with each sample rounded on its own, or
    32-bit float from the floats as they are. */
juce::MemoryBlock throughJuce (const std::vector<float>& samples, int channels, bool asFloat)
{
    juce::MemoryBlock bytes;
    juce::WavAudioFormat wav;
    // The writer writes into bytes through the MemoryOutputStream, at 44.1 kHz, with 32 bits for
    // float and 24 for integers, no metadata and quality index 0.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::MemoryOutputStream (bytes, false),
                                                                          44100.0, (unsigned int) channels,
                                                                          asFloat ? 32 : 24, {}, 0));
    const int frames = (int) samples.size() / channels;
    // Each buffer holds one extra element, so data() points at real storage even when there are no
    // frames. There are two of each because only one or two channels are tested.
    std::vector<int> planar[2] = { std::vector<int> ((size_t) frames + 1), std::vector<int> ((size_t) frames + 1) };
    std::vector<float> planarFloat[2] = { std::vector<float> ((size_t) frames + 1),
                                          std::vector<float> ((size_t) frames + 1) };
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
        {
            const float x = samples[(size_t) (f * channels + c)];
            planarFloat[c][(size_t) f] = x;
            // Scales by 2^23, rounds, clamps to the signed 24-bit range, then shifts left by 8
            // because JUCE's integer write() takes left-justified 32-bit samples. For example,
            // 0.25 gives 2097152, and 1.5 clamps to 8388607.
            planar[c][(size_t) f] = juce::jlimit (-8388608, 8388607, juce::roundToInt ((double) x * 8388608.0)) * 256;
        }
    if (frames > 0)
    {
        if (asFloat)
        {
            const float* chans[] = { planarFloat[0].data(), planarFloat[1].data() };
            writer->writeFromFloatArrays (chans, channels, frames);
        }
        else
        {
            // JUCE's write() reads channel pointers up to the first null. For mono the second
            // entry is already null, and the third ends the list for stereo.
            const int* chans[] = { planar[0].data(), channels == 2 ? planar[1].data() : nullptr, nullptr };
            writer->write (chans, frames);
        }
    }
    // Destroying the writer finishes the file, so bytes is complete only after this line.
    writer.reset();
    return bytes;
}
} // namespace

TEST (WaveFileImage, SameBytesAsTheLibraryWriter)
{
    // Grid values, values between steps (halves round to even), full scale and beyond, NaN.
    std::vector<float> values = { 0.0f,
                                  -0.0f,
                                  1.0f,
                                  -1.0f,
                                  1.5f,
                                  -7.0f,
                                  0.5f / 8388608.0f,
                                  1.5f / 8388608.0f,
                                  -2.5f / 8388608.0f,
                                  8388607.5f / 8388608.0f,
                                  std::nanf (""),
                                  0.3f,
                                  -0.7f };
    juce::Random random (5);
    // Seeded random values in [-1.1, 1.1) pad the list to 2001, which covers 1000 stereo frames
    // (2000 samples). The fixed seed makes every run compare the same data.
    while (values.size() < 2001)
        values.push_back (random.nextFloat() * 2.2f - 1.1f);

    // The image starts non-empty so that each encode is seen to replace its contents rather than
    // append to them.
    std::vector<char> image { 'x' }; // replaced, whatever it held
    for (const bool asFloat : { false, true })
        for (const int channels : { 1, 2 })
            for (const int frames : { 0, 1, 3, 4, 7, 1000 })
            {
                SCOPED_TRACE (juce::String (asFloat ? "float, " : "24-bit, ") + juce::String (channels) + " channels, "
                              + juce::String (frames) + " frames");
                // Takes the first frames × channels values, so the hand-picked edge cases come
                // first in every size.
                const std::vector<float> samples (values.begin(), values.begin() + frames * channels);
                ASSERT_TRUE (encodeWaveFile (samples.data(), channels, frames, asFloat, image));
                const auto expected = throughJuce (samples, channels, asFloat);
                ASSERT_EQ (image.size(), expected.getSize());
                EXPECT_EQ (std::memcmp (image.data(), expected.getData(), image.size()), 0);
            }
}

TEST (WaveFileImage, SilenceForNotANumberAndNoImageForOtherChannelCounts)
{
    // NaN becomes silence in a 24-bit file (the bytes after the 104-byte header).
    const float nan[] = { std::nanf (""), 0.25f };
    std::vector<char> image;
    ASSERT_TRUE (encodeWaveFile (nan, 1, 2, false, image));
    // 104 header bytes, then 2 mono frames of 3 bytes each.
    ASSERT_EQ (image.size(), (size_t) 104 + 6);
    // The 24-bit samples are little-endian, so 0x200000 is stored as 00 00 20.
    const char expected[] = { 0, 0, 0, 0, 0, 0x20 }; // 0 and 0.25 * 2^23 = 0x200000
    EXPECT_EQ (std::memcmp (image.data() + 104, expected, 6), 0);

    for (const int channels : { 0, 3 })
    {
        EXPECT_FALSE (encodeWaveFile (nan, channels, 1, false, image)) << channels;
        // A failed encode clears the image even though it still held the previous successful
        // encoding.
        EXPECT_TRUE (image.empty()) << channels;
    }
}
