/*
 * Splits a command's arguments into known options and positional arguments in one pass, which
 * stops at the first error. That error is kept in parsed and reported only by usable. Options live
 * in a map keyed by the name as typed; an option that takes no value is stored with an empty
 * string.
 */
#include "tools/CommandLine.h"
#include "base/FilePaths.h"

CommandLine::CommandLine (const juce::StringArray& args, std::initializer_list<Option> known)
{
    const auto find = [&known] (const juce::String& name) -> const Option* {
        for (const auto& o : known)
            if (name == o.name)
                return &o;
        return nullptr;
    };

    bool optionsEnded = false;
    // Once parsed has failed, the remaining arguments are not read. The positional list may then
    // be short, but usable reports the parse error before it counts positionals.
    for (int i = 0; i < args.size() && parsed.wasOk(); ++i)
    {
        const auto& arg = args[i];
        // A lone "-", any argument not starting with '-', and every argument after "--" count as
        // positional.
        if (optionsEnded || arg == "-" || ! arg.startsWithChar ('-'))
        {
            plain.add (arg);
            continue;
        }
        if (arg == "--")
        {
            optionsEnded = true;
            continue;
        }

        // Only long options take "=value". For example, "-o=x" is looked up whole as the name
        // "-o=x" and fails as unknown.
        const bool hasInlineValue = arg.startsWith ("--") && arg.containsChar ('=');
        const auto name = hasInlineValue ? arg.upToFirstOccurrenceOf ("=", false, false) : arg;
        const auto* option = find (name);
        if (option == nullptr)
            parsed = juce::Result::fail ("unknown option " + name);
        else if (options.count (name) != 0)
            parsed = juce::Result::fail (name + " is given twice");
        else if (! option->takesValue && hasInlineValue)
            parsed = juce::Result::fail (name + " takes no value");
        else if (! option->takesValue)
            options[name] = {};
        else if (hasInlineValue)
            options[name] = arg.fromFirstOccurrenceOf ("=", false, false);
        else if (i + 1 < args.size())
            options[name] = args[++i];
        else
            parsed = juce::Result::fail (name + " needs a value");
    }
}

juce::Result CommandLine::usable (int minPositional, int maxPositional, const juce::String& needs) const
{
    if (parsed.failed())
        return parsed;
    if (plain.size() < minPositional || plain.size() > maxPositional)
        return juce::Result::fail (needs);
    return juce::Result::ok();
}

bool CommandLine::has (const char* name) const
{
    return options.count (name) != 0;
}

juce::String CommandLine::value (const char* name) const
{
    const auto it = options.find (name);
    return it != options.end() ? it->second : juce::String();
}

ValueOrError<int> CommandLine::intValue (const char* name, int min, int max, int absent) const
{
    if (! has (name))
        return absent;
    const int number = plainNumber (value (name));
    // The check number < 0 catches plainNumber's -1 whatever min is. For example, "3x" gives -1
    // and fails, and "0" fails against a min of 1.
    if (number < 0 || number < min || number > max)
        return ValueOrError<int>::failure (juce::String (name) + " must be a whole number from " + juce::String (min)
                                           + " to " + juce::String (max) + " (not \"" + value (name) + "\")");
    return number;
}

int CommandLine::plainNumber (const juce::String& text)
{
    const auto t = text.trim();
    // Allowing at most 9 digits keeps getIntValue within int range, since 999999999 is below
    // 2147483647. Leading zeros are accepted, so "007" gives 7.
    return t.isNotEmpty() && t.length() <= 9 && t.containsOnly ("0123456789") ? t.getIntValue() : -1;
}

juce::File CommandLine::fileArgument (const juce::String& path)
{
    return FilePaths::resolve (path);
}
