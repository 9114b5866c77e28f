// The recovery copy reader on untrusted files. Each input is the copy's index and its project
// file, split at the first line "--project--": the index goes to recovery.xml, the project to
// copy-seed/project.zkprj beside WAV files waves/1.wav ... waves/5.wav (the tiny waves, written
// once at the start), which is where the seeds' index and project point. The project is not
// reset between runs: a restore replaces it.
#include "FuzzScratch.h"
#include "TinyWaves.h"
#include "project/RecoveryCopy.h"
#include <algorithm>

namespace
{
const char separator[] = "\n--project--\n";

/** The copy folder, its waves written under the numbered names a copy gives them. */
juce::File prepareCopyFolder()
{
    const auto folder = fuzzscratch::folder().getChildFile ("recovery");
    const auto waves = folder.getChildFile ("copy-seed/waves");
    if (! waves.createDirectory() || ! tinywaves::writeAll (waves))
        std::abort();
    int n = 0;
    for (const auto& w : tinywaves::waves)
        if (! waves.getChildFile (w.name).moveFileTo (waves.getChildFile (juce::String (++n) + ".wav")))
            std::abort();
    return folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const juce::File folder = prepareCopyFolder();
    static InstrumentProject project (nullptr);

    const auto* bytes = reinterpret_cast<const char*> (data);
    const auto* end = bytes + size;
    const auto* split = std::search (bytes, end, separator, separator + sizeof (separator) - 1);
    const auto indexSize = (size_t) (split - bytes);
    const auto projectStart = split == end ? end : split + sizeof (separator) - 1;

    fuzzscratch::write ("recovery/" + juce::String (RecoveryCopy::indexName), data, indexSize);
    fuzzscratch::write ("recovery/copy-seed/" + juce::String (RecoveryCopy::projectName),
                        reinterpret_cast<const uint8_t*> (projectStart), (size_t) (end - projectStart));

    const auto described = RecoveryCopy::describe (folder);
    const auto restored = RecoveryCopy::restore (project, folder);
    if (described.failed() != restored.failed() && described.failed())
        __builtin_trap(); // a copy whose index is refused must not be restored
    if (restored.failed() && restored.getErrorMessage().isEmpty())
        __builtin_trap();
    if (restored.wasOk()
        && (project.articulationCount < 0 || project.articulationCount > InstrumentProject::maxArticulations))
        __builtin_trap();
    return 0;
}
