#pragma once

#include "intake/SampleIntake.h"
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

/** Decodes a list of sample files ahead of the thread that places them. Worker threads take
    the files in list order; `take` hands each one over when it is ready, decoding it (or a
    later one) on the calling thread rather than sitting idle. Touches no cell. */
class SampleDecodeQueue final
{
public:
    /** Starts decoding on `workerThreads` threads besides the caller's; empty paths are
        skipped and succeed without a sample. */
    SampleDecodeQueue (const juce::StringArray& paths, int workerThreads);
    /** Lets the workers finish the files they have started, then joins them. */
    ~SampleDecodeQueue();

    /** Waits for file `index`, moves its sample into `out` and returns decodeAudioFile's
        result. Each index may be taken once. */
    juce::Result take (int index, DecodedSample& out);

    /** No file is started from now on except by `take`. */
    void cancel() noexcept { cancelled = true; }

    /** One worker per processor besides the calling thread (at most 7). */
    static int defaultWorkerThreads() noexcept;

private:
    enum State
    {
        waiting,
        claimed,
        done
    };

    struct Item
    {
        juce::String path;
        DecodedSample decoded;
        juce::Result result = juce::Result::ok();
        std::atomic<int> state { waiting };
    };

    bool claim (int index) noexcept;
    void decode (int index);
    /** Claims and decodes the next file in list order; false when there is none left. */
    bool decodeNext();
    void work();

    const int size;
    std::unique_ptr<Item[]> items;
    std::atomic<int> next { 0 };
    std::atomic<bool> cancelled { false };
    std::mutex mutex;
    std::condition_variable ready;
    std::vector<std::thread> workers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleDecodeQueue)
};
