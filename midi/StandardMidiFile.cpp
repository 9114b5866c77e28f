/*
 * Turns the bytes of a Standard MIDI File into note-ons timed in seconds. A ByteReader walks the
 * header and each chunk, keeping its first error and stopping there. readTrack turns one track
 * chunk into ticked notes and tempo changes. Once every track is read and the notes are sorted by
 * tick, timeNotes converts ticks to seconds. read checks the header and visits chunks until
 * numTracks track chunks are read; on any error it returns the message with no notes.
 */
#include "midi/StandardMidiFile.h"
#include <algorithm>
#include <cstring>

namespace
{
/** Reads big-endian numbers and variable-length quantities from a piece of memory. The first
    problem is kept; after it every read gives 0, so callers check `failed` once per step. */
class ByteReader final
{
public:
    ByteReader (const uint8_t* begin, size_t size) : pos (begin), end (begin + size) {}

    bool atEnd() const noexcept { return pos >= end; }
    size_t remaining() const noexcept { return (size_t) (end - pos); }
    const uint8_t* here() const noexcept { return pos; }

    bool failed() const noexcept { return problem.isNotEmpty(); }
    const juce::String& error() const noexcept { return problem; }

    void fail (const juce::String& text)
    {
        if (problem.isEmpty())
            problem = text;
        // Jumping to the end makes atEnd true, so the event loops stop right after the first
        // problem.
        pos = end;
    }

    uint8_t byte()
    {
        if (pos >= end)
        {
            fail (truncated);
            return 0;
        }
        return *pos++;
    }

    uint32_t bigEndian (int bytes)
    {
        uint32_t v = 0;
        // Builds the value most significant byte first, so 00 00 01 E0 gives 480.
        for (int i = 0; i < bytes; ++i)
            v = (v << 8) | byte();
        return v;
    }

    /** A variable-length quantity: at most four bytes of seven bits each. */
    uint32_t variableLength()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
        {
            const auto b = byte();
            // Each byte carries seven bits, and its high bit says more bytes follow. For example,
            // 81 48 gives 1 * 128 + 72 = 200, and four bytes reach at most 0x0FFFFFFF.
            v = (v << 7) | (b & 0x7fu);
            if ((b & 0x80u) == 0)
                return v;
        }
        fail (damaged ("a variable-length number runs over four bytes"));
        return 0;
    }

    void skip (uint32_t bytes)
    {
        if (bytes > remaining())
            fail (truncated);
        else
            pos += bytes;
    }

    static juce::String damaged (const char* what) { return juce::String ("the MIDI file is damaged: ") + what; }
    static constexpr const char* truncated = "the MIDI file is truncated";

private:
    const uint8_t* pos;
    const uint8_t* end;
    juce::String problem;
};

struct TickedNote
{
    int64_t tick;
    StandardMidiFile::NoteOn note;
};

struct TempoChange
{
    int64_t tick;
    uint32_t microsecondsPerQuarter;
};

/** A data byte of a channel message; a byte with the top bit set there is damage. */
uint8_t dataByte (ByteReader& in)
{
    const auto b = in.byte();
    if (b >= 0x80)
        in.fail (ByteReader::damaged ("a channel message has a status byte where its data should be"));
    return b;
}

/** One track chunk's events. Problems are left in the chunk's reader. */
void readTrack (ByteReader& in, std::vector<TickedNote>& notes, std::vector<TempoChange>& tempi)
{
    // Ticks add up in 64 bits, so even many maximal deltas cannot overflow.
    int64_t tick = 0;
    uint8_t runningStatus = 0;

    while (! in.atEnd())
    {
        tick += in.variableLength();
        uint8_t status = in.byte();
        // Checking here ends a track that is cut off inside a delta or status byte with the
        // truncation error.
        if (in.failed())
            return;

        if (status == 0xff) // meta event
        {
            // Meta and system exclusive events cancel running status, so a data byte right after
            // one of them is reported as damage.
            runningStatus = 0;
            const auto type = in.byte();
            const auto length = in.variableLength();
            if (type == 0x51)
            {
                // The tempo is read only when the length is three; FF 51 03 07 A1 20 sets 500000
                // microseconds per quarter note.
                const auto tempo = length == 3 ? in.bigEndian (3) : 0;
                if (length != 3)
                    in.fail (ByteReader::damaged ("a tempo event is not three bytes long"));
                else if (tempo == 0 && ! in.failed())
                    in.fail (ByteReader::damaged ("a tempo event sets zero microseconds per beat"));
                else if (! in.failed())
                    tempi.push_back ({ tick, tempo });
                continue;
            }
            in.skip (length);
            // The data is skipped before the end-of-track test, so an end-of-track event cut short
            // still leaves the truncation error in the reader.
            if (type == 0x2f)
                return; // end of track: whatever follows in the chunk is ignored
            continue;
        }

        if (status == 0xf0 || status == 0xf7) // system exclusive, or an escape
        {
            runningStatus = 0;
            in.skip (in.variableLength());
            continue;
        }

        // This leaves the system common and real-time statuses 0xf1 to 0xfe, none of which is
        // accepted here.
        if (status >= 0xf0)
        {
            in.fail (ByteReader::damaged ("a track holds a system message that files cannot hold"));
            return;
        }

        uint8_t first = status;
        // A byte below 0x80 is already the first data byte under running status. In 90 3C 64 3E
        // 64, the second note reuses status 90.
        if (status < 0x80)
        {
            if (runningStatus == 0)
            {
                in.fail (ByteReader::damaged ("a data byte comes before any status byte"));
                return;
            }
            status = runningStatus;
        }
        else
        {
            runningStatus = status;
            first = dataByte (in);
        }

        const int kind = status & 0xf0;
        // These two kinds are recognised but never become notes.
        if (kind == 0xc0 || kind == 0xd0)
            continue; // program change and channel pressure have one data byte

        const auto second = dataByte (in);
        // Velocity 0 counts as a note-off and is dropped. The channel nibble 0 to 15 becomes
        // channel 1 to 16, so 0x99 is channel 10.
        if (kind == 0x90 && second > 0 && ! in.failed())
            notes.push_back ({ tick, { 0.0, (status & 0x0f) + 1, first, second } });
    }
}

/** Seconds of every note from its tick: SMPTE divisions give a fixed tick length, beat
    divisions follow the tempo changes (120 beats per minute before the first one). */
void timeNotes (std::vector<TickedNote>& notes, std::vector<TempoChange>& tempi, int division)
{
    // With the top bit set, the high byte holds minus the frames per second and the low byte the
    // ticks per frame. E7 28 gives 25 fps * 40 = 1000 ticks per second; 29 means 30000 / 1001 fps.
    if ((division & 0x8000) != 0)
    {
        const int frames = -(int) (int8_t) (uint8_t) (division >> 8);
        const double framesPerSecond = frames == 29 ? 30000.0 / 1001.0 : (double) frames;
        const double secondsPerTick = 1.0 / (framesPerSecond * (double) (division & 0xff));
        for (auto& n : notes)
            n.note.seconds = (double) n.tick * secondsPerTick;
        return;
    }

    // Tempo changes come from every track in turn, so they are ordered by tick, keeping file order
    // for equal ticks.
    std::stable_sort (tempi.begin(), tempi.end(),
                      [] (const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    const double ticksPerQuarter = (double) division;
    int64_t segmentTick = 0;
    double segmentSeconds = 0.0;
    // Before the first tempo change the tempo is 500000 microseconds per quarter note, which is
    // 120 beats per minute.
    double secondsPerTick = 500000.0e-6 / ticksPerQuarter;
    size_t nextTempo = 0;
    for (auto& n : notes)
    {
        // This needs the notes sorted by tick, because each tempo change is passed once and closes
        // the segment before it. At 480 ticks per quarter with a change to 250000 at tick 960, a
        // note at tick 1440 lands at 960 * 0.5 / 480 + 480 * 0.25 / 480 = 1.25 s.
        while (nextTempo < tempi.size() && tempi[nextTempo].tick <= n.tick)
        {
            segmentSeconds += (double) (tempi[nextTempo].tick - segmentTick) * secondsPerTick;
            segmentTick = tempi[nextTempo].tick;
            secondsPerTick = (double) tempi[nextTempo].microsecondsPerQuarter * 1.0e-6 / ticksPerQuarter;
            ++nextTempo;
        }
        n.note.seconds = segmentSeconds + (double) (n.tick - segmentTick) * secondsPerTick;
    }
}
} // namespace

StandardMidiFile::Result StandardMidiFile::read (const void* data, size_t size)
{
    Result result;
    // The memcmp runs only on a non-null buffer of at least four bytes.
    if (data == nullptr || size < 4 || std::memcmp (data, "MThd", 4) != 0)
    {
        result.error = "not a Standard MIDI File (it does not begin with \"MThd\")";
        return result;
    }

    ByteReader in (static_cast<const uint8_t*> (data), size);
    in.skip (4);
    // A header cut short is not tested here: the reads give 0, and the failure is reported at the
    // in.failed() check below.
    const auto headerLength = in.bigEndian (4);
    result.format = (int) in.bigEndian (2);
    result.numTracks = (int) in.bigEndian (2);
    const int division = (int) in.bigEndian (2);
    // A header longer than six bytes has its extra bytes skipped, so the first chunk is found
    // after them.
    if (headerLength >= 6)
        in.skip (headerLength - 6);

    // Every error path clears the notes but keeps the format and track count already read.
    const auto fail = [&result] (const juce::String& error) {
        result.error = error;
        result.notes.clear();
        return result;
    };

    if (in.failed())
        return fail (in.error());
    if (headerLength < 6)
        return fail (ByteReader::damaged ("the header is shorter than six bytes"));
    if (result.format > 1)
        return fail ("MIDI file format " + juce::String (result.format) + " is not supported (only 0 and 1)");
    if (result.format == 0 && result.numTracks != 1)
        return fail (ByteReader::damaged ("a format 0 file must hold exactly one track"));
    const bool smpte = (division & 0x8000) != 0;
    // A beat division of 0, or an SMPTE division with 0 ticks per frame, would make every tick
    // length infinite.
    if (division == 0 || (smpte && (division & 0xff) == 0))
        return fail (ByteReader::damaged ("the time division is zero"));

    std::vector<TickedNote> notes;
    std::vector<TempoChange> tempi;
    // tracksRead counts only track chunks. If the data ends before numTracks of them are found,
    // the next skip fails with the truncation error, and any chunks after the last track are never
    // looked at.
    for (int tracksRead = 0; tracksRead < result.numTracks;)
    {
        const auto* id = in.here();
        in.skip (4);
        const auto length = in.bigEndian (4);
        // The length is checked against what is left before the chunk reader is built, so the
        // chunk can never reach past the data.
        if (! in.failed() && length > in.remaining())
            in.fail (ByteReader::truncated);
        if (in.failed())
            return fail (in.error());

        // Each chunk gets its own reader bounded to its length, so a damaged track cannot read
        // into the next chunk.
        ByteReader chunk (in.here(), length);
        in.skip (length);
        if (std::memcmp (id, "MTrk", 4) != 0)
            continue; // chunks of other kinds are skipped, as the format asks

        readTrack (chunk, notes, tempi);
        if (chunk.failed())
            return fail (chunk.error());
        ++tracksRead;
    }

    // The tracks run side by side: notes of the same tick stay in file order.
    std::stable_sort (notes.begin(), notes.end(),
                      [] (const TickedNote& a, const TickedNote& b) { return a.tick < b.tick; });
    // This must come after the sort, because timeNotes walks the notes in tick order.
    timeNotes (notes, tempi, division);

    result.notes.reserve (notes.size());
    for (const auto& n : notes)
        result.notes.push_back (n.note);
    return result;
}

StandardMidiFile::Result StandardMidiFile::read (const juce::File& file)
{
    juce::MemoryBlock bytes;
    // loadFileAsData is not reached for a missing file or a directory.
    if (! file.existsAsFile() || ! file.loadFileAsData (bytes))
    {
        Result result;
        result.error = "cannot read the MIDI file " + file.getFullPathName();
        return result;
    }
    return read (bytes.getData(), bytes.getSize());
}
