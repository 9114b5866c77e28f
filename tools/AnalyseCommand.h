#pragma once

#include "tools/Console.h"

/** padsmith-cli analyse FILE...: reads every file the way a drop onto a cell does and prints
    one JSON line per accepted file with its size and loudness figures and the readout a cell
    shows at gain 1. Refused files are reported on stderr and make the command fail, after
    every other file has been analysed. */
class AnalyseCommand final
{
public:
    static constexpr const char* synopsis = "padsmith-cli analyse FILE...";

    static int run (const juce::StringArray& args, Console& console);
};
