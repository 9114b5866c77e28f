#pragma once

#include "model/IWaveCellChangeCallback.h"
#include "model/SampleData.h"
#include <atomic>
#include <juce_core/juce_core.h>

class VoiceRegistry;

/** One wave cell: the shared sample it holds (see SampleData), the values the model derives
    for it in its layer, and its playback state. Every change of the sample, the playback state
    or the gain happens under `lock`; the audio thread takes the same lock (without waiting)
    while it mixes the cell. The sample's own figures are read through the accessors below, on
    the message thread or under the lock.

    Kept small (one per grid position, 262 144 in a project): everything that belongs to the
    sample lives in the shared sample object. */
class WaveCellData final
{
public:
    /** Not re-entrant: no code takes a cell's lock while holding it. */
    using Lock = juce::SpinLock;
    using ScopedLock = Lock::ScopedLockType;
    using ScopedTryLock = Lock::ScopedTryLockType;

    explicit WaveCellData (IWaveCellChangeCallback* callback = nullptr) noexcept;
    ~WaveCellData();

    //==========================================================================
    // The sample

    /** The sample held; null for an empty cell. */
    const SampleData* getSample() const noexcept { return sample.get(); }
    /** A reference to the sample held (null for an empty cell), for keeping it beyond this cell. */
    SampleData::Ptr getSampleRef() const noexcept { return sample; }

    /** The cell holds a sample; the only test of "used" anywhere in the program. */
    bool isLoaded() const noexcept { return loaded.load (std::memory_order_relaxed); }
    /** The sample's file; empty for an empty cell and for a sample that exists only in memory. */
    const juce::String& filePath() const noexcept;
    /** The name drawn on the cell; empty for an empty cell. */
    const juce::String& displayName() const noexcept;
    const float* samples() const noexcept { return sample != nullptr ? sample->getSamples() : nullptr; }
    int numChannels() const noexcept { return sample != nullptr ? sample->getNumChannels() : 0; }
    int numFrames() const noexcept { return sample != nullptr ? sample->getNumFrames() : 0; }
    int numSamples() const noexcept { return sample != nullptr ? sample->getNumSamples() : 0; }
    bool isStereo() const noexcept { return sample != nullptr && sample->isStereo(); }
    float sampleRate() const noexcept { return sample != nullptr ? sample->getSampleRate() : 0.0f; }
    float pwr() const noexcept { return sample != nullptr ? sample->getLoudness().pwr : 0.0f; }
    float rmsWeighted() const noexcept { return sample != nullptr ? sample->getLoudness().rmsWeighted : 0.0f; }
    float peakWeighted() const noexcept { return sample != nullptr ? sample->getLoudness().peakWeighted : 0.0f; }
    float peakAbs() const noexcept { return sample != nullptr ? sample->getLoudness().peakAbs : 0.0f; }
    /** What the cell draws of its sample; empty when nothing is loaded. */
    const WaveEnvelope& envelope() const noexcept;

    /** Puts a sample into the cell (null empties it) under the lock: stopped, playPosition 0 for
        a sample (kept for an empty cell), gain 1.0, no layer figures and no loudness layer; then
        notifies the owner.
        The previous sample is let go of after the lock is released. */
    void setSample (SampleData::Ptr newSample);

    /** Empties the cell; playPosition and playVolume keep their values. */
    void clearCell();

    /** What the model keeps for one position: the sample and the values derived for it. */
    struct Contents
    {
        SampleData::Ptr sample;
        float gain = 1.0f;
        float layerMedianPwr = 0.0f;
        float pwrDeviation = 0.0f;
        int32_t loudnessLayer = -1;

        /** The very same sample object and exactly the same values: a state put back must be
            the very same. */
        bool operator== (const Contents& other) const noexcept
        {
            return sample == other.sample && gain == other.gain && layerMedianPwr == other.layerMedianPwr
                   && pwrDeviation == other.pwrDeviation && loudnessLayer == other.loudnessLayer;
        }
        bool operator!= (const Contents& other) const noexcept { return ! operator== (other); }
    };

    Contents getContents() const { return { sample, gain, layerMedianPwr, pwrDeviation, loudnessLayer }; }
    /** Whether the cell holds exactly these contents (as Contents::operator==), decided without
        touching the sample's reference count. */
    bool holds (const Contents& contents) const noexcept
    {
        return sample.get() == contents.sample.get() && gain == contents.gain
               && layerMedianPwr == contents.layerMedianPwr && pwrDeviation == contents.pwrDeviation
               && loudnessLayer == contents.loudnessLayer;
    }
    /** Puts back contents taken with getContents (undo and redo), under the lock. Other audio
        stops the cell; the same audio keeps playing. Does not notify the owner. */
    void setContents (const Contents& contents);

    /** Tells the owner (if any) that the cell changed. */
    void notifyChanged();

    /** Starts (or restarts) playback from the first frame at the given volume. */
    void play (float volume);

    /** Audio thread: play, but only when the cell's lock is free at once; never waits. The cell
        joins the registry's voices directly. False when the lock was busy (nothing changed). */
    bool startOnAudioThread (float volume) noexcept;

    void stop();

    /** Loaded, and its loudness belongs to another layer than the one it now sits in. */
    bool isMisplaced() const noexcept
    {
        return isLoaded() && loudnessLayer >= 0
               && loudnessLayer != layerOf (gridPosition.load (std::memory_order_relaxed));
    }

    static constexpr int packPosition (int layer, int roundRobin) noexcept { return (layer << 8) | roundRobin; }
    static constexpr int layerOf (int position) noexcept { return position >> 8; }
    static constexpr int roundRobinOf (int position) noexcept { return position & 0xff; }

    // The fields are ordered by size so that an empty cell takes 64 bytes.

    IWaveCellChangeCallback* changeCallback = nullptr;
    /** The registry that mixes this cell when it plays; null for cells nobody mixes. */
    VoiceRegistry* voiceRegistry = nullptr;

private:
    SampleData::Ptr sample;

public:
    //==========================================================================
    // The values derived for the cell in its layer (see LayerGains.h), written under the lock.

    /** Loudness normalisation factor applied in playback; 1.0 when not set. */
    float gain = 1.0f;
    float layerMedianPwr = 0.0f;
    /** pwr - layerMedianPwr */
    float pwrDeviation = 0.0f;
    /** The layer whose loudness the sample has, kept by updateLayerGains (see LayerGains.h);
        -1 until then and for an empty cell. */
    int32_t loudnessLayer = -1;

    //==========================================================================
    // Playback, under the lock

    int32_t playPosition = 0;
    float playVolume = 1.0f;

    mutable Lock lock;

    //==========================================================================
    // Where the cell sits, so the audio thread can check it against its slot's counts
    // without walking the grids. Written on the message thread, read by the audio thread.
    std::atomic<int> slotIndex { -1 };
    /** Row and column in one value, so the audio thread never reads the row of one place
        with the column of another while two cells are being exchanged. */
    std::atomic<int> gridPosition { 0 };

    bool isPlaying = false;
    /** True while the cell is queued for or held in the audio thread's voice list (under `lock`). */
    bool inVoiceList = false;

private:
    /** sample != null, readable without the lock (the audio thread asks it of the round robins
        when a MIDI note plays). */
    std::atomic<bool> loaded { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveCellData)
};
