/*
 * Checks that Wav24File::makeImage produces exactly the bytes of JUCE's 24-bit WAV writer, for
 * mono and stereo float data from zero to 1000 frames. throughJuce builds the reference by
 * converting each sample to an integer itself and handing the integers to the writer.
 */
#include <gtest/gtest.h>
#include "project/Wav24File.h"
#include <cmath>
#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
/** The same file through JUCE's WAV writer, each sample rounded to 24 bits on its own. */
juce::MemoryBlock throughJuce (const std::vector<float>& samples, int channels)
{
    juce::MemoryBlock bytes;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::MemoryOutputStream (bytes, false), 44100.0, (unsigned int) channels, 24, {}, 0));
    const int frames = (int) samples.size() / channels;
    std::vector<int> planar[2] = { std::vector<int> ((size_t) frames + 1), std::vector<int> ((size_t) frames + 1) };
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
        {
            // Scale by 2^23, round, clamp to the signed 24-bit range, then shift into the top byte
            // positions of a 32-bit int for the integer writer. For example, 1.0 gives 8388608,
            // which clamps to 8388607.
            const double v = (double) samples[(size_t) (f * channels + c)] * 8388608.0;
            planar[c][(size_t) f] = juce::jlimit (-8388608, 8388607, juce::roundToInt (v)) * 256;
        }
    // The channel list ends with null, and the second slot is null for mono, so the writer sees
    // one channel.
    const int* chans[] = { planar[0].data(), channels == 2 ? planar[1].data() : nullptr, nullptr };
    if (frames > 0)
        writer->write (chans, frames);
    // Destroying the writer finishes the WAV, including its header sizes, before the bytes are
    // returned.
    writer.reset();
    return bytes;
}
} // namespace

TEST (Wav24File, SameBytesAsTheLibraryWriter)
{
    // Grid values, values between steps (halves round to even), full scale and beyond, NaN.
    std::vector<float> values = { 0.0f, -0.0f, 1.0f, -1.0f, 1.5f, -7.0f, 0.5f / 8388608.0f, 1.5f / 8388608.0f,
                                  -2.5f / 8388608.0f, 8388607.5f / 8388608.0f, std::nanf (""), 0.3f, -0.7f };
    // A fixed seed gives the same values on each run. The random ones span ±1.1, past full scale
    // on both sides.
    juce::Random random (5);
    while (values.size() < 2001)
        values.push_back (random.nextFloat() * 2.2f - 1.1f);

    for (const int channels : { 1, 2 })
        for (const int frames : { 0, 1, 3, 4, 7, 1000 })
        {
            SCOPED_TRACE (juce::String (channels) + " channels, " + juce::String (frames) + " frames");
            // Each case takes the first frames × channels values, so the hand-picked edge values
            // always come first.
            const std::vector<float> samples (values.begin(), values.begin() + frames * channels);
            std::vector<char> image;
            Wav24File::makeImage (samples.data(), frames, channels, image);
            const auto expected = throughJuce (samples, channels);
            ASSERT_EQ (image.size(), expected.getSize());
            EXPECT_EQ (std::memcmp (image.data(), expected.getData(), image.size()), 0);
        }
}
