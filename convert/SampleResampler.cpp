/*
 * Resamples one or two planar float channels into interleaved float output with soxr, at very high
 * quality on one thread. Input is fed in blocks, and the cancel flag is checked before each block.
 * outputFrames rounds frames × toRate / fromRate: 48000 frames from 48 kHz to 44.1 kHz give 44100.
 */
#include "convert/SampleResampler.h"
#include <soxr.h>

int SampleResampler::outputFrames (int frames, double fromRate, double toRate) noexcept
{
    if (frames <= 0 || fromRate <= 0.0 || toRate <= 0.0)
        return 0;
    return (int) std::llround ((double) frames * toRate / fromRate);
}

juce::Result SampleResampler::resample (const float* const* channels, int numChannels, int frames, double fromRate,
                                        double toRate, juce::HeapBlock<float>& out, const std::atomic<bool>* cancel)
{
    if (numChannels < 1 || numChannels > 2 || frames < 0 || ! (fromRate > 0.0) || ! (toRate > 0.0))
        return juce::Result::fail ("cannot resample this layout");

    const int wanted = outputFrames (frames, fromRate, toRate);
    // The output is zeroed and holds at least one float, so frames the filter never produces stay
    // silent.
    out.allocate ((size_t) juce::jmax (1, wanted * numChannels), true);
    if (wanted == 0)
        return juce::Result::ok();

    // Planar (split) float input, interleaved float output.
    const auto io = soxr_io_spec (SOXR_FLOAT32_S, SOXR_FLOAT32_I);
    const auto quality = soxr_quality_spec (SOXR_VHQ, 0);
    const auto runtime = soxr_runtime_spec (1);
    soxr_error_t error = nullptr;
    const auto resampler = soxr_create (fromRate, toRate, (unsigned) numChannels, &error, &io, &quality, &runtime);
    if (error != nullptr)
        return juce::Result::fail (juce::String ("the resampler could not start: ") + error);

    size_t produced = 0;
    int consumed = 0;
    auto result = juce::Result::ok();
    // Runs until the output is full; soxr is never offered more room than is left.
    while (produced < (size_t) wanted)
    {
        if (cancel != nullptr && cancel->load (std::memory_order_relaxed))
        {
            result = juce::Result::fail ("cancelled");
            break;
        }

        // The block shrinks to 0 once all input is consumed, which switches the call to draining.
        const int block = juce::jmin (blockFrames, frames - consumed);
        // The channel pointers advance by the frames soxr has taken so far.
        const float* parts[2] = { channels[0] + consumed, numChannels > 1 ? channels[1] + consumed : nullptr };
        size_t used = 0, made = 0;
        // With the input used up, a call without input drains what the filter still holds.
        error = soxr_process (resampler, block > 0 ? (soxr_in_t) parts : nullptr, (size_t) block, &used,
                              out.get() + produced * (size_t) numChannels, (size_t) wanted - produced, &made);
        if (error != nullptr)
        {
            result = juce::Result::fail (juce::String ("the resampler failed: ") + error);
            break;
        }
        consumed += (int) used;
        produced += made;
        if (block == 0 && made == 0)
            break; // drained: the rest stays silent
    }

    soxr_delete (resampler);
    return result;
}
