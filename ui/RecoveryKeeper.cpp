/*
 * A one-shot timer on the message thread delays each write; the snapshot is then posted into a
 * single mutex-guarded slot that a writer thread empties. A newer job replaces a waiting one. The
 * busy flag and the idle condition let finish and waitUntilIdle wait for the writer.
 */
#include "ui/RecoveryKeeper.h"

#include "model/InstrumentProject.h"

RecoveryKeeper::RecoveryKeeper (InstrumentProject& projectToKeep, const juce::File& copyFolder,
                                std::function<juce::File()> projectFile)
    : project (projectToKeep),
      folder (copyFolder),
      projectFileOf (std::move (projectFile))
{
    // Started in the body, after every member is initialised, so the writer never sees a
    // half-built keeper.
    writer = std::thread ([this] { runWriter(); });
}

RecoveryKeeper::~RecoveryKeeper()
{
    // Stopped first so no timerCallback can post after the writer is told to stop.
    stopTimer();
    {
        std::lock_guard<std::mutex> lock (mutex);
        // The writer returns only once the slot is empty, so a job already waiting is still
        // performed.
        stopping = true;
    }
    wake.notify_all();
    writer.join();
}

void RecoveryKeeper::historyChanged()
{
    if (project.history.hasUnsavedChanges())
    {
        lastEditTime = juce::Time::getCurrentTime();
        // Restarting the timer on each edit pushes the write back to writeDelayMs after the latest
        // edit.
        startTimer (writeDelayMs);
        return;
    }
    stopTimer();
    // Back where it was saved (or loaded): a copy of this history holds nothing to keep.
    if (copyIsOfThisHistory)
        discard();
}

void RecoveryKeeper::projectReplacing()
{
    // A running timer means edits not yet in the copy; they are written before the project goes.
    if (isTimerRunning())
        writeSoon();
    stopTimer();
    // The copy now belongs to the replaced work, so returning to a saved state later must not
    // remove it.
    copyIsOfThisHistory = false;
}

void RecoveryKeeper::projectRestored (juce::Time editTime)
{
    stopTimer();
    lastEditTime = editTime;
    writeSoon();
}

void RecoveryKeeper::discard()
{
    stopTimer();
    copyIsOfThisHistory = false;
    copyTaken = false;
    // A removal replaces any write still waiting in the slot.
    post ({ true, nullptr });
}

void RecoveryKeeper::finish()
{
    // For example, copiedChange 5 with the history at change 7 is behind.
    const bool behind =
        isTimerRunning()
        || (project.history.hasUnsavedChanges() && (! copyTaken || copiedChange != project.history.getChangeCount()));
    stopTimer();
    if (! behind)
    {
        waitUntilIdle();
        return;
    }

    // The last edits go into the copy now: a request still waiting is older, so it is dropped.
    {
        std::unique_lock<std::mutex> lock (mutex);
        waiting.reset();
        // The synchronous write must not race a write in progress, or be overwritten by it.
        idle.wait (lock, [this] { return ! busy; });
    }
    const auto snapshot = RecoveryCopy::take (project, folder, projectFileOf(), lastEditTime);
    const auto written = RecoveryCopy::write (snapshot, folder);
    std::lock_guard<std::mutex> lock (mutex);
    lastResult = written;
}

void RecoveryKeeper::timerCallback()
{
    // The timer is one-shot; nothing is written once the history is back in its saved state.
    stopTimer();
    if (project.history.hasUnsavedChanges())
        writeSoon();
}

void RecoveryKeeper::writeSoon()
{
    auto job = Job { false, std::make_unique<RecoveryCopy::Snapshot> (
                                RecoveryCopy::take (project, folder, projectFileOf(), lastEditTime)) };
    copiedChange = project.history.getChangeCount();
    copyTaken = true;
    copyIsOfThisHistory = true;
    post (std::move (job));
}

void RecoveryKeeper::post (Job job)
{
    {
        std::lock_guard<std::mutex> lock (mutex);
        // Replaces any job the writer has not picked up; only the newest request counts.
        waiting = std::make_unique<Job> (std::move (job));
    }
    wake.notify_all();
}

void RecoveryKeeper::waitUntilIdle()
{
    std::unique_lock<std::mutex> lock (mutex);
    idle.wait (lock, [this] { return waiting == nullptr && ! busy; });
}

juce::Result RecoveryKeeper::getLastResult()
{
    std::lock_guard<std::mutex> lock (mutex);
    return lastResult;
}

void RecoveryKeeper::runWriter()
{
    std::unique_lock<std::mutex> lock (mutex);
    for (;;)
    {
        wake.wait (lock, [this] { return waiting != nullptr || stopping; });
        if (waiting == nullptr)
            return; // stopping, with nothing left to do

        const auto job = std::move (waiting);
        // Moving the job empties the slot; busy keeps waitUntilIdle waiting while the lock is
        // released for the file work, so the message thread can post meanwhile.
        busy = true;
        lock.unlock();
        const auto done = perform (*job);
        lock.lock();
        busy = false;
        lastResult = done;
        // Wakes finish and waitUntilIdle, which check the slot and busy again.
        idle.notify_all();
    }
}

juce::Result RecoveryKeeper::perform (const Job& job)
{
    if (job.remove)
        return RecoveryCopy::remove (folder);
    return RecoveryCopy::write (*job.snapshot, folder);
}
