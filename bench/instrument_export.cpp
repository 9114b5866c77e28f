// The whole instrument export of a full Snare: 300 stereo two-second samples (6 articulations
// x 5 layers x 10 round robins), written as one instrument file. Reports the time and the
// export's peak memory on top of the project's own.
#include "TestSupport.h"
#include "device/InstrumentFileWriter.h"
#include "intake/SampleIntake.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <string>

namespace
{
long statusKb (const char* field)
{
    std::ifstream status ("/proc/self/status");
    std::string line;
    const std::string prefix = std::string (field) + ":";
    while (std::getline (status, line))
        if (line.rfind (prefix, 0) == 0)
            return std::stol (line.substr (prefix.size()));
    return 0;
}

/** Resets the peak resident size the kernel reports, so the next peak is the export's own. */
void resetPeakMemory()
{
    std::ofstream ("/proc/self/clear_refs") << "5";
}

std::unique_ptr<InstrumentProject> fullSnare()
{
    auto project = std::make_unique<InstrumentProject> (nullptr);
    project->setInstrumentType (project->catalogue[1]);
    project->instrumentName = "Benchmark Snare";
    project->libraryName = "Benchmarks";
    juce::uint32 seed = 1;
    for (int a = 0; a < 6; ++a)
    {
        auto& art = *project->articulations[(size_t) a];
        art.setLayerCount (5);
        art.setRoundRobinCount (10);
        for (int l = 0; l < 5; ++l)
            for (int r = 0; r < 10; ++r, ++seed)
            {
                const auto hit = testsupport::makeHit (88200, 2, 0.15f * (float) (l + 1), seed);
                loadWaveData (*art.cell (l, r), hit.data(), true, (int) hit.size(), 0);
            }
    }
    return project;
}

void ExportFullSnare (benchmark::State& state)
{
    auto project = fullSnare();
    testsupport::TempFolder tmp;
    const auto target = tmp.file ("snare.zkb");

    const long before = statusKb ("VmRSS");
    resetPeakMemory();
    for (auto _ : state)
    {
        const auto exported = InstrumentFileWriter::exportInstrument (*project, target, project->currentType());
        if (exported.failed())
            state.SkipWithError (exported.getErrorMessage().toRawUTF8());
    }
    const long peak = statusKb ("VmHWM");

    state.counters["file_MB"] = (double) target.getSize() / 1.0e6;
    state.counters["project_MB"] = (double) before / 1024.0;
    state.counters["export_peak_extra_MB"] = (double) (peak - before) / 1024.0;
    state.SetItemsProcessed ((int64_t) state.iterations() * 300);
}
BENCHMARK (ExportFullSnare)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
