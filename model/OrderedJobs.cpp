/*
 * Workers and the caller share one mutex-guarded state: a per-job state vector, the scan position
 * `next`, and `horizon`, the first job number workers may not start. Workers claim the lowest
 * waiting job below the horizon. waitFor raises the horizon, then either runs the job itself or
 * sleeps until it is done.
 */
#include "model/OrderedJobs.h"

OrderedJobs::OrderedJobs (int jobCount, Job jobToRun, int workerThreads, int jobWindow)
    : count (juce::jmax (0, jobCount)),
      window (juce::jmax (0, jobWindow)),
      callerThread (juce::jlimit (0, count, workerThreads)),
      job (std::move (jobToRun)),
      states ((size_t) count, waiting),
      horizon (window > 0 ? window : count)
{
    // callerThread is the worker count clamped to 0 ... count, so there are never more workers
    // than jobs, and the caller's own thread number is that same value.
    workers.reserve ((size_t) callerThread);
    for (int t = 0; t < callerThread; ++t)
        workers.emplace_back ([this, t] { work (t); });
}

OrderedJobs::~OrderedJobs()
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        stopping = true;
    }
    changed.notify_all();
    for (auto& w : workers)
        w.join();
}

int OrderedJobs::defaultWorkerThreads() noexcept
{
    return juce::jlimit (0, 7, juce::SystemStats::getNumCpus() - 1);
}

void OrderedJobs::runHere (int index, int thread, std::unique_lock<std::mutex>& lock)
{
    states[(size_t) index] = running;
    lock.unlock();
    job (index, thread);
    lock.lock();
    states[(size_t) index] = done;
    changed.notify_all();
}

void OrderedJobs::work (int thread)
{
    std::unique_lock<std::mutex> lock (mutex);
    for (;;)
    {
        while (next < count && states[(size_t) next] != waiting)
            ++next;
        // A worker exits once stopping is set or the scan has passed every job; jobs the caller
        // ran itself are skipped by the scan.
        if (stopping || next >= count)
            return;
        if (next >= horizon)
        {
            changed.wait (lock);
            continue;
        }
        runHere (next++, thread, lock);
    }
}

void OrderedJobs::waitFor (int index)
{
    jassert (index >= 0 && index < count);
    std::unique_lock<std::mutex> lock (mutex);
    // The horizon only moves forward, to window jobs past this one: with window 4, waitFor (2)
    // lets jobs up to 6 start (horizon 7).
    if (window > 0 && index + 1 + window > horizon)
    {
        horizon = juce::jmin (count, index + 1 + window);
        changed.notify_all();
    }

    // A still-waiting job is claimed here under the lock, so no worker can start it too; otherwise
    // the caller sleeps until it is done.
    if (states[(size_t) index] == waiting)
        runHere (index, callerThread, lock);
    else
        changed.wait (lock, [&] { return states[(size_t) index] == done; });
}

void OrderedJobs::waitForAll()
{
    for (int i = 0; i < count; ++i)
        waitFor (i);
}
