/*
 * Checks the resampler by converting one-second stereo sine tones from several rates to 44100 Hz
 * and measuring the interleaved output away from its edges. Frequency is measured from zero
 * crossings, level from RMS in dB, and delay from one sample compared with the ideal sine. A
 * second test sends a tone above the new Nyquist frequency, which must vanish, and checks that a
 * cancel flag set before the call stops the work. It also checks the output frame count and that
 * an unsupported channel count is refused.
 */
#include "TestSupport.h"
#include "convert/SampleResampler.h"
#include <cmath>
#include <gtest/gtest.h>

namespace
{
// Sample i is amplitude * sin (2 pi frequency i / rate + phase), with the phase in radians.
std::vector<float> sine (int frames, double rate, double frequency, double amplitude, double phase = 0.0)
{
    std::vector<float> out ((size_t) frames);
    for (int i = 0; i < frames; ++i)
        out[(size_t) i] =
            (float) (amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / rate + phase));
    return out;
}

/** Frequency from the first and last upward zero crossing (linearly interpolated) in frames
    from..to of one channel of interleaved data. */
double measuredFrequency (const float* data, int channels, int channel, int from, int to, double rate)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (int i = from; i + 1 < to; ++i)
    {
        // Frame i of a channel sits at i * channels + channel, because the data is interleaved.
        const double a = data[i * channels + channel], b = data[(i + 1) * channels + channel];
        if (a < 0.0 && b >= 0.0)
        {
            // Linear interpolation between the two samples: a = -0.2 and b = 0.6 put the crossing
            // at i + 0.2 / 0.8 = i + 0.25.
            const double at = i + a / (a - b);
            if (first < 0.0)
                first = at;
            last = at;
            ++crossings;
        }
    }
    // n crossings span n - 1 periods. For example, 5 crossings from frame 10 to frame 186.4 at
    // 44100 Hz give 4 * 44100 / 176.4 = 1000 Hz. Fewer than two crossings give 0.
    return crossings > 1 ? (crossings - 1) * rate / (last - first) : 0.0;
}

double rmsOf (const float* data, int channels, int channel, int from, int to)
{
    double sum = 0.0;
    for (int i = from; i < to; ++i)
        sum += (double) data[i * channels + channel] * data[i * channels + channel];
    return std::sqrt (sum / (to - from));
}
} // namespace

TEST (SampleResamplerTest, ASineKeepsItsFrequencyAndLevelAtEveryRate)
{
    struct Case
    {
        double fromRate, frequency, amplitude;
    };
    const Case cases[] = {
        { 48000.0, 1000.0, 0.5 }, { 96000.0, 3150.0, 0.8 }, { 88200.0, 440.0, 0.25 },
        { 32000.0, 997.0, 0.5 },  { 22050.0, 8000.0, 0.5 }, { 48000.0, 19000.0, 0.5 },
    };
    for (const auto& c : cases)
    {
        // As many frames as the rate is one second, so the output at 44100 Hz must hold exactly
        // 44100 frames.
        const int frames = (int) c.fromRate; // one second
        const auto left = sine (frames, c.fromRate, c.frequency, c.amplitude);
        // The right channel has half the frequency and half the amplitude, and a phase of 1
        // radian, so a swap or mix of the channels would show.
        const auto right = sine (frames, c.fromRate, c.frequency * 0.5, c.amplitude * 0.5, 1.0);
        const float* channels[] = { left.data(), right.data() };

        juce::HeapBlock<float> out;
        ASSERT_EQ (SampleResampler::resample (channels, 2, frames, c.fromRate, 44100.0, out).getErrorMessage(), "");
        const int outFrames = SampleResampler::outputFrames (frames, c.fromRate, 44100.0);
        ASSERT_EQ (outFrames, 44100) << c.fromRate;

        // Away from the edges, where the filter starts and ends on silence.
        const int from = 4410, to = 44100 - 4410;
        // The tolerance is relative: 10 ppm of 1000 Hz is 0.01 Hz.
        EXPECT_NEAR (measuredFrequency (out.get(), 2, 0, from, to, 44100.0), c.frequency, c.frequency * 1.0e-5)
            << c.fromRate;
        EXPECT_NEAR (measuredFrequency (out.get(), 2, 1, from, to, 44100.0), c.frequency * 0.5, c.frequency * 1.0e-5)
            << c.fromRate;

        // (10 ppm: the zero crossings of a tone near Nyquist are only roughly interpolated.)
        // The level within 0.01 dB, and no delay: the sine starts where it started.
        const double expectedRms = c.amplitude / std::sqrt (2.0);
        // A ratio to the ideal RMS expressed in dB. A tolerance of 0.01 dB allows about 0.115 % of
        // amplitude.
        EXPECT_NEAR (20.0 * std::log10 (rmsOf (out.get(), 2, 0, from, to) / expectedRms), 0.0, 0.01) << c.fromRate;
        EXPECT_NEAR (20.0 * std::log10 (rmsOf (out.get(), 2, 1, from, to) / (expectedRms * 0.5)), 0.0, 0.01)
            << c.fromRate;
        const int probe = 22050;
        // Frame 22050 of the left channel is compared with the ideal sine at the output rate. Any
        // delay shifts the phase, and at 19 kHz even a fraction of a frame exceeds 0.1 % of the
        // amplitude.
        EXPECT_NEAR (out[probe * 2],
                     c.amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * c.frequency * probe / 44100.0),
                     c.amplitude * 1.0e-3)
            << c.fromRate;
    }
}

TEST (SampleResamplerTest, RemovesWhatTheModuleRateCannotHoldAndStopsWhenCancelled)
{
    // 30 kHz lies above the new Nyquist frequency (22.05 kHz): nothing of it may come through.
    const auto tone = sine (96000, 96000.0, 30000.0, 0.9);
    const float* mono[] = { tone.data() };
    juce::HeapBlock<float> out;
    ASSERT_EQ (SampleResampler::resample (mono, 1, 96000, 96000.0, 44100.0, out).getErrorMessage(), "");
    // Measured over the same middle range as the first test, 4410 up to 39690.
    EXPECT_LT (rmsOf (out.get(), 1, 0, 4410, 44100 - 4410), 1.0e-6);

    // The flag is already set before the call, so the resampler must give up through its cancel
    // check and not finish.
    std::atomic<bool> cancel { true };
    EXPECT_EQ (SampleResampler::resample (mono, 1, 96000, 96000.0, 44100.0, out, &cancel).getErrorMessage(),
               "cancelled");

    EXPECT_EQ (SampleResampler::outputFrames (0, 48000.0, 44100.0), 0);
    // 100 * 44100 / 48000 = 91.875 frames, which is expected to become 92.
    EXPECT_EQ (SampleResampler::outputFrames (100, 48000.0, 44100.0), 92); // 91.875
    // Three channels are asked for, and the reader refuses that channel count with this message.
    EXPECT_EQ (SampleResampler::resample (mono, 3, 10, 48000.0, 44100.0, out).getErrorMessage(),
               "cannot resample this layout");
}
