/*
 * Runs one piece of work on a worker thread behind a modal panel with a progress bar and a cancel
 * button. The worker writes done and total counts, the timer turns them into the bar's value, and
 * once the work has ended either the timer or the worker's async message calls finish. finish
 * joins the thread, hides the panel and hands the handler the result.
 */
#include "ui/CProgressPanel.h"

#include "look/CColourScheme.h"

namespace
{
constexpr int panelWidth = 420, panelHeight = 120;
} // namespace

CProgressPanel::CProgressPanel (CColourScheme* scheme) : colourScheme (scheme)
{
    setInterceptsMouseClicks (true, true);
    addAndMakeVisible (bar);
    cancelButton.setLookAndFeel (&colourScheme->getBtnLafV2());
    cancelButton.onClick = [this] { cancel(); };
    addAndMakeVisible (cancelButton);
    setSize (panelWidth, panelHeight);
}

CProgressPanel::~CProgressPanel()
{
    // Stops polling, asks the work to stop and waits for the thread, so no worker touches a
    // destroyed panel.
    stopTimer();
    cancelRequested = true;
    if (worker.joinable())
        worker.join();
    if (isCurrentlyModal (false))
        exitModalState (0);
    cancelButton.setLookAndFeel (nullptr);
}

bool CProgressPanel::start (const juce::String& titleToShow, Work work, Finished finished)
{
    // A second start while one runs is refused; the first work and its handler stay in place.
    if (isRunning())
        return false;

    title = titleToShow;
    whenFinished = std::move (finished);
    done = 0;
    total = 0;
    shownProgress = 0.0;
    cancelRequested = false;
    workEnded = false;
    workCompleted = false;

    if (auto* parent = getParentComponent())
        setCentrePosition (parent->getLocalBounds().getCentre());
    toFront (false);
    // Modal without taking focus, so the rest of the window gets no clicks until finish.
    enterModalState (false);
    repaint();

    // The panel outlives the worker (its destructor joins it), but not necessarily the message
    // that reports the end, so that message checks the panel is still there.
    worker = std::thread ([this, work = std::move (work), panel = SafePointer<CProgressPanel> (this)] {
        const Progress progress = [this] (int d, int t) {
            total = t;
            done = d;
        };
        const bool completed = work (progress, cancelRequested);
        workCompleted = completed;
        workEnded = true;
        juce::MessageManager::callAsync ([panel] {
            if (panel != nullptr && panel->isRunning() && panel->workEnded)
                panel->finish();
        });
    });
    startTimer (pollIntervalMs);
    return true;
}

void CProgressPanel::timerCallback()
{
    const int t = total.load();
    // For example, done 3 of total 12 shows 0.25; with nothing reported yet (total 0) it shows 0,
    // and done above total is held at 1.
    shownProgress = t > 0 ? juce::jlimit (0.0, 1.0, (double) done.load() / (double) t) : 0.0;
    if (workEnded)
        finish();
}

void CProgressPanel::finish()
{
    stopTimer();
    worker.join();
    exitModalState (0);
    setVisible (false);

    // A cancelled run reports false even when the work returned true.
    const bool completed = workCompleted && ! cancelRequested;
    // The handler is cleared before it is called, so it runs only once.
    auto finished = std::move (whenFinished);
    whenFinished = nullptr;
    if (finished)
        finished (completed);
}

void CProgressPanel::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.setColour (colourScheme->getColour ("EditorBkg").darker (0.1f));
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (colourScheme->getColour ("SeparationLine"));
    g.drawRoundedRectangle (area.reduced (1.0f), 4.0f, 2.0f);
    g.setColour (colourScheme->getColour ("BtnTextColourOff"));
    g.setFont (juce::Font (16.0f, juce::Font::bold));
    g.drawFittedText (title, 12, 8, getWidth() - 24, 24, juce::Justification::centredLeft, 1);
}

void CProgressPanel::resized()
{
    bar.setBounds (12, 40, getWidth() - 24, 26);
    cancelButton.setBounds (getWidth() - 122, getHeight() - 44, 110, 34);
}
