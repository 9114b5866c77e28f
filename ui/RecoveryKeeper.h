#pragma once

#include "project/RecoveryCopy.h"
#include <condition_variable>
#include <juce_events/juce_events.h>
#include <mutex>
#include <thread>

/** Keeps the recovery copy (see RecoveryCopy) of the editor's project up to date while it has
    unsaved changes: writeDelayMs after the last edit (each edit starts the wait again), when the
    project is about to be replaced, and at quit.

    The snapshot is taken on the message thread (the samples are shared, so it is cheap); the
    files are written on a thread of the keeper's own, one copy or removal at a time, a newer
    request replacing one still waiting. Only the write at quit happens on the message thread.

    A clean save removes the copy. Loading another project keeps the copy of the work it
    replaces (written first when the last edits were not yet in it) until the next save, or
    until new edits replace it. Message thread only, but for the writer's own thread. */
class RecoveryKeeper final : private juce::Timer
{
public:
    /** How long after the last edit the copy is written. */
    static constexpr int writeDelayMs = 3000;

    /** Keeps the copies of `project` in `folder`; `projectFileOf` gives the project's own file
        (a default File when it has none). */
    RecoveryKeeper (InstrumentProject& project, const juce::File& folder, std::function<juce::File()> projectFileOf);
    /** Finishes what the writer has been given, then stops it. */
    ~RecoveryKeeper() override;

    const juce::File& getFolder() const noexcept { return folder; }

    /** After every change of the project's history: an unsaved project starts the wait for the
        next copy; a project back in its saved state removes the copy made of it. */
    void historyChanged();
    /** Before the project is replaced as a whole (loaded, imported, converted, "New Project",
        restored): the edits not yet in the copy are written now, and the copy is left to
        the work it holds. */
    void projectReplacing();
    /** The project was restored from the copy of an edit at `editTime`: a copy of it is
        written anew, for the same edit. */
    void projectRestored (juce::Time editTime);
    /** Removes the copy (a clean save, an answered question, nothing unsaved to keep). */
    void discard();
    /** At quit: writes the copy now, on this thread, when edits are not yet in it; otherwise
        waits for the writer's last request. */
    void finish();

    /** Hands a snapshot of the project as it is now to the writer, without waiting for the delay. */
    void writeSoon();
    /** Waits until the writer has done everything it was given (tests). */
    void waitUntilIdle();
    /** Whether the wait for the next copy is running. */
    bool isWaitingToWrite() const { return isTimerRunning(); }
    /** The outcome of the last write or removal; ok before the first. */
    juce::Result getLastResult();

private:
    struct Job
    {
        bool remove = false;
        std::unique_ptr<RecoveryCopy::Snapshot> snapshot;
    };

    void timerCallback() override;
    void post (Job job);
    void runWriter();
    juce::Result perform (const Job& job);

    InstrumentProject& project;
    const juce::File folder;
    const std::function<juce::File()> projectFileOf;
    juce::Time lastEditTime;
    /** The history's change count the copy was last taken at; the copy is current while equal. */
    uint64_t copiedChange = 0;
    bool copyTaken = false;
    /** Whether the copy in the folder is one of the project's current history. */
    bool copyIsOfThisHistory = false;

    std::mutex mutex;
    std::condition_variable wake, idle;
    std::unique_ptr<Job> waiting;
    bool busy = false, stopping = false;
    juce::Result lastResult = juce::Result::ok();
    std::thread writer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RecoveryKeeper)
};
