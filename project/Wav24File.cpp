/*
 * Builds a whole 24-bit 44100 Hz WAV image in one buffer. makeImage sizes the vector once, writes
 * the 104-byte header with the little-endian put helpers, then packValues converts the interleaved
 * floats. With SSE2 it converts four values at a time; the leftovers, or everything on other
 * builds, go through toValue, which rounds and limits the same way.
 */
#include "project/Wav24File.h"
#include <cstring>
#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace Wav24File
{
namespace
{
constexpr int sampleRate = 44100;

char* put (char* at, const char* text) noexcept
{
    std::memcpy (at, text, 4);
    return at + 4;
}

char* put32 (char* at, uint32_t v) noexcept
{
    for (int i = 0; i < 4; ++i)
        *at++ = (char) (v >> (8 * i));
    return at;
}

char* put16 (char* at, uint32_t v) noexcept
{
    *at++ = (char) v;
    *at++ = (char) (v >> 8);
    return at;
}

/** Three little-endian bytes per value. */
void packValues (const float* samples, size_t count, char* dest) noexcept
{
    size_t i = 0;
#if defined(__SSE2__) && JUCE_LITTLE_ENDIAN
    alignas (16) uint32_t quad[4];
    const __m128 scale = _mm_set1_ps (8388608.0f);
    const __m128 highest = _mm_set1_ps (8388607.0f);
    const __m128 lowest = _mm_set1_ps (-8388608.0f);
    for (; i + 4 <= count; i += 4, dest += 12)
    {
        __m128 x = _mm_mul_ps (_mm_loadu_ps (samples + i), scale);
        // cmpord gives all ones except in NaN lanes, so the mask turns NaN into 0 before the
        // clamp.
        x = _mm_and_ps (x, _mm_cmpord_ps (x, x)); // NaN gives 0
        x = _mm_max_ps (_mm_min_ps (x, highest), lowest);
        _mm_store_si128 (reinterpret_cast<__m128i*> (quad), _mm_cvtps_epi32 (x)); // rounds halves to even

        // four values in twelve bytes
        const uint64_t low = (uint64_t) (quad[0] & 0xffffff) | ((uint64_t) (quad[1] & 0xffffff) << 24)
                             | ((uint64_t) quad[2] << 48);
        // `low` holds values 0 and 1 whole and the low 16 bits of value 2; `high` holds value 2's
        // top 8 bits, then value 3's 24 bits. Value -1.0 gives 0xFF800000, masked to 0x800000,
        // bytes 00 00 80.
        const uint32_t high = ((quad[2] >> 16) & 0xff) | (quad[3] << 8);
        std::memcpy (dest, &low, 8);
        std::memcpy (dest + 8, &high, 4);
    }
#endif
    for (; i < count; ++i, dest += 3)
    {
        // 0.5 scales to 4194304 and is written as the bytes 00 00 40.
        const int32_t v = toValue (samples[i]);
        dest[0] = (char) v;
        dest[1] = (char) (v >> 8);
        dest[2] = (char) (v >> 16);
    }
}
} // namespace

int32_t toValue (float x) noexcept
{
    if (x != x)
        return 0;
    const double v = juce::jlimit (-8388608.0, 8388607.0, (double) x * 8388608.0);
    return (int32_t) std::nearbyint (v);
}

void makeImage (const float* samples, int frames, int channels, std::vector<char>& file)
{
    // Any channel count other than 2 is written as mono, and negative frames as none.
    channels = channels == 2 ? 2 : 1;
    frames = juce::jmax (0, frames);
    const uint32_t frameBytes = (uint32_t) channels * 3;
    const uint32_t dataBytes = (uint32_t) frames * frameBytes;
    // Odd data gets one pad byte: 5 mono frames make 15 data bytes, so the file is 104 + 15 + 1 =
    // 120 bytes.
    const uint32_t pad = dataBytes & 1;

    file.resize ((size_t) headerBytes + dataBytes + pad);
    char* at = file.data();
    at = put (at, "RIFF");
    // The sum is the file length minus the 8 bytes of RIFF id and size: 96 + data + pad.
    at = put32 (at, 4 + 8 + 40 + 8 + dataBytes + pad + 8 + 28); // as JUCE counts it
    at = put (at, "WAVE");
    at = put (at, "JUNK");
    at = put32 (at, 52);
    std::memset (at, 0, 52);
    at += 52;
    at = put (at, "fmt ");
    at = put32 (at, 16);
    at = put16 (at, 1); // PCM
    at = put16 (at, (uint32_t) channels);
    at = put32 (at, sampleRate);
    at = put32 (at, frameBytes * sampleRate);
    at = put16 (at, frameBytes);
    at = put16 (at, 24);
    at = put (at, "data");
    at = put32 (at, dataBytes);
    jassert (at == file.data() + headerBytes);

    packValues (samples, (size_t) frames * (size_t) channels, at);
    // The pad byte is set explicitly, because resize leaves an existing last byte of a reused
    // vector as it was.
    if (pad != 0)
        file.back() = 0;
}
} // namespace Wav24File
