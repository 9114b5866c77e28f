// Building the project model at full capacity: 16 slots of 128 x 128 cells.
#include <benchmark/benchmark.h>
#include "model/InstrumentProject.h"
#include <juce_events/juce_events.h>
#include <unistd.h>

namespace
{
double residentMegabytes()
{
    long pages = 0, resident = 0;
    if (auto* f = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose (f);
    }
    return (double) resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
}

void BM_ConstructProject (benchmark::State& state)
{
    const double before = residentMegabytes();
    double grown = 0.0;
    for (auto _ : state)
    {
        auto project = std::make_unique<InstrumentProject> (nullptr);
        benchmark::DoNotOptimize (project.get());
        state.PauseTiming();
        grown = std::max (grown, residentMegabytes() - before);
        project.reset();
        state.ResumeTiming();
    }
    state.counters["cells"] = 16.0 * 128.0 * 128.0;
    state.counters["rss_growth_MB"] = grown;
}
} // namespace

BENCHMARK (BM_ConstructProject)->Unit (benchmark::kMillisecond)->Iterations (20);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInit; // the type pictures are decoded through the image cache
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
