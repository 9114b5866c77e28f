// Loading a project of 300 stereo 2-second 24-bit samples, next to JUCE's WAV reader reading
// the same files on their own.
#include <benchmark/benchmark.h>
#include "BenchSupport.h"
#include "TestSupport.h"
#include "project/ProjectFile.h"

namespace
{
constexpr int numArticulations = 6, numLayers = 5, numRoundRobins = 10; // 300 samples, a Snare's budget
constexpr int framesPerSample = 2 * 44100;

class Owner final : public IWaveCellChangeCallback
{
public:
    InstrumentProject* project = nullptr;
    void waveCellChanged() override {}
    bool isCellBudgetExhausted() override { return project->countLoadedCells() >= project->currentType().cellBudget; }
};

/** The sample files and the project file, made once for all runs. */
struct Fixture
{
    testsupport::TempFolder tmp;
    juce::Array<juce::File> samples;
    juce::File projectFile;

    Fixture()
    {
        const auto data = testsupport::makeHit (framesPerSample, 2, 0.8f, 11);
        juce::String xml =
            "<ZelkoInstPrj articulations_count=\"" + juce::String (numArticulations) + "\" instrumentType=\"Snare\">";
        for (int a = 0; a < numArticulations; ++a)
        {
            xml << "<ArticulationIdx_" << a << " vertical_layers=\"" << numLayers << "\" horizontal_layers=\""
                << numRoundRobins << "\">";
            for (int j = 0; j < numLayers; ++j)
            {
                xml << "<veloLayerIdx_" << j << " velocity=\"" << (j + 1) * 25 << "\"";
                for (int k = 0; k < numRoundRobins; ++k)
                {
                    const auto name =
                        "a" + juce::String (a) + " l" + juce::String (j) + " r" + juce::String (k) + ".wav";
                    const auto f = tmp.file ("samples/" + name);
                    if (samples.isEmpty())
                        testsupport::writeAudioFile (f, data, 2, 44100.0, 24);
                    else
                        samples.getFirst().copyFileTo (f);
                    samples.add (f);
                    xml << " wave_" << k << "=\"../samples/" << name << "\"";
                }
                xml << "/>";
            }
            xml << "</ArticulationIdx_" << a << ">";
        }
        xml << "</ZelkoInstPrj>";
        projectFile = tmp.file ("project/kit.zkprj");
        projectFile.getParentDirectory().createDirectory();
        projectFile.replaceWithText (xml);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_JuceWavReaderAlone (benchmark::State& state)
{
    auto& f = fixture();
    juce::WavAudioFormat wav;
    juce::AudioBuffer<float> buffer (2, framesPerSample);
    for (auto _ : state)
    {
        for (const auto& file : f.samples)
        {
            std::unique_ptr<juce::AudioFormatReader> reader (
                wav.createReaderFor (new juce::FileInputStream (file), true));
            reader->read (&buffer, 0, (int) reader->lengthInSamples, 0, true, true);
            benchmark::DoNotOptimize (buffer.getReadPointer (1)[100]);
        }
    }
    state.counters["samples"] = (double) f.samples.size();
}

/** The same, but each file read into a buffer of its own that is kept to the end of the run,
    as a loader must keep what it reads. */
void BM_JuceWavReaderKeepingEach (benchmark::State& state)
{
    auto& f = fixture();
    juce::WavAudioFormat wav;
    for (auto _ : state)
    {
        std::vector<std::unique_ptr<juce::AudioBuffer<float>>> kept;
        for (const auto& file : f.samples)
        {
            std::unique_ptr<juce::AudioFormatReader> reader (
                wav.createReaderFor (new juce::FileInputStream (file), true));
            kept.push_back (std::make_unique<juce::AudioBuffer<float>> (2, (int) reader->lengthInSamples));
            reader->read (kept.back().get(), 0, (int) reader->lengthInSamples, 0, true, true);
            benchmark::DoNotOptimize (kept.back()->getReadPointer (1)[100]);
        }
    }
}

void BM_LoadProjectFile (benchmark::State& state)
{
    auto& f = fixture();
    Owner owner;
    InstrumentProject project (&owner);
    owner.project = &project;
    for (auto _ : state)
    {
        const auto result = loadProjectFile (project, f.projectFile.getFullPathName());
        if (result.failed() || ! result.value.complete() || project.countLoadedCells() != f.samples.size())
            state.SkipWithError ("the project did not load completely");
    }
    state.counters["samples"] = (double) project.countLoadedCells();
}
} // namespace

// Wall-clock time is compared (the loader decodes on every processor); the CPU column is the
// whole process's. On a busy machine give the run its processors first (as root:
// echo -20 > /proc/$$/autogroup in the shell that starts it), or the figures mean little.
BENCHMARK (BM_JuceWavReaderAlone)
    ->Unit (benchmark::kMillisecond)
    ->MinTime (2.0)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK (BM_JuceWavReaderKeepingEach)
    ->Unit (benchmark::kMillisecond)
    ->MinTime (2.0)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK (BM_LoadProjectFile)->Unit (benchmark::kMillisecond)->MinTime (2.0)->UseRealTime()->MeasureProcessCPUTime();

int main (int argc, char** argv)
{
    return benchsupport::runBenchmarksWithJuce (argc, argv, [] { fixture(); });
}
