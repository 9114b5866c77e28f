/*
 * Brings one sample file to the module's rate. A file already at that rate goes to decodeAudioFile
 * unchanged. Any other file is checked, read up to the length limit, resampled through
 * SampleResampler, analysed and, when asked, encoded as a WAV image. Results go into the caller's
 * ConvertedSample.
 */
#include "convert/SampleConversion.h"
#include "analysis/LoudnessAnalysis.h"
#include "convert/SampleResampler.h"
#include "project/WaveFileImage.h"
#include <juce_audio_formats/juce_audio_formats.h>

double SampleConversion::sampleRateOf (const juce::File& file)
{
    const auto reader = openAudioReader (file);
    return reader != nullptr ? reader->sampleRate : 0.0;
}

juce::Result SampleConversion::convert (const juce::File& file, bool encode, ConvertedSample& out,
                                        const std::atomic<bool>* cancel)
{
    if (! file.existsAsFile())
        return juce::Result::fail ("file not found");

    const auto reader = openAudioReader (file);
    if (reader == nullptr)
        return juce::Result::fail (IntakeMessages::unreadable);
    // Both source facts are recorded before the branch, so files left unchanged also carry them.
    out.sourceRate = reader->sampleRate;
    out.sourceIsFloat = reader->usesFloatingPointData;

    // On this path, resampled stays false and no WAV image is made.
    if (isModuleSampleRate (reader->sampleRate))
        return decodeAudioFile (file.getFullPathName(), out.decoded);

    const int numChannels = (int) reader->numChannels;
    if (numChannels < 1 || numChannels > maxSampleChannels)
        return juce::Result::fail (IntakeMessages::wrongChannels);
    if (reader->bitsPerSample > maxBitsPerSample)
        return juce::Result::fail (IntakeMessages::tooDeep);
    if (! decodesItsDepth (*reader))
        return juce::Result::fail (IntakeMessages::unreadable);
    // The negated range test also rejects a NaN rate.
    if (! (reader->sampleRate >= 1000.0 && reader->sampleRate <= 1.0e6))
        return juce::Result::fail ("sample rate " + juce::String (reader->sampleRate) + " Hz cannot be converted");

    // The source frames that give at most 20 seconds at the module's rate.
    const auto longest = (juce::int64) std::ceil (reader->sampleRate * longestSampleSeconds);
    // The length is clamped to 0..longest: at 48000 Hz and 20 seconds, at most 960000 source
    // frames are read.
    const int frames = (int) juce::jlimit ((juce::int64) 0, longest, reader->lengthInSamples);
    // The buffer holds at least one cleared frame, so an empty file still yields a valid buffer.
    juce::AudioBuffer<float> source (numChannels, juce::jmax (1, frames));
    source.clear();
    if (frames > 0 && ! reader->read (&source, 0, frames, 0, true, numChannels > 1))
        return juce::Result::fail (IntakeMessages::unreadable);

    juce::HeapBlock<float> resampled;
    const auto made = SampleResampler::resample (source.getArrayOfReadPointers(), numChannels, frames,
                                                 reader->sampleRate, moduleSampleRate, resampled, cancel);
    if (made.failed())
        return made;

    // The output is capped at the module's limit: 960000 frames at 48000 Hz give 882000 (20 s ×
    // 44100).
    const int outFrames = juce::jmin (SampleResampler::outputFrames (frames, reader->sampleRate, moduleSampleRate),
                                      (int) moduleSampleRate * longestSampleSeconds);
    auto& d = out.decoded;
    // swapWith hands the resampled block to the decoded sample without copying it.
    d.samples.swapWith (resampled);
    d.sampleRate = (float) moduleSampleRate;
    d.numChannels = numChannels;
    d.numFrames = outFrames;
    analyseDecodedSample (d);
    out.resampled = true;

    if (encode && ! encodeWaveFile (d.samples.get(), numChannels, outFrames, out.sourceIsFloat, out.wavFile))
        return juce::Result::fail ("could not encode the resampled sample");
    return juce::Result::ok();
}
