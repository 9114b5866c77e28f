#include "convert/SampleConversion.h"
#include "analysis/LoudnessAnalysis.h"
#include "convert/SampleResampler.h"
#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
constexpr int longestSampleSeconds = 20;

std::unique_ptr<juce::AudioFormatReader> openReader (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (file));
}

bool isModuleRate (double rate) noexcept
{
    return rate >= SampleConversion::moduleRate && rate < SampleConversion::moduleRate + 1.0;
}
} // namespace

double SampleConversion::sampleRateOf (const juce::File& file)
{
    const auto reader = openReader (file);
    return reader != nullptr ? reader->sampleRate : 0.0;
}

void SampleConversion::convert (const juce::File& file, bool encode, ConvertedSample& out,
                                const std::atomic<bool>* cancel)
{
    if (! file.existsAsFile())
    {
        out.problem = "file not found";
        return;
    }

    const auto reader = openReader (file);
    if (reader == nullptr)
    {
        out.problem = IntakeMessages::unreadable;
        return;
    }
    out.sourceRate = reader->sampleRate;
    out.sourceIsFloat = reader->usesFloatingPointData;

    if (isModuleRate (reader->sampleRate))
    {
        out.problem = decodeAudioFile (file.getFullPathName(), out.decoded);
        return;
    }

    const int numChannels = (int) reader->numChannels;
    if (numChannels < 1 || numChannels > 2)
        out.problem = IntakeMessages::wrongChannels;
    else if (reader->bitsPerSample > maxBitsPerSample)
        out.problem = IntakeMessages::tooDeep;
    else if (! (reader->sampleRate >= 1000.0 && reader->sampleRate <= 1.0e6))
        out.problem = "sample rate " + juce::String (reader->sampleRate) + " Hz cannot be converted";
    if (out.problem.isNotEmpty())
        return;

    // The source frames that give at most 20 seconds at the module's rate.
    const auto longest = (juce::int64) std::ceil (reader->sampleRate * longestSampleSeconds);
    const int frames = (int) juce::jlimit ((juce::int64) 0, longest, reader->lengthInSamples);
    juce::AudioBuffer<float> source (numChannels, juce::jmax (1, frames));
    source.clear();
    if (frames > 0 && ! reader->read (&source, 0, frames, 0, true, numChannels > 1))
    {
        out.problem = IntakeMessages::unreadable;
        return;
    }

    juce::HeapBlock<float> resampled;
    const auto problem = SampleResampler::resample (source.getArrayOfReadPointers(), numChannels, frames,
                                                    reader->sampleRate, moduleRate, resampled, cancel);
    if (problem.isNotEmpty())
    {
        out.problem = problem;
        return;
    }

    const int outFrames = juce::jmin (SampleResampler::outputFrames (frames, reader->sampleRate, moduleRate),
                                      (int) moduleRate * longestSampleSeconds);
    auto& d = out.decoded;
    d.samples.swapWith (resampled);
    d.sampleRate = (float) moduleRate;
    d.numChannels = numChannels;
    d.numFrames = outFrames;
    analyseLoudness (d.samples.get(), outFrames, numChannels == 2, d.sampleRate, d.loudness);
    out.resampled = true;

    if (encode && ! encodeWave (d.samples.get(), numChannels, outFrames, out.sourceIsFloat, out.wavFile))
        out.problem = "could not encode the resampled sample";
}

bool SampleConversion::encodeWave (const float* interleaved, int numChannels, int numFrames, bool asFloat,
                                   juce::MemoryBlock& wavFile)
{
    wavFile.reset();
    juce::WavAudioFormat wav;
    auto* stream = new juce::MemoryOutputStream (wavFile, false);
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream, moduleRate, (unsigned int) numChannels, asFloat ? 32 : 24, {}, 0));
    if (writer == nullptr)
    {
        delete stream;
        return false;
    }

    constexpr int blockFrames = 8192;
    juce::AudioBuffer<float> block (numChannels, blockFrames);
    std::vector<int> left ((size_t) blockFrames), right ((size_t) blockFrames);
    const int* ints[] = { left.data(), numChannels > 1 ? right.data() : nullptr, nullptr };
    const auto toInt = [] (float v)
    {
        const int q = juce::jlimit (-8388608, 8388607, juce::roundToInt ((double) v * 8388608.0));
        return q * 256; // the writer takes left-justified 32-bit values
    };

    for (int start = 0; start < numFrames; start += blockFrames)
    {
        const int n = juce::jmin (blockFrames, numFrames - start);
        const float* src = interleaved + (size_t) start * (size_t) numChannels;
        if (asFloat)
        {
            for (int c = 0; c < numChannels; ++c)
            {
                auto* dest = block.getWritePointer (c);
                for (int f = 0; f < n; ++f)
                    dest[f] = src[f * numChannels + c];
            }
            if (! writer->writeFromFloatArrays (block.getArrayOfReadPointers(), numChannels, n))
                return false;
        }
        else
        {
            for (int f = 0; f < n; ++f)
            {
                left[(size_t) f] = toInt (src[f * numChannels]);
                if (numChannels > 1)
                    right[(size_t) f] = toInt (src[f * numChannels + 1]);
            }
            if (! writer->write (ints, n))
                return false;
        }
    }

    writer.reset(); // completes the header
    return true;
}
