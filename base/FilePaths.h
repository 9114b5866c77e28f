#pragma once

#include <juce_core/juce_core.h>

/** How a path that a user, a command line or a file gave is turned into a file. */
namespace FilePaths
{
/** The file `path` refers to. An absolute path (or one starting with "~") is taken as it is.
    A relative one counts from `folder` when the file exists there, otherwise from the current
    working directory when it exists there, otherwise from `folder` (where it does not exist).
    Without a folder, a relative path counts from the current working directory. */
juce::File resolve (const juce::String& path, const juce::File& folder = {});
} // namespace FilePaths
