#pragma once

#include <juce_core/juce_core.h>
#include <atomic>

/** Sample-rate conversion of whole samples with libsoxr at its very high quality setting
    (linear phase, pass band to 91 % of the lower Nyquist frequency, 175 dB rejection). */
class SampleResampler final
{
public:
    /** Frames a sample of `frames` frames has at the new rate: round (frames x to / from). */
    static int outputFrames (int frames, double fromRate, double toRate) noexcept;

    /** Resamples `frames` frames of one or two channels (separate arrays) into interleaved
        floats (`out` is allocated to outputFrames x channels). Runs on any thread; looks at
        `cancel` (when given) between blocks. Fails, saying why it stopped ("cancelled" when
        asked to). */
    static juce::Result resample (const float* const* channels, int numChannels, int frames, double fromRate,
                                  double toRate, juce::HeapBlock<float>& out,
                                  const std::atomic<bool>* cancel = nullptr);

    /** The input handed to the resampler at a time, in frames. */
    static constexpr int blockFrames = 32768;
};
