#pragma once

#include "device/DeviceInstrument.h"

class WaveCellData;

/** The audio part of an instrument file: every wave as a preload block of plain floats and as
    compressed blocks. The area holds the preload blocks of the waves in the preload list, then
    those of the other waves, then the compressed data of all waves, without gaps. */
namespace SampleDataArea
{
/** A sample on the module's 24-bit scale: trunc (x * 2^23), clamped to -8388608 ... 8388607
    (NaN gives 0). */
int32_t toWaveValue (float x) noexcept;
void toWaveValues (const float* samples, int count, int32_t* values) noexcept;

/** Mean absolute level of the first channel per full 1024 frames, each entry then averaged
    with the (already smoothed) entry before it. */
std::vector<int32_t> levelEnvelope (const int32_t* values, int numSamples, int numChannels);

/** Memory that encoding reuses from one wave to the next. */
struct EncodeScratch
{
    std::vector<int32_t> values; ///< a whole wave's values when planning, a few blocks' when packing
    std::vector<int32_t> blocks;
};

/** How a wave's values are split into blocks: WaveBlockCodec::planBlocks. */
using BlockPlan = std::vector<uint32_t>;

/** Plans the blocks of interleaved samples (into `plan`, replacing it) and fills every figure
    of the wave that the head needs: envelope, compressed size, value and channel count,
    volume, preload extent (preloadCount, preloadBlocks) and hasData. The compressed data
    itself is not made (packBlocks makes it from the plan). False when the arguments make no
    sense or the data would exceed the head's 32-bit sizes (the wave is then left as it was). */
bool encodeInto (DeviceWave& wave, const float* samples, int numSamples, int numChannels, float volume,
                 EncodeScratch& scratch, BlockPlan& plan);

/** The same from a loaded cell's samples (immutable, so read without its lock); false for an empty cell. */
bool encodeInto (DeviceWave& wave, WaveCellData& cell, float volume, EncodeScratch& scratch, BlockPlan& plan);

/** The compressed blocks of the samples as `plan` (made by encodeInto from the same samples)
    splits them, into scratch.blocks; the number of blocks, or -1 when the samples no longer
    fit the plan. The samples become values a few blocks at a time, so besides the blocks
    only a small, reused piece of memory is needed. */
int packBlocks (const float* samples, int numSamples, const BlockPlan& plan, EncodeScratch& scratch);

/** Encodes interleaved samples into the first free wave slot, keeping the compressed data.
    Returns the wave index, or -1 when the table is full or the arguments make no sense. */
int encodeWave (DeviceInstrument& instrument, const float* samples, int numSamples, int numChannels, float volume);

/** What decodeWave made of a wave's compressed data. */
enum class Decoding
{
    decoded,
    damagedBlockHeader, ///< a block's width or count is impossible
    wrongValueCount     ///< the blocks do not hold sampleCount values
};

/** Decodes all blocks of compressedData into decodedSamples, which stays empty unless the
    result is Decoding::decoded. */
Decoding decodeWave (DeviceWave& wave);

/** Fills preloadSamples (64 zeros, then whole decoded blocks up to 32768 values),
    preloadCount and preloadBlocks. */
void buildPreload (DeviceWave& wave);

/** Preload count and block count of a wave from its compressed blocks: 64 lead-in values, then
    the whole blocks among the first 65536 bytes while they fit in 32768 values. */
void preloadExtent (const int32_t* blocks, int compressedBytes, int32_t& preloadCount, int32_t& preloadBlocks) noexcept;

/** Writes the sample data area of the instrument's waves: the preload blocks, then the
    compressed data, both made again from `sources` (the loaded cell of every wave, in wave
    order), the compressed data packed on every core while it is written. The waves' figures
    and `plans` must have come from encodeInto on the same samples. Fails, saying what went wrong,
    on a failed write or on samples that no longer give the figures of the head. */
juce::Result writeArea (juce::OutputStream& out, const DeviceInstrument& instrument,
                        const std::vector<WaveCellData*>& sources, const std::vector<BlockPlan>& plans);

/** Byte offsets of each wave's preload block and compressed data from the start of the area,
    in the area's order; false when the area would exceed the 32-bit offsets of the head. */
bool computeOffsets (const DeviceInstrument& instrument, int numWaves, std::vector<int32_t>& preloadOffsets,
                     std::vector<int32_t>& dataOffsets);
} // namespace SampleDataArea
