#pragma once

#include "tools/Console.h"

/** padsmith-cli render: what the editor's audio engine would play for a list of velocities or
    a MIDI file, at listening volume 0 dB, as a stereo 44.1 kHz 32-bit float WAV file. The hits
    choose their layers, volumes and round robins by the audition strip's rule ("RR" on: the
    filled round robins of a layer take turns); the file ends where the last sample ends. Bad
    input (a velocity outside 1 ... 127, a damaged MIDI file, a project whose samples are
    missing) fails with one line and writes nothing. */
class RenderCommand final
{
public:
    static constexpr const char* synopsis =
        "padsmith-cli render IN.zkprj|IN.zkb -o OUT.wav [--articulation NAME|INDEX] "
        "(--velocities V,V,... [--interval SECONDS] | --midi FILE.mid [--map NOTE=ARTICULATION,...]) [--rr on|off]";

    static int run (const juce::StringArray& args, Console& console);
};
