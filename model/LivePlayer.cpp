/*
 * Carries out the audio-thread side of live play. hit reads the shown slot and its "RR" flag, asks
 * the playback rule for a cell and volume, and starts that cell. If the cell's lock is busy, it
 * queues the cell instead. It then posts a Played record to the FIFO. startPending retries the
 * queued starts at the top of the next block.
 */
#include "model/LivePlayer.h"

LivePlayer::LivePlayer (InstrumentProject& projectToPlay) : project (projectToPlay) {}

void LivePlayer::setRoundRobinsInTurn (int slot, bool on) noexcept
{
    // An out-of-range slot is ignored. The read below answers false for one.
    if (juce::isPositiveAndBelow (slot, InstrumentProject::maxArticulations))
        inTurn[(size_t) slot].store (on, std::memory_order_relaxed);
}

bool LivePlayer::getRoundRobinsInTurn (int slot) const noexcept
{
    return juce::isPositiveAndBelow (slot, InstrumentProject::maxArticulations)
           && inTurn[(size_t) slot].load (std::memory_order_relaxed);
}

// Compacts the queue in place, keeping only the cells that still failed to start, in their
// original order.
void LivePlayer::startPending() noexcept
{
    int kept = 0;
    for (int i = 0; i < numPending; ++i)
        if (! pending[(size_t) i].cell->startOnAudioThread (pending[(size_t) i].volume))
            pending[(size_t) kept++] = pending[(size_t) i];
    numPending = kept;
}

void LivePlayer::hit (int velocity) noexcept
{
    const int slot = shown.load (std::memory_order_relaxed);
    // A shown value of -1 fails this test, so nothing plays.
    if (! juce::isPositiveAndBelow (slot, InstrumentProject::maxArticulations))
        return;

    const auto& art = *project.articulations[(size_t) slot];
    const auto order =
        getRoundRobinsInTurn (slot) ? PlaybackRule::RoundRobins::inTurn : PlaybackRule::RoundRobins::firstFilled;
    const auto choice = rule.choose (art, velocity, order);
    if (! choice.hasLayer())
        return;

    auto* cell = art.cell (choice.layer, choice.roundRobin);
    // When the queue is full, this start is lost, but the hit is still posted as played.
    if (! cell->startOnAudioThread (choice.volume) && numPending < pendingCapacity)
        pending[(size_t) numPending++] = { cell, choice.volume };

    // A full FIFO gives both block sizes 0 and the record is dropped. The scope commits the write
    // when it goes out of scope, after p is stored.
    const auto scope = playedFifo.write (1);
    const Played p { slot, choice.layer, choice.roundRobin, velocity };
    if (scope.blockSize1 > 0)
        played[(size_t) scope.startIndex1] = p;
    else if (scope.blockSize2 > 0)
        played[(size_t) scope.startIndex2] = p;
}
