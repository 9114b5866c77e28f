#pragma once

#include <juce_core/juce_core.h>
#include <ostream>

/** Where a command of the tool writes: results on standard output, problems on standard error,
    every problem on a line of its own prefixed with the tool's name. */
class Console final
{
public:
    static constexpr int exitOk = 0;
    static constexpr int exitFailure = 1;
    /** The command line itself was wrong. */
    static constexpr int exitUsage = 2;

    Console (std::ostream& output, std::ostream& errors) : out (output), err (errors) {}

    /** One line of results (UTF-8). */
    void print (const juce::String& line);

    /** A problem that does not stop the command. */
    void warn (const juce::String& text);

    /** Reports why the command failed; returns exitFailure. */
    int fail (const juce::String& text);

    /** Reports a wrong command line, followed by the command's synopsis; returns exitUsage. */
    int usage (const juce::String& text, const juce::String& synopsis);

    /** The text on one line: line breaks become "; ", surrounding blanks go. */
    static juce::String oneLine (const juce::String& text);

private:
    void writeError (const juce::String& text);

    std::ostream& out;
    std::ostream& err;

    JUCE_DECLARE_NON_COPYABLE (Console)
};
