/*
 * Changes a cell's sample and playback state under its spinlock, which the audio thread only
 * try-locks. setSample and setContents swap the sample pointer inside the lock, so the reference
 * to the previous sample is dropped after the lock is released. play and startOnAudioThread
 * register the cell with the voice registry at most once while it stays listed, tracked by
 * inVoiceList.
 */
#include "model/WaveCellData.h"
#include "model/VoiceRegistry.h"

namespace
{
// A shared empty string lets the accessors return a reference for an empty cell.
const juce::String noText;
}

WaveCellData::WaveCellData (IWaveCellChangeCallback* callback) noexcept : changeCallback (callback) {}

WaveCellData::~WaveCellData() = default;

const juce::String& WaveCellData::filePath() const noexcept
{
    return sample != nullptr ? sample->getFilePath() : noText;
}

const WaveEnvelope& WaveCellData::envelope() const noexcept
{
    static const WaveEnvelope none;
    return sample != nullptr ? sample->getEnvelope() : none;
}

const juce::String& WaveCellData::displayName() const noexcept
{
    return sample != nullptr ? sample->getDisplayName() : noText;
}

void WaveCellData::setSample (SampleData::Ptr newSample)
{
    // After the swap `newSample` holds the previous sample, released once the lock is let go.
    {
        const ScopedLock sl (lock);
        // An empty cell keeps its playPosition; only a new sample rewinds it.
        if (newSample != nullptr)
            playPosition = 0;
        isPlaying = false;
        gain = 1.0f;
        layerMedianPwr = 0.0f;
        pwrDeviation = 0.0f;
        loudnessLayer = -1;
        std::swap (sample, newSample);
        loaded.store (sample != nullptr, std::memory_order_relaxed);
    }
    // The owner is notified outside the spinlock, which is not re-entrant.
    notifyChanged();
}

void WaveCellData::clearCell()
{
    setSample (nullptr);
}

void WaveCellData::setContents (const Contents& contents)
{
    // It starts as the new sample; after the swap it holds the old one, released when the function
    // returns.
    SampleData::Ptr previous = contents.sample;
    {
        const ScopedLock sl (lock);
        // When the audio is shared, the cell keeps playing from its current playPosition.
        const bool sameAudio =
            sample != nullptr && contents.sample != nullptr && sample->sharesAudioWith (*contents.sample);
        if (! sameAudio)
            isPlaying = false;
        gain = contents.gain;
        layerMedianPwr = contents.layerMedianPwr;
        pwrDeviation = contents.pwrDeviation;
        loudnessLayer = contents.loudnessLayer;
        std::swap (sample, previous);
        loaded.store (sample != nullptr, std::memory_order_relaxed);
    }
}

void WaveCellData::play (float volume)
{
    const ScopedLock sl (lock);
    playVolume = volume;
    playPosition = 0;
    isPlaying = true;

    // A full queue leaves inVoiceList false, so the next play tries to enqueue again.
    if (voiceRegistry != nullptr && ! inVoiceList)
        inVoiceList = voiceRegistry->enqueue (this);
}

bool WaveCellData::startOnAudioThread (float volume) noexcept
{
    const ScopedTryLock stl (lock);
    if (! stl.isLocked())
        return false;

    playVolume = volume;
    playPosition = 0;
    isPlaying = true;

    if (voiceRegistry != nullptr && ! inVoiceList)
        inVoiceList = voiceRegistry->addFromAudioThread (this);
    return true;
}

void WaveCellData::stop()
{
    const ScopedLock sl (lock);
    // The cell stays in the voice list; the audio thread drops it once it sees it stopped.
    playPosition = 0;
    isPlaying = false;
}

void WaveCellData::notifyChanged()
{
    if (changeCallback != nullptr)
        changeCallback->waveCellChanged();
}

// A project holds 16 x 128 x 128 cells from the start; an empty one must stay this small.
static_assert (sizeof (void*) != 8 || sizeof (WaveCellData) <= 64, "a wave cell grew beyond 64 bytes");
