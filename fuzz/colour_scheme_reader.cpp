// The colour-scheme file reader (.pdclr) on untrusted files, written into a scratch folder
// first (the reader takes a path).
#include "FuzzScratch.h"
#include "settings/ColourSchemeFile.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto file = fuzzscratch::write ("fuzz.pdclr", data, size);
    const auto entries = ColourSchemeFile::read (file.getFullPathName());
    for (const auto& entry : entries)
        if (entry.first.isEmpty())
            __builtin_trap(); // every entry is an element, and elements have names
    return 0;
}
