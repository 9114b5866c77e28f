/*
 * Turns a path into a file: absolute paths stand as given, and relative ones go to the given
 * folder or the working directory, whichever already holds the file.
 */
#include "base/FilePaths.h"

namespace FilePaths
{
juce::File resolve (const juce::String& path, const juce::File& folder)
{
    const auto inWorkingFolder = [&] { return juce::File::getCurrentWorkingDirectory().getChildFile (path); };
    if (folder == juce::File())
        return inWorkingFolder();
    if (juce::File::isAbsolutePath (path))
        return juce::File (path);

    const auto inFolder = folder.getChildFile (path);
    if (inFolder.existsAsFile())
        return inFolder;

    const auto inWorking = inWorkingFolder();
    if (inWorking.existsAsFile())
        return inWorking;

    // When neither holds it, the folder wins.
    return inFolder;
}
} // namespace FilePaths
