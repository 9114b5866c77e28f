/*
 * Packs 24-bit values into fixed-size blocks of delta-coded differences and decodes them again. A
 * block's first word holds its start value in the upper 24 bits and the bit width in the low byte,
 * the second its value count, and the rest a bit area of differences, most significant bit first
 * at that width, each taken against the previous clamped value. compressValues gives each block
 * the longest run that fits the area. decodeBlock and decodeBlockValues rebuild values by summing
 * differences from the start, through an unpack specialised per width, after countValues or
 * isValid has checked the headers.
 */
#include "device/WaveBlockCodec.h"
#include <algorithm>
#include <cstring>
#include <type_traits>

namespace WaveBlockCodec
{
namespace
{
constexpr int chunk = 16;

inline int32_t clampValue (int32_t v) noexcept
{
    return v < minValue ? minValue : (v > maxValue ? maxValue : v);
}

/** Number of significant bits of m (0 for 0). */
inline int bitLength (uint32_t m) noexcept
{
    return m == 0 ? 0 : 32 - __builtin_clz (m);
}

inline uint32_t magnitude (int32_t d) noexcept
{
    // Negated in 64 bits, so the most negative int32 gets a magnitude instead of overflowing.
    return d < 0 ? (uint32_t) -(int64_t) d : (uint32_t) d;
}

/** Writes one block: header, count and the differences packed at the given width. */
void writeBlock (int32_t* block, int width, int32_t start, const int32_t* diffs, int count) noexcept
{
    std::memset (block, 0, blockBytes);
    // readHeader recovers a negative start by an arithmetic shift: -5 goes in and comes back as
    // -5.
    block[0] = (int32_t) (((uint32_t) start << 8) | (uint32_t) width);
    block[1] = count;

    auto* area = reinterpret_cast<uint32_t*> (block + 2);
    const uint64_t mask = (1u << width) - 1u;
    uint64_t acc = 0;
    int bits = 0;
    int word = 0;
    for (int k = 0; k < count; ++k)
    {
        // Example: width 4 with diffs 1 and -1 gives the nibbles 1 and F, which the final flush
        // moves to the top of the word as 0x1F000000.
        acc = (acc << width) | ((uint64_t) (uint32_t) diffs[k] & mask);
        bits += width;
        if (bits >= 32)
        {
            bits -= 32;
            area[word++] = (uint32_t) (acc >> bits);
        }
    }
    // Left-aligns the unfinished last word; the memset already zeroed the rest of the area.
    if (bits > 0)
        area[word] = (uint32_t) (acc << (32 - bits));
}

void appendBlock (std::vector<int32_t>& out, int width, int32_t start, const int32_t* diffs, int count)
{
    const size_t at = out.size();
    out.resize (at + blockWords);
    writeBlock (out.data() + at, width, start, diffs, count);
}

/** Differences of values[from ... from + n - 1] against their (clamped) predecessors,
    returning the OR of their magnitudes. */
inline uint32_t differences (const int32_t* values, int from, int n, int32_t previous, int32_t* diffs) noexcept
{
    uint32_t any = 0;
    for (int k = 0; k < n; ++k)
    {
        const int32_t v = clampValue (values[from + k]);
        const int32_t p = k == 0 ? previous : clampValue (values[from + k - 1]);
        diffs[k] = v - p;
        // The OR of the magnitudes has the bit length of the largest: diffs 3 and -5 give 7, three
        // bits, so width 4 with the sign bit.
        any |= magnitude (diffs[k]);
    }
    return any;
}

/** Reads count differences of W bits, adds them up from acc and stores the running values
    (as samples for float destinations). */
template <int W, typename Out>
inline void unpack (const uint32_t* area, int count, int32_t acc, Out* dest) noexcept
{
    for (int k = 0; k < count; ++k)
    {
        const int bit = k * W;
        // Two words are read so that a value crossing a word boundary is whole; PaddedArea
        // supplies the word after the last.
        const uint64_t pair = ((uint64_t) area[bit >> 5] << 32) | area[(bit >> 5) + 1];
        // Shifting the value to the top and arithmetic-shifting it back sign-extends W bits.
        const auto d = (int32_t) ((int64_t) (pair << (bit & 31)) >> (64 - W));
        // Unsigned addition wraps instead of overflowing.
        acc = (int32_t) ((uint32_t) acc + (uint32_t) d);
        if constexpr (std::is_same_v<Out, float>)
            dest[k] = (float) acc * valueScale;
        else
            dest[k] = acc;
    }
}

// Turns the runtime width into a template argument for widths 4 to 25; any other width decodes
// nothing.
#define PADSMITH_WIDTH_CASES(fn, ...) \
    switch (width) \
    { \
        case 4: fn<4> (__VA_ARGS__); break; case 5: fn<5> (__VA_ARGS__); break; \
        case 6: fn<6> (__VA_ARGS__); break; case 7: fn<7> (__VA_ARGS__); break; \
        case 8: fn<8> (__VA_ARGS__); break; case 9: fn<9> (__VA_ARGS__); break; \
        case 10: fn<10> (__VA_ARGS__); break; case 11: fn<11> (__VA_ARGS__); break; \
        case 12: fn<12> (__VA_ARGS__); break; case 13: fn<13> (__VA_ARGS__); break; \
        case 14: fn<14> (__VA_ARGS__); break; case 15: fn<15> (__VA_ARGS__); break; \
        case 16: fn<16> (__VA_ARGS__); break; case 17: fn<17> (__VA_ARGS__); break; \
        case 18: fn<18> (__VA_ARGS__); break; case 19: fn<19> (__VA_ARGS__); break; \
        case 20: fn<20> (__VA_ARGS__); break; case 21: fn<21> (__VA_ARGS__); break; \
        case 22: fn<22> (__VA_ARGS__); break; case 23: fn<23> (__VA_ARGS__); break; \
        case 24: fn<24> (__VA_ARGS__); break; case 25: fn<25> (__VA_ARGS__); break; \
        default: break; \
    }

/** The bit area with one spare zero word, so a value in the last word can be read as a pair. */
struct PaddedArea
{
    explicit PaddedArea (const int32_t* block) noexcept
    {
        std::memcpy (words, block + 2, areaWords * 4);
        words[areaWords] = 0;
    }
    uint32_t words[areaWords + 1];
};
} // namespace

bool BlockHeader::isValid() const noexcept
{
    // Keeping width * count within the area keeps unpack inside the bit area and its spare word.
    return width >= minWidth && width <= maxWidth && count >= 0 && count <= maxValuesPerBlock
           && width * count <= areaBits;
}

BlockHeader readHeader (const int32_t* block) noexcept
{
    BlockHeader h;
    h.width = (int) ((uint32_t) block[0] & 0xFFu);
    h.start = block[0] >> 8;
    h.count = block[1];
    return h;
}

int compressValues (const int32_t* values, int count, std::vector<int32_t>& out)
{
    // A chunk's differences are written before it is known to fit, so diffs needs a chunk of room
    // past one block's values.
    int32_t diffs[maxValuesPerBlock + chunk];
    int blocks = 0;

    // No values still give one empty block starting at 0.
    if (count <= 0)
    {
        appendBlock (out, minWidth, 0, diffs, 0);
        return 1;
    }

    int pos = 0;
    int32_t previous = 0; // last value of the previous block, clamped
    while (pos < count)
    {
        int width = minWidth;
        int used = 0;
        bool exactFit = false;

        // The block takes the longest run whose widest difference, times its length, fits
        // the bit area; whole chunks are tried first, then single values.
        while (pos + used < count && ! exactFit)
        {
            const int n = std::min (chunk, count - pos - used);
            const int32_t before = used == 0 ? previous : clampValue (values[pos + used - 1]);
            const uint32_t any = differences (values, pos + used, n, before, diffs + used);
            const int chunkWidth = std::max (width, bitLength (any) + 1);
            // A whole chunk is taken only while the block stays strictly below the area; otherwise
            // values are added one at a time, the width rising to the widest seen.
            if (n == chunk && chunkWidth * (used + n) < areaBits)
            {
                width = chunkWidth;
                used += n;
                continue;
            }

            bool full = false;
            for (int k = 0; k < n; ++k)
            {
                const int candidate = std::max (width, bitLength (magnitude (diffs[used])) + 1);
                const int product = candidate * (used + 1);
                if (product > areaBits)
                {
                    full = true;
                    break;
                }
                width = candidate;
                ++used;
                // A block that fills the area exactly stops growing here.
                if (product == areaBits)
                {
                    exactFit = true;
                    break;
                }
            }
            if (full)
                break;
        }

        appendBlock (out, width, previous, diffs, used);
        ++blocks;
        pos += used;
        previous = clampValue (values[pos - 1]);

        // When the values end on an exactly full block, an empty block starting at the last value
        // follows it.
        if (exactFit && pos == count)
        {
            appendBlock (out, minWidth, previous, diffs, 0);
            ++blocks;
        }
    }
    return blocks;
}

int decodeBlock (const int32_t* block, float* dest) noexcept
{
    const auto h = readHeader (block);
    if (! h.isValid())
        return -1;
    const PaddedArea area (block);
    const int width = h.width;
    PADSMITH_WIDTH_CASES (unpack, area.words, h.count, h.start, dest)
    return h.count;
}

int decodeBlockValues (const int32_t* block, int32_t* dest) noexcept
{
    const auto h = readHeader (block);
    if (! h.isValid())
        return -1;
    const PaddedArea area (block);
    const int width = h.width;
    PADSMITH_WIDTH_CASES (unpack, area.words, h.count, h.start, dest)
    return h.count;
}

int64_t countValues (const int32_t* blocks, int numBlocks) noexcept
{
    // Returns -1 as soon as any header is invalid; otherwise the number of values decodeBlocks
    // will write.
    int64_t total = 0;
    for (int b = 0; b < numBlocks; ++b)
    {
        const auto h = readHeader (blocks + (size_t) b * blockWords);
        if (! h.isValid())
            return -1;
        total += h.count;
    }
    return total;
}

bool decodeBlocks (const int32_t* blocks, int numBlocks, float* dest) noexcept
{
    for (int b = 0; b < numBlocks; ++b)
    {
        // Stops at the first invalid block, leaving the earlier blocks' values in dest.
        const int n = decodeBlock (blocks + (size_t) b * blockWords, dest);
        if (n < 0)
            return false;
        dest += n;
    }
    return true;
}
} // namespace WaveBlockCodec
