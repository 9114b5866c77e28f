#pragma once

#include <juce_core/juce_core.h>
#include <utility>
#include <vector>

/** The colour-scheme file (.pdclr): XML whose root holds one child element per key, named after
    the key, with the colour as an ARGB "Colour" attribute in hexadecimal. */
class ColourSchemeFile final
{
public:
    /** A key and its ARGB colour. */
    using Entry = std::pair<juce::String, juce::uint32>;

    /** Root element name of scheme files (despite the name, every value is ARGB). */
    static const char* const rootName;

    /** The entries of the scheme file at `fullPath` in file order (a key named twice is listed
        twice). An empty or relative path, a missing file or a file that is not XML gives none. */
    static std::vector<Entry> read (const juce::String& fullPath);

    /** Writes the entries to the file, replacing it only once the new contents are complete.
        Keys that are no valid element name are left out. Returns false when the file could not
        be written; the old file, if any, is then left as it was. */
    static bool write (const juce::String& fullPath, const std::vector<Entry>& entries);
};
