/*
 * Derives where file choosers start and what output files are named, from the last work path and
 * from file extensions, leaving path handling to JUCE's File.
 */
#include "project/WorkFileNames.h"

namespace workfiles
{
juce::File lastWorkLocation (const juce::String& lastWorkPath)
{
    if (! juce::File::isAbsolutePath (lastWorkPath))
        return {};
    return juce::File (lastWorkPath);
}

juce::File proposedSaveFile (const juce::String& lastWorkPath)
{
    const auto last = lastWorkLocation (lastWorkPath);
    // An empty or relative path gives the default File, so no place is proposed either.
    if (last == juce::File())
        return {};
    return last.getParentDirectory().getChildFile (last.getFileNameWithoutExtension());
}

juce::File instrumentExportFile (const juce::File& chosen)
{
    auto name = chosen.getFileNameWithoutExtension();
    // Strips a second extension: for kit.zkprj.zkb, ".zkb" is already gone and the six characters
    // ".zkprj" go here. This check is case-sensitive.
    if (name.endsWith (".zkprj"))
        name = name.dropLastCharacters (6);
    return chosen.getParentDirectory().getChildFile (name + ".zkb");
}
bool isProjectFile (const juce::File& file)
{
    return file.getFileExtension().equalsIgnoreCase (".zkprj");
}

bool isInstrumentFile (const juce::File& file)
{
    return file.getFileExtension().equalsIgnoreCase (".zkb");
}
} // namespace workfiles
