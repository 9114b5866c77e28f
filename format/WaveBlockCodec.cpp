/*
 * Stores int32 sequences as fixed-size blocks of delta-coded, bit-packed values and decodes them
 * back, either to the integer values or to floats scaled by valueScale. Each block is one header
 * word holding the start value in its upper 24 bits and the bit width in its low 8, then the value
 * count, then an area of big-endian bit fields, one per difference. splitIntoBlocks picks the
 * runs: compressValues appends the blocks it makes, planBlocks records only their widths and
 * counts, and packPlanned later writes blocks from such a plan. Decoding checks the header,
 * unpacks the differences with the AVX2 path or the width-specialised scalar unpackers, and sums
 * them onto the block's start value, so each block decodes on its own.
 */
#include "format/WaveBlockCodec.h"
#include <algorithm>
#include <atomic>
#include <cstring>
#include <type_traits>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
// Only compiles the AVX2 decoder; whether it runs is still decided per call from the CPU and
// simdAllowed.
#define PADSMITH_X86_DECODER 1
#include <immintrin.h>
#endif

namespace WaveBlockCodec
{
namespace
{
// Values tried per step in splitIntoBlocks; its diffs buffer keeps room for one chunk beyond a
// block, because a chunk's differences are written before it is known whether they fit.
constexpr int chunk = 32;
// Read by decodeValid on every block and set by useVectorDecoder; being atomic, it may be flipped
// while other threads decode.
std::atomic<bool> simdAllowed { true };

inline int32_t clampValue (int32_t v) noexcept
{
    return v < minValue ? minValue : (v > maxValue ? maxValue : v);
}

/** Number of significant bits of m (0 for 0). */
inline int bitLength (uint32_t m) noexcept
{
    // The zero test is needed because __builtin_clz is undefined for 0; for example m = 5 gives 32
    // - 29 = 3.
    return m == 0 ? 0 : 32 - __builtin_clz (m);
}

// Paired with bitLength, the width chosen is bitLength (magnitude) + 1 to leave a sign bit: d = -5
// gives 5, 3 bits, width 4.
inline uint32_t magnitude (int32_t d) noexcept
{
    // differences of clamped values stay below 2^24 in magnitude
    return (uint32_t) (d < 0 ? -d : d);
}

//==============================================================================
// Groups of 32 values of width W fill exactly W words, so inside a group every value's word
// and shift are compile-time constants; the packing and unpacking below are unrolled per
// width and have no dependency from one value to the next.
constexpr int group = 32;

// Masks d to W bits and shifts it so its top bit lands `shift` bits below the top of word `word`;
// the high half of the 64-bit value goes to that word, the low half to the next. With W = 5 and
// Bit = 30 the field is split as two bits at the end of word 0 and three at the top of word 1.
template <int W, int Bit>
inline void place (int32_t d, uint32_t* words) noexcept
{
    constexpr int word = Bit >> 5;
    constexpr int shift = Bit & 31;
    const uint64_t v = ((uint64_t) (uint32_t) d & ((1ull << W) - 1)) << (64 - W - shift);
    words[word] |= (uint32_t) (v >> 32);
    // Taken only when the field crosses a word boundary; the last value of a group ends exactly at
    // bit 32*W, so a group never writes past its own W words.
    if constexpr (W + shift > 32)
        words[word + 1] |= (uint32_t) v;
}

template <int W, int... J>
inline void packGroup (const int32_t* diffs, uint32_t* words, std::integer_sequence<int, J...>) noexcept
{
    (place<W, J * W> (diffs[J], words), ...);
}

// Always reads words[word + 1], even for the last value of a group, which is why the caller's
// buffer needs one word past the packed bits; shifting the pair left puts the field's first bit on
// top, and the arithmetic right shift by 64 - W sign-extends it.
template <int W, int Bit>
inline int32_t extract (const uint32_t* words) noexcept
{
    constexpr int word = Bit >> 5;
    constexpr int shift = Bit & 31;
    const uint64_t pair = ((uint64_t) words[word] << 32) | words[word + 1];
    return (int32_t) ((int64_t) (pair << shift) >> (64 - W));
}

template <int W, int... J>
inline void unpackGroup (const uint32_t* words, int32_t* diffs, std::integer_sequence<int, J...>) noexcept
{
    ((diffs[J] = extract<W, J * W> (words)), ...);
}

/** Packs count differences at width W into words (zeroed, with one spare word). */
template <int W>
void pack (const int32_t* diffs, int count, uint32_t* words) noexcept
{
    // Full groups of 32 advance W words each; the tail then packs value by value relative to w.
    int k = 0;
    uint32_t* w = words;
    for (; k + group <= count; k += group, w += W)
        packGroup<W> (diffs + k, w, std::make_integer_sequence<int, group>());

    const uint64_t mask = (1ull << W) - 1;
    for (int bit = 0; k < count; ++k, bit += W)
    {
        const uint64_t v = ((uint64_t) (uint32_t) diffs[k] & mask) << (64 - W - (bit & 31));
        w[bit >> 5] |= (uint32_t) (v >> 32);
        // Unlike place, the tail always ORs into the following word, so the buffer must extend one
        // word past the last used bit.
        w[(bit >> 5) + 1] |= (uint32_t) v;
    }
}

/** Reads count differences of width W from words (with one spare word). */
template <int W>
void unpack (const uint32_t* words, int count, int32_t* diffs) noexcept
{
    int k = 0;
    const uint32_t* w = words;
    for (; k + group <= count; k += group, w += W)
        unpackGroup<W> (w, diffs + k, std::make_integer_sequence<int, group>());

    for (int bit = 0; k < count; ++k, bit += W)
    {
        const uint64_t pair = ((uint64_t) w[bit >> 5] << 32) | w[(bit >> 5) + 1];
        diffs[k] = (int32_t) ((int64_t) (pair << (bit & 31)) >> (64 - W));
    }
}

// Turns the runtime width into a template argument; any width outside 4 to 25 falls to default and
// does nothing.
#define PADSMITH_WIDTH_CASES(fn, ...)                                                                                  \
    switch (width)                                                                                                     \
    {                                                                                                                  \
        case 4: fn<4> (__VA_ARGS__); break;                                                                            \
        case 5: fn<5> (__VA_ARGS__); break;                                                                            \
        case 6: fn<6> (__VA_ARGS__); break;                                                                            \
        case 7: fn<7> (__VA_ARGS__); break;                                                                            \
        case 8: fn<8> (__VA_ARGS__); break;                                                                            \
        case 9: fn<9> (__VA_ARGS__); break;                                                                            \
        case 10: fn<10> (__VA_ARGS__); break;                                                                          \
        case 11: fn<11> (__VA_ARGS__); break;                                                                          \
        case 12: fn<12> (__VA_ARGS__); break;                                                                          \
        case 13: fn<13> (__VA_ARGS__); break;                                                                          \
        case 14: fn<14> (__VA_ARGS__); break;                                                                          \
        case 15: fn<15> (__VA_ARGS__); break;                                                                          \
        case 16: fn<16> (__VA_ARGS__); break;                                                                          \
        case 17: fn<17> (__VA_ARGS__); break;                                                                          \
        case 18: fn<18> (__VA_ARGS__); break;                                                                          \
        case 19: fn<19> (__VA_ARGS__); break;                                                                          \
        case 20: fn<20> (__VA_ARGS__); break;                                                                          \
        case 21: fn<21> (__VA_ARGS__); break;                                                                          \
        case 22: fn<22> (__VA_ARGS__); break;                                                                          \
        case 23: fn<23> (__VA_ARGS__); break;                                                                          \
        case 24: fn<24> (__VA_ARGS__); break;                                                                          \
        case 25: fn<25> (__VA_ARGS__); break;                                                                          \
        default: break;                                                                                                \
    }

/** Running sums of the differences from acc, stored as values or as samples. */
template <typename Out>
void accumulate (const int32_t* diffs, int count, int32_t acc, Out* dest) noexcept
{
    // With SSE2, four running sums per step: shifting the vector one lane and then two lanes and
    // adding gives an in-register prefix sum, then the carry adds the previous total. For diffs
    // 1,2,3,4 and acc 10 the steps give 1,3,5,7, then 1,3,6,10, then 11,13,16,20, and the carry
    // becomes 20.
    int k = 0;
#if defined(__SSE2__)
    __m128i carry = _mm_set1_epi32 (acc);
    const __m128 scale = _mm_set1_ps (valueScale);
    for (; k + 4 <= count; k += 4)
    {
        __m128i x = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (diffs + k));
        x = _mm_add_epi32 (x, _mm_slli_si128 (x, 4));
        x = _mm_add_epi32 (x, _mm_slli_si128 (x, 8));
        x = _mm_add_epi32 (x, carry);
        if constexpr (std::is_same_v<Out, float>)
            _mm_storeu_ps (dest + k, _mm_mul_ps (_mm_cvtepi32_ps (x), scale));
        else
            _mm_storeu_si128 (reinterpret_cast<__m128i*> (dest + k), x);
        carry = _mm_shuffle_epi32 (x, 0xFF);
    }
    // Hands the running total to the scalar tail; when no vector step ran, carry still holds the
    // original acc.
    acc = _mm_cvtsi128_si32 (carry);
#endif
    for (; k < count; ++k)
    {
        // Adds as unsigned so an overflowing sum wraps instead of being signed overflow.
        acc = (int32_t) ((uint32_t) acc + (uint32_t) diffs[k]);
        if constexpr (std::is_same_v<Out, float>)
            dest[k] = (float) acc * valueScale;
        else
            dest[k] = acc;
    }
}

/** Writes one block: header, count and the differences packed at the given width. */
void writeBlock (int32_t* block, int width, int32_t start, const int32_t* diffs, int count) noexcept
{
    // Zeroed because place and the tail only OR bits in; the two extra words absorb writes just
    // past the area and are dropped by the memcpy below.
    uint32_t words[areaWords + 2] = {};
    PADSMITH_WIDTH_CASES (pack, diffs, count, words)

    block[0] = (int32_t) (((uint32_t) start << 8) | (uint32_t) width);
    // Only the low 24 bits of start survive the shift above; readHeader sign-extends them back.
    block[1] = count;
    std::memcpy (block + 2, words, areaWords * 4);
}

// Every block takes blockWords words whatever its count, so block b always starts at b *
// blockWords.
void appendBlock (std::vector<int32_t>& out, int width, int32_t start, const int32_t* diffs, int count)
{
    const size_t at = out.size();
    out.resize (at + blockWords);
    writeBlock (out.data() + at, width, start, diffs, count);
}

/** Differences of n values from `from` on against their (clamped) predecessors, the first
    against `previous`; returns the OR of their magnitudes. */
inline uint32_t differences (const int32_t* values, int from, int n, int32_t previous, int32_t* diffs) noexcept
{
    // previous is expected already clamped; ORing the magnitudes yields a value whose bit length
    // equals that of the largest magnitude, which is all the width choice needs.
    diffs[0] = clampValue (values[from]) - previous;
    for (int k = 1; k < n; ++k)
        diffs[k] = clampValue (values[from + k]) - clampValue (values[from + k - 1]);
    uint32_t any = 0;
    for (int k = 0; k < n; ++k)
        any |= magnitude (diffs[k]);
    return any;
}

#if PADSMITH_X86_DECODER
/** For each width: the byte shuffle that gathers, and the left shift that aligns, each of
    eight values (two runs of four, one per 128-bit lane, each loaded from its own first byte)
    from the big-endian bit stream. */
struct SimdTables
{
    // Indexed directly by width; each row holds run 0 in its first 16 bytes and run 1 in the last
    // 16.
    alignas (32) uint8_t shuffle[maxWidth + 1][32];
    alignas (32) uint32_t shift[maxWidth + 1][8];

    SimdTables() noexcept
    {
        for (int w = minWidth; w <= maxWidth; ++w)
            for (int run = 0; run < 2; ++run)
                for (int i = 0; i < 4; ++i)
                {
                    // Run 1 is loaded from byte (4 * w) >> 3, so only (4 * w) & 7 bits remain as
                    // its offset. With w = 5, value 4 lies at stream bit 20: run 1 loads from byte
                    // 2 and the value starts 4 bits into it, giving byte 0 and shift 4.
                    const int bit = ((4 * run * w) & 7) + i * w;
                    const int byte = bit >> 3;
                    for (int j = 0; j < 4; ++j)
                        shuffle[w][16 * run + 4 * i + j] = (uint8_t) (byte + 3 - j); // most significant byte last
                    // A four-byte gather holds the field as long as this shift plus the width
                    // stays within 32 bits, as it does for widths up to 25.
                    shift[w][4 * run + i] = (uint32_t) (bit & 7);
                }
    }
};

const SimdTables& simdTables() noexcept
{
    // Built once on first use; a function-local static is initialised thread-safely.
    static const SimdTables tables;
    return tables;
}

bool cpuHasAvx2() noexcept
{
    // Cached so the CPU feature query runs only once.
    static const bool supported = __builtin_cpu_supports ("avx2");
    return supported;
}

/** Eight values (exactly `width` bytes of the stream) per round: two unaligned loads, a byte
    shuffle that gathers each value's four bytes, a per-lane shift that puts its first bit on
    top and an arithmetic shift that sign-extends it; then the running sum across the lanes. */
template <typename Out>
__attribute__ ((target ("avx2"))) int decodeSimd (const int32_t* block, const BlockHeader& h, Out* dest) noexcept
{
    // the bit area as one big-endian byte stream, with room for the last unaligned load
    alignas (32) uint8_t stream[areaWords * 4 + 32];
    // Reverses the bytes of each 32-bit word, so the little-endian words become one byte stream in
    // the most-significant-bit-first order that pack writes.
    const __m128i swap = _mm_setr_epi8 (3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
    const auto* area = reinterpret_cast<const uint8_t*> (block + 2);
    constexpr int areaBytes = areaWords * 4;
    for (int i = 0; i + 16 <= areaBytes; i += 16)
        _mm_store_si128 (reinterpret_cast<__m128i*> (stream + i),
                         _mm_shuffle_epi8 (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (area + i)), swap));
    // Swaps any area bytes past the last full 16 one word at a time.
    for (int i = areaBytes & ~15; i < areaBytes; i += 4)
    {
        uint32_t w;
        std::memcpy (&w, area + i, 4);
        w = __builtin_bswap32 (w);
        std::memcpy (stream + i, &w, 4);
    }
    // The last vector loads and the scalar tail read past the area; these zero bytes keep those
    // reads inside the buffer.
    std::memset (stream + areaBytes, 0, 32);

    const int width = h.width;
    const auto& tables = simdTables();
    const __m256i shuffle = _mm256_load_si256 (reinterpret_cast<const __m256i*> (tables.shuffle[width]));
    const __m256i shift = _mm256_load_si256 (reinterpret_cast<const __m256i*> (tables.shift[width]));
    // After the variable left shift a field's first bit is bit 31; shifting right arithmetically
    // by 32 - width sign-extends it (27 for width 5).
    const __m128i rightShift = _mm_cvtsi32_si128 (32 - width);
    const __m256 scale = _mm256_set1_ps (valueScale);
    const __m256i last = _mm256_set1_epi32 (7);
    // Byte at which values 4 to 7 of a round begin, for example 2 for width 5.
    const int secondRun = (4 * width) >> 3;
    __m256i carry = _mm256_set1_epi32 (h.start);

    int k = 0;
    const uint8_t* in = stream;
    // Eight fields of width bits take exactly width bytes, so each round starts byte-aligned and
    // the per-width tables stay valid.
    for (; k + 8 <= h.count; k += 8, in += width)
    {
        // The low lane gets values 0 to 3 from in, the high lane values 4 to 7 from in +
        // secondRun.
        __m256i x = _mm256_loadu2_m128i (reinterpret_cast<const __m128i*> (in + secondRun),
                                         reinterpret_cast<const __m128i*> (in));
        x = _mm256_shuffle_epi8 (x, shuffle);
        x = _mm256_sra_epi32 (_mm256_sllv_epi32 (x, shift), rightShift);

        // Byte shifts act inside each 128-bit lane, so these two steps give separate prefix sums
        // for the two halves.
        x = _mm256_add_epi32 (x, _mm256_slli_si256 (x, 4));
        x = _mm256_add_epi32 (x, _mm256_slli_si256 (x, 8));
        // The permute places the low lane in the high half and zeros the low half, and the shuffle
        // broadcasts its last element, so only the high half gains the low half's total.
        x = _mm256_add_epi32 (x, _mm256_shuffle_epi32 (_mm256_permute2x128_si256 (x, x, 0x08), 0xFF));
        x = _mm256_add_epi32 (x, carry);
        if constexpr (std::is_same_v<Out, float>)
            _mm256_storeu_ps (dest + k, _mm256_mul_ps (_mm256_cvtepi32_ps (x), scale));
        else
            _mm256_storeu_si256 (reinterpret_cast<__m256i*> (dest + k), x);
        // Broadcasts element 7, the last running sum, as the next round's carry.
        carry = _mm256_permutevar8x32_epi32 (x, last);
    }

    int32_t acc = _mm256_cvtsi256_si32 (carry);
    for (; k < h.count; ++k)
    {
        const int bit = k * width;
        uint32_t be;
        std::memcpy (&be, stream + (bit >> 3), 4);
        // Same extraction as one vector lane: four stream bytes made big-endian, shifted so the
        // field is on top, then arithmetic-shifted to sign-extend.
        const auto d = (int32_t) (__builtin_bswap32 (be) << (bit & 7)) >> (32 - width);
        acc = (int32_t) ((uint32_t) acc + (uint32_t) d);
        if constexpr (std::is_same_v<Out, float>)
            dest[k] = (float) acc * valueScale;
        else
            dest[k] = acc;
    }
    return h.count;
}
#endif

/** Decodes one block whose header is valid. */
template <typename Out>
int decodeValid (const int32_t* block, const BlockHeader& h, Out* dest) noexcept
{
#if PADSMITH_X86_DECODER
    if (cpuHasAvx2() && simdAllowed)
        return decodeSimd (block, h, dest);
#endif

    // The extra zeroed word covers the reads of words[word + 1] that extract and the unpack tail
    // make.
    uint32_t words[areaWords + 1];
    std::memcpy (words, block + 2, areaWords * 4);
    words[areaWords] = 0;

    int32_t diffs[maxValuesPerBlock];
    const int width = h.width;
    PADSMITH_WIDTH_CASES (unpack, words, h.count, diffs)
    accumulate (diffs, h.count, h.start, dest);
    return h.count;
}
} // namespace

void useVectorDecoder (bool enabled) noexcept
{
    simdAllowed = enabled;
}

bool BlockHeader::isValid() const noexcept
{
    // width * count <= areaBits keeps every field inside the bit area, so the unpackers read no
    // further than the one spare word.
    return width >= minWidth && width <= maxWidth && count >= 0 && count <= maxValuesPerBlock
           && width * count <= areaBits;
}

BlockHeader readHeader (const int32_t* block) noexcept
{
    BlockHeader h;
    h.width = (int) ((uint32_t) block[0] & 0xFFu);
    // Arithmetic shift restores the sign of the 24-bit start written by writeBlock.
    h.start = block[0] >> 8;
    h.count = block[1];
    return h;
}

namespace
{
/** The blocks of count values as the code makes them: each takes the longest run whose widest
    difference, times its length, fits the bit area. `emit (width, start, diffs, used)` is
    called for every block in order. Returns the number of blocks. */
template <typename Emit>
int splitIntoBlocks (const int32_t* values, int count, Emit&& emit)
{
    int32_t diffs[maxValuesPerBlock + chunk];
    int blocks = 0;

    // Empty input still yields one block: width minWidth, start 0, no values.
    if (count <= 0)
    {
        emit (minWidth, 0, diffs, 0);
        return 1;
    }

    int pos = 0;
    // The first block starts from 0, so its first difference is the first clamped value itself.
    int32_t previous = 0; // last value of the previous block, clamped
    while (pos < count)
    {
        int width = minWidth;
        int used = 0;
        bool exactFit = false;

        // Whole chunks are tried first, then single values.
        while (pos + used < count && ! exactFit)
        {
            const int n = std::min (chunk, count - pos - used);
            // The first chunk of a block is differenced against the previous block's last value,
            // later chunks against the value just before them.
            const int32_t before = used == 0 ? previous : clampValue (values[pos + used - 1]);
            const uint32_t any = differences (values, pos + used, n, before, diffs + used);
            // Width never shrinks within a block; it must cover the widest difference plus a sign
            // bit.
            const int chunkWidth = std::max (width, bitLength (any) + 1);
            // A whole chunk is taken only if the block would stay strictly below the area; for
            // example at width 9 with 64 values used, a full chunk is accepted when areaBits
            // exceeds 9 * 96 = 864.
            if (n == chunk && chunkWidth * (used + n) < areaBits)
            {
                width = chunkWidth;
                used += n;
                continue;
            }

            bool full = false;
            for (int k = 0; k < n; ++k)
            {
                // The chunk's differences are already at diffs + used; widening the width applies
                // to every value already taken, hence candidate times (used + 1).
                const int candidate = std::max (width, bitLength (magnitude (diffs[used])) + 1);
                const int product = candidate * (used + 1);
                // The value that would overflow the area is left for the next block.
                if (product > areaBits)
                {
                    full = true;
                    break;
                }
                width = candidate;
                ++used;
                if (product == areaBits)
                {
                    exactFit = true;
                    break;
                }
            }
            if (full)
                break;
        }

        emit (width, previous, diffs, used);
        ++blocks;
        pos += used;
        // The next block's start, so every block decodes without its predecessors.
        previous = clampValue (values[pos - 1]);

        // When input ends on a block that fills the area exactly, an empty block carrying the
        // final value follows it.
        if (exactFit && pos == count)
        {
            emit (minWidth, previous, diffs, 0);
            ++blocks;
        }
    }
    return blocks;
}
} // namespace

int compressValues (const int32_t* values, int count, std::vector<int32_t>& out)
{
    // Appends to out without clearing it; returns the block count, and out grows by that many
    // times blockWords.
    return splitIntoBlocks (values, count, [&] (int width, int32_t start, const int32_t* diffs, int used) {
        appendBlock (out, width, start, diffs, used);
    });
}

int planBlocks (const int32_t* values, int count, std::vector<uint32_t>& plan)
{
    return splitIntoBlocks (values, count, [&] (int width, int32_t, const int32_t*, int used) {
        // Same layout as a header word, but with the count in place of the start.
        plan.push_back (((uint32_t) used << 8) | (uint32_t) width);
    });
}

// out must hold numBlocks * blockWords words. Each plan entry is checked against the limits and
// against the data; blocks before a failing entry are already written. True only when the plan
// consumes exactly count values.
bool packPlanned (const int32_t* values, int count, const uint32_t* plan, int numBlocks, int32_t* out,
                  int32_t start) noexcept
{
    int32_t diffs[maxValuesPerBlock];
    int pos = 0;
    int32_t previous = clampValue (start);
    for (int b = 0; b < numBlocks; ++b, out += blockWords)
    {
        const int width = (int) (plan[b] & 0xffu);
        const int used = (int) (plan[b] >> 8);
        if (width < minWidth || width > maxWidth || used > maxValuesPerBlock || width * used > areaBits
            || used > count - pos)
            return false;
        // Rejects data whose differences need more bits than planned, including a first difference
        // taken against a start other than the 0 planBlocks measured from.
        if (used > 0 && (bitLength (differences (values, pos, used, previous, diffs)) + 1 > width))
            return false;
        writeBlock (out, width, previous, diffs, used);
        pos += used;
        if (used > 0)
            previous = clampValue (values[pos - 1]);
    }
    return pos == count;
}

int decodeBlock (const int32_t* block, float* dest) noexcept
{
    const auto h = readHeader (block);
    // Returns the number of values written, or -1 without writing when the header is invalid.
    return h.isValid() ? decodeValid (block, h, dest) : -1;
}

int decodeBlockValues (const int32_t* block, int32_t* dest) noexcept
{
    const auto h = readHeader (block);
    return h.isValid() ? decodeValid (block, h, dest) : -1;
}

// Lets a caller size the buffer for decodeBlocks; stops at the first invalid header with -1.
int64_t countValues (const int32_t* blocks, int numBlocks) noexcept
{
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

// Decodes the blocks in order into one buffer; on an invalid header returns false, leaving the
// values of earlier blocks written.
bool decodeBlocks (const int32_t* blocks, int numBlocks, float* dest) noexcept
{
    for (int b = 0; b < numBlocks; ++b)
    {
        const int n = decodeBlock (blocks + (size_t) b * blockWords, dest);
        if (n < 0)
            return false;
        dest += n;
    }
    return true;
}
} // namespace WaveBlockCodec
