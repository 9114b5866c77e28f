#pragma once

#include "model/LoudnessFigures.h"
#include "model/WaveEnvelope.h"
#include <juce_core/juce_core.h>

/** One decoded sample as cells hold it: the interleaved 32-bit floats at the module's rate, its
    channel and frame counts, its loudness figures and envelope, the file it came from and the name a cell
    shows for it. Immutable once made and shared by reference count: the project's cells, the
    undo history and a recovery copy being written all point to the same object, and nobody
    copies the samples.

    The audio thread reads a sample only through a cell whose lock it holds, and never takes or
    drops a reference; the message thread swaps a cell's sample under the lock and lets go of the
    old reference after releasing it, so a sample is never freed on the audio thread. */
class SampleData final : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<SampleData>;

    /** Takes over `samples` (numChannels x numFrames floats, interleaved left, right for stereo)
        and `envelope` (both are left empty). `filePath` is empty for a sample that exists only in
        memory, such as a wave taken from an instrument file. */
    static Ptr create (juce::HeapBlock<float>& samples, int numChannels, int numFrames, float sampleRate,
                       const LoudnessFigures& loudness, WaveEnvelope& envelope, const juce::String& filePath,
                       const juce::String& displayName);

    /** The same audio (shared, not copied) under another file path and display name. */
    Ptr withSource (const juce::String& filePath, const juce::String& displayName) const;

    /** The same figures, envelope and name from `filePath`, but without the samples (null), for a
        sample that has been written to that file and need not be held any more. */
    Ptr withoutSamples (const juce::String& filePath) const;

    const float* getSamples() const noexcept { return audio->samples.get(); }
    int getNumChannels() const noexcept { return audio->numChannels; }
    int getNumFrames() const noexcept { return audio->numFrames; }
    /** Values held: channels x frames. */
    int getNumSamples() const noexcept { return audio->numChannels * audio->numFrames; }
    bool isStereo() const noexcept { return audio->numChannels == 2; }
    float getSampleRate() const noexcept { return audio->sampleRate; }
    const LoudnessFigures& getLoudness() const noexcept { return audio->loudness; }
    const WaveEnvelope& getEnvelope() const noexcept { return audio->envelope; }

    const juce::String& getFilePath() const noexcept { return filePath; }
    const juce::String& getDisplayName() const noexcept { return displayName; }

    /** Whether both hold the very same audio (one was made from the other by withSource). */
    bool sharesAudioWith (const SampleData& other) const noexcept { return audio == other.audio; }
    /** Identifies the audio: equal for samples that share it. */
    const void* audioIdentity() const noexcept { return audio.get(); }
    /** Memory held by the audio (the samples and the envelope), shared by every SampleData that
        shares the audio. */
    size_t audioBytes() const noexcept
    {
        return (audio->samples != nullptr ? sizeof (float) * (size_t) getNumSamples() : 0)
               + audio->envelope.bytesHeld();
    }

private:
    struct Audio final : public juce::ReferenceCountedObject
    {
        juce::HeapBlock<float> samples;
        int numChannels = 0;
        int numFrames = 0;
        float sampleRate = 0.0f;
        LoudnessFigures loudness;
        WaveEnvelope envelope;
    };

    SampleData (juce::ReferenceCountedObjectPtr<Audio> audio, const juce::String& filePath,
                const juce::String& displayName);

    const juce::ReferenceCountedObjectPtr<Audio> audio;
    const juce::String filePath;
    const juce::String displayName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleData)
};
