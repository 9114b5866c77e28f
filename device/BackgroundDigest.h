#pragma once

#include <juce_core/juce_core.h>
#include <array>
#include <condition_variable>
#include <mutex>
#include <thread>

/** The MD5 digest of a byte stream that is handed over piece by piece, computed on a thread of
    its own while the caller goes on producing the stream. The pieces pass through a fixed ring
    buffer: adding waits while the ring is full, so the memory used stays the same however
    long the stream is. */
class BackgroundDigest final
{
public:
    static constexpr size_t ringBytes = 1 << 20;

    BackgroundDigest();
    /** Ends the thread; a digest not yet fetched is dropped. */
    ~BackgroundDigest();

    /** Appends bytes to the stream (copied; the caller may reuse its buffer at once). */
    void add (const void* data, size_t size);

    /** Waits until every byte added has been hashed and returns the digest of them all. Nothing
        may be added afterwards. */
    std::array<uint8_t, 16> finish();

private:
    class RingReader;

    std::unique_ptr<uint8_t[]> ring;
    uint64_t written = 0;  ///< bytes the caller has put into the ring (guarded by mutex)
    uint64_t consumed = 0; ///< bytes the hashing thread has taken out of it (guarded by mutex)
    bool ended = false;
    bool quit = false;
    std::mutex mutex;
    std::condition_variable changed;
    std::array<uint8_t, 16> digest {};
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BackgroundDigest)
};
