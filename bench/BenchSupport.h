#pragma once

#include <benchmark/benchmark.h>
#include <fstream>
#include <functional>
#include <juce_events/juce_events.h>
#include <string>

namespace benchsupport
{
/** This process's resident memory (VmRSS) in kilobytes; -1 when it cannot be read. */
inline long residentKilobytes()
{
    std::ifstream status ("/proc/self/status");
    std::string line;
    while (std::getline (status, line))
        if (line.rfind ("VmRSS:", 0) == 0)
            return std::stol (line.substr (6));
    return -1;
}

/** The body of a benchmark program's main(): runs the benchmarks the command line names with
    JUCE's message side initialised (image cache, components); `prepare` runs after the flags
    are read and before the first benchmark, e.g. to build a shared fixture outside the timing. */
inline int runBenchmarksWithJuce (int argc, char** argv, const std::function<void()>& prepare = {})
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    benchmark::Initialize (&argc, argv);
    if (prepare != nullptr)
        prepare();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
} // namespace benchsupport
