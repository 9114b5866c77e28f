// The audio callback of the main component on a 256-frame stereo block, next to a plain
// loop that only adds the same voices' floats into the block.
#include <benchmark/benchmark.h>
#include "CellFill.h"
#include "app/MainComponent.h"
#include "settings/Preferences.h"

namespace
{
constexpr int blockSize = 256;
constexpr int sampleFrames = 44100; // one second per voice
constexpr int retriggerEvery = 128; // blocks; a voice lasts 172 blocks, so all keep sounding

std::unique_ptr<MainComponent> mainComponent;

MainComponent& getMain()
{
    if (mainComponent == nullptr)
    {
        mainComponent = std::make_unique<MainComponent>();
        mainComponent->shutdownAudio(); // the benchmark alone calls the callback
    }
    return *mainComponent;
}

std::vector<float> voiceData (int channels, int seed)
{
    juce::Random r (seed);
    std::vector<float> v ((size_t) (sampleFrames * channels));
    for (auto& x : v)
        x = r.nextFloat() * 0.2f - 0.1f;
    return v;
}

struct Voice
{
    WaveCellData* cell;
    int channels;
};

/** A fresh project with `count` voices spread over the slots, each loaded and playing. */
std::vector<Voice> prepare (MainComponent& main, int count, int slots, int layers, int roundRobins)
{
    auto& project = *main.getProject();
    project.resetProject();
    project.applyDefaultArticulation();
    for (int s = 0; s < slots; ++s)
    {
        project.articulations[(size_t) s]->setLayerCount (layers);
        project.articulations[(size_t) s]->setRoundRobinCount (roundRobins);
    }

    std::vector<Voice> voices;
    for (int v = 0; v < count; ++v)
    {
        auto& a = *project.articulations[(size_t) (v % slots)];
        const int channels = (v % 2) + 1;
        auto* cell = a.cell ((v * 7) % layers, (v * 3 + v / slots) % roundRobins);
        testsupport::fillCell (*cell, voiceData (channels, v), channels);
        cell->gain = 0.9f;
        cell->play (0.8f);
        voices.push_back ({ cell, channels });
    }
    return voices;
}

void runCallback (benchmark::State& state, int count, int slots, int layers, int roundRobins)
{
    auto& main = getMain();
    const auto voices = prepare (main, count, slots, layers, roundRobins);
    juce::AudioBuffer<float> buffer (2, blockSize);
    const juce::AudioSourceChannelInfo info (&buffer, 0, blockSize);

    int block = 0;
    for (auto _ : state)
    {
        if (++block == retriggerEvery)
        {
            block = 0;
            for (const auto& v : voices)
                v.cell->play (0.8f);
        }
        main.getNextAudioBlock (info);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }
    state.counters["voices"] = (double) count;
    main.getProject()->resetProject();
}

/** (a) the default project with four voices. */
void BM_Callback_DefaultProject_4Voices (benchmark::State& state)
{
    runCallback (state, 4, 1, 6, 4);
}

/** (b) all 16 slots at 128 x 128 with 64 voices. */
void BM_Callback_16Slots128x128_64Voices (benchmark::State& state)
{
    runCallback (state, 64, 16, 128, 128);
}

/** The peer of (a): clear the block, add four voices' floats with their factors, nothing else. */
void BM_PlainLoop_4Voices (benchmark::State& state)
{
    struct PlainVoice
    {
        std::vector<float> data;
        int channels;
        int position = 0;
    };
    std::vector<PlainVoice> voices;
    for (int v = 0; v < 4; ++v)
        voices.push_back ({ voiceData ((v % 2) + 1, v), (v % 2) + 1 });

    juce::AudioBuffer<float> buffer (2, blockSize);
    int block = 0;
    for (auto _ : state)
    {
        if (++block == retriggerEvery)
        {
            block = 0;
            for (auto& v : voices)
                v.position = 0;
        }
        float* left = buffer.getWritePointer (0);
        float* right = buffer.getWritePointer (1);
        std::fill (left, left + blockSize, 0.0f);
        std::fill (right, right + blockSize, 0.0f);
        for (auto& v : voices)
        {
            const float f = 0.8f * 0.9f;
            const int n = std::min (blockSize, sampleFrames - v.position);
            if (v.channels == 2)
            {
                const float* src = v.data.data() + 2 * v.position;
                for (int k = 0; k < n; ++k)
                {
                    left[k] += src[2 * k] * f;
                    right[k] += src[2 * k + 1] * f;
                }
            }
            else
            {
                const float* src = v.data.data() + v.position;
                for (int k = 0; k < n; ++k)
                {
                    left[k] += src[k] * f;
                    right[k] += src[k] * f;
                }
            }
            v.position += n;
        }
        benchmark::DoNotOptimize (left);
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK (BM_PlainLoop_4Voices)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_Callback_DefaultProject_4Voices)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_Callback_16Slots128x128_64Voices)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    // The main component reads and writes its settings file: never the user's own.
    const auto settings = juce::File::createTempFile (".ini");
    const ScopedPreferencesFile scopedSettings (settings);
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    mainComponent.reset();
    settings.deleteFile();
    return 0;
}
