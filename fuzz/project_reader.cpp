// The project file reader (.zkprj) on untrusted files. Each input is the project file, written
// into a scratch folder that also holds a few tiny WAV files (written once, at the start), so
// that the sample paths the seeds name (relative to the project) lead to real samples that are
// decoded, checked and placed. The project is not reset between runs: the reader replaces it.
#include "FuzzScratch.h"
#include "TinyWaves.h"
#include "project/ProjectFile.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const bool wavesWritten = tinywaves::writeAll (fuzzscratch::folder());
    if (! wavesWritten)
        std::abort();
    static InstrumentProject project (nullptr);

    const auto file = fuzzscratch::write ("fuzz.zkprj", data, size);
    const auto result = loadProjectFile (project, file.getFullPathName());
    if (result.wasOk())
    {
        // what was read must be a project the editor can hold
        if (project.articulationCount < 0 || project.articulationCount > InstrumentProject::maxArticulations)
            __builtin_trap();
    }
    else if (result.getErrorMessage().isEmpty())
    {
        __builtin_trap();
    }
    return 0;
}
