#pragma once

#include <juce_core/juce_core.h>
#include <initializer_list>
#include <map>

/** The arguments of one command: options (some taking a value, written "--name value" or
    "--name=value") and the remaining positional arguments. "--" ends the options. */
class CommandLine final
{
public:
    struct Option
    {
        const char* name; ///< as typed, e.g. "--layers" or "-o"
        bool takesValue;
    };

    CommandLine (const juce::StringArray& args, std::initializer_list<Option> known);

    /** The first problem met while parsing (unknown or repeated option, missing value). */
    const juce::String& error() const noexcept { return parseError; }

    const juce::StringArray& positional() const noexcept { return plain; }

    /** The parse problem, or `needs` when the number of positional arguments is outside
        min ... max; empty when the command line is usable. */
    juce::String problem (int minPositional, int maxPositional, const juce::String& needs) const;

    bool has (const char* name) const;
    /** The option's value; empty when it was not given. */
    juce::String value (const char* name) const;

    /** Reads a whole-number option within min ... max into out. Returns an empty text when the
        option is absent (out untouched) or valid, otherwise what is wrong with it. */
    juce::String intValue (const char* name, int min, int max, int& out) const;

    /** A path as typed: FilePaths::resolve against the current working directory. */
    static juce::File fileArgument (const juce::String& path);

private:
    juce::String parseError;
    juce::StringArray plain;
    std::map<juce::String, juce::String> options;
};
