/*
 * Writes results to the output stream and every problem to the error stream, flattened to one line
 * and prefixed with the tool's name; the error stream is flushed after each problem.
 */
#include "tools/Console.h"

void Console::print (const juce::String& line)
{
    out << line.toRawUTF8() << '\n';
}

void Console::warn (const juce::String& text)
{
    writeError ("warning: " + oneLine (text));
}

int Console::fail (const juce::String& text)
{
    // Output is flushed first, so results already printed come before the failure when both
    // streams go to the same place.
    out.flush();
    writeError (oneLine (text));
    return exitFailure;
}

int Console::usage (const juce::String& text, const juce::String& synopsis)
{
    writeError (oneLine (text));
    if (synopsis.isNotEmpty())
        err << "usage: " << synopsis.toRawUTF8() << '\n';
    return exitUsage;
}

juce::String Console::oneLine (const juce::String& text)
{
    auto lines = juce::StringArray::fromLines (text.trim());
    lines.trim();
    lines.removeEmptyStrings();
    return lines.joinIntoString ("; ");
}

void Console::writeError (const juce::String& text)
{
    err << "padsmith-cli: " << text.toRawUTF8() << '\n';
    err.flush();
}
