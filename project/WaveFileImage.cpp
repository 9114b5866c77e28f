/*
 * Builds a WAV image at the module's rate, either 24-bit PCM or 32-bit float, in one buffer.
 * encodeWaveFile rejects other channel counts, sizes the vector once, writes the 104-byte header
 * through the little-endian put helpers, then fills the data with pack24 or packFloats. pack24
 * converts four values at a time with SSE2 and converts the rest with to24. Both paths round to
 * nearest with halves to even, and both clamp to full scale.
 */
#include "project/WaveFileImage.h"
#include "analysis/ModuleSampleRate.h"
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
/** The bytes in front of the samples. */
constexpr int headerBytes = 104;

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

/** A sample as a 24-bit value. */
int32_t to24 (float x) noexcept
{
    if (x != x)
        return 0;
    // Scaling by 2^23 is exact, so values already on the 24-bit grid pass through unchanged; 1.0
    // would give 8388608 and is limited to 8388607.
    const double v = juce::jlimit (-8388608.0, 8388607.0, (double) x * 8388608.0);
    return (int32_t) std::nearbyint (v);
}

/** Three little-endian bytes per value. */
void pack24 (const float* samples, size_t count, char* dest) noexcept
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
        // cmpord is all ones except in NaN lanes, so the AND zeroes NaN before the clamp.
        x = _mm_and_ps (x, _mm_cmpord_ps (x, x)); // NaN gives 0
        x = _mm_max_ps (_mm_min_ps (x, highest), lowest);
        _mm_store_si128 (reinterpret_cast<__m128i*> (quad), _mm_cvtps_epi32 (x)); // rounds halves to even

        // four values in twelve bytes
        const uint64_t low =
            (uint64_t) (quad[0] & 0xffffff) | ((uint64_t) (quad[1] & 0xffffff) << 24) | ((uint64_t) quad[2] << 48);
        // `low` carries values 0 and 1 whole plus value 2's low 16 bits; `high` carries value 2's
        // top byte, then value 3's 24 bits. Value -1.0 (0xFF800000, masked to 0x800000) becomes 00
        // 00 80.
        const uint32_t high = ((quad[2] >> 16) & 0xff) | (quad[3] << 8);
        std::memcpy (dest, &low, 8);
        std::memcpy (dest + 8, &high, 4);
    }
#endif
    for (; i < count; ++i, dest += 3)
    {
        const int32_t v = to24 (samples[i]);
        dest[0] = (char) v;
        dest[1] = (char) (v >> 8);
        dest[2] = (char) (v >> 16);
    }
}

/** The floats' bits, four little-endian bytes each. */
void packFloats (const float* samples, size_t count, char* dest) noexcept
{
#if JUCE_LITTLE_ENDIAN
    // On little-endian machines the float bits are already in file order, so one copy does it; the
    // check keeps memcpy from being called with no samples at all.
    if (count > 0)
        std::memcpy (dest, samples, count * sizeof (float));
#else
    // Each float's bits are written low byte first, whatever the machine order.
    for (size_t i = 0; i < count; ++i, dest += 4)
    {
        uint32_t bits;
        std::memcpy (&bits, samples + i, 4);
        put32 (dest, bits);
    }
#endif
}
} // namespace

bool encodeWaveFile (const float* interleaved, int numChannels, int numFrames, bool asFloat, std::vector<char>& wavFile)
{
    if (numChannels != 1 && numChannels != 2)
    {
        // Clearing on failure keeps a reused vector from still holding an earlier image.
        wavFile.clear();
        return false;
    }
    constexpr auto rate = (uint32_t) moduleSampleRate;
    const uint32_t bits = asFloat ? 32 : 24;
    const uint32_t frames = (uint32_t) juce::jmax (0, numFrames);
    // 24-bit stereo uses 6 bytes a frame, and float stereo uses 8.
    const uint32_t frameBytes = (uint32_t) numChannels * bits / 8;
    const uint32_t dataBytes = frames * frameBytes;
    // Only 24-bit mono with an odd frame count gives odd data: 5 frames make 15 bytes plus one
    // pad, a 120-byte file. Float data is always even.
    const uint32_t pad = dataBytes & 1;

    wavFile.resize ((size_t) headerBytes + dataBytes + pad);
    char* at = wavFile.data();
    at = put (at, "RIFF");
    // The sum is the file length minus 8: 96 + data + pad.
    at = put32 (at, 4 + 8 + 40 + 8 + dataBytes + pad + 8 + 28); // as JUCE counts it
    at = put (at, "WAVE");
    at = put (at, "JUNK");
    at = put32 (at, 52);
    std::memset (at, 0, 52);
    at += 52;
    at = put (at, "fmt ");
    at = put32 (at, 16);
    // Format tag 3 marks IEEE float and 1 marks integer PCM.
    at = put16 (at, asFloat ? 3 : 1); // IEEE float or PCM
    at = put16 (at, (uint32_t) numChannels);
    at = put32 (at, rate);
    at = put32 (at, frameBytes * rate);
    at = put16 (at, frameBytes);
    at = put16 (at, bits);
    at = put (at, "data");
    at = put32 (at, dataBytes);
    jassert (at == wavFile.data() + headerBytes);

    const size_t count = (size_t) frames * (size_t) numChannels;
    if (asFloat)
        packFloats (interleaved, count, at);
    else
        pack24 (interleaved, count, at);
    // The pad is zeroed explicitly, since resize keeps the old last byte of a reused vector.
    if (pad != 0)
        wavFile.back() = 0;
    return true;
}
