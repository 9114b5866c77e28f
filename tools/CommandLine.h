#pragma once

#include "base/ValueOrError.h"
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

    const juce::StringArray& positional() const noexcept { return plain; }

    /** Fails with the first problem met while parsing (unknown or repeated option, missing
        value), or with `needs` when the number of positional arguments is outside min ... max. */
    juce::Result usable (int minPositional, int maxPositional, const juce::String& needs) const;

    bool has (const char* name) const;
    /** The option's value; empty when it was not given. */
    juce::String value (const char* name) const;

    /** A whole-number option within min ... max, or `absent` when it was not given; fails,
        saying what is wrong with it, on any other text. */
    ValueOrError<int> intValue (const char* name, int min, int max, int absent) const;

    /** The number a text (blanks around it aside) gives when it is written only with digits,
        at most 9 of them; -1 for any other text. */
    static int plainNumber (const juce::String& text);

    /** A path as typed: FilePaths::resolve against the current working directory. */
    static juce::File fileArgument (const juce::String& path);

private:
    juce::Result parsed = juce::Result::ok();
    juce::StringArray plain;
    std::map<juce::String, juce::String> options;
};
