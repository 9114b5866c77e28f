#include "intake/SampleIntake.h"
#include "base/FilePaths.h"
#include "intake/DeclaredWavFormat.h"
#include "intake/WavDirectRead.h"
#include "model/InstrumentProject.h"
#include "model/WaveCellData.h"
#include <juce_audio_formats/juce_audio_formats.h>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
constexpr int readChunkFrames = 16384;
constexpr int readBufferBytes = 1 << 16;

/** Whether a chunk of the AIFF file in `in` other than its sample data runs past the end of the
    file, or a marker or comment chunk counts more entries than it can hold (at least eight bytes
    each). JUCE's AIFF reader takes such a chunk as declared: it allocates it whole (an
    instrument chunk of 4 GB in a file of a hundred bytes) or lists tens of thousands of entries
    from the bytes that follow it. The chunks are visited where that reader meets them. */
bool aiffChunkOverflows (juce::InputStream& in)
{
    const auto chunkName = [] (const char* name) { return (int) juce::ByteOrder::littleEndianInt (name); };
    const auto total = in.getTotalLength();
    if (in.readInt() != chunkName ("FORM"))
        return false;
    const juce::int64 end = 8 + (juce::int64) in.readIntBigEndian();
    const auto form = in.readInt();
    if (form != chunkName ("AIFF") && form != chunkName ("AIFC"))
        return false;

    for (juce::int64 pos = 12; pos < juce::jmin (end, total);)
    {
        if (! in.setPosition (pos))
            return false;
        const auto type = in.readInt();
        const auto length = (juce::int64) (juce::uint32) in.readIntBigEndian();
        const auto chunkEnd = pos + 8 + length;
        if (type != chunkName ("SSND") && chunkEnd > total)
            return true;
        if ((type == chunkName ("MARK") || type == chunkName ("COMT"))
            && 2 + 8 * (juce::int64) (juce::uint16) in.readShortBigEndian() > length)
            return true;
        pos = chunkEnd + (chunkEnd & 1);
    }
    return false;
}

/** left/right pairs into out. The whole sample is far larger than the caches, so where it can
    the copy bypasses them rather than fetching every destination line first. */
void interleave (const float* left, const float* right, float* out, int frames) noexcept
{
    int k = 0;
#if defined(__SSE2__)
    if ((reinterpret_cast<std::uintptr_t> (out) & 15) == 0)
    {
        for (; k + 4 <= frames; k += 4)
        {
            const __m128 l = _mm_loadu_ps (left + k), r = _mm_loadu_ps (right + k);
            _mm_stream_ps (out + 2 * k, _mm_unpacklo_ps (l, r));
            _mm_stream_ps (out + 2 * k + 4, _mm_unpackhi_ps (l, r));
        }
    }
#endif
    for (; k < frames; ++k)
    {
        out[2 * k] = left[k];
        out[2 * k + 1] = right[k];
    }
}

/** Reads frames 0 ... numFrames - 1 of every channel into interleaved floats. */
bool readInterleaved (juce::AudioFormatReader& reader, int numChannels, int numFrames, float* dest)
{
    if (numChannels == 1)
    {
        float* const channels[] = { dest };
        return numFrames == 0 || reader.read (channels, 1, 0, numFrames);
    }

    juce::AudioBuffer<float> chunk (2, juce::jmin (readChunkFrames, juce::jmax (1, numFrames)));
    for (int start = 0; start < numFrames; start += chunk.getNumSamples())
    {
        const int frames = juce::jmin (chunk.getNumSamples(), numFrames - start);
        if (! reader.read (chunk.getArrayOfWritePointers(), 2, start, frames))
            return false;

        interleave (chunk.getReadPointer (0), chunk.getReadPointer (1), dest + (size_t) start * 2, frames);
    }
#if defined(__SSE2__)
    _mm_sfence();
#endif
    return true;
}

/** An empty cell may not be filled once the owner reports the budget as used up; a loaded one
    may take a new sample, as that does not add to the count. */
bool budgetRefuses (const WaveCellData& cell)
{
    return cell.changeCallback != nullptr && ! cell.isLoaded() && cell.changeCallback->isCellBudgetExhausted();
}

/** Swaps an accepted sample into the cell under its lock, with its file and name when given
    (otherwise those of the sample it replaces). */
void installDecoded (WaveCellData& cell, DecodedSample& decoded, const juce::String* filePath)
{
    const auto path = filePath != nullptr ? *filePath : cell.filePath();
    const auto name = filePath != nullptr ? displayNameForPath (*filePath) : cell.displayName();
    cell.setSample (SampleData::create (decoded.samples, decoded.numChannels, decoded.numFrames, decoded.sampleRate,
                                        decoded.loudness, decoded.envelope, path, name));
}
} // namespace

std::unique_ptr<juce::AudioFormatReader> openAudioReader (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
    {
        auto* format = formats.getKnownFormat (i);
        if (! format->canHandleFile (file))
            continue;

        auto stream = file.createInputStream();
        if (stream == nullptr)
            continue;

        if (dynamic_cast<juce::WavAudioFormat*> (format) != nullptr)
        {
            std::unique_ptr<juce::AudioFormatReader> standIn;
            if (DeclaredWavFormat::keepFromReader (*stream, maxSampleChannels, standIn))
                return standIn;
        }
        else if (dynamic_cast<juce::AiffAudioFormat*> (format) != nullptr && aiffChunkOverflows (*stream))
        {
            return {};
        }
        if (! stream->setPosition (0))
            continue;

        // The format deletes the stream when it cannot read it.
        auto* buffered = new juce::BufferedInputStream (stream.release(), readBufferBytes, true);
        if (auto* reader = format->createReaderFor (buffered, true))
            return std::unique_ptr<juce::AudioFormatReader> (reader);
    }
    return {};
}

bool decodesItsDepth (const juce::AudioFormatReader& reader)
{
    const auto format = reader.getFormatName();
    if (format != "WAV file" && format != "AIFF file")
        return true;
    const auto bits = reader.bitsPerSample;
    return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

juce::Result decodeAudioFile (const juce::String& path, DecodedSample& out)
{
    const auto result = readAudioSamples (path, out);
    if (result.wasOk())
        analyseDecodedSample (out);
    return result;
}

juce::Result readAudioSamples (const juce::String& path, DecodedSample& out)
{
    const auto file = FilePaths::resolve (path);
    const auto reader = openAudioReader (file);
    if (reader == nullptr)
        return juce::Result::fail (IntakeMessages::unreadable);

    const double rate = reader->sampleRate;
    if (! isModuleSampleRate (rate))
        return juce::Result::fail (IntakeMessages::wrongRate);

    const int numChannels = (int) reader->numChannels;
    if (numChannels < 1 || numChannels > maxSampleChannels)
        return juce::Result::fail (IntakeMessages::wrongChannels);
    if (reader->bitsPerSample > maxBitsPerSample)
        return juce::Result::fail (IntakeMessages::tooDeep);
    if (! decodesItsDepth (*reader))
        return juce::Result::fail (IntakeMessages::unreadable);

    const auto longest = (juce::int64) (rate * longestSampleSeconds);
    const int numFrames = (int) juce::jlimit ((juce::int64) 0, longest, reader->lengthInSamples);

    juce::HeapBlock<float> samples ((size_t) juce::jmax (1, numChannels * numFrames));
    if (samples == nullptr
        || ! (WavDirectRead::read (file, *reader, numFrames, samples.get())
              || readInterleaved (*reader, numChannels, numFrames, samples.get())))
        return juce::Result::fail (IntakeMessages::unreadable);

    out.samples.swapWith (samples);
    out.sampleRate = (float) rate;
    out.numChannels = numChannels;
    out.numFrames = numFrames;
    return juce::Result::ok();
}

void analyseDecodedSample (DecodedSample& decoded)
{
    decoded.loudness = {};
    analyseLoudness (decoded.samples.get(), decoded.numFrames, decoded.numChannels == 2, decoded.sampleRate,
                     decoded.loudness);
    decoded.envelope = WaveEnvelope::of (decoded.samples.get(), decoded.numFrames, decoded.numChannels);
}

void analyseDecodedSamples (DecodedSample& first, DecodedSample& second)
{
    const auto sourceOf = [] (const DecodedSample& d) {
        return LoudnessSource { d.samples.get(), d.numFrames, d.numChannels == 2, d.sampleRate };
    };
    first.loudness = {};
    second.loudness = {};
    analyseLoudnessOfTwo (sourceOf (first), first.loudness, sourceOf (second), second.loudness);
    first.envelope = WaveEnvelope::of (first.samples.get(), first.numFrames, first.numChannels);
    second.envelope = WaveEnvelope::of (second.samples.get(), second.numFrames, second.numChannels);
}

juce::Result readAudioFile (WaveCellData& cell, const juce::String& path)
{
    DecodedSample decoded;
    const auto decodedOk = decodeAudioFile (path, decoded);
    if (decodedOk.wasOk())
        installDecoded (cell, decoded, nullptr);
    return decodedOk;
}

juce::Result loadFileIntoCell (WaveCellData& cell, const juce::String& path)
{
    if (budgetRefuses (cell))
        return juce::Result::fail (IntakeMessages::noFreeCells);

    DecodedSample decoded;
    const auto decodedOk = decodeAudioFile (path, decoded);
    if (decodedOk.failed())
        return decodedOk;

    installDecoded (cell, decoded, &path);
    return juce::Result::ok();
}

juce::Result placeDecodedSample (WaveCellData& cell, const juce::String& path, DecodedSample& decoded)
{
    if (budgetRefuses (cell))
        return juce::Result::fail (IntakeMessages::noFreeCells);

    installDecoded (cell, decoded, &path);
    return juce::Result::ok();
}

namespace
{
/** Puts an imported wave (its samples, loudness figures and envelope) into the cell, named
    after its number; without samples the cell is emptied. */
void installWave (WaveCellData& cell, DecodedSample& wave, bool stereo, int count, int index)
{
    if (wave.samples == nullptr)
    {
        cell.clearCell();
        return;
    }
    const int numChannels = stereo ? 2 : 1;
    cell.setSample (SampleData::create (wave.samples, numChannels, count / numChannels, (float) moduleSampleRate,
                                        wave.loudness, wave.envelope, {}, "ZKB wave " + juce::String (index + 1)));
}
} // namespace

juce::Result loadWaveData (WaveCellData& cell, const float* data, bool stereo, int count, int index)
{
    if (budgetRefuses (cell))
        return juce::Result::fail (IntakeMessages::noFreeCells);

    count = juce::jmax (0, count);
    DecodedSample wave;
    if (data != nullptr)
    {
        wave.samples.malloc ((size_t) juce::jmax (1, count));
        std::copy (data, data + count, wave.samples.get());
        wave.sampleRate = (float) moduleSampleRate;
        wave.numChannels = stereo ? 2 : 1;
        wave.numFrames = count / wave.numChannels;
        analyseDecodedSample (wave);
    }

    installWave (cell, wave, stereo, count, index);
    return juce::Result::ok();
}

juce::Result placeWaveData (WaveCellData& cell, DecodedSample& wave, bool stereo, int count, int index)
{
    if (budgetRefuses (cell))
        return juce::Result::fail (IntakeMessages::noFreeCells);

    installWave (cell, wave, stereo, juce::jmax (0, count), index);
    return juce::Result::ok();
}

juce::Result previewFile (InstrumentProject& project, const juce::String& path)
{
    if (FilePaths::resolve (path).isDirectory())
        return juce::Result::ok();

    auto& cell = *project.previewCell;
    if (cell.isLoaded() && cell.filePath() == path)
    {
        cell.play (1.0f);
        return juce::Result::ok();
    }

    cell.stop();
    cell.clearCell();
    const auto loaded = loadFileIntoCell (cell, path);
    if (loaded.failed())
        return loaded;

    cell.play (1.0f);
    return juce::Result::ok();
}

juce::String displayNameForPath (const juce::String& path)
{
    const int separator = path.lastIndexOfChar (juce::File::getSeparatorChar());
    const int dot = path.lastIndexOfChar ('.');
    const int start = separator + 1;
    return dot >= start ? path.substring (start, dot) : path.substring (start);
}
