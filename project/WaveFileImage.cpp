#include "project/WaveFileImage.h"
#include "intake/SampleIntake.h"
#include <juce_audio_formats/juce_audio_formats.h>

bool encodeWaveFile (const float* interleaved, int numChannels, int numFrames, bool asFloat,
                     juce::MemoryBlock& wavFile)
{
    wavFile.reset();
    juce::WavAudioFormat wav;
    auto* stream = new juce::MemoryOutputStream (wavFile, false);
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream, moduleSampleRate, (unsigned int) numChannels, asFloat ? 32 : 24, {}, 0));
    if (writer == nullptr)
    {
        delete stream;
        return false;
    }

    constexpr int blockFrames = 4096;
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
