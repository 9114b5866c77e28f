// Loudness analysis of a 20 s stereo sample (only its first half second is filtered),
// next to the same four filters built from JUCE's IIRFilter.
#include <benchmark/benchmark.h>
#include "TestSupport.h"
#include "analysis/LoudnessAnalysis.h"
#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
constexpr int sampleFrames = 44100 * 20;

const std::vector<float>& twentySeconds()
{
    static const auto data = testsupport::makeHit (sampleFrames, 2, 0.9f, 11);
    return data;
}

void addRealTimeCounters (benchmark::State& state)
{
    // Seconds of audio per second of work: the whole sample, and the half second actually read.
    state.counters["x_realtime_20s"] =
        benchmark::Counter (20.0 * (double) state.iterations(), benchmark::Counter::kIsRate);
    state.counters["x_realtime_window"] =
        benchmark::Counter (0.5 * (double) state.iterations(), benchmark::Counter::kIsRate);
}

void BM_AnalyseLoudness (benchmark::State& state)
{
    const auto& data = twentySeconds();
    LoudnessFigures figures;
    for (auto _ : state)
    {
        analyseLoudness (data.data(), sampleFrames, true, 44100.0f, figures);
        benchmark::DoNotOptimize (figures);
    }
    addRealTimeCounters (state);
    state.counters["per_sample_us"] =
        benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_AnalyseLoudness);

// Two samples analysed in one loop: per sample, against BM_AnalyseLoudness.
void BM_AnalyseLoudnessOfTwo (benchmark::State& state)
{
    const auto& data = twentySeconds();
    const LoudnessSource source { data.data(), sampleFrames, true, 44100.0f };
    LoudnessFigures first, second;
    for (auto _ : state)
    {
        analyseLoudnessOfTwo (source, first, source, second);
        benchmark::DoNotOptimize (first);
        benchmark::DoNotOptimize (second);
    }
    state.SetItemsProcessed (2 * state.iterations());
    state.counters["per_sample_us"] = benchmark::Counter (2.0 * (double) state.iterations(),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_AnalyseLoudnessOfTwo);

// Peer: the same band split with juce::IIRFilter, one sample at a time.
void BM_JuceIirBandSplit (benchmark::State& state)
{
    const auto& data = twentySeconds();
    const auto low = juce::IIRCoefficients::makeLowPass (44100.0, 600.0);
    const auto high = juce::IIRCoefficients::makeHighPass (44100.0, 600.0);
    for (auto _ : state)
    {
        juce::IIRFilter filters[4];
        filters[0].setCoefficients (high);
        filters[1].setCoefficients (high);
        filters[2].setCoefficients (low);
        filters[3].setCoefficients (low);
        float sumHigh = 0.0f, sumLow = 0.0f;
        for (int k = 0; k < 22050; ++k)
        {
            const float l = data[(size_t) (2 * k)], r = data[(size_t) (2 * k + 1)];
            const float h = juce::jmax (std::abs (filters[0].processSingleSampleRaw (l)),
                                        std::abs (filters[1].processSingleSampleRaw (r)));
            const float lo = juce::jmax (std::abs (filters[2].processSingleSampleRaw (l)),
                                         std::abs (filters[3].processSingleSampleRaw (r)));
            sumHigh += h * h;
            sumLow += lo * lo;
        }
        benchmark::DoNotOptimize (sumHigh);
        benchmark::DoNotOptimize (sumLow);
    }
    addRealTimeCounters (state);
}
BENCHMARK (BM_JuceIirBandSplit);
} // namespace

BENCHMARK_MAIN();
