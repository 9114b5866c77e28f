// Building the project model at full capacity: 16 slots of 128 x 128 cells.
#include <benchmark/benchmark.h>
#include "BenchSupport.h"
#include "model/InstrumentProject.h"

namespace
{
void BM_ConstructProject (benchmark::State& state)
{
    const auto residentMegabytes = [] { return (double) benchsupport::residentKilobytes() / 1024.0; };
    const double before = residentMegabytes();
    double grown = 0.0;
    for (auto _ : state)
    {
        auto project = std::make_unique<InstrumentProject> (nullptr);
        benchmark::DoNotOptimize (project.get());
        // Memory is sampled and the project freed with timing paused, so only construction is
        // timed; the largest growth over the 20 iterations is kept.
        state.PauseTiming();
        grown = std::max (grown, residentMegabytes() - before);
        project.reset();
        state.ResumeTiming();
    }
    // A fixed figure, not read from the project: 16 slots of 128 x 128 cells, 262144 in all.
    state.counters["cells"] = 16.0 * 128.0 * 128.0;
    state.counters["rss_growth_MB"] = grown;
}
} // namespace

BENCHMARK (BM_ConstructProject)->Unit (benchmark::kMillisecond)->Iterations (20);

int main (int argc, char** argv)
{
    return benchsupport::runBenchmarksWithJuce (argc, argv);
}
