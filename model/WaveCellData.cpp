#include "model/WaveCellData.h"
#include "model/VoiceRegistry.h"

WaveCellData::WaveCellData (IWaveCellChangeCallback* callback) noexcept : changeCallback (callback) {}

WaveCellData::~WaveCellData() = default;

void WaveCellData::clearCell()
{
    juce::HeapBlock<float> released; // freed after the lock is let go
    WaveEnvelope releasedEnvelope;
    {
        const juce::ScopedLock sl (lock);
        filePath.clear();
        displayName.clear();
        sampleRate = 0.0f;
        numChannels = 0;
        numSamples = 0;
        numFrames = 0;
        isStereo = false;
        released.swapWith (samples);
        releasedEnvelope.swapWith (envelope);
        loudnessLayer = -1;
        isPlaying = false;
        peakWeighted = peakAbs = rmsWeighted = pwr = layerMedianPwr = pwrDeviation = 0.0f;
        isLoaded = false;
        gain = 1.0f;
        notifyChanged();
    }
}

void WaveCellData::play (float volume)
{
    const juce::ScopedLock sl (lock);
    playVolume = volume;
    playPosition = 0;
    isPlaying = true;

    if (voiceRegistry != nullptr && ! inVoiceList)
        inVoiceList = voiceRegistry->enqueue (this);
}

bool WaveCellData::startOnAudioThread (float volume) noexcept
{
    const juce::ScopedTryLock stl (lock);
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
    const juce::ScopedLock sl (lock);
    playPosition = 0;
    isPlaying = false;
}

void WaveCellData::notifyChanged()
{
    if (changeCallback != nullptr)
        changeCallback->waveCellChanged();
}
