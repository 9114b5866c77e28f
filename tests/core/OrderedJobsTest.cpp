/*
 * Exercises OrderedJobs, which runs a job for each index from 0 to count - 1 on the caller and a
 * number of workers, passing the index and the number of the thread that ran it. waitFor (i) may
 * return only once job i has run; an optional window bounds how far jobs may start ahead of the
 * last index waited for, and destroying the object must stop jobs not yet started.
 */
#include <gtest/gtest.h>
#include "model/OrderedJobs.h"
#include <atomic>
#include <chrono>
#include <thread>

TEST (OrderedJobs, EveryJobRunsOnceAndIsDoneWhenWaitedFor)
{
    for (const int workers : { 0, 1, 3 })
    {
        SCOPED_TRACE (workers);
        constexpr int count = 200;
        std::vector<std::atomic<int>> runs (count);
        std::vector<std::atomic<int>> threadOf (count);
        OrderedJobs jobs (
            count,
            [&] (int i, int thread) {
            // Every 17th job sleeps, so jobs finish out of order.
            if (i % 17 == 0)
                std::this_thread::sleep_for (std::chrono::microseconds (200));
            threadOf[(size_t) i] = thread;
            ++runs[(size_t) i];
            },
            workers);
        EXPECT_EQ (jobs.threadCount(), workers + 1);
        for (int i = 0; i < count; ++i)
        {
            jobs.waitFor (i);
            ASSERT_EQ (runs[(size_t) i], 1) << i;
            ASSERT_GE (threadOf[(size_t) i], 0);
            ASSERT_LE (threadOf[(size_t) i], workers);
        }
        jobs.waitForAll();
        for (int i = 0; i < count; ++i)
            EXPECT_EQ (runs[(size_t) i], 1) << i;
    }
}

TEST (OrderedJobs, AWindowKeepsTheWorkersNearTheCaller)
{
    constexpr int count = 60, window = 3;
    std::atomic<int> waitedFor { -1 }, worstLead { 0 };
    OrderedJobs jobs (
        count,
        [&] (int i, int) {
        // The compare-exchange loop raises worstLead only to a larger lead, retrying when another
        // thread changed it first.
        int lead = i - waitedFor;
        for (int seen = worstLead; lead > seen && ! worstLead.compare_exchange_weak (seen, lead);)
        {
        }
        },
        2, window);
    for (int i = 0; i < count; ++i)
    {
        std::this_thread::sleep_for (std::chrono::microseconds (300)); // the workers could run far ahead
        waitedFor = i - 1;
        jobs.waitFor (i);
    }
    // job i starts only once job i - window - 1 has been waited for
    EXPECT_LE (worstLead, window + 1);
    EXPECT_GE (worstLead, 1);
}

TEST (OrderedJobs, UnwaitedJobsNeverStartAfterDestruction)
{
    std::atomic<int> started { 0 };
    {
        OrderedJobs jobs (
            1000,
            [&] (int, int) {
            ++started;
            std::this_thread::sleep_for (std::chrono::microseconds (50));
            },
            2, 4);
        // Only job 0 is waited for before destruction.
        jobs.waitFor (0);
    }
    // the window lets at most jobs 0 ... 4 start
    EXPECT_LE (started, 5);
}
