#pragma once

#include "model/PlaybackRule.h"

/** Plays hits that arrive on the audio thread (MIDI note-ons) on the articulation whose tab the
    editor shows, by the playback rule: with that articulation's "RR" on its filled round robins
    take turns, otherwise the first filled one plays. It tells the message thread what it played,
    so that the editor flashes the cell and the strip's marker as a mouse press does.

    The message thread sets the shown articulation and the "RR" states; the audio thread reads
    them, chooses, starts the cell when its lock is free at once (a busy cell starts in the next
    block instead) and queues what it played in a lock-free FIFO that the message thread empties.
    Nothing here allocates after construction, and the audio thread never waits. */
class LivePlayer final
{
public:
    /** One hit that played: where, and at which velocity. */
    struct Played
    {
        int articulation = 0, layer = 0, roundRobin = 0, velocity = 0;
    };

    /** Played hits the message thread has not taken yet; later ones are not shown. */
    static constexpr int playedCapacity = 256;
    /** Cells waiting for their lock; a hit beyond this many is dropped. */
    static constexpr int pendingCapacity = 64;

    explicit LivePlayer (InstrumentProject& project);

    //==========================================================================
    // Message thread

    /** The articulation whose tab is shown; -1 when none is, which plays nothing. */
    void setShownArticulation (int slot) noexcept { shown.store (slot, std::memory_order_relaxed); }
    int getShownArticulation() const noexcept { return shown.load (std::memory_order_relaxed); }

    /** The "RR" toggle of an articulation's audition strip. */
    void setRoundRobinsInTurn (int slot, bool inTurn) noexcept;
    bool getRoundRobinsInTurn (int slot) const noexcept;

    /** Hands every hit played since the last call to fn (const Played&), oldest first. */
    template <typename Fn>
    void takePlayed (Fn&& fn)
    {
        const auto scope = playedFifo.read (playedFifo.getNumReady());
        for (int i = 0; i < scope.blockSize1; ++i)
            fn (played[(size_t) (scope.startIndex1 + i)]);
        for (int i = 0; i < scope.blockSize2; ++i)
            fn (played[(size_t) (scope.startIndex2 + i)]);
    }

    //==========================================================================
    // Audio thread

    /** Starts the cells of earlier hits whose lock was busy; call before mixing a block. */
    void startPending() noexcept;

    /** A note-on of this velocity (1 ... 127) on the shown articulation. */
    void hit (int velocity) noexcept;

private:
    struct Pending
    {
        WaveCellData* cell = nullptr;
        float volume = 0.0f;
    };

    InstrumentProject& project;
    std::atomic<int> shown { 0 };
    std::array<std::atomic<bool>, InstrumentProject::maxArticulations> inTurn {};

    // Audio thread only.
    PlaybackRule rule;
    std::array<Pending, pendingCapacity> pending {};
    int numPending = 0;

    juce::AbstractFifo playedFifo { playedCapacity + 1 }; // a FIFO of capacity n holds n - 1
    std::array<Played, playedCapacity + 1> played {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LivePlayer)
};
