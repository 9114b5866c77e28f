// Rendering a 3-minute groove of 2000 hits from a 300-sample project (a Snare's whole budget:
// 6 articulations x 5 layers x 10 round robins of stereo hits 0.5 to 2 s long), as
// `padsmith-cli render` does: the hits through the engine's mixing into a stereo 32-bit float
// WAV image. Next to it, the floor of that work: encoding the same length of silence as the
// same WAV image. The whole command (loading the project's 300 files, rendering, writing) is
// timed as well, as a process on one processor. The x_realtime counters are seconds of music
// per second of work.
#include <benchmark/benchmark.h>
#include "BenchSupport.h"
#include "CliRun.h"
#include "TestSupport.h"
#include "intake/SampleIntake.h"
#include "model/HitRenderer.h"
#include "project/ProjectFile.h"
#include <sched.h>
#include <sys/resource.h>

namespace
{
constexpr int numArticulations = 6, numLayers = 5, numRoundRobins = 10;
constexpr int numHits = 2000;
constexpr double grooveSeconds = 180.0;

/** The groove: a hit every 90 ms, the snare's centre on every other one, the other five
    articulations in between, velocities spread over 1 ... 127. */
std::vector<HitRenderer::Hit> groove()
{
    std::vector<HitRenderer::Hit> hits;
    for (int i = 0; i < numHits; ++i)
        hits.push_back ({ (int64_t) std::llround (i * grooveSeconds / numHits * 44100.0),
                          i % 2 == 0 ? 0 : 1 + (i / 2) % 5, 1 + (i * 37) % 127 });
    return hits;
}

struct Fixture
{
    testsupport::TempFolder tmp;
    InstrumentProject project { nullptr };
    juce::File projectFile, midiFile;
    int64_t renderedFrames = 0;

    Fixture()
    {
        // Eight distinct hits of 0.5 ... 2 s, each written once as a file for the command.
        std::vector<std::vector<float>> pool;
        for (int k = 0; k < 8; ++k)
            pool.push_back (testsupport::makeHit (22050 + k * 9450, 2, 0.2f + 0.1f * (float) k, (juce::uint32) k + 1));

        project.setInstrumentType (project.catalogue[1]);
        project.instrumentName = "Bench Snare";
        project.libraryName = "Bench";
        for (int a = 0; a < numArticulations; ++a)
        {
            project.changeLayerCount (a, numLayers);
            project.changeRoundRobinCount (a, numRoundRobins);
            for (int l = 0; l < numLayers; ++l)
            {
                project.setLayerVelocity (a, l, l == numLayers - 1 ? 127 : (l + 1) * 25);
                for (int r = 0; r < numRoundRobins; ++r)
                {
                    const int k = (a + l * 3 + r) % 8;
                    const auto file = tmp.file ("samples/a" + juce::String (a) + "l" + juce::String (l) + "r"
                                                + juce::String (r) + ".wav");
                    testsupport::writeAudioFile (file, pool[(size_t) k], 2);
                    loadFileIntoCell (*project.articulations[(size_t) a]->cell (l, r), file.getFullPathName());
                }
            }
        }
        project.updateLayerGainsInUse();
        projectFile = tmp.file ("kit.zkprj");
        saveProjectFile (project, projectFile.getFullPathName());

        // The same groove as a MIDI file: notes 36 ... 41 for the six articulations.
        juce::MidiMessageSequence track;
        for (const auto& h : groove())
            track.addEvent (juce::MidiMessage::noteOn (10, 36 + h.articulation, (juce::uint8) h.velocity),
                            (double) h.frame / 44100.0 * 960.0); // 480 ticks a beat at 120 bpm
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (480);
        midi.addTrack (track);
        midiFile = tmp.file ("groove.mid");
        juce::FileOutputStream out (midiFile);
        midi.writeTo (out, 1);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

/** Encodes what the source fills in as a stereo 44.1 kHz 32-bit float WAV image, as render does. */
template <typename Fill>
size_t encodeWav (int64_t frames, Fill&& fill)
{
    juce::MemoryBlock image;
    image.ensureSize ((size_t) (frames * 8 + 128));
    std::unique_ptr<juce::AudioFormatWriter> writer (
        juce::WavAudioFormat().createWriterFor (new juce::MemoryOutputStream (image, false), 44100.0, 2, 32, {}, 0));
    juce::AudioBuffer<float> block (2, 8192);
    for (int n; (n = fill (block)) > 0;)
        writer->writeFromAudioSampleBuffer (block, 0, n);
    writer.reset();
    return image.getSize();
}

void BM_RenderGroove (benchmark::State& state)
{
    auto& f = fixture();
    const auto hits = groove();
    for (auto _ : state)
    {
        HitRenderer renderer (f.project, hits, PlaybackRule::RoundRobins::inTurn);
        f.renderedFrames = renderer.getTotalFrames();
        benchmark::DoNotOptimize (encodeWav (renderer.getTotalFrames(),
                                             [&] (juce::AudioBuffer<float>& b) { return renderer.renderNext (b); }));
    }
    state.counters["x_realtime"] =
        benchmark::Counter ((double) f.renderedFrames / 44100.0 * (double) state.iterations(),
                            benchmark::Counter::kIsRate);
    state.counters["seconds"] = (double) f.renderedFrames / 44100.0;
}

void BM_EncodeSilenceOfTheSameLength (benchmark::State& state)
{
    auto& f = fixture();
    if (f.renderedFrames == 0)
        f.renderedFrames = HitRenderer (f.project, groove(), PlaybackRule::RoundRobins::inTurn).getTotalFrames();
    for (auto _ : state)
    {
        int64_t left = f.renderedFrames;
        benchmark::DoNotOptimize (encodeWav (left, [&] (juce::AudioBuffer<float>& b) {
            const int n = (int) juce::jmin ((int64_t) b.getNumSamples(), left);
            b.clear();
            left -= n;
            return n;
        }));
    }
    state.counters["x_realtime"] =
        benchmark::Counter ((double) f.renderedFrames / 44100.0 * (double) state.iterations(),
                            benchmark::Counter::kIsRate);
}

/** The whole command as a user runs it, pinned to one processor (the project loader would
    otherwise decode on every one): 300 files read and analysed, the groove rendered, the WAV
    file written. */
void BM_WholeRenderCommandOnOneProcessor (benchmark::State& state)
{
    auto& f = fixture();
    const auto out = f.tmp.file ("groove.wav");

    // The child inherits the processor this process is pinned to.
    cpu_set_t all, one;
    sched_getaffinity (0, sizeof (all), &all);
    CPU_ZERO (&one);
    for (size_t cpu = 0; cpu < (size_t) CPU_SETSIZE; ++cpu)
        if (CPU_ISSET (cpu, &all))
        {
            CPU_SET (cpu, &one);
            break;
        }
    sched_setaffinity (0, sizeof (one), &one);

    // The command's own processor time, which a busy machine does not stretch as it does the wall clock.
    const auto childSeconds = [] {
        rusage usage {};
        getrusage (RUSAGE_CHILDREN, &usage);
        return (double) usage.ru_utime.tv_sec + (double) usage.ru_stime.tv_sec
               + ((double) usage.ru_utime.tv_usec + (double) usage.ru_stime.tv_usec) * 1.0e-6;
    };
    const double childBefore = childSeconds();

    for (auto _ : state)
    {
        const auto run = testsupport::runCli (f.tmp, { "render", f.projectFile.getFullPathName(), "-o",
                                                       out.getFullPathName(), "--midi", f.midiFile.getFullPathName(),
                                                       "--map", "36=0,37=1,38=2,39=3,40=4,41=5" });
        if (run.exitCode != 0)
            state.SkipWithError (("render failed: " + run.err).toRawUTF8());
    }
    sched_setaffinity (0, sizeof (all), &all);

    std::unique_ptr<juce::AudioFormatReader> reader (
        juce::WavAudioFormat().createReaderFor (out.createInputStream().release(), true));
    const double seconds = reader != nullptr ? (double) reader->lengthInSamples / 44100.0 : 0.0;
    state.counters["x_realtime"] =
        benchmark::Counter (seconds * (double) state.iterations(), benchmark::Counter::kIsRate);
    const double childCpu =
        (childSeconds() - childBefore) / (double) juce::jmax ((int64_t) 1, (int64_t) state.iterations());
    state.counters["command_cpu_ms"] = childCpu * 1000.0;
    state.counters["x_realtime_cpu"] = childCpu > 0.0 ? seconds / childCpu : 0.0;
}
} // namespace

BENCHMARK (BM_RenderGroove)->Unit (benchmark::kMillisecond)->MinTime (3.0)->UseRealTime();
BENCHMARK (BM_EncodeSilenceOfTheSameLength)->Unit (benchmark::kMillisecond)->MinTime (3.0)->UseRealTime();
BENCHMARK (BM_WholeRenderCommandOnOneProcessor)->Unit (benchmark::kMillisecond)->MinTime (3.0)->UseRealTime();

int main (int argc, char** argv)
{
    return benchsupport::runBenchmarksWithJuce (argc, argv, [] { fixture(); });
}
