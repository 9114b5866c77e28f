/*
 * Decodes a fixed list of files, with worker threads and `take` sharing one cursor, `next`, so
 * that files are started in list order. Each item's state goes from waiting to claimed to done. A
 * compare-and-swap on that state lets exactly one thread decode each file. The mutex and condition
 * variable only tell a thread blocked in `take` that its file is done.
 */
#include "project/SampleDecodeQueue.h"
#include "model/OrderedJobs.h"

SampleDecodeQueue::SampleDecodeQueue (const juce::StringArray& paths, int workerThreads)
    : size (paths.size()),
      items (new Item[(size_t) paths.size()])
{
    for (int i = 0; i < size; ++i)
        items[(size_t) i].path = paths[i];

    // At most size - 1 workers start, since the caller's `take` decodes too: 3 paths with 7
    // requested start 2 workers, and 1 path starts none.
    const int count = juce::jlimit (0, juce::jmax (0, size - 1), workerThreads);
    workers.reserve ((size_t) count);
    for (int t = 0; t < count; ++t)
        workers.emplace_back ([this] { work(); });
}

SampleDecodeQueue::~SampleDecodeQueue()
{
    cancel();
    for (auto& w : workers)
        w.join();
}

int SampleDecodeQueue::defaultWorkerThreads() noexcept
{
    return OrderedJobs::defaultWorkerThreads();
}

bool SampleDecodeQueue::claim (int index) noexcept
{
    // Only the thread whose swap from waiting to claimed succeeds decodes the file, so no file is
    // decoded twice.
    int expected = waiting;
    return items[(size_t) index].state.compare_exchange_strong (expected, claimed);
}

void SampleDecodeQueue::decode (int index)
{
    auto& item = items[(size_t) index];
    if (item.path.isNotEmpty())
        item.result = decodeAudioFile (item.path, item.decoded);

    {
        // Setting done under the mutex keeps a thread in `take` from checking the state and then
        // going to sleep after the notification has already been sent.
        const std::lock_guard<std::mutex> lock (mutex);
        item.state = done;
    }
    ready.notify_all();
}

bool SampleDecodeQueue::decodeNext()
{
    while (! cancelled)
    {
        const int index = next.fetch_add (1);
        // The cursor keeps rising past the end; every thread that reaches it simply stops.
        if (index >= size)
            return false;
        if (claim (index))
        {
            decode (index);
            return true;
        }
    }
    return false;
}

void SampleDecodeQueue::work()
{
    while (decodeNext())
    {
    }
}

juce::Result SampleDecodeQueue::take (int index, DecodedSample& out)
{
    jassert (index >= 0 && index < size);
    auto& item = items[(size_t) index];

    // A file not yet started is decoded right here, even after cancel, so `take` never waits on a
    // file that nobody will decode.
    if (claim (index))
        decode (index);

    // While a worker finishes this one, decode later ones instead of waiting.
    while (item.state != done && decodeNext())
    {
    }

    {
        std::unique_lock<std::mutex> lock (mutex);
        ready.wait (lock, [&] { return item.state == done; });
    }

    out = std::move (item.decoded);
    return item.result;
}
