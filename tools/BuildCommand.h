#pragma once

#include "tools/Console.h"

/** padsmith-cli build: a new project of one instrument type whose chosen articulation holds
    the given samples arranged by loudness (softest in layer 0), with the layer gains and the
    velocities computed as "Calc Velo" computes them. The samples stay where they are; the
    project refers to them by relative path. */
class BuildCommand final
{
public:
    static constexpr const char* synopsis =
        "padsmith-cli build --type TYPE --name NAME --library LIB [--articulation NAME] "
        "[--layers L] [--round-robins R] -o OUT.zkprj FILE...";

    static int run (const juce::StringArray& args, Console& console);
};
