// The Standard MIDI File reader that render takes its hits from. Whatever the bytes, it must
// return without a fault, and what it accepts must be well-formed: notes in time order, on
// channels 1 to 16, with notes and velocities in range.
#include "midi/StandardMidiFile.h"
#include <cmath>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto result = StandardMidiFile::read (data, size);
    if (! result.ok())
    {
        if (! result.notes.empty())
            __builtin_trap();
        return 0;
    }

    double previous = 0.0;
    for (const auto& n : result.notes)
    {
        if (! std::isfinite (n.seconds) || n.seconds < previous || n.channel < 1 || n.channel > 16 || n.note < 0
            || n.note > 127 || n.velocity < 1 || n.velocity > 127)
            __builtin_trap();
        previous = n.seconds;
    }
    return 0;
}
