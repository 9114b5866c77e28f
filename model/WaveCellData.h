#pragma once

#include "model/IWaveCellChangeCallback.h"
#include "model/WaveEnvelope.h"
#include <atomic>
#include <juce_core/juce_core.h>

class VoiceRegistry;

/** One wave cell: a decoded sample, its loudness analysis and its playback state.
    Every change of the samples, the playback state or the gain happens under `lock`;
    the audio thread takes the same lock (without waiting) while it mixes the cell. */
class WaveCellData final
{
public:
    explicit WaveCellData (IWaveCellChangeCallback* callback = nullptr) noexcept;
    ~WaveCellData();

    juce::String filePath;
    juce::String displayName;
    float sampleRate = 0.0f;
    int32_t numChannels = 0;
    int32_t numSamples = 0;
    int32_t numFrames = 0;
    bool isStereo = false;
    juce::HeapBlock<float> samples;
    /** What the cell draws of its sample, computed with it; empty when nothing is loaded. */
    WaveEnvelope envelope;
    float gain = 1.0f;
    float peakWeighted = 0.0f;
    float peakAbs = 0.0f;
    float rmsWeighted = 0.0f;
    float pwr = 0.0f;
    float layerMedianPwr = 0.0f;
    float pwrDeviation = 0.0f;
    /** The layer whose loudness the sample has, kept by updateLayerGains (see LayerGains.h);
        -1 until then and for an empty cell. */
    int32_t loudnessLayer = -1;
    /** Atomic because the audio thread asks it of the round robins when a MIDI note plays. */
    std::atomic<bool> isLoaded { false };
    int32_t playPosition = 0;
    bool isPlaying = false;
    float playVolume = 1.0f;
    juce::CriticalSection lock;
    IWaveCellChangeCallback* changeCallback = nullptr;

    /** Empties the cell; playPosition and playVolume keep their values. */
    void clearCell();

    /** Starts (or restarts) playback from the first frame at the given volume. */
    void play (float volume);

    /** Audio thread: play, but only when the cell's lock is free at once; never waits. The cell
        joins the registry's voices directly. False when the lock was busy (nothing changed). */
    bool startOnAudioThread (float volume) noexcept;

    void stop();

    /** Loaded, and its loudness belongs to another layer than the one it now sits in. */
    bool isMisplaced() const noexcept
    {
        return isLoaded && loudnessLayer >= 0 && loudnessLayer != layerOf (gridPosition.load (std::memory_order_relaxed));
    }

    /** Tells the owner (if any) that the cell changed. */
    void notifyChanged();

    //==========================================================================
    // Where the cell sits, so the audio thread can check it against its slot's counts
    // without walking the grids. Written on the message thread, read by the audio thread.
    std::atomic<int> slotIndex { -1 };
    /** Row and column in one value, so the audio thread never reads the row of one place
        with the column of another while two cells are being exchanged. */
    std::atomic<int> gridPosition { 0 };

    static constexpr int packPosition (int layer, int roundRobin) noexcept { return (layer << 8) | roundRobin; }
    static constexpr int layerOf (int position) noexcept { return position >> 8; }
    static constexpr int roundRobinOf (int position) noexcept { return position & 0xff; }

    /** The registry that mixes this cell when it plays; null for cells nobody mixes. */
    VoiceRegistry* voiceRegistry = nullptr;
    /** True while the cell is queued for or held in the audio thread's voice list (under `lock`). */
    bool inVoiceList = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveCellData)
};
