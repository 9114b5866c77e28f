#pragma once

#include <juce_core/juce_core.h>
#include <memory>

class WaveCellData;

/** Hands cells that start playing from the message thread to the audio thread, so the
    audio callback walks only the cells that sound instead of every cell of every grid.

    `enqueue` is called under the cell's lock when `play` starts a cell that is not yet
    listed. The audio thread moves queued cells into its own list (`collect`) and drops a
    cell (`removeAt`) under that cell's lock once it has stopped, clearing `inVoiceList`
    there, so a cell is never lost between the two threads. Nothing here allocates after
    construction. The lists are sized for every cell, but only the first `residentVoices`
    entries of the audio thread's list are written up front (so the audio thread touches no
    fresh memory for that many voices at once); the rest takes memory only if so many cells
    ever sound together. */
class VoiceRegistry final
{
public:
    /** Voices the audio thread's list holds without touching memory it has not used before. */
    static constexpr int residentVoices = 4096;

    explicit VoiceRegistry (int maxCells);

    /** Message thread: queues a cell for the audio thread. False when the queue is full. */
    bool enqueue (WaveCellData* cell) noexcept;

    /** Audio thread: puts a cell the audio thread starts itself (a MIDI note) straight into the
        active list, under the cell's lock like `enqueue`. False when the list is full. */
    bool addFromAudioThread (WaveCellData* cell) noexcept;

    /** Audio thread: takes every queued cell into the active list. */
    void collect() noexcept;

    /** Audio thread: the active cells. */
    int size() const noexcept { return activeCount; }
    WaveCellData* at (int index) const noexcept { return active[(size_t) index]; }

    /** Audio thread: removes an active cell (order is not kept). */
    void removeAt (int index) noexcept;

private:
    const int capacity;
    juce::AbstractFifo fifo;
    std::unique_ptr<WaveCellData*[]> queue;
    std::unique_ptr<WaveCellData*[]> active;
    int activeCount = 0;
    juce::SpinLock producerLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoiceRegistry)
};
