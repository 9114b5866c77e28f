// Loading a 20 s stereo 24-bit WAV into a cell (decode, interleave, analyse, swap in), next to
// JUCE's own WAV reader reading the same file into a float buffer, in the same run.
#include <benchmark/benchmark.h>
#include "TestSupport.h"
#include "intake/SampleIntake.h"
#include "model/WaveCellData.h"

namespace
{
constexpr int sampleFrames = 44100 * 20;

const juce::File& sampleFile()
{
    static testsupport::TempFolder folder;
    static const juce::File file = [] {
        auto f = folder.file ("twenty_seconds_24bit.wav");
        testsupport::writeAudioFile (f, testsupport::makeHit (sampleFrames, 2, 0.9f, 5), 2, 44100.0, 24);
        return f;
    }();
    return file;
}

void BM_LoadFileIntoCell (benchmark::State& state)
{
    const auto path = sampleFile().getFullPathName();
    WaveCellData cell;
    for (auto _ : state)
    {
        const auto loaded = loadFileIntoCell (cell, path);
        if (loaded.failed())
            state.SkipWithError (loaded.getErrorMessage().toRawUTF8());
        benchmark::DoNotOptimize (cell.samples());
    }
    state.SetBytesProcessed ((int64_t) state.iterations() * sampleFile().getSize());
}
BENCHMARK (BM_LoadFileIntoCell)->Unit (benchmark::kMillisecond);

// Peer: juce::WavAudioFormat's reader into a freshly allocated two-channel float buffer.
void BM_JuceWavReaderToFloatBuffer (benchmark::State& state)
{
    const auto& file = sampleFile();
    juce::WavAudioFormat wav;
    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioFormatReader> reader (
            wav.createReaderFor (file.createInputStream().release(), true));
        if (reader == nullptr)
        {
            state.SkipWithError ("no reader");
            break;
        }
        const int frames = (int) reader->lengthInSamples;
        juce::AudioBuffer<float> buffer ((int) reader->numChannels, frames);
        reader->read (&buffer, 0, frames, 0, true, true);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    state.SetBytesProcessed ((int64_t) state.iterations() * file.getSize());
}
BENCHMARK (BM_JuceWavReaderToFloatBuffer)->Unit (benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
