/*
 * Walks the chunk list of a RIFF or RF64 WAVE stream and hands each chunk header to a visitor,
 * following the same positions and sizes that JUCE's WAV reader uses. The visitor decides whether
 * the walk goes on.
 */
#include "intake/WavChunks.h"
#include <cstring>

namespace WavChunks
{
namespace
{
uint32_t le32 (const uint8_t* p) noexcept
{
    return (uint32_t) p[0] | ((uint32_t) p[1] << 8) | ((uint32_t) p[2] << 16) | ((uint32_t) p[3] << 24);
}

uint64_t le64 (const uint8_t* p) noexcept
{
    return (uint64_t) le32 (p) | ((uint64_t) le32 (p + 4) << 32);
}
} // namespace

bool walk (juce::InputStream& in, const std::function<bool (const Chunk&)>& visit)
{
    uint8_t head[12];
    if (in.read (head, 12) != 12 || std::memcmp (head + 8, "WAVE", 4) != 0)
        return false;

    const bool rf64 = std::memcmp (head, "RF64", 4) == 0;
    if (! rf64 && std::memcmp (head, "RIFF", 4) != 0)
        return false;

    const int64_t total = in.getTotalLength();
    // The end is the RIFF size plus its own 8-byte header, capped at the stream length; a declared
    // size of 1000 gives 1008.
    int64_t end = juce::jmin ((int64_t) le32 (head + 4) + 8, total);
    int64_t pos = 12, rf64DataSize = 0;
    if (rf64)
    {
        uint8_t ds64[8 + 16];
        if (in.read (ds64, (int) sizeof (ds64)) != (int) sizeof (ds64) || std::memcmp (ds64, "ds64", 4) != 0)
            return false;
        const uint32_t size = le32 (ds64 + 4);
        // A ds64 body shorter than 28 bytes is refused outright.
        if (size < 28)
            return false;
        end = (int64_t) juce::jmin (le64 (ds64 + 8), (uint64_t) total) + 8;
        rf64DataSize = (int64_t) le64 (ds64 + 16); // used when above zero, as the reader does
        // Skips the ds64 chunk, padded to an even length, so the walk starts at the chunk after
        // it.
        pos += 8 + (int64_t) size + (size & 1);
    }

    while (pos < juce::jmin (end, total))
    {
        uint8_t header[8];
        if (! in.setPosition (pos) || in.read (header, 8) != 8)
            return true;

        Chunk chunk;
        std::memcpy (chunk.type, header, 4);
        chunk.bodyStart = pos + 8;
        chunk.bodySize = le32 (header + 4);
        if (rf64 && is (chunk, "data") && rf64DataSize > 0)
            chunk.bodySize = rf64DataSize;
        // A body as long as the whole stream leaves no room for a later chunk, so the walk stops
        // there.
        if (! visit (chunk) || chunk.bodySize >= total)
            return true;
        // An odd body is followed by a pad byte: a 5-byte body starting at 20 puts the next header
        // at 26.
        pos = chunk.bodyStart + chunk.bodySize + (chunk.bodySize & 1);
    }
    return true;
}

bool is (const Chunk& chunk, const char* name) noexcept
{
    return std::memcmp (chunk.type, name, 4) == 0;
}
} // namespace WavChunks
