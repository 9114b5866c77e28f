/*
 * Tests the Standard MIDI File reader on byte images built in memory. smf() writes an MThd header
 * with length 6, then one MTrk chunk per given track, each with a big-endian 32-bit length.
 * expectNotes() compares the note-ons the reader returns, with their time in seconds, channel
 * numbered 1 ... 16, note and velocity. The tests cover running status, events that are not notes,
 * tempo changes taken from any track, SMPTE time division and unknown chunks. A table of damaged
 * files must each be refused with a one-line error that contains a given phrase.
 */
#include <gtest/gtest.h>
#include "midi/StandardMidiFile.h"
#include <initializer_list>

namespace
{
using Bytes = std::vector<uint8_t>;

// Values are cut to their low byte, so callers can write bytes and characters as plain ints.
void append (Bytes& b, std::initializer_list<int> values)
{
    for (int v : values)
        b.push_back ((uint8_t) v);
}

/** "MThd", length 6, format, tracks, division; then the track chunks as given. */
Bytes smf (int format, int numTracks, int division, const std::vector<Bytes>& tracks)
{
    Bytes b { 'M', 'T', 'h', 'd', 0, 0, 0, 6 };
    // The high division byte is masked, so an SMPTE value such as 0xe728 keeps its top byte as
    // written.
    append (b,
            { format >> 8, format & 0xff, numTracks >> 8, numTracks & 0xff, (division >> 8) & 0xff, division & 0xff });
    for (const auto& t : tracks)
    {
        append (b, { 'M', 'T', 'r', 'k' });
        const auto n = (uint32_t) t.size();
        // The chunk length is written big-endian, as the format requires.
        append (b, { (int) (n >> 24), (int) (n >> 16) & 0xff, (int) (n >> 8) & 0xff, (int) n & 0xff });
        b.insert (b.end(), t.begin(), t.end());
    }
    return b;
}

StandardMidiFile::Result read (const Bytes& b)
{
    return StandardMidiFile::read (b.data(), b.size());
}

struct Expected
{
    double seconds;
    int channel, note, velocity;
};

void expectNotes (const StandardMidiFile::Result& r, const std::vector<Expected>& expected)
{
    ASSERT_TRUE (r.ok()) << r.error;
    ASSERT_EQ (r.notes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        // A tolerance of 1e-12 demands that the tick-to-seconds sum be exact, not merely close.
        EXPECT_NEAR (r.notes[i].seconds, expected[i].seconds, 1e-12) << i;
        EXPECT_EQ (r.notes[i].channel, expected[i].channel) << i;
        EXPECT_EQ (r.notes[i].note, expected[i].note) << i;
        EXPECT_EQ (r.notes[i].velocity, expected[i].velocity) << i;
    }
}
} // namespace

TEST (StandardMidiFile, FormatZeroWithRunningStatusAndEventsThatAreNotNotes)
{
    // 96 ticks per beat at the default 120 beats per minute: a tick is 1/192 s.
    Bytes track;
    // Delta 0, meta type 3, length 4: four text bytes follow, and no note results.
    append (track, { 0x00, 0xff, 0x03, 0x04, 'D', 'r', 'u', 'm' }); // track name
    append (track, { 0x00, 0x99, 36, 100 });                        // channel 10, kick
    // Delta 0x30 is 48 ticks.
    append (track, { 0x30, 36, 0 });                                // running status: velocity 0 is a note-off
    append (track, { 0x00, 38, 90 });                               // running status: snare
    // Delta 0x18 is 24 ticks.
    append (track, { 0x18, 0x89, 38, 64 });                         // a real note-off
    append (track, { 0x00, 0xf0, 0x03, 0x7e, 0x09, 0xf7 });         // system exclusive
    append (track, { 0x00, 0xc1, 5 });                              // program change: one data byte
    append (track, { 0x00, 7 });                                    // running status program change
    // 0x81 0x00 is the variable-length number 1 * 128 + 0 = 128.
    append (track, { 0x81, 0x00, 0x91, 42, 127 });                  // delta 128 (two bytes), channel 2
    append (track, { 0x00, 0xb1, 7, 100 });                         // a controller
    append (track, { 0x00, 0xff, 0x2f, 0x00 });

    const auto r = read (smf (0, 1, 96, { track }));
    EXPECT_EQ (r.format, 0);
    // Only note-ons with a velocity above 0 are listed, and status 0x99 and 0x91 report as
    // channels 10 and 2. The snare sits at tick 48, which is 48/192 = 0.25 s. The hat sits at 48 +
    // 24 + 128 = 200 ticks.
    expectNotes (r, { { 0.0, 10, 36, 100 }, { 48.0 / 192.0, 10, 38, 90 }, { (48.0 + 24 + 128) / 192.0, 2, 42, 127 } });
}

TEST (StandardMidiFile, FormatOneFollowsTempoChangesFromAnyTrack)
{
    // 480 ticks per beat. Tempo map in track 0: 120 bpm, 240 bpm from tick 960, 60 bpm from
    // tick 1920; track 2 sets 120 bpm again at tick 1920.
    Bytes tempoTrack;
    append (tempoTrack, { 0x00, 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20 });       // 500000 us
    // 0x87 0x40 is 7 * 128 + 64 = 960 ticks.
    append (tempoTrack, { 0x87, 0x40, 0xff, 0x51, 0x03, 0x03, 0xd0, 0x90 }); // +960: 250000 us
    append (tempoTrack, { 0x87, 0x40, 0xff, 0x51, 0x03, 0x0f, 0x42, 0x40 }); // +960: 1000000 us
    append (tempoTrack, { 0x00, 0xff, 0x2f, 0x00 });

    Bytes drums;
    append (drums, { 0x00, 0x99, 36, 100 }); // tick 0
    append (drums, { 0x87, 0x40, 38, 80 });  // tick 960
    // 0x83 0x60 is 3 * 128 + 96 = 480 ticks, reaching tick 1440.
    append (drums, { 0x83, 0x60, 36, 70 });  // tick 1440
    append (drums, { 0x87, 0x40, 38, 60 });  // tick 2400
    append (drums, { 0x00, 0xff, 0x2f, 0x00 });

    Bytes more;
    // At tick 960 this note is expected after the drums' note, so notes of equal time keep the
    // order of their tracks.
    append (more, { 0x87, 0x40, 0x90, 49, 120 });                      // tick 960, after the drums' note of that tick
    append (more, { 0x87, 0x40, 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20 }); // tick 1920: 500000 us
    append (more, { 0x00, 0xff, 0x2f, 0x00 });

    // Seconds: up to tick 960 at 1/960 s per tick (1 s); 960 ... 1920 at 1/1920 s (0.5 s);
    // from 1920 two tempo events: 1000000 us (track 0) and then 500000 us (track 2), the
    // later one in file order wins: 1/960 s per tick.
    const auto r = read (smf (1, 3, 480, { tempoTrack, drums, more }));
    EXPECT_EQ (r.numTracks, 3);
    // Tick 1440 lies 480 ticks into the 240 bpm span: 1 + 480/1920 = 1.25 s. Tick 2400 lies 480
    // ticks past 1920 at 1/960 s per tick: 1.5 + 0.5 = 2.0 s.
    expectNotes (r, { { 0.0, 10, 36, 100 },
                      { 1.0, 10, 38, 80 },
                      { 1.0, 1, 49, 120 },
                      { 1.0 + 480.0 / 1920.0, 10, 36, 70 },
                      { 1.5 + 480.0 / 960.0, 10, 38, 60 } });
}

TEST (StandardMidiFile, SmpteDivisionAndChunksOfOtherKinds)
{
    Bytes track;
    // 0x8b 0x5c is 11 * 128 + 92 = 1500 ticks, and status 0x9f is channel 16.
    append (track, { 0x8b, 0x5c, 0x9f, 60, 1 }); // tick 1500, channel 16
    append (track, { 0x00, 0xff, 0x2f, 0x00 });
    // The header alone, announcing one track. The high byte 0xe7 read as a signed byte is -25
    // frames per second, and the low byte 0x28 is 40 ticks per frame.
    auto file = smf (0, 1, 0xe728, {});                            // 25 frames of 40 ticks: 1000 ticks a second
    append (file, { 'X', 'Y', 'Z', 'W', 0, 0, 0, 2, 0xaa, 0xbb }); // an unknown chunk is skipped
    const auto withTrack = smf (0, 1, 0xe728, { track });
    // The first 14 bytes of withTrack are its header, so only its MTrk chunk is appended after the
    // unknown chunk.
    file.insert (file.end(), withTrack.begin() + 14, withTrack.end());
    // 1500 ticks at 1000 ticks a second is 1.5 s.
    expectNotes (read (file), { { 1.5, 16, 60, 1 } });
}

TEST (StandardMidiFile, DamagedAndTruncatedFilesAreRefused)
{
    Bytes good;
    append (good, { 0x00, 0x90, 36, 100, 0x00, 0xff, 0x2f, 0x00 });
    const auto goodFile = smf (0, 1, 96, { good });
    ASSERT_TRUE (read (goodFile).ok());

    const auto track = [] (std::initializer_list<int> events) {
        Bytes t;
        append (t, events);
        return t;
    };
    auto cut = goodFile;
    // Dropping the last 3 bytes leaves the chunk length claiming more data than the file holds.
    cut.resize (cut.size() - 3);
    auto longHeader = goodFile;
    // Byte 7 is the low byte of the header length, now 200 instead of 6.
    longHeader[7] = 200;

    struct Case
    {
        const char* what;
        Bytes file;
        const char* error;
    };
    // Each error phrase is matched as a substring of the reader's message. A meta event is
    // expected to end running status, so data bytes after it count as data before any status.
    const Case cases[] = {
        { "empty", {}, "not a Standard MIDI File" },
        { "a WAV file", { 'R', 'I', 'F', 'F', 0, 0, 0, 0 }, "not a Standard MIDI File" },
        { "header cut", Bytes (goodFile.begin(), goodFile.begin() + 10), "truncated" },
        { "header longer than the file", longHeader, "truncated" },
        { "track cut", cut, "truncated" },
        { "fewer tracks than announced", smf (1, 2, 96, { good }), "truncated" },
        { "format 2", smf (2, 1, 96, { good }), "format 2 is not supported" },
        { "format 0 of two tracks", smf (0, 2, 96, { good, good }), "exactly one track" },
        { "zero division", smf (0, 1, 0, { good }), "time division" },
        { "data before any status", smf (0, 1, 96, { track ({ 0x00, 36, 100 }) }), "before any status" },
        { "running status after a meta event",
          smf (0, 1, 96, { track ({ 0x00, 0x90, 36, 100, 0x00, 0xff, 0x01, 0x00, 0x00, 38, 90 }) }),
          "before any status" },
        { "status byte as data", smf (0, 1, 96, { track ({ 0x00, 0x90, 36, 0x90 }) }), "status byte where its data" },
        { "note cut inside the chunk", smf (0, 1, 96, { track ({ 0x00, 0x90, 36 }) }), "truncated" },
        { "five-byte delta", smf (0, 1, 96, { track ({ 0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 36, 100 }) }),
          "four bytes" },
        { "zero tempo", smf (0, 1, 96, { track ({ 0x00, 0xff, 0x51, 0x03, 0, 0, 0 }) }), "zero microseconds" },
        { "tempo of two bytes", smf (0, 1, 96, { track ({ 0x00, 0xff, 0x51, 0x02, 1, 0 }) }), "three bytes" },
        { "meta longer than its chunk", smf (0, 1, 96, { track ({ 0x00, 0xff, 0x01, 0x40, 'a' }) }), "truncated" },
        { "system message", smf (0, 1, 96, { track ({ 0x00, 0xf8 }) }), "system message" },
    };
    for (const auto& c : cases)
    {
        const auto r = read (c.file);
        EXPECT_TRUE (r.error.contains (c.error)) << c.what << ": " << r.error;
        EXPECT_TRUE (r.notes.empty()) << c.what;
        // Errors must fit on one line.
        EXPECT_FALSE (r.error.containsAnyOf ("\r\n")) << c.what;
    }

    // The overload that takes a file reports a file it cannot open through the same error field.
    EXPECT_TRUE (StandardMidiFile::read (juce::File ("/nonexistent/groove.mid")).error.contains ("cannot read"));
}
