/*
 * Message-thread producers take turns under producerLock to write cell pointers into the queue
 * slots the AbstractFifo hands out. Only the audio thread drains them with collect into the active
 * array, which addFromAudioThread also fills directly and removeAt shrinks.
 */
#include "model/VoiceRegistry.h"
#include <algorithm>

// Capacity is at least 16: a maxCells of 5 still gives 16.
VoiceRegistry::VoiceRegistry (int maxCells)
    : capacity (juce::jmax (16, maxCells)),
      fifo (capacity + 1), // a FIFO of capacity n holds n - 1 entries
      queue (new WaveCellData*[(size_t) capacity + 1]),
      active (new WaveCellData*[(size_t) capacity])
{
    // Only the leading entries are written: for 262 144 cells, just 4096 pointers are touched
    // here.
    std::fill_n (active.get(), juce::jmin (capacity, residentVoices), nullptr);
}

bool VoiceRegistry::enqueue (WaveCellData* cell) noexcept
{
    const juce::SpinLock::ScopedLockType sl (producerLock);
    // One slot comes back in either block, the second one at wrap-around, or in neither when the
    // queue is full.
    const auto scope = fifo.write (1);
    if (scope.blockSize1 > 0)
        queue[(size_t) scope.startIndex1] = cell;
    else if (scope.blockSize2 > 0)
        queue[(size_t) scope.startIndex2] = cell;
    else
        return false;
    return true;
}

bool VoiceRegistry::addFromAudioThread (WaveCellData* cell) noexcept
{
    if (activeCount >= capacity)
        return false;
    active[(size_t) activeCount++] = cell;
    return true;
}

void VoiceRegistry::collect() noexcept
{
    // Every ready entry is read at once; the read is committed when the scope ends.
    const auto scope = fifo.read (fifo.getNumReady());
    auto take = [this] (int start, int count) {
        for (int i = 0; i < count && activeCount < capacity; ++i)
            active[(size_t) activeCount++] = queue[(size_t) (start + i)];
    };
    take (scope.startIndex1, scope.blockSize1);
    take (scope.startIndex2, scope.blockSize2);
}

void VoiceRegistry::removeAt (int index) noexcept
{
    jassert (index >= 0 && index < activeCount);
    // The last entry fills the gap: removing index 0 of [A, B, C] leaves [C, B], so a caller
    // walking the list must look at the same index again.
    active[(size_t) index] = active[(size_t) (activeCount - 1)];
    --activeCount;
}
