#pragma once

#include <juce_core/juce_core.h>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

/** Runs numbered jobs 0 ... count - 1 on worker threads, started in the order of their numbers,
    while the caller takes the results in that order. A job the workers have not started yet
    when the caller waits for it runs on the calling thread. With a window, no job starts more
    than `window` numbers ahead of the last one waited for, which bounds what the finished but
    not yet used results hold. A job learns which thread runs it (0 ... workerThreads - 1 for
    the workers, workerThreads for the caller), e.g. to pick scratch memory of that thread.
    Jobs must not throw. */
class OrderedJobs final
{
public:
    using Job = std::function<void (int index, int thread)>;

    OrderedJobs (int count, Job job, int workerThreads = defaultWorkerThreads(), int window = 0);
    /** Starts no further job and waits for those running. */
    ~OrderedJobs();

    /** Returns once job `index` has run (running it here when no worker has started it). */
    void waitFor (int index);

    /** Waits for every job, running those not yet started on the calling thread too. */
    void waitForAll();

    /** The workers and the caller: the number of distinct `thread` values jobs may see. */
    int threadCount() const noexcept { return callerThread + 1; }

    /** One worker per processor besides the calling thread (none on a single core, at most 7). */
    static int defaultWorkerThreads() noexcept;

private:
    enum State : unsigned char
    {
        waiting,
        running,
        done
    };

    void work (int thread);
    void runHere (int index, int thread, std::unique_lock<std::mutex>& lock);

    const int count;
    const int window;
    const int callerThread;
    const Job job;
    std::vector<State> states;
    int next = 0;    ///< the lowest number no worker has looked at yet
    int horizon = 0; ///< jobs from this number on wait for the caller (with a window)
    bool stopping = false;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::thread> workers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrderedJobs)
};
