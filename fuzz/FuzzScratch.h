#pragma once

// Help for the harnesses whose reader takes a file name rather than bytes: a scratch folder of
// the process, made once and removed at exit, into which each input is written before it is read.
#include <juce_core/juce_core.h>
#include <cstdlib>

namespace fuzzscratch
{
/** The scratch folder of this process (made on first use, removed with everything in it at exit). */
inline const juce::File& folder()
{
    struct Owner
    {
        juce::File dir = juce::File::createTempFile ("padsmith-fuzz");
        Owner()
        {
            if (! dir.createDirectory())
                std::abort();
        }
        ~Owner() { dir.deleteRecursively(); }
    };
    static const Owner owner;
    return owner.dir;
}

/** Writes the bytes as the file `name` of the scratch folder (replacing it) and returns it;
    aborts when that fails, as the input would not reach the reader at all. */
inline juce::File write (const juce::String& name, const uint8_t* data, size_t size)
{
    const auto file = folder().getChildFile (name);
    juce::FileOutputStream out (file);
    if (! out.openedOk() || ! out.setPosition (0) || out.truncate().failed() || ! out.write (data, size))
        std::abort();
    out.flush();
    if (out.getStatus().failed())
        std::abort();
    return file;
}
} // namespace fuzzscratch
