#pragma once

#include "tools/Console.h"

/** padsmith-cli convert: one instrument of a Hydrogen drum kit or an SFZ file as a project.
    Samples not at 44.1 kHz are resampled into "<project name>_samples" beside the project;
    the others are referred to where they are. --list shows the source's instruments. */
class ConvertCommand final
{
public:
    static constexpr const char* synopsis =
        "padsmith-cli convert SOURCE [--list] [--instrument NAME|INDEX] [--type TYPE] [--articulation NAME] "
        "[--name NAME] [--library LIB] [--arrange] -o OUT.zkprj";

    static int run (const juce::StringArray& args, Console& console);
};
