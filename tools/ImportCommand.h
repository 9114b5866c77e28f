#pragma once

#include "tools/Console.h"

/** padsmith-cli import IN.zkb OUT.zkprj: reads an instrument file as the editor's "Load
    Instrumet" does and saves it as a project; the waves are written as WAV files into a folder
    beside the project, so that every sample can be edited again. Waves that found no cell
    (more than the type's cell budget) are listed on stderr, one line each, and make the
    command fail; the project is written with the others. */
class ImportCommand final
{
public:
    static constexpr const char* synopsis = "padsmith-cli import IN.zkb OUT.zkprj";

    static int run (const juce::StringArray& args, Console& console);
};
