#include "device/SampleDataArea.h"
#include "format/WaveBlockCodec.h"
#include "model/WaveCellData.h"
#include <cmath>
#include <cstring>

namespace SampleDataArea
{
namespace
{
/** Writes 32-bit words (ints or float bits) in little-endian order. */
template <typename T>
bool writeWords (juce::OutputStream& out, const T* words, size_t count)
{
    static_assert (sizeof (T) == 4);
   #if JUCE_BIG_ENDIAN
    for (size_t i = 0; i < count; ++i)
    {
        uint32_t w;
        std::memcpy (&w, words + i, 4);
        if (! out.writeInt ((int) w))
            return false;
    }
    return true;
   #else
    return out.write (words, count * 4);
   #endif
}

std::vector<bool> preloadFlags (const DeviceInstrument& instrument, int numWaves)
{
    std::vector<bool> flags ((size_t) numWaves, false);
    for (int i = 0; i < instrument.preloadListCount && i < (int) instrument.preloadList.size(); ++i)
    {
        const int w = instrument.preloadList[(size_t) i];
        if (w >= 0 && w < numWaves)
            flags[(size_t) w] = true;
    }
    return flags;
}
} // namespace

int32_t toWaveValue (float x) noexcept
{
    // x * 2^23 is exact in single precision; after clamping, the conversion truncates
    float v = x * 8388608.0f;
    v = v > 8388607.0f ? 8388607.0f : v;
    v = v < -8388608.0f ? -8388608.0f : v;
    v = v == v ? v : 0.0f;
    return (int32_t) v;
}

void toWaveValues (const float* samples, int count, int32_t* values) noexcept
{
    for (int i = 0; i < count; ++i)
        values[i] = toWaveValue (samples[i]);
}

std::vector<int32_t> levelEnvelope (const int32_t* values, int numSamples, int numChannels)
{
    std::vector<int32_t> envelope;
    if (numChannels < 1 || numSamples <= 0)
        return envelope;

    const int frames = numSamples / numChannels;
    envelope.reserve ((size_t) (frames / 1024));
    int64_t sum = 0;
    for (int f = 0; f < frames; ++f)
    {
        sum += std::abs ((int64_t) values[(size_t) f * (size_t) numChannels]);
        if ((f + 1) % 1024 == 0)
        {
            envelope.push_back ((int32_t) (sum / 1024));
            sum = 0;
        }
    }
    for (size_t j = 1; j < envelope.size(); ++j)
        envelope[j] = (int32_t) (((int64_t) envelope[j - 1] + envelope[j]) / 2);
    return envelope;
}

int encodeWave (DeviceInstrument& instrument, const float* samples, int numSamples, int numChannels, float volume)
{
    if (numSamples < 0 || numChannels < 1 || (numSamples > 0 && samples == nullptr))
        return -1;
    std::vector<int32_t> values ((size_t) numSamples);
    toWaveValues (samples, numSamples, values.data());

    const int index = instrument.firstFreeWave();
    if (index < 0)
        return -1;

    auto& wave = instrument.resetWave (index);
    wave.envelope = levelEnvelope (values.data(), numSamples, numChannels);
    wave.envelopeLength = (int32_t) wave.envelope.size();
    wave.envelopeMax = 0.0f;
    for (size_t j = 1; j < wave.envelope.size(); ++j)
        wave.envelopeMax = juce::jmax (wave.envelopeMax, (float) wave.envelope[j]);

    const int blocks = WaveBlockCodec::compressValues (values.data(), numSamples, wave.compressedData);
    const int64_t bytes = (int64_t) blocks * WaveBlockCodec::blockBytes;
    if (bytes > std::numeric_limits<int32_t>::max())
    {
        instrument.resetWave (index);
        return -1;
    }
    wave.compressedBytes = (int32_t) bytes;
    wave.volume = volume;
    wave.channelCount = numChannels;
    wave.sampleCount = numSamples;
    wave.hasData = true;
    return index;
}

int encodeWave (DeviceInstrument& instrument, WaveCellData& cell, float volume)
{
    const juce::ScopedLock sl (cell.lock);
    if (! cell.isLoaded)
        return -1;
    return encodeWave (instrument, cell.samples.get(), cell.numSamples, juce::jmax (1, (int) cell.numChannels), volume);
}

Decoding decodeWave (DeviceWave& wave)
{
    wave.decodedSamples.clear();
    const size_t words = juce::jmin (wave.compressedData.size(), (size_t) juce::jmax (0, wave.compressedBytes) / 4);
    const int blocks = (int) (words / WaveBlockCodec::blockWords);
    const int64_t total = WaveBlockCodec::countValues (wave.compressedData.data(), blocks);
    if (total < 0)
        return Decoding::damagedBlockHeader;
    if (total != wave.sampleCount)
        return Decoding::wrongValueCount;
    wave.decodedSamples.resize ((size_t) total);
    if (! WaveBlockCodec::decodeBlocks (wave.compressedData.data(), blocks, wave.decodedSamples.data()))
    {
        wave.decodedSamples.clear();
        return Decoding::damagedBlockHeader;
    }
    return Decoding::decoded;
}

void buildPreload (DeviceWave& wave)
{
    constexpr int capacity = DeviceWave::preloadCapacity;
    wave.preloadSamples.assign ((size_t) capacity, 0.0f);
    wave.preloadCount = DeviceWave::preloadLeadIn;
    wave.preloadBlocks = 0;

    const auto* data = wave.compressedData.data();
    const int available = (int) juce::jmin ((size_t) juce::jmax (0, wave.compressedBytes),
                                            wave.compressedData.size() * 4, (size_t) 65536);
    int position = DeviceWave::preloadLeadIn;
    for (int b = 0; b * WaveBlockCodec::blockBytes < available && (b + 1) * WaveBlockCodec::blockBytes <= available; ++b)
    {
        const auto* block = data + (size_t) b * WaveBlockCodec::blockWords;
        const auto header = WaveBlockCodec::readHeader (block);
        if (! header.isValid() || position + header.count > capacity)
            break;
        WaveBlockCodec::decodeBlock (block, wave.preloadSamples.data() + position);
        position += header.count;
        ++wave.preloadBlocks;
    }
    wave.preloadCount = position;
}

bool computeOffsets (const DeviceInstrument& instrument, int numWaves,
                     std::vector<int32_t>& preloadOffsets, std::vector<int32_t>& dataOffsets)
{
    preloadOffsets.assign ((size_t) numWaves, 0);
    dataOffsets.assign ((size_t) numWaves, 0);
    const auto preloaded = preloadFlags (instrument, numWaves);

    int64_t offset = 0;
    for (const bool pass : { true, false })
        for (int k = 0; k < numWaves; ++k)
            if (preloaded[(size_t) k] == pass)
            {
                preloadOffsets[(size_t) k] = (int32_t) juce::jmin (offset, (int64_t) std::numeric_limits<int32_t>::max());
                offset += (int64_t) instrument.wave (k)->preloadCount * 4;
            }

    for (int k = 0; k < numWaves; ++k)
    {
        if (offset > std::numeric_limits<int32_t>::max())
            return false;
        dataOffsets[(size_t) k] = (int32_t) offset;
        offset += instrument.wave (k)->compressedBytes;
    }
    return offset <= std::numeric_limits<int32_t>::max();
}

bool writeSampleDataFile (const juce::File& file, DeviceInstrument& instrument)
{
    if (file.existsAsFile() && ! file.deleteFile())
        return false;

    juce::FileOutputStream out (file, 1 << 16);
    if (! out.openedOk())
        return false;

    const int numWaves = instrument.countLeadingWaves();
    const auto preloaded = preloadFlags (instrument, numWaves);
    bool ok = true;

    for (const bool pass : { true, false })
        for (int k = 0; k < numWaves; ++k)
            if (preloaded[(size_t) k] == pass)
            {
                auto& wave = *instrument.wave (k);
                buildPreload (wave);
                ok = writeWords (out, wave.preloadSamples.data(), (size_t) wave.preloadCount) && ok;
                std::vector<float>().swap (wave.preloadSamples); // only needed while writing
            }

    for (int k = 0; k < numWaves; ++k)
    {
        const auto& wave = *instrument.wave (k);
        ok = writeWords (out, wave.compressedData.data(), (size_t) wave.compressedBytes / 4) && ok;
    }

    out.flush();
    return ok && out.getStatus().wasOk();
}
} // namespace SampleDataArea
