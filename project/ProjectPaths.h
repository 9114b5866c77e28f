#pragma once

#include <juce_core/juce_core.h>

/** How a project file refers to other files (samples, the custom picture), and how it reads
    its integer attributes. A stored path is read back with FilePaths::resolve, the project's
    folder first. */
namespace ProjectPaths
{
/** The path of `target` as a project in `folder` stores it. Both paths are compared from the
    start (ignoring letter case where file names ignore it) up to the last separator at which
    they still agree. When they agree on nothing, or only on the leading separator, the full
    path is returned; otherwise the agreed part is dropped and one "../" (platform separator)
    is prepended for each separator left in the folder's path. */
juce::String relativePathFrom (const juce::File& target, const juce::File& folder);

/** The value of a decimal integer attribute, read as C's atoi reads it: leading blanks
    skipped, an optional sign, the digits up to the first other character; 0 without digits.
    Values beyond the 32-bit range saturate. */
int parseDecimal (const juce::String& text) noexcept;
} // namespace ProjectPaths
