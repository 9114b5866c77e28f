// The waveform envelope a cell keeps of its sample: computing it for a 20 s stereo sample (once,
// where the sample is decoded) and the memory it holds per loaded cell. The peer: JUCE's
// vectorised search for the lowest and highest value over the same samples, a single read of
// every value and the least any envelope can cost.
#include <benchmark/benchmark.h>
#include "BenchSupport.h"
#include "TestSupport.h"
#include "model/WaveCellData.h"
#include "model/WaveEnvelope.h"
#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
constexpr int sampleFrames = 44100 * 20;

/** A 20 s stereo hit below full scale; with `fullScaleEverywhere` every 400th left value
    reaches full scale, in every column but never three frames in a row, so the search for a
    clipped run reads the whole sample a second time (the most an envelope ever reads). */
const std::vector<float>& twentySeconds (bool fullScaleEverywhere)
{
    static const auto plain = testsupport::makeHit (sampleFrames, 2, 0.9f, 11);
    static const auto touching = [] {
        auto data = plain;
        for (size_t k = 0; k < data.size(); k += 800)
            data[k] = 1.0f;
        return data;
    }();
    return fullScaleEverywhere ? touching : plain;
}

void addRealTimeCounter (benchmark::State& state)
{
    state.counters["x_realtime"] = benchmark::Counter (20.0 * (double) state.iterations(), benchmark::Counter::kIsRate);
}

void BM_WaveEnvelopeOf20sStereo (benchmark::State& state)
{
    const auto& data = twentySeconds (state.range (0) != 0);
    for (auto _ : state)
    {
        auto envelope = WaveEnvelope::of (data.data(), sampleFrames, 2);
        benchmark::DoNotOptimize (envelope.highAt (0));
    }
    addRealTimeCounter (state);
}
BENCHMARK (BM_WaveEnvelopeOf20sStereo)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

// Peer: the lowest and highest value of the whole sample with juce::FloatVectorOperations.
void BM_PeerJuceMinAndMaxOf20sStereo (benchmark::State& state)
{
    const auto& data = twentySeconds (false);
    for (auto _ : state)
    {
        const auto range = juce::FloatVectorOperations::findMinAndMax (data.data(), (int) data.size());
        benchmark::DoNotOptimize (range);
    }
    addRealTimeCounter (state);
}
BENCHMARK (BM_PeerJuceMinAndMaxOf20sStereo)->Unit (benchmark::kMicrosecond);

/** What the envelope adds to a loaded cell: the block it holds, its own bytes inside the cell
    record, and the resident memory that 4096 envelopes of loaded cells add, per envelope. */
void BM_EnvelopeMemoryPerLoadedCell (benchmark::State& state)
{
    const auto& data = twentySeconds (false);
    constexpr int cells = 4096;
    static std::vector<WaveEnvelope> kept; // kept to the end, so no later run reuses its pages
    kept.reserve (cells);
    for (auto _ : state)
    {
        const long before = benchsupport::residentKilobytes();
        for (int k = 0; k < cells; ++k)
            kept.push_back (WaveEnvelope::of (data.data() + 2 * k, 44100, 2));
        const long after = benchsupport::residentKilobytes();
        state.counters["rss_bytes_per_cell"] = (double) (after - before) * 1024.0 / cells;
    }
    state.counters["held_bytes_per_cell"] = (double) kept.front().bytesHeld();
    state.counters["bytes_in_cell_record"] = (double) sizeof (WaveEnvelope) + sizeof (WaveCellData::loudnessLayer);
}
BENCHMARK (BM_EnvelopeMemoryPerLoadedCell)->Iterations (1);
} // namespace

BENCHMARK_MAIN();
