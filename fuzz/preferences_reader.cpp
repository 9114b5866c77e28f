// The preferences file reader on untrusted files (JUCE's settings XML or its binary settings
// format, plain or compressed), written into a scratch folder first (the reader takes a file).
#include "FuzzScratch.h"
#include "settings/Preferences.h"
#include <cmath>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto file = fuzzscratch::write ("fuzz.ini", data, size);
    const auto p = Preferences::readFrom (file);
    // whatever the file says, the values are ones the editor can use
    if (! std::isfinite (p.volumeDb) || p.volumeDb > Preferences::maxVolumeDb || p.width < 0 || p.height < 0
        || p.recentProjects.contains ({}) || p.recentInstruments.contains ({}))
        __builtin_trap();
    return 0;
}
