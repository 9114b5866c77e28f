// How quickly the grid answers the user: building the articulation editor, changing a count,
// switching tabs and dropping 24 files, each measured up to a finished repaint of what the user
// sees (a software render of the editor), and painting a full 24 x 16 grid with the samples'
// waveforms. The peers: making a pane's 16 384 cell components up front (what a non-lazy grid
// pays per pane), loading the same 24 files without the grid, and painting the same grid
// without the waveforms.
//
// No benchmark may meet a dialog: the editor's dialogs are scripted for the whole run, and one
// that shows up fails the benchmark that raised it.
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

namespace
{
double residentMegabytes()
{
    return (double) benchsupport::residentKilobytes() / 1024.0;
}

/** A project and an editor the size it has in a 1200 x 774 window. */
struct Grid
{
    Grid()
    {
        editor = std::make_unique<CArtEditorPane> (&project, &scheme);
        editor->setSize (846, 522);
    }

    void setType (int catalogueIndex, int layers, int roundRobins)
    {
        project.setInstrumentType (project.catalogue[(size_t) catalogueIndex]);
        for (int i = 0; i < project.articulationCount; ++i)
        {
            project.articulations[(size_t) i]->setLayerCount (layers);
            project.articulations[(size_t) i]->setRoundRobinCount (roundRobins);
        }
        editor->rebuildTabs();
    }

    /** What the user sees: the editor rendered into an image. */
    void render() { benchmark::DoNotOptimize (editor->createComponentSnapshot (editor->getLocalBounds(), false)); }

    CColourScheme scheme;
    InstrumentProject project { nullptr };
    std::unique_ptr<CArtEditorPane> editor;
};

/** 24 half-second stereo 24-bit files, written once. */
const juce::StringArray& dropFiles()
{
    static testsupport::TempFolder folder;
    static juce::StringArray paths = [] {
        juce::StringArray p;
        for (int i = 0; i < 24; ++i)
        {
            const auto file = folder.file ("hit" + juce::String (i) + ".wav");
            testsupport::writeAudioFile (file,
                                         testsupport::makeHit (22050, 2, 0.1f + 0.03f * (float) i, (juce::uint32) i), 2,
                                         44100.0, 24);
            p.add (file.getFullPathName());
        }
        return p;
    }();
    return paths;
}

/** Loads the files into the first `layers` layers of the slot (all of them when negative). */
void fillArticulation (InstrumentProject& project, int slot, int layers = -1)
{
    auto& art = *project.articulations[(size_t) slot];
    const auto& files = dropFiles();
    const int rows = layers < 0 ? (int) art.layerCount : juce::jmin (layers, (int) art.layerCount);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < art.roundRobinCount; ++j)
            loadFileIntoCell (*art.cell (i, j), files[(i * art.roundRobinCount + j) % files.size()]);
}

/** Fails the benchmark when the editor showed a dialog during it. */
void failOnDialogs (benchmark::State& state, const testsupport::ScriptedDialogs& dialogs)
{
    if (! dialogs.shown.empty())
        state.SkipWithError (("the editor showed a dialog: " + dialogs.shown.front().text).toRawUTF8());
}

/** Resident memory an object adds, measured once on fresh memory: the object is kept until exit
    so that later measurements cannot reuse its pages. */
template <typename MakeFn>
double residentGrowthOf (MakeFn&& make)
{
    static std::vector<std::shared_ptr<void>> keptAlive;
    const double before = residentMegabytes();
    keptAlive.push_back (make());
    return residentMegabytes() - before;
}

void BM_MemoryOfTheArticulationEditor (benchmark::State& state)
{
    static CColourScheme scheme;
    static InstrumentProject project { nullptr };
    for (auto _ : state)
        state.counters["rss_growth_MB"] = residentGrowthOf ([] {
            project.setInstrumentType (project.catalogue[0]);
            auto editor = std::make_shared<CArtEditorPane> (&project, &scheme);
            editor->setSize (846, 522);
            editor->rebuildTabs();
            return editor;
        });
}
BENCHMARK (BM_MemoryOfTheArticulationEditor)->Iterations (1);

/** The peer: the memory of one pane whose 128 x 128 cell components all exist, as they would
    in every one of the sixteen panes of a grid that makes them up front. */
void BM_PeerMemoryOfAPaneWithAllCellComponents (benchmark::State& state)
{
    static CColourScheme scheme;
    static InstrumentProject project { nullptr };
    project.articulations[0]->setLayerCount (128);
    project.articulations[0]->setRoundRobinCount (128);
    for (auto _ : state)
        state.counters["rss_growth_MB"] = residentGrowthOf ([] {
            auto pane = std::make_shared<CWaveCellPane> (0, &project, nullptr, &scheme);
            pane->setSize (846, 492);
            return pane;
        });
    state.counters["bytes_per_cell_component"] = (double) sizeof (CWaveCell);
}
BENCHMARK (BM_PeerMemoryOfAPaneWithAllCellComponents)->Iterations (1);

void BM_BuildArticulationEditor (benchmark::State& state)
{
    CColourScheme scheme;
    InstrumentProject project { nullptr };
    project.setInstrumentType (project.catalogue[0]);
    for (auto _ : state)
    {
        auto editor = std::make_unique<CArtEditorPane> (&project, &scheme);
        editor->setSize (846, 522);
        editor->rebuildTabs();
        benchmark::DoNotOptimize (editor->createComponentSnapshot (editor->getLocalBounds(), false));
    }
}
BENCHMARK (BM_BuildArticulationEditor)->Unit (benchmark::kMillisecond);

/** The peer: one pane whose 128 x 128 cell components are all made at once, as a grid that makes
    them up front pays for each of its sixteen panes. */
void BM_PeerPaneWithAllCellComponents (benchmark::State& state)
{
    CColourScheme scheme;
    InstrumentProject project { nullptr };
    project.articulations[0]->setLayerCount (128);
    project.articulations[0]->setRoundRobinCount (128);
    for (auto _ : state)
    {
        auto pane = std::make_unique<CWaveCellPane> (0, &project, nullptr, &scheme);
        pane->setSize (846, 492);
        benchmark::DoNotOptimize (pane->getNumCellComponents());
    }
}
BENCHMARK (BM_PeerPaneWithAllCellComponents)->Unit (benchmark::kMillisecond);

void BM_ChangeLayerCountAndRepaint (benchmark::State& state)
{
    testsupport::ScriptedDialogs dialogs;
    Grid grid;
    const int roundRobins = (int) state.range (1);
    grid.setType (1, (int) state.range (0), roundRobins); // Snare: six tabbed panes
    // Every layer but the top one, which the count takes away and gives back: bringing hidden
    // samples back into use beyond the type's budget would be refused (with a message).
    fillArticulation (grid.project, 0, (int) state.range (0) - 1);
    auto& box = grid.editor->getCellPane (0).getLayersBox();
    int n = (int) state.range (0);
    for (auto _ : state)
    {
        n = n == state.range (0) ? n - 1 : n + 1;
        box.setValue ((float) n, true);
        box.dispatchPendingMessages();
        grid.render();
    }
    failOnDialogs (state, dialogs);
}
BENCHMARK (BM_ChangeLayerCountAndRepaint)
    ->Args ({ 6, 4 })
    ->Args ({ 24, 16 })
    ->Args ({ 127, 128 })
    ->Unit (benchmark::kMillisecond);

void BM_SwitchTabAndRepaint (benchmark::State& state)
{
    Grid grid;
    grid.setType (1, 6, 4);
    for (int slot = 0; slot < grid.project.articulationCount; ++slot)
        fillArticulation (grid.project, slot);
    auto& tabs = grid.editor->getTabs();
    int index = 0;
    for (auto _ : state)
    {
        index = (index + 1) % tabs.getNumTabs();
        tabs.setCurrentTabIndex (index);
        grid.render();
    }
}
BENCHMARK (BM_SwitchTabAndRepaint)->Unit (benchmark::kMillisecond);

void BM_Drop24FilesAndRepaint (benchmark::State& state)
{
    Grid grid;
    grid.setType (0, 6, 4);
    const auto& files = dropFiles();
    auto& art = *grid.project.articulations[0];
    auto* target = grid.editor->getCellPane (0).getCellComponent (5, 0);
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 4; ++j)
                art.cell (i, j)->clearCell();
        state.ResumeTiming();

        target->filesDropped (files, 10, 10);
        grid.render();
    }
}
BENCHMARK (BM_Drop24FilesAndRepaint)->Unit (benchmark::kMillisecond);

/** A full 24 x 16 grid of loaded cells, every cell on screen at once, painted as a repaint of
    the grid does (arg 1: with the samples' waveforms; arg 0, the peer: the same cells, samples
    and texts without them). */
void BM_PaintFullGrid24x16 (benchmark::State& state)
{
    testsupport::ScriptedDialogs dialogs;
    Grid grid;
    grid.setType (1, 24, 16);
    const auto hit = testsupport::makeHit (44100, 2, 0.8f, 3);
    auto& art = *grid.project.articulations[0];
    int number = 0;
    for (int i = 0; i < 24; ++i)
        for (int j = 0; j < 16; ++j)
        {
            auto& cell = *art.cell (i, j);
            DecodedSample wave;
            wave.samples.malloc (hit.size());
            std::copy (hit.begin(), hit.end(), wave.samples.get());
            wave.sampleRate = 44100.0f;
            wave.numChannels = 2;
            wave.numFrames = (int) hit.size() / 2;
            analyseDecodedSample (wave);
            if (state.range (0) == 0)
                wave.envelope.clear();
            placeWaveData (cell, wave, true, (int) hit.size(), number++);
        }
    grid.project.updateLayerGainsInUse();

    auto& pane = grid.editor->getCellPane (0);
    pane.setSize (2700, 2200); // the viewport shows the whole 2541 x 2045 grid
    auto& holder = pane.getHolder();
    for (auto _ : state)
        benchmark::DoNotOptimize (holder.createComponentSnapshot (holder.getLocalBounds(), false));

    state.counters["cells"] = pane.getNumCellComponents();
    failOnDialogs (state, dialogs);
}
BENCHMARK (BM_PaintFullGrid24x16)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

/** The peer of the drop: the same 24 files read into cells directly. */
void BM_PeerLoad24FilesDirectly (benchmark::State& state)
{
    InstrumentProject project { nullptr };
    const auto& files = dropFiles();
    for (auto _ : state)
        for (int k = 0; k < files.size(); ++k)
            loadFileIntoCell (*project.articulations[0]->cell (k / 4, k % 4), files[k]);
}
BENCHMARK (BM_PeerLoad24FilesDirectly)->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    int status = 0;
    {
        // The benchmarks that can meet a dialog script their own; this catches any other.
        testsupport::ScriptedDialogs dialogs;
        benchmark::Initialize (&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        if (! dialogs.shown.empty())
        {
            std::fprintf (stderr, "ERROR OCCURRED: the editor showed a dialog: %s\n",
                          dialogs.shown.front().text.toRawUTF8());
            status = 1;
        }
    }
    juce::DeletedAtShutdown::deleteAll();
    return status;
}
