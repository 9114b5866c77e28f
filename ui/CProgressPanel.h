#pragma once

#include <atomic>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <thread>

class CColourScheme;

/** Runs slow work (reading, analysing, resampling samples) on a thread of its own while the
    editor stays responsive: a panel with a title, a progress bar and "Cancel" shows over its
    parent and keeps the rest of the window from taking input until the work ends. The parent
    owns the panel and keeps it for reuse; one work runs at a time. */
class CProgressPanel final : public juce::Component, private juce::Timer
{
public:
    /** Called by the work as it goes: items done, items in all. Any thread. */
    using Progress = std::function<void (int done, int total)>;
    /** The work; runs off the message thread. Returns false when it stopped early. It should
        look at `cancel` between items and stop soon once it is set. */
    using Work = std::function<bool (const Progress& progress, const std::atomic<bool>& cancel)>;
    /** Called on the message thread once the work has ended: true when it ran to its end and
        was not cancelled. */
    using Finished = std::function<void (bool completed)>;

    /** How often the panel shows the work's progress, in milliseconds; the end of the work is
        handled as soon as it comes. */
    static constexpr int pollIntervalMs = 30;

    explicit CProgressPanel (CColourScheme* colourScheme);
    /** Cancels a running work and waits for it; `finished` is then not called. */
    ~CProgressPanel() override;

    /** Shows the panel centred over its parent and starts the work. False (and nothing
        started) while another work runs. */
    bool start (const juce::String& title, Work work, Finished finished);

    bool isRunning() const noexcept { return worker.joinable(); }
    /** Asks the running work to stop, as the "Cancel" button does; `finished` gets false. */
    void cancel() noexcept { cancelRequested = true; }

    /** The fraction done that the bar shows (0 ... 1). */
    double getShownProgress() const noexcept { return shownProgress; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }
    const juce::String& getTitle() const noexcept { return title; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void timerCallback() override;
    void finish();

    CColourScheme* colourScheme;
    juce::String title;
    double shownProgress = 0.0;
    juce::ProgressBar bar { shownProgress };
    juce::TextButton cancelButton { "Cancel" };
    std::atomic<int> done { 0 }, total { 0 };
    std::atomic<bool> cancelRequested { false }, workEnded { false }, workCompleted { false };
    std::thread worker;
    Finished whenFinished;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CProgressPanel)
};
