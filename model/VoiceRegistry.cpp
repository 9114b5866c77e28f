#include "model/VoiceRegistry.h"

VoiceRegistry::VoiceRegistry (int maxCells)
    : fifo (juce::jmax (16, maxCells) + 1), // a FIFO of capacity n holds n - 1 entries
      queue ((size_t) juce::jmax (16, maxCells) + 1),
      active ((size_t) juce::jmax (16, maxCells))
{
}

bool VoiceRegistry::enqueue (WaveCellData* cell) noexcept
{
    const juce::SpinLock::ScopedLockType sl (producerLock);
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
    if (activeCount >= (int) active.size())
        return false;
    active[(size_t) activeCount++] = cell;
    return true;
}

void VoiceRegistry::collect() noexcept
{
    const auto scope = fifo.read (fifo.getNumReady());
    auto take = [this] (int start, int count) {
        for (int i = 0; i < count && activeCount < (int) active.size(); ++i)
            active[(size_t) activeCount++] = queue[(size_t) (start + i)];
    };
    take (scope.startIndex1, scope.blockSize1);
    take (scope.startIndex2, scope.blockSize2);
}

void VoiceRegistry::removeAt (int index) noexcept
{
    jassert (index >= 0 && index < activeCount);
    active[(size_t) index] = active[(size_t) (activeCount - 1)];
    --activeCount;
}
