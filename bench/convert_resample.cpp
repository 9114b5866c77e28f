// Resampling one 2-second 48 kHz stereo sample to 44.1 kHz on one thread: libsoxr at very high
// quality as the conversion runs it, next to JUCE's windowed-sinc interpolator (a much shorter
// filter) on the same data in the same run; and the conversion of one such file as a whole
// (read, resample, analyse, encode as 24-bit WAV). "realtime" is seconds of audio per second.
#include <benchmark/benchmark.h>
#include "TestSupport.h"
#include "convert/SampleConversion.h"
#include "convert/SampleResampler.h"

namespace
{
constexpr double sourceRate = 48000.0;
constexpr double seconds = 2.0;
constexpr int sourceFrames = (int) (sourceRate * seconds);

const juce::AudioBuffer<float>& sourceBuffer()
{
    static const juce::AudioBuffer<float> buffer = [] {
        const auto hit = testsupport::makeHit (sourceFrames, 2, 0.9f, 11);
        juce::AudioBuffer<float> b (2, sourceFrames);
        for (int f = 0; f < sourceFrames; ++f)
            for (int c = 0; c < 2; ++c)
                b.setSample (c, f, hit[(size_t) (f * 2 + c)]);
        return b;
    }();
    return buffer;
}

void setRealtime (benchmark::State& state)
{
    state.counters["realtime"] =
        benchmark::Counter (seconds * (double) state.iterations(), benchmark::Counter::kIsRate);
}

void BM_SoxrVeryHighQuality (benchmark::State& state)
{
    const auto& source = sourceBuffer();
    juce::HeapBlock<float> out;
    for (auto _ : state)
    {
        const auto resampled = SampleResampler::resample (source.getArrayOfReadPointers(), 2, sourceFrames, sourceRate,
                                                          moduleSampleRate, out);
        if (resampled.failed())
            state.SkipWithError (resampled.getErrorMessage().toRawUTF8());
        benchmark::DoNotOptimize (out.get());
    }
    setRealtime (state);
}
BENCHMARK (BM_SoxrVeryHighQuality)->Unit (benchmark::kMillisecond);

// Peer: JUCE's windowed-sinc interpolator, one per channel, into separate output channels.
void BM_JuceWindowedSinc (benchmark::State& state)
{
    const auto& source = sourceBuffer();
    const int outFrames = SampleResampler::outputFrames (sourceFrames, sourceRate, moduleSampleRate);
    juce::AudioBuffer<float> out (2, outFrames);
    for (auto _ : state)
    {
        for (int c = 0; c < 2; ++c)
        {
            juce::WindowedSincInterpolator interpolator;
            interpolator.process (sourceRate / moduleSampleRate, source.getReadPointer (c), out.getWritePointer (c),
                                  outFrames);
        }
        benchmark::DoNotOptimize (out.getReadPointer (0));
    }
    setRealtime (state);
}
BENCHMARK (BM_JuceWindowedSinc)->Unit (benchmark::kMillisecond);

void BM_ConvertOneFile (benchmark::State& state)
{
    static testsupport::TempFolder folder;
    const auto file = folder.file ("hit48k.wav");
    if (! file.existsAsFile())
    {
        std::vector<float> interleaved ((size_t) sourceFrames * 2);
        for (int f = 0; f < sourceFrames; ++f)
            for (int c = 0; c < 2; ++c)
                interleaved[(size_t) (f * 2 + c)] = sourceBuffer().getSample (c, f);
        testsupport::writeAudioFile (file, interleaved, 2, sourceRate, 24);
    }
    for (auto _ : state)
    {
        ConvertedSample converted;
        const auto made = SampleConversion::convert (file, true, converted);
        if (made.failed())
            state.SkipWithError (made.getErrorMessage().toRawUTF8());
        benchmark::DoNotOptimize (converted.wavFile.data());
    }
    setRealtime (state);
}
BENCHMARK (BM_ConvertOneFile)->Unit (benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
