/*
 * Builds SampleData objects around a reference-counted Audio block that holds the samples, counts,
 * rate, loudness and envelope. create moves the caller's buffers into a fresh block. withSource
 * reuses the same block under another path and name. withoutSamples makes a fresh block with the
 * figures and envelope but no sample buffer.
 */
#include "model/SampleData.h"

SampleData::SampleData (juce::ReferenceCountedObjectPtr<Audio> audioToShare, const juce::String& path,
                        const juce::String& name)
    : audio (std::move (audioToShare)),
      filePath (path),
      displayName (name)
{
}

SampleData::Ptr SampleData::create (juce::HeapBlock<float>& samples, int numChannels, int numFrames, float sampleRate,
                                    const LoudnessFigures& loudness, WaveEnvelope& envelope,
                                    const juce::String& filePath, const juce::String& displayName)
{
    juce::ReferenceCountedObjectPtr<Audio> audio (new Audio());
    // The new block starts without samples, so after the swap the caller's HeapBlock is empty and
    // only the block owns the buffer.
    audio->samples.swapWith (samples);
    // Negative counts become 0 before they reach getNumSamples.
    audio->numChannels = juce::jmax (0, numChannels);
    audio->numFrames = juce::jmax (0, numFrames);
    audio->sampleRate = sampleRate;
    audio->loudness = loudness;
    audio->envelope.swapWith (envelope);
    return new SampleData (std::move (audio), filePath, displayName);
}

SampleData::Ptr SampleData::withSource (const juce::String& path, const juce::String& name) const
{
    return new SampleData (audio, path, name);
}

SampleData::Ptr SampleData::withoutSamples (const juce::String& path) const
{
    juce::ReferenceCountedObjectPtr<Audio> bare (new Audio());
    bare->numChannels = audio->numChannels;
    bare->numFrames = audio->numFrames;
    bare->sampleRate = audio->sampleRate;
    bare->loudness = audio->loudness;
    // The samples stay null here, so getSamples returns null and audioBytes counts only the
    // envelope.
    bare->envelope = audio->envelope;
    // The display name is kept; only the path changes.
    return new SampleData (std::move (bare), path, displayName);
}
