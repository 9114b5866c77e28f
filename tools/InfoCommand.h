#pragma once

#include "tools/Console.h"

/** padsmith-cli info IN.zkb [--json]: what an instrument file holds: names, type, picture,
    articulations with their layers (velocity range, sample indices, volumes), waves (frames,
    channels, compressed bytes, volume) and whether the checksum trailer matches. */
class InfoCommand final
{
public:
    static constexpr const char* synopsis = "padsmith-cli info IN.zkb [--json]";

    static int run (const juce::StringArray& args, Console& console);
};
