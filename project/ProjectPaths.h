#pragma once

#include <juce_core/juce_core.h>

/** How a project file refers to other files (samples, the custom picture), and how it reads
    its integer attributes. */
namespace ProjectPaths
{
/** The path of `target` as a project in `folder` stores it. Both paths are compared from the
    start (ignoring letter case where file names ignore it) up to the last separator at which
    they still agree. When they agree on nothing, or only on the leading separator, the full
    path is returned; otherwise the agreed part is dropped and one "../" (platform separator)
    is prepended for each separator left in the folder's path. */
juce::String relativePathFrom (const juce::File& target, const juce::File& folder);

/** The file a stored path refers to. An absolute path is taken as it is; a relative one is
    looked for in the project's folder first and then in the current working directory. When
    neither exists, the file in the project's folder is returned (it does not exist). */
juce::File resolveStoredPath (const juce::String& stored, const juce::File& projectFolder);

/** The value of a decimal integer attribute, read as C's atoi reads it: leading blanks
    skipped, an optional sign, the digits up to the first other character; 0 without digits.
    Values beyond the 32-bit range saturate. */
int parseDecimal (const juce::String& text) noexcept;
} // namespace ProjectPaths
