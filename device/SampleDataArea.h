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

/** Encodes interleaved samples into the first free wave slot. Returns the wave index, or -1
    when the table is full or the arguments make no sense. */
int encodeWave (DeviceInstrument& instrument, const float* samples, int numSamples, int numChannels, float volume);

/** Encodes a loaded cell's samples (read under the cell's lock); -1 for a cell without data. */
int encodeWave (DeviceInstrument& instrument, WaveCellData& cell, float volume);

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

/** Writes the sample data area of the instrument's waves to a file (replacing it), filling
    every wave's preloadCount and preloadBlocks on the way. False when a write failed. */
bool writeSampleDataFile (const juce::File& file, DeviceInstrument& instrument);

/** Byte offsets of each wave's preload block and compressed data from the start of the area,
    in the area's order; false when the area would exceed the 32-bit offsets of the head. */
bool computeOffsets (const DeviceInstrument& instrument, int numWaves,
                     std::vector<int32_t>& preloadOffsets, std::vector<int32_t>& dataOffsets);
} // namespace SampleDataArea
