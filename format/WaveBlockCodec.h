#pragma once

#include <cstdint>
#include <vector>

/** The module's wave block code: sample values on a 24-bit scale stored as differences of
    neighbouring values, packed with one bit width per 1024-byte block.

    Block layout, as 256 little-endian 32-bit words:
      word 0      bits 0-7 = bit width w (4 ... 25), bits 8-31 = start value (signed 24 bit)
      word 1      number of values in the block (0 ... 2032)
      words 2-255 the differences, w bits each, two's complement, most significant bit first,
                  filled from the top bit of word 2 downwards; unused bits are zero
    The start value is the last value of the previous block (0 for the first), so every block
    decodes on its own. */
namespace WaveBlockCodec
{
constexpr int blockBytes = 1024;
constexpr int blockWords = 256;
constexpr int areaWords = 254;
constexpr int areaBits = areaWords * 32; // 8128
constexpr int minWidth = 4;
constexpr int maxWidth = 25;
constexpr int maxValuesPerBlock = areaBits / minWidth; // 2032
constexpr int32_t minValue = -8388608;
constexpr int32_t maxValue = 8388607;
/** A decoded value v stands for the sample v * 2^-23. */
constexpr float valueScale = 1.0f / 8388608.0f;

struct BlockHeader
{
    int width = 0;
    int32_t start = 0;
    int32_t count = 0;

    /** Width 4 ... 25, count 0 ... 2032 and width x count within the bit area. */
    bool isValid() const noexcept;
};

BlockHeader readHeader (const int32_t* block) noexcept;

/** Codes count values (each clamped to -8388608 ... 8388607) and appends the blocks to out.
    Returns the number of blocks appended. No values give one empty block; a last block that
    fills its bit area exactly is followed by one more, empty, block. */
int compressValues (const int32_t* values, int count, std::vector<int32_t>& out);

/** The block boundaries compressValues makes, without the packing: one entry per block,
    (number of values << 8) | bit width, appended to plan. Returns the number of blocks. */
int planBlocks (const int32_t* values, int count, std::vector<uint32_t>& plan);

/** Packs count values into numBlocks blocks (numBlocks x 256 words at out) as the plan of the
    same values says: the same bytes compressValues makes. A run of whole blocks from the middle
    of a wave packs the same way when `start` is the last value before it (the start value of
    its first block). False, with the output undefined, when the values do not fit the plan
    (their count differs, or a difference is too wide). */
bool packPlanned (const int32_t* values, int count, const uint32_t* plan, int numBlocks, int32_t* out,
                  int32_t start = 0) noexcept;

/** Decodes one block as samples (value x 2^-23) into dest, which must hold header.count
    floats. Returns the number of values, or -1 when the header is invalid. */
int decodeBlock (const int32_t* block, float* dest) noexcept;

/** Same, giving the integer values. */
int decodeBlockValues (const int32_t* block, int32_t* dest) noexcept;

/** Sum of the counts of numBlocks blocks, or -1 when any header is invalid. */
int64_t countValues (const int32_t* blocks, int numBlocks) noexcept;

/** Decodes numBlocks blocks one after the other into dest (at least countValues floats). */
bool decodeBlocks (const int32_t* blocks, int numBlocks, float* dest) noexcept;

/** Switches the vector decoder off (or back on) so that both decoders can be checked. */
void useVectorDecoder (bool enabled) noexcept;
} // namespace WaveBlockCodec
