// Building and tearing down the velocity boxes of the whole program (16 grid panes of 128 boxes),
// side by side with boxes that build their text field up front.
#include "look/CColourScheme.h"
#include "ui/ScrollBoxSlider.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int boxesInTheProgram = 16 * 128;

/** The peer: a box that owns a ready text field from its construction on. */
struct EagerBox final : public juce::Component
{
    EagerBox()
    {
        editor.setMultiLine (false, false);
        editor.setReturnKeyStartsNewLine (false);
        editor.setScrollbarsShown (false);
        editor.setPopupMenuEnabled (false);
        editor.setFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), 24.0f, juce::Font::bold));
        addChildComponent (editor);
    }

    void resized() override { editor.setBounds (getLocalBounds()); }

    juce::TextEditor editor { "new text editor" };
};

template <typename MakeBox>
void buildAndTearDown (benchmark::State& state, MakeBox makeBox)
{
    long peakGrowthKb = 0;

    for (auto _ : state)
    {
        const long before = benchsupport::residentKilobytes();
        juce::Component holder;
        std::vector<std::unique_ptr<juce::Component>> boxes;
        boxes.reserve (boxesInTheProgram);

        for (int i = 0; i < boxesInTheProgram; ++i)
        {
            boxes.push_back (makeBox());
            holder.addChildComponent (*boxes.back());
            boxes.back()->setBounds (1, 30 * (i % 128), 56, 30);
        }

        peakGrowthKb = std::max (peakGrowthKb, benchsupport::residentKilobytes() - before);
        holder.removeAllChildren();
        boxes.clear();
    }

    state.counters["rss_growth_kB"] = (double) peakGrowthKb;
}

void VelocityBoxes (benchmark::State& state)
{
    CColourScheme scheme;
    buildAndTearDown (state, [&scheme] { return std::make_unique<ScrollBoxSlider> (nullptr, &scheme); });
}

void EagerTextFieldBoxes (benchmark::State& state)
{
    buildAndTearDown (state, [] { return std::make_unique<EagerBox>(); });
}
} // namespace

BENCHMARK (VelocityBoxes)->Unit (benchmark::kMillisecond);
BENCHMARK (EagerTextFieldBoxes)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    return benchsupport::runBenchmarksWithJuce (argc, argv);
}
