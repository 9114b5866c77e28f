#include "device/BackgroundDigest.h"
#include <cstring>
#include <juce_cryptography/juce_cryptography.h>

/** The ring as an input stream for juce::MD5: a read waits until bytes are there, and the
    stream is exhausted once the writer has ended and everything is read. */
class BackgroundDigest::RingReader final : public juce::InputStream
{
public:
    explicit RingReader (BackgroundDigest& d) : owner (d) {}

    juce::int64 getTotalLength() override { return -1; }
    bool isExhausted() override { return false; }
    juce::int64 getPosition() override { return (juce::int64) position; }
    bool setPosition (juce::int64) override { return false; }

    int read (void* dest, int wanted) override
    {
        if (available == 0 && ! takeMore())
            return 0;

        const int n = (int) juce::jmin ((uint64_t) wanted, available);
        std::memcpy (dest, owner.ring.get() + position % ringBytes, (size_t) n);
        position += (uint64_t) n;
        available -= (uint64_t) n;
        return n;
    }

private:
    /** Hands what was read back to the writer and waits for a new contiguous stretch. */
    bool takeMore()
    {
        std::unique_lock<std::mutex> lock (owner.mutex);
        owner.consumed = position;
        owner.changed.notify_all();
        owner.changed.wait (lock, [this] { return owner.quit || owner.ended || owner.written > position; });
        if (owner.quit || owner.written == position)
            return false;
        // Short stretches, so the writer gets room back while the rest is hashed.
        const uint64_t untilWrap = ringBytes - position % ringBytes;
        available = juce::jmin (owner.written - position, untilWrap, (uint64_t) stretchBytes);
        return true;
    }

    static constexpr size_t stretchBytes = 128 << 10;

    BackgroundDigest& owner;
    uint64_t position = 0;
    uint64_t available = 0; ///< readable bytes from position on, without taking the lock
};

BackgroundDigest::BackgroundDigest() : ring (new uint8_t[ringBytes])
{
    thread = std::thread ([this] {
        RingReader reader (*this);
        const juce::MD5 md5 (reader, -1);
        std::memcpy (digest.data(), md5.getChecksumDataArray(), digest.size());
    });
}

BackgroundDigest::~BackgroundDigest()
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        quit = true;
    }
    changed.notify_all();
    if (thread.joinable())
        thread.join();
}

void BackgroundDigest::add (const void* data, size_t size)
{
    auto* bytes = static_cast<const uint8_t*> (data);
    while (size > 0)
    {
        uint64_t at, room;
        {
            std::unique_lock<std::mutex> lock (mutex);
            jassert (! ended);
            changed.wait (lock, [this] { return quit || written - consumed < ringBytes; });
            if (quit)
                return;
            at = written;
            room = ringBytes - (written - consumed);
        }

        const size_t n = (size_t) juce::jmin ((uint64_t) size, room, ringBytes - at % ringBytes);
        std::memcpy (ring.get() + at % ringBytes, bytes, n);
        bytes += n;
        size -= n;

        const std::lock_guard<std::mutex> lock (mutex);
        written += n;
        changed.notify_all();
    }
}

std::array<uint8_t, 16> BackgroundDigest::finish()
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        ended = true;
    }
    changed.notify_all();
    if (thread.joinable())
        thread.join(); // the thread wrote the digest before it ended
    return digest;
}
