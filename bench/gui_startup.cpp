// Time from process start to the first painted main window, and the resident memory at that
// moment. Each iteration starts this program again as a child (with a throw-away HOME, so the
// user's preferences are neither read nor written) that opens the editor's real main window and
// reports when the window's first paint has reached its topmost child. The peer: the same child
// opening an empty JUCE window of the same size, i.e. what any JUCE program pays to get there.
// Run under a display (scripts/with-display.sh).
#include "BenchSupport.h"
#include "TestSupport.h"
#include "app/padsmithApplication.h"
#include "base/AppInfo.h"
#include "settings/WindowSize.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace
{
const char* const childFlag = "--startup-child";
const char* const baselineFlag = "--empty-window";

/** Transparent, topmost: painted last in the window's first full paint. */
class FirstPaintProbe final : public juce::Component
{
public:
    FirstPaintProbe() { setInterceptsMouseClicks (false, false); }

    void paint (juce::Graphics&) override
    {
        if (reported)
            return;
        reported = true;
        std::printf ("painted %ld\n", benchsupport::residentKilobytes());
        std::fflush (stdout);
        juce::MessageManager::callAsync ([] { juce::JUCEApplicationBase::quit(); });
    }

private:
    bool reported = false;
};

class StartupChild final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "padsmith startup probe"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override
    {
        if (commandLine.contains (baselineFlag))
        {
            window = std::make_unique<juce::DocumentWindow> ("empty", juce::Colours::black,
                                                             juce::DocumentWindow::allButtons);
            window->setUsingNativeTitleBar (true);
            auto* content = new juce::Component();
            content->setSize (WindowSize::defaultWidth, WindowSize::defaultHeight);
            window->setContentOwned (content, true);
            window->centreWithSize (WindowSize::defaultWidth, WindowSize::defaultHeight);
            window->setVisible (true);
        }
        else
        {
            window = std::make_unique<padsmithApplication::MainWindow> (AppInfo::name);
        }

        auto* content = window->getContentComponent();
        probe.setBounds (content->getLocalBounds());
        content->addAndMakeVisible (probe);
    }

    void shutdown() override
    {
        probe.getParentComponent()->removeChildComponent (&probe);
        window = nullptr;
    }

private:
    FirstPaintProbe probe;
    std::unique_ptr<juce::DocumentWindow> window;
};

juce::JUCEApplicationBase* createStartupChild()
{
    return new StartupChild();
}

/** Starts the child and waits for its report; false when it gave none. */
bool runChild (bool emptyWindow, double& seconds, double& residentMegabytes)
{
    static testsupport::TempFolder home;
    juce::StringArray args { "/usr/bin/env", "HOME=" + home.get().getFullPathName(),
                             juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                             childFlag };
    if (emptyWindow)
        args.add (baselineFlag);

    const auto start = std::chrono::steady_clock::now();
    juce::ChildProcess child;
    if (! child.start (args, juce::ChildProcess::wantStdOut))
        return false;

    juce::String output;
    char buffer[256];
    while (! output.contains ("\n"))
    {
        const int n = child.readProcessOutput (buffer, sizeof (buffer));
        if (n <= 0)
            return false;
        output += juce::String (buffer, (size_t) n);
    }
    seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    residentMegabytes = output.fromFirstOccurrenceOf ("painted ", false, false).getDoubleValue() / 1024.0;
    child.waitForProcessToFinish (20000);
    return true;
}

void startupBenchmark (benchmark::State& state, bool emptyWindow)
{
    double resident = 0;
    for (auto _ : state)
    {
        double seconds = 0;
        if (! runChild (emptyWindow, seconds, resident))
        {
            state.SkipWithError ("the child reported no paint");
            break;
        }
        state.SetIterationTime (seconds);
    }
    state.counters["rss_at_first_paint_MB"] = resident;
}

void BM_StartToFirstPaint (benchmark::State& state)
{
    startupBenchmark (state, false);
}
void BM_PeerEmptyJuceWindow (benchmark::State& state)
{
    startupBenchmark (state, true);
}
BENCHMARK (BM_StartToFirstPaint)->UseManualTime()->Iterations (10)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PeerEmptyJuceWindow)->UseManualTime()->Iterations (10)->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], childFlag) == 0)
        {
            juce::JUCEApplicationBase::createInstance = &createStartupChild;
            return juce::JUCEApplicationBase::main (argc, (const char**) argv);
        }
    }

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
