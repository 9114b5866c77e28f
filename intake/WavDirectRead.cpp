#include "intake/WavDirectRead.h"
#include "intake/WavChunks.h"
#include <cstring>
#include <vector>

namespace WavDirectRead
{
namespace
{
constexpr int pieceBytes = 1 << 18;

uint32_t le32 (const uint8_t* p) noexcept
{
    return (uint32_t) p[0] | ((uint32_t) p[1] << 8) | ((uint32_t) p[2] << 16) | ((uint32_t) p[3] << 24);
}

/** Start and length of the data chunk the WAV reader uses: the last one in the chunk list. */
bool findData (juce::FileInputStream& in, int64_t& start, int64_t& length)
{
    start = -1;
    const bool isWave = WavChunks::walk (in, [&] (const WavChunks::Chunk& chunk) {
        if (WavChunks::is (chunk, "data"))
        {
            start = chunk.bodyStart;
            length = chunk.bodySize;
        }
        return true;
    });
    return isWave && start >= 0;
}

template <int Bytes>
void convert (const uint8_t* raw, size_t count, float* dest) noexcept
{
    constexpr float scale = 1.0f / 2147483648.0f; // the reader's full scale, 2^-31
    size_t i = 0;
    if constexpr (Bytes == 3)
    {
        // four values from twelve bytes, each moved to the top of a 32-bit word as the reader does
        for (; i + 4 <= count; i += 4, raw += 12)
        {
            uint64_t low;
            uint32_t high;
            std::memcpy (&low, raw, 8);
            std::memcpy (&high, raw + 8, 4);
            dest[i] = (float) (int32_t) ((uint32_t) low << 8) * scale;
            dest[i + 1] = (float) (int32_t) ((uint32_t) (low >> 24) << 8) * scale;
            dest[i + 2] = (float) (int32_t) (((uint32_t) (low >> 48) | (high << 16)) << 8) * scale;
            dest[i + 3] = (float) (int32_t) (high & 0xffffff00u) * scale;
        }
    }
    for (; i < count; ++i, raw += Bytes)
    {
        int32_t v;
        if constexpr (Bytes == 1)
            v = (int32_t) ((uint32_t) (uint8_t) (raw[0] - 128) << 24);
        else if constexpr (Bytes == 2)
            v = (int32_t) (((uint32_t) raw[0] << 16) | ((uint32_t) raw[1] << 24));
        else if constexpr (Bytes == 3)
            v = (int32_t) (((uint32_t) raw[0] << 8) | ((uint32_t) raw[1] << 16) | ((uint32_t) raw[2] << 24));
        else
            v = (int32_t) le32 (raw);
        dest[i] = (float) v * scale;
    }
}
} // namespace

bool read (const juce::File& file, const juce::AudioFormatReader& reader, int numFrames, float* dest)
{
#if JUCE_BIG_ENDIAN
    return false;
#endif
    const int bits = (int) reader.bitsPerSample;
    const int channels = (int) reader.numChannels;
    const bool isFloat = reader.usesFloatingPointData;
    if (reader.getFormatName() != "WAV file" || channels < 1 || numFrames < 0 || numFrames > reader.lengthInSamples
        || (bits != 8 && bits != 16 && bits != 24 && bits != 32) || (isFloat && bits != 32))
        return false;

    juce::FileInputStream in (file);
    int64_t start = 0, length = 0;
    const int bytesPerSample = bits / 8;
    const int frameBytes = channels * bytesPerSample;
    if (! in.openedOk() || ! findData (in, start, length) || length / frameBytes != reader.lengthInSamples
        || ! in.setPosition (start))
        return false;

    // A buffer of its own for every file would be mapped afresh and fault in page by page each
    // time (the allocator hands such sizes back to the system when they are freed).
    thread_local std::vector<uint8_t> piece ((size_t) pieceBytes);
    const int framesPerPiece = pieceBytes / frameBytes;
    for (int done = 0; done < numFrames;)
    {
        const int frames = juce::jmin (framesPerPiece, numFrames - done);
        const int bytes = frames * frameBytes;
        const int got = juce::jmax (0, in.read (piece.data(), bytes));
        std::memset (piece.data() + got, 0, (size_t) (bytes - got));

        const auto count = (size_t) frames * (size_t) channels;
        float* out = dest + (size_t) done * (size_t) channels;
        switch (isFloat ? 0 : bytesPerSample)
        {
            case 0: std::memcpy (out, piece.data(), count * 4); break;
            case 1: convert<1> (piece.data(), count, out); break;
            case 2: convert<2> (piece.data(), count, out); break;
            case 3: convert<3> (piece.data(), count, out); break;
            default: convert<4> (piece.data(), count, out); break;
        }
        done += frames;
    }
    return true;
}
} // namespace WavDirectRead
