#pragma once

#include <juce_core/juce_core.h>
#include <vector>

/** The note-ons of a Standard MIDI File (format 0 or 1) with their times in seconds.

    Every track is read: delta times, channel messages with running status, system exclusive
    and meta events. Tempo changes (in any track) are honoured from their tick on, 120 beats per
    minute before the first one; SMPTE time divisions are read too. A note-on of velocity 0 is a
    note-off and is left out; so is everything else that is not a note-on. Needs nothing but
    the bytes, so a fuzz harness can link it alone. */
class StandardMidiFile final
{
public:
    struct NoteOn
    {
        double seconds = 0.0;
        int channel = 1;  ///< 1 ... 16
        int note = 0;     ///< 0 ... 127
        int velocity = 0; ///< 1 ... 127
    };

    struct Result
    {
        /** Empty when the file was read; otherwise one line saying what is wrong with it. */
        juce::String error;
        /** Sorted by time; notes of the same time in file order (by track, then within it). */
        std::vector<NoteOn> notes;
        int format = 0;
        int numTracks = 0;

        bool ok() const noexcept { return error.isEmpty(); }
    };

    /** Reads the file's bytes. A damaged or truncated file gives an error and no notes. */
    static Result read (const void* data, size_t size);

    /** Reads a file; an unreadable file gives an error. */
    static Result read (const juce::File& file);
};
