#pragma once

#include "tools/Console.h"

/** padsmith-cli verify IN.zkb: succeeds only when the file's head reads, every wave lies within
    the file and decodes with valid block headers, and the checksum trailer matches the
    content: the checks to run before copying a file to the module. */
class VerifyCommand final
{
public:
    static constexpr const char* synopsis = "padsmith-cli verify IN.zkb";

    static int run (const juce::StringArray& args, Console& console);
};
