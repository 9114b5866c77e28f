/*
 * Turns a file into the path a project stores for it, relative to the project's folder when the
 * two share more than a leading separator, and reads integer attributes leniently, as atoi does,
 * clamping at the 32-bit limits.
 */
#include "project/ProjectPaths.h"

#include <climits>

namespace ProjectPaths
{
namespace
{
bool sameChar (juce::juce_wchar a, juce::juce_wchar b) noexcept
{
    if (a == b)
        return true;
    // Where file names ignore case, "A" and "a" count as one character, so folders differing only
    // in case still share a start.
    return ! juce::File::areFileNamesCaseSensitive()
           && juce::CharacterFunctions::toLowerCase (a) == juce::CharacterFunctions::toLowerCase (b);
}
} // namespace

juce::String relativePathFrom (const juce::File& target, const juce::File& folder)
{
    const auto sep = juce::File::getSeparatorChar();
    const juce::String full = target.getFullPathName();
    const juce::String dir = juce::File::addTrailingSeparator (folder.getFullPathName());

    // Length of the agreeing start, up to and including its last separator.
    int common = 0;
    for (int i = 0; i < full.length() && i < dir.length(); ++i)
    {
        if (! sameChar (full[i], dir[i]))
            break;
        if (full[i] == sep)
            common = i + 1;
    }

    // Example: "/a/b/s.wav" from the folder "/a/c" gives dir "/a/c/", common 3 ("/a/"), one
    // separator left in dir after it, so "../b/s.wav". A common of 1 means only the root is
    // shared.
    if (common <= 1)
        return full;

    int ups = 0;
    for (int i = common; i < dir.length(); ++i)
        if (dir[i] == sep)
            ++ups;

    juce::String up;
    for (int i = 0; i < ups; ++i)
        up << ".." << juce::String::charToString (sep);

    return up + full.substring (common);
}

int parseDecimal (const juce::String& text) noexcept
{
    auto p = text.getCharPointer();
    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;

    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = (*p == '-');
        ++p;
    }

    juce::int64 value = 0;
    while (juce::CharacterFunctions::isDigit (*p))
    {
        value = value * 10 + (*p - '0');
        // Holding the value at INT_MAX + 1 lets "-2147483648" negate to INT_MIN exactly, while a
        // positive value is cut to INT_MAX below.
        if (value > (juce::int64) INT_MAX + 1)
            value = (juce::int64) INT_MAX + 1; // saturate, keep consuming digits
        ++p;
    }

    if (negative)
        return (int) -value;
    return (int) juce::jmin (value, (juce::int64) INT_MAX);
}
} // namespace ProjectPaths
