// Undo and redo of "Clear All Cells" on a Snare holding its whole budget of 300 samples in one
// articulation, recording a small gesture on that Snare, and the memory a history of 100 such
// steps keeps beyond the samples.
#include <benchmark/benchmark.h>
#include "BenchSupport.h"
#include "model/InstrumentProject.h"

namespace
{
constexpr int layers = 10, roundRobins = 30; // 300 cells, the Snare's budget
constexpr int framesPerSample = 22050;       // half a second, mono

/** A Snare whose first articulation holds 300 distinct samples. */
std::unique_ptr<InstrumentProject> fullSnare()
{
    auto project = std::make_unique<InstrumentProject> (nullptr);
    project->setInstrumentType (project->catalogue[1]);
    auto& art = *project->articulations[0];
    art.setLayerCount (layers);
    art.setRoundRobinCount (roundRobins);
    juce::Random r (300);
    for (int i = 0; i < layers; ++i)
        for (int j = 0; j < roundRobins; ++j)
        {
            juce::HeapBlock<float> samples ((size_t) framesPerSample);
            for (int k = 0; k < framesPerSample; ++k)
                samples[k] = r.nextFloat() - 0.5f;
            LoudnessFigures loudness;
            loudness.pwr = 0.01f * (float) (i * roundRobins + j + 1);
            WaveEnvelope envelope = WaveEnvelope::of (samples.get(), framesPerSample, 1);
            art.cell (i, j)->setSample (SampleData::create (samples, 1, framesPerSample, 44100.0f, loudness, envelope,
                                                            "/s/" + juce::String (i) + "_" + juce::String (j) + ".wav",
                                                            juce::String (i) + "_" + juce::String (j)));
        }
    project->history.clear();
    return project;
}

void clearAll (InstrumentProject& project)
{
    auto& art = *project.articulations[0];
    project.history.perform (0, [&] {
        for (int i = 0; i < ArticulationData::maxLayers; ++i)
            for (int j = 0; j < ArticulationData::maxRoundRobins; ++j)
                art.cell (i, j)->clearCell();
    });
}

void BM_UndoClearAllCells (benchmark::State& state)
{
    auto project = fullSnare();
    for (auto _ : state)
    {
        state.PauseTiming();
        clearAll (*project);
        state.ResumeTiming();
        benchmark::DoNotOptimize (project->history.undo());
    }
    state.counters["samples"] = project->countLoadedCells();
}

void BM_RedoClearAllCells (benchmark::State& state)
{
    auto project = fullSnare();
    clearAll (*project);
    for (auto _ : state)
    {
        state.PauseTiming();
        project->history.undo();
        state.ResumeTiming();
        benchmark::DoNotOptimize (project->history.redo());
    }
}

/** Recording one small gesture (renaming the articulation) on the full Snare; with the
    argument 1 after "Clear All Cells", so that the history alone keeps the samples. */
void BM_RecordRename (benchmark::State& state)
{
    auto project = fullSnare();
    if (state.range (0) != 0)
        clearAll (*project);
    int n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize (
            project->history.perform (0, [&] { project->articulations[0]->name = juce::String (++n); }));
    state.counters["steps"] = project->history.getNumUndoSteps();
}

/** 100 steps: "Clear All Cells", then the same samples put back (shared, so no sample is
    added), alternating. Reports the growth of resident memory and what the history counts as
    its own. */
void BM_HistoryOf100ClearAllCells (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto project = fullSnare();
        auto& art = *project->articulations[0];
        std::vector<WaveCellData::Contents> full;
        for (int i = 0; i < layers; ++i)
            for (int j = 0; j < roundRobins; ++j)
                full.push_back (art.cell (i, j)->getContents());

        const long before = benchsupport::residentKilobytes();
        for (int step = 0; step < 100; ++step)
        {
            if (step % 2 == 0)
                clearAll (*project);
            else
                project->history.perform (0, [&] {
                    for (int k = 0; k < layers * roundRobins; ++k)
                        art.cell (k / roundRobins, k % roundRobins)->setContents (full[(size_t) k]);
                });
        }
        const long after = benchsupport::residentKilobytes();
        state.counters["steps"] = project->history.getNumUndoSteps();
        state.counters["rss_growth_MB"] = (double) (after - before) / 1024.0;
        state.counters["history_own_MB"] = (double) project->history.getRetainedBytes() / (1024.0 * 1024.0);
        state.counters["samples_MB"] =
            (double) (layers * roundRobins) * framesPerSample * sizeof (float) / (1024.0 * 1024.0);
    }
}
} // namespace

BENCHMARK (BM_UndoClearAllCells)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_RedoClearAllCells)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_RecordRename)->Unit (benchmark::kMillisecond)->ArgName ("afterClearAll")->Arg (0)->Arg (1);
BENCHMARK (BM_HistoryOf100ClearAllCells)->Unit (benchmark::kMillisecond)->Iterations (1);

int main (int argc, char** argv)
{
    return benchsupport::runBenchmarksWithJuce (argc, argv);
}
