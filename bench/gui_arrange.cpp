// Arranging a folder of 300 stereo two-second 24-bit hits by loudness through the real grid: a
// folder drop on a cell, the files read and analysed on every core behind the progress panel,
// then placed, levelled and given velocities, until the panel is gone. The page cache is warm.
// The peer, run just before each arrangement: reading the same files with JUCE's WAV reader into
// float buffers on one thread, that time divided by the number of processors.
// The same reading keeping every buffer, as the arrangement keeps its samples, runs beside it: new
// memory costs the system a page fault per page, which the first peer never meets.
// Counters: medians over the runs of the elapsed time and its ratio to the peer's, of the CPU
// time of every thread (cpu_ms, which a machine busy with other work disturbs far less) and its
// ratio to the peer's; and the longest the message thread was kept from handling events (the
// drop itself, or any one turn of its event loop while the work ran).
#include "BenchSupport.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "intake/SampleIntake.h"
#include "look/CColourScheme.h"
#include "model/InstrumentProject.h"
#include "ui/CArtEditorPane.h"
#include "ui/CWaveCell.h"
#include "ui/CWaveCellPane.h"
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace
{
constexpr int fileCount = 300;
constexpr int fileFrames = 2 * 44100;

using Clock = std::chrono::steady_clock;

/** CPU time of the whole process (every thread) in milliseconds: a figure that a busy machine
    changes far less than the elapsed time. */
double processCpuMilliseconds()
{
    return 1000.0 * (double) std::clock() / CLOCKS_PER_SEC;
}

double millisecondsSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

const testsupport::TempFolder& folder()
{
    static testsupport::TempFolder f;
    return f;
}

/** The folder of hits, written once, each of its own loudness. */
const juce::StringArray& hitFiles()
{
    static const juce::StringArray paths = [] {
        juce::StringArray p;
        for (int i = 0; i < fileCount; ++i)
        {
            const auto file = folder().file ("hits/hit" + juce::String (i) + ".wav");
            testsupport::writeAudioFile (file,
                                         testsupport::makeHit (fileFrames, 2,
                                                               0.05f
                                                                   + 0.9f * (float) ((i * 37) % fileCount) / fileCount,
                                                               (juce::uint32) i),
                                         2, 44100.0, 24);
            p.add (file.getFullPathName());
        }
        return p;
    }();
    return paths;
}

/** Every file read once with JUCE's WAV reader on this thread; the time in milliseconds. With
    `keep`, every buffer is kept until all files are read, as the arrangement keeps its samples
    (so each is new memory); they are freed after the timing. */
double readAllWithJuceReader (double* cpuMilliseconds = nullptr, bool keep = false)
{
    juce::WavAudioFormat wav;
    std::vector<std::unique_ptr<juce::AudioBuffer<float>>> kept;
    const auto start = Clock::now();
    const double cpuStart = processCpuMilliseconds();
    for (const auto& path : hitFiles())
    {
        std::unique_ptr<juce::AudioFormatReader> reader (
            wav.createReaderFor (juce::File (path).createInputStream().release(), true));
        if (reader == nullptr)
            return -1.0;
        auto buffer =
            std::make_unique<juce::AudioBuffer<float>> ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (buffer.get(), 0, (int) reader->lengthInSamples, 0, true, true);
        benchmark::DoNotOptimize (buffer->getReadPointer (0));
        if (keep)
            kept.push_back (std::move (buffer));
    }
    if (cpuMilliseconds != nullptr)
        *cpuMilliseconds = processCpuMilliseconds() - cpuStart;
    return millisecondsSince (start);
}

/** The middle value (the mean of the two middle ones for an even count). */
double median (std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort (values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

void BM_ArrangeFolderOf300Hits (benchmark::State& state)
{
    const int cores = juce::SystemStats::getNumCpus();

    testsupport::ScriptedDialogs dialogs;
    CColourScheme scheme;
    InstrumentProject project { nullptr };
    project.setInstrumentType (*project.typeNamed ("Snare")); // 300 cells
    CArtEditorPane editor (&project, &scheme);
    editor.setSize (846, 522);
    editor.rebuildTabs();
    auto& pane = editor.getCellPane (0);
    auto* target = pane.getCellComponent (0, 0);
    const juce::StringArray drop { folder().file ("hits").getFullPathName() };

    // Each run of the arrangement follows a run of the peer, so that both meet the same load of
    // a shared machine; the ratios are taken run by run.
    std::vector<double> times, peerTimes, ratios, cpus, peerCpus, cpuRatios, keepingRatios, keepingCpuRatios;
    double longestStall = 0.0;
    for (auto _ : state)
    {
        double peerCpu = 0.0, keepingCpu = 0.0;
        const double peer = readAllWithJuceReader (&peerCpu) / cores;
        const double keeping = readAllWithJuceReader (&keepingCpu, true) / cores;

        const double cpuStart = processCpuMilliseconds();
        dialogs.answers = { true }; // "Replace the 300 samples of Snare Center?" from the second run on
        const auto start = Clock::now();
        target->filesDropped (drop, 10, 10);
        longestStall = juce::jmax (longestStall, millisecondsSince (start));
        while (pane.getProgressPanel().isRunning())
        {
            const auto turn = Clock::now();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            longestStall = juce::jmax (longestStall, millisecondsSince (turn));
        }
        const double ms = millisecondsSince (start);
        const double cpu = processCpuMilliseconds() - cpuStart;
        state.SetIterationTime (ms / 1000.0);

        if (project.countLoadedCells() != fileCount)
        {
            state.SkipWithError ("not every file was arranged");
            break;
        }
        times.push_back (ms);
        peerTimes.push_back (peer);
        ratios.push_back (ms / peer);
        cpus.push_back (cpu);
        peerCpus.push_back (peerCpu);
        cpuRatios.push_back (cpu / peerCpu);
        keepingRatios.push_back (ms / keeping);
        keepingCpuRatios.push_back (cpu / keepingCpu);
    }
    state.counters["longest_stall_ms"] = longestStall;
    state.counters["median_ms"] = median (times);
    state.counters["peer_median_ms"] = median (peerTimes);
    state.counters["ratio_median"] = median (ratios);
    state.counters["cpu_ms"] = median (cpus);
    state.counters["peer_cpu_ms"] = median (peerCpus);
    state.counters["cpu_ratio_median"] = median (cpuRatios);
    state.counters["keeping_ratio_median"] = median (keepingRatios);
    state.counters["keeping_cpu_ratio_median"] = median (keepingCpuRatios);
    state.counters["cores"] = cores;
}
BENCHMARK (BM_ArrangeFolderOf300Hits)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (9);

/** Where the time goes: the intake's decoding and analysis of the same files on one thread, two
    at a time as the arrangement takes them (what it shares out over the processors), divided by
    the cores. The memory of each pair is freed before the next, so pages are reused. */
void BM_DecodeAndAnalysePerCore (benchmark::State& state)
{
    double cpu = 0.0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        const double cpuStart = processCpuMilliseconds();
        const auto& paths = hitFiles();
        for (int i = 0; i + 1 < paths.size(); i += 2)
        {
            DecodedSample first, second;
            if (readAudioSamples (paths[i], first).failed() || readAudioSamples (paths[i + 1], second).failed())
                state.SkipWithError ("refused");
            analyseDecodedSamples (first, second);
            benchmark::DoNotOptimize (first.samples.get());
            benchmark::DoNotOptimize (second.samples.get());
        }
        cpu += processCpuMilliseconds() - cpuStart;
        state.SetIterationTime (millisecondsSince (start) / juce::SystemStats::getNumCpus() / 1000.0);
    }
    state.counters["cpu_ms"] = state.iterations() > 0 ? cpu / (double) state.iterations() : 0.0;
}
BENCHMARK (BM_DecodeAndAnalysePerCore)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (5);

/** JUCE's reader on one thread over the same files, divided by the cores; with `keepAll`, every
    buffer is kept until all files are read. */
void runPeer (benchmark::State& state, bool keepAll)
{
    double cpu = 0.0;
    for (auto _ : state)
    {
        double cpuMs = 0.0;
        const double ms = readAllWithJuceReader (&cpuMs, keepAll);
        if (ms < 0.0)
        {
            state.SkipWithError ("no reader");
            break;
        }
        cpu += cpuMs;
        state.SetIterationTime (ms / juce::SystemStats::getNumCpus() / 1000.0);
    }
    state.counters["cpu_ms"] = state.iterations() > 0 ? cpu / (double) state.iterations() : 0.0;
}

/** The peer on its own line. */
void BM_PeerJuceReaderPerCore (benchmark::State& state)
{
    runPeer (state, false);
}
BENCHMARK (BM_PeerJuceReaderPerCore)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (5);
/** The peer holding what it read, as the arrangement must (the memory of 300 decoded samples is
    new each time). */
void BM_PeerJuceReaderKeepingAllPerCore (benchmark::State& state)
{
    runPeer (state, true);
}
BENCHMARK (BM_PeerJuceReaderKeepingAllPerCore)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (5);
} // namespace

int main (int argc, char** argv)
{
    // the files written, then read once so that every run finds them in the page cache
    return benchsupport::runBenchmarksWithJuce (argc, argv, [] { readAllWithJuceReader(); });
}
