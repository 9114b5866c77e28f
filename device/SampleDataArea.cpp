/*
 * Turns float samples into the module's 24-bit values, plans and packs them into compressed
 * blocks, derives each wave's head figures and writes the sample data area. Export runs in two
 * steps: encodeInto fills a wave's figures and a BlockPlan from the samples, then writeArea
 * rebuilds the preload blocks and packs the compressed data again from the same cells, failing
 * when they no longer match those figures. computeOffsets lays the area out in the order writeArea
 * writes it. decodeWave and buildPreload go the other way, from stored blocks back to samples.
 */
#include "device/SampleDataArea.h"
#include "format/WaveBlockCodec.h"
#include "model/OrderedJobs.h"
#include "model/WaveCellData.h"
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    // On a big-endian host, each word's bits are copied into an integer and written with writeInt,
    // which puts the bytes out little-endian, so float bits pass through unchanged.
    for (size_t i = 0; i < count; ++i)
    {
        uint32_t w;
        std::memcpy (&w, words + i, 4);
        if (! out.writeInt ((int) w))
            return false;
    }
    return true;
#else
    // On a little-endian host the memory already has the file's byte order, so all words go out in
    // one write.
    return out.write (words, count * 4);
#endif
}

std::vector<bool> preloadFlags (const DeviceInstrument& instrument, int numWaves)
{
    std::vector<bool> flags ((size_t) numWaves, false);
    // Only the first preloadListCount entries count; indices outside 0 ... numWaves - 1 are
    // ignored, and a wave listed twice is simply marked once.
    for (int i = 0; i < instrument.preloadListCount && i < (int) instrument.preloadList.size(); ++i)
    {
        const int w = instrument.preloadList[(size_t) i];
        if (w >= 0 && w < numWaves)
            flags[(size_t) w] = true;
    }
    return flags;
}

/** Only the first 64 blocks of a wave are looked at for its preload. */
constexpr int preloadBytesLooked = 65536;

/** Values converted at a time while packing: a few blocks' worth, small enough to stay in the
    processor's cache between conversion and packing. */
constexpr int packPieceValues = 8 * WaveBlockCodec::maxValuesPerBlock;

/** At least n values of room, without shrinking or clearing what is there. */
int32_t* valuesFor (EncodeScratch& scratch, int n)
{
    // The vector only grows, so a smaller later request keeps the larger buffer; a pointer from an
    // earlier call is invalid once it grows.
    if (scratch.values.size() < (size_t) n)
        scratch.values.resize ((size_t) n);
    return scratch.values.data();
}

/** The 24-bit values of the samples in the scratch memory. */
const int32_t* valuesOf (const float* samples, int numSamples, EncodeScratch& scratch)
{
    auto* values = valuesFor (scratch, numSamples);
    toWaveValues (samples, numSamples, values);
    return values;
}

/** Preload count and blocks from a plan: the lead-in, then whole blocks among the first 64
    while they fit the capacity. */
void preloadExtentOfPlan (const BlockPlan& plan, int32_t& preloadCount, int32_t& preloadBlocks) noexcept
{
    // Follows the rule of preloadExtent but takes counts from the plan's upper bits, so the head's
    // figures exist before any block does. Example: with blocks of 1000 values, 64 + 32 * 1000 =
    // 32064; a 33rd block would reach 33064, above 32768, so preloadCount is 32064 and
    // preloadBlocks is 32.
    constexpr int looked = preloadBytesLooked / WaveBlockCodec::blockBytes;
    int position = DeviceWave::preloadLeadIn;
    int b = 0;
    for (; b < juce::jmin (looked, (int) plan.size()); ++b)
    {
        const int count = (int) (plan[(size_t) b] >> 8);
        if (position + count > DeviceWave::preloadCapacity)
            break;
        position += count;
    }
    preloadCount = position;
    preloadBlocks = b;
}

/** The preload block of a cell's sample: the lead-in zeros, then its first preloadCount - 64
    values as samples (exactly what decoding the preload blocks gives). False when the cell no
    longer holds that many values. */
bool preloadFromCell (WaveCellData& cell, int preloadCount, float* dest, int32_t* values)
{
    constexpr int leadIn = DeviceWave::preloadLeadIn;
    std::fill (dest, dest + leadIn, 0.0f);
    const int n = preloadCount - leadIn;

    const auto sample = cell.getSampleRef(); // immutable: read without the cell's lock
    // A count below the lead-in, or more values than the sample now has, means the cell changed;
    // an empty preload (n == 0) needs no sample.
    if (n < 0 || (n > 0 && (sample == nullptr || n > sample->getNumSamples())))
        return false;
    // Converting to values and scaling back repeats the truncation and clamping the blocks carry,
    // so these floats equal what buildPreload decodes.
    toWaveValues (sample != nullptr ? sample->getSamples() : nullptr, n, values);
    for (int i = 0; i < n; ++i)
        dest[leadIn + i] = (float) values[i] * WaveBlockCodec::valueScale;
    return true;
}
} // namespace

int32_t toWaveValue (float x) noexcept
{
    // x * 2^23 is exact in single precision; after clamping, the conversion truncates
    float v = x * 8388608.0f;
    // Example: 0.5 gives 4194304; 1.0 gives 8388608, clamped to 8388607; -1.0 stays -8388608; 1e-7
    // gives 0.84, truncated to 0.
    v = v > 8388607.0f ? 8388607.0f : v;
    v = v < -8388608.0f ? -8388608.0f : v;
    // NaN fails both comparisons above and stays NaN until this line replaces it.
    v = v == v ? v : 0.0f;
    return (int32_t) v;
}

void toWaveValues (const float* samples, int count, int32_t* values) noexcept
{
    int i = 0;
#if defined(__SSE2__)
    // the same steps as toWaveValue, four at a time
    const __m128 scale = _mm_set1_ps (8388608.0f);
    const __m128 highest = _mm_set1_ps (8388607.0f);
    const __m128 lowest = _mm_set1_ps (-8388608.0f);
    for (; i + 4 <= count; i += 4)
    {
        __m128 v = _mm_mul_ps (_mm_loadu_ps (samples + i), scale);
        // NaN lanes are zeroed before min/max, whose NaN handling depends on operand order, so
        // each lane matches the scalar result.
        v = _mm_and_ps (v, _mm_cmpord_ps (v, v)); // NaN gives 0
        v = _mm_max_ps (_mm_min_ps (v, highest), lowest);
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (values + i), _mm_cvttps_epi32 (v));
    }
#endif
    // The last count % 4 values, or all of them without SSE2.
    for (; i < count; ++i)
        values[i] = toWaveValue (samples[i]);
}

std::vector<int32_t> levelEnvelope (const int32_t* values, int numSamples, int numChannels)
{
    std::vector<int32_t> envelope;
    if (numChannels < 1 || numSamples <= 0)
        return envelope;

    // frames after the last full window do not count
    const int windows = numSamples / numChannels / 1024;
    envelope.reserve ((size_t) windows);
    for (int w = 0; w < windows; ++w)
    {
        const int32_t* first = values + (size_t) w * 1024 * (size_t) numChannels;
        int64_t sum = 0;
        for (int f = 0; f < 1024; ++f)
            sum += std::abs ((int64_t) first[(size_t) f * (size_t) numChannels]);
        envelope.push_back ((int32_t) (sum / 1024));
    }
    // Raw 100, 300, 500 become 100, 200, 350.
    for (size_t j = 1; j < envelope.size(); ++j)
        envelope[j] = (int32_t) (((int64_t) envelope[j - 1] + envelope[j]) / 2);
    return envelope;
}

bool encodeInto (DeviceWave& wave, const float* samples, int numSamples, int numChannels, float volume,
                 EncodeScratch& scratch, BlockPlan& plan)
{
    // The checks here and on the size come before the wave is touched, so a failed call leaves it
    // unchanged.
    if (numSamples < 0 || numChannels < 1 || (numSamples > 0 && samples == nullptr))
        return false;
    const auto* values = valuesOf (samples, numSamples, scratch);
    plan.clear();
    const int blocks = WaveBlockCodec::planBlocks (values, numSamples, plan);
    const int64_t bytes = (int64_t) blocks * WaveBlockCodec::blockBytes;
    // The size goes into the head as a 32-bit count.
    if (bytes > std::numeric_limits<int32_t>::max())
        return false;

    wave.envelope = levelEnvelope (values, numSamples, numChannels);
    wave.envelopeLength = (int32_t) wave.envelope.size();
    wave.envelopeMax = 0.0f;
    // Starts from the second entry; with fewer than two entries envelopeMax stays 0.
    for (size_t j = 1; j < wave.envelope.size(); ++j)
        wave.envelopeMax = juce::jmax (wave.envelopeMax, (float) wave.envelope[j]);

    wave.compressedBytes = (int32_t) bytes;
    wave.volume = volume;
    wave.channelCount = numChannels;
    wave.sampleCount = numSamples;
    wave.hasData = true;
    // Taken from the plan, so preloadCount and preloadBlocks match what buildPreload later reads
    // from the packed blocks.
    preloadExtentOfPlan (plan, wave.preloadCount, wave.preloadBlocks);
    return true;
}

bool encodeInto (DeviceWave& wave, WaveCellData& cell, float volume, EncodeScratch& scratch, BlockPlan& plan)
{
    const auto sample = cell.getSampleRef(); // immutable: read without the cell's lock
    // A cell reporting no channels is treated as mono.
    return sample != nullptr
           && encodeInto (wave, sample->getSamples(), sample->getNumSamples(), juce::jmax (1, sample->getNumChannels()),
                          volume, scratch, plan);
}

int packBlocks (const float* samples, int numSamples, const BlockPlan& plan, EncodeScratch& scratch)
{
    if (numSamples < 0 || (numSamples > 0 && samples == nullptr))
        return -1;
    const size_t words = plan.size() * WaveBlockCodec::blockWords;
    if (scratch.blocks.size() < words)
        scratch.blocks.resize (words);
    // Room for only packPieceValues values; the same buffer held a whole wave while planning and
    // keeps that size.
    auto* values = valuesFor (scratch, packPieceValues);

    // Runs of whole blocks holding at most packPieceValues values, each packed from the last
    // value of the run before.
    const int numBlocks = (int) plan.size();
    int position = 0;
    int32_t start = 0;
    for (int first = 0; first < numBlocks;)
    {
        int end = first, count = 0;
        // The first block of a run is always taken, and no block may exceed maxValuesPerBlock, so
        // every run holds at least one block and fits the buffer.
        for (; end < numBlocks; ++end)
        {
            const int used = (int) (plan[(size_t) end] >> 8);
            if (used > WaveBlockCodec::maxValuesPerBlock)
                return -1;
            if (end > first && count + used > packPieceValues)
                break;
            count += used;
        }
        // The samples are now shorter than the plan.
        if (count > numSamples - position)
            return -1;
        toWaveValues (samples + position, count, values);
        if (! WaveBlockCodec::packPlanned (values, count, plan.data() + first, end - first,
                                           scratch.blocks.data() + (size_t) first * WaveBlockCodec::blockWords, start))
            return -1;
        // The next run's differences continue from this run's last value, as if the wave were
        // packed in one go; an empty run keeps the previous start.
        if (count > 0)
            start = values[count - 1];
        position += count;
        first = end;
    }
    // Samples longer than the plan fail too; an empty plan succeeds only for zero samples.
    return position == numSamples ? numBlocks : -1;
}

int encodeWave (DeviceInstrument& instrument, const float* samples, int numSamples, int numChannels, float volume)
{
    const int index = instrument.firstFreeWave();
    DeviceWave encoded;
    EncodeScratch scratch;
    BlockPlan plan;
    if (index < 0 || ! encodeInto (encoded, samples, numSamples, numChannels, volume, scratch, plan)
        || packBlocks (samples, numSamples, plan, scratch) < 0)
        return -1;

    // The slot is reset and filled only after both steps succeeded, so a failure leaves the
    // instrument unchanged.
    auto& wave = instrument.resetWave (index);
    wave = std::move (encoded);
    // Keeps exactly the plan's blocks as the wave's data.
    scratch.blocks.resize (plan.size() * WaveBlockCodec::blockWords);
    wave.compressedData = std::move (scratch.blocks);
    return index;
}

Decoding decodeWave (DeviceWave& wave)
{
    wave.decodedSamples.clear();
    // Bounded by both the stored words and compressedBytes (negative counts as 0); a partial block
    // at the end is ignored.
    const size_t words = juce::jmin (wave.compressedData.size(), (size_t) juce::jmax (0, wave.compressedBytes) / 4);
    const int blocks = (int) (words / WaveBlockCodec::blockWords);
    const int64_t total = WaveBlockCodec::countValues (wave.compressedData.data(), blocks);
    if (total < 0)
        return Decoding::damagedBlockHeader;
    // Headers and count are checked before allocating, so a damaged or mismatched header never
    // sizes decodedSamples.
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

void preloadExtent (const int32_t* blocks, int compressedBytes, int32_t& preloadCount, int32_t& preloadBlocks) noexcept
{
    // Only blocks lying wholly inside the first 65536 bytes are considered.
    const int available = juce::jlimit (0, preloadBytesLooked, compressedBytes);
    int position = DeviceWave::preloadLeadIn;
    int b = 0;
    for (; (b + 1) * WaveBlockCodec::blockBytes <= available; ++b)
    {
        const auto header = WaveBlockCodec::readHeader (blocks + (size_t) b * WaveBlockCodec::blockWords);
        // Stops at the first damaged header or at a block that would pass the capacity; the blocks
        // before it still count.
        if (! header.isValid() || position + header.count > DeviceWave::preloadCapacity)
            break;
        position += header.count;
    }
    preloadCount = position;
    preloadBlocks = b;
}

void buildPreload (DeviceWave& wave)
{
    // Zero-filled to full capacity, so the lead-in and everything past preloadCount stay 0.
    wave.preloadSamples.assign ((size_t) DeviceWave::preloadCapacity, 0.0f);
    // Never more than the bytes stored, so preloadExtent cannot read past the data.
    const auto available =
        (int) juce::jmin ((size_t) juce::jmax (0, wave.compressedBytes), wave.compressedData.size() * 4);
    preloadExtent (wave.compressedData.data(), available, wave.preloadCount, wave.preloadBlocks);

    float* dest = wave.preloadSamples.data() + DeviceWave::preloadLeadIn;
    // Each block decoded here passed preloadExtent's header check, so decodeBlock returns its
    // count and dest moves on by it.
    for (int b = 0; b < wave.preloadBlocks; ++b)
        dest +=
            WaveBlockCodec::decodeBlock (wave.compressedData.data() + (size_t) b * WaveBlockCodec::blockWords, dest);
}

bool computeOffsets (const DeviceInstrument& instrument, int numWaves, std::vector<int32_t>& preloadOffsets,
                     std::vector<int32_t>& dataOffsets)
{
    preloadOffsets.assign ((size_t) numWaves, 0);
    dataOffsets.assign ((size_t) numWaves, 0);
    const auto preloaded = preloadFlags (instrument, numWaves);

    int64_t offset = 0;
    // Listed waves first, then the rest, each pass in wave order. Example: preload counts 100,
    // 200, 300 with only wave 2 listed put wave 2 at 0, wave 0 at 1200, wave 1 at 1600, and the
    // compressed data from 2400.
    for (const bool pass : { true, false })
        for (int k = 0; k < numWaves; ++k)
            if (preloaded[(size_t) k] == pass)
            {
                // A preload offset past the 32-bit range is saturated here; the first data-offset
                // check below then fails, as the offset only grows.
                preloadOffsets[(size_t) k] =
                    (int32_t) juce::jmin (offset, (int64_t) std::numeric_limits<int32_t>::max());
                offset += (int64_t) instrument.wave (k)->preloadCount * 4;
            }

    // The compressed data follows in plain wave order; wave (k) must exist for every k < numWaves.
    for (int k = 0; k < numWaves; ++k)
    {
        if (offset > std::numeric_limits<int32_t>::max())
            return false;
        dataOffsets[(size_t) k] = (int32_t) offset;
        offset += instrument.wave (k)->compressedBytes;
    }
    return offset <= std::numeric_limits<int32_t>::max();
}

juce::Result writeArea (juce::OutputStream& out, const DeviceInstrument& instrument,
                        const std::vector<WaveCellData*>& sources, const std::vector<BlockPlan>& plans)
{
    const int numWaves = instrument.countLeadingWaves();
    if ((int) sources.size() < numWaves || (int) plans.size() < numWaves)
        return juce::Result::fail ("The instrument has more waves than samples to write.");
    const auto changed = juce::Result::fail ("The samples changed while the instrument was being written.");
    const auto writeFailed = juce::Result::fail ("The sample data could not be written.");
    const auto preloaded = preloadFlags (instrument, numWaves);

    // The compressed data: waves are packed on the other cores a few ahead of the one written,
    // the first of them while the preload blocks go out.
    const int workers = OrderedJobs::defaultWorkerThreads();
    // Waves k and k + j share a slot only when j is a multiple of window + 1, one more than the
    // window.
    const int window = 2 * (workers + 1);
    std::vector<EncodeScratch> slots ((size_t) window + 1);
    // char rather than bool: std::vector<bool> packs elements into shared bits, so jobs on other
    // threads setting different waves would race.
    std::vector<char> slotValid ((size_t) window + 1, 0);
    const auto slotOf = [&] (int k) { return (size_t) (k % (window + 1)); };

    OrderedJobs jobs (
        numWaves,
        [&] (int k, int) {
        auto& cell = *sources[(size_t) k];
        const auto& wave = *instrument.wave (k);
        const auto sample = cell.getSampleRef(); // immutable: read without the cell's lock
        const int blocks =
            sample != nullptr && sample->getNumSamples() == wave.sampleCount
                ? packBlocks (sample->getSamples(), sample->getNumSamples(), plans[(size_t) k], slots[slotOf (k)])
                : -1;
        // Valid only when the packed size equals the head's compressedBytes, so the offsets
        // already in the head still hold.
        slotValid[slotOf (k)] = blocks >= 0 && (int64_t) blocks * WaveBlockCodec::blockBytes == wave.compressedBytes;
        },
        workers, window);

    {
        juce::HeapBlock<float> preload ((size_t) DeviceWave::preloadCapacity);
        juce::HeapBlock<int32_t> values ((size_t) DeviceWave::preloadCapacity);
        // The preload blocks go out on this thread in computeOffsets' order while the jobs pack
        // ahead.
        for (const bool pass : { true, false })
            for (int k = 0; k < numWaves; ++k)
                if (preloaded[(size_t) k] == pass)
                {
                    const auto& wave = *instrument.wave (k);
                    if (! preloadFromCell (*sources[(size_t) k], wave.preloadCount, preload.get(), values.get()))
                        return changed;
                    if (! writeWords (out, preload.get(), (size_t) wave.preloadCount))
                        return writeFailed;
                }
    }

    for (int k = 0; k < numWaves; ++k)
    {
        // The slot is read only after wave k's job is done; waves are written strictly in order.
        jobs.waitFor (k);
        if (! slotValid[slotOf (k)])
            return changed;
        const auto& blocks = slots[slotOf (k)].blocks;
        // Only this wave's words; the slot may hold more from an earlier, larger wave.
        if (! writeWords (out, blocks.data(), (size_t) instrument.wave (k)->compressedBytes / 4))
            return writeFailed;
    }
    return juce::Result::ok();
}
} // namespace SampleDataArea
