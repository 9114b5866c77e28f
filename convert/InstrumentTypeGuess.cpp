/*
 * Guesses an instrument type's short name from an instrument name. The name is split into
 * lower-case words, and the keyword rules are tried in table order; the first word that matches a
 * keyword wins, and "Perc" is the fallback.
 */
#include "convert/InstrumentTypeGuess.h"

namespace
{
struct Rule
{
    const char* shortName;
    std::initializer_list<const char*> keywords;
};

// Order decides ties: rules are tried top to bottom, so "Snare Kick" gives "Kick".
const Rule rules[] = {
    { "Kick", { "kick", "bd" } },   { "Snare", { "snare", "sd", "rim", "stick" } },         { "Tom", { "tom" } },
    { "Ride", { "ride", "bell" } }, { "Cymbal", { "crash", "splash", "china", "cymbal" } },
};

bool matches (const juce::String& word, const juce::String& keyword)
{
    // Keywords of two letters match only exactly or with an "s" ("bd", "bds"); longer ones also
    // match as a prefix, so "rim" matches "rimshot" and "tom" matches "tomhigh".
    return word == keyword || word == keyword + "s" || (keyword.length() >= 3 && word.startsWith (keyword));
}
} // namespace

juce::StringArray InstrumentTypeGuess::wordsOf (const juce::String& name)
{
    juce::StringArray words;
    juce::String word;
    juce::juce_wchar previous = 0;
    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        // Any other character ends the word; empty words from runs of separators are removed at
        // the end.
        if (! juce::CharacterFunctions::isLetterOrDigit (c))
        {
            words.add (word);
            word.clear();
            previous = 0;
            continue;
        }
        // Splits only lower→upper and digit↔non-digit, so "FloorTom2" gives "floor", "tom", "2",
        // but a run of capitals stays whole: "BDHard" gives the single word "bdhard".
        const bool boundary =
            previous != 0
            && ((juce::CharacterFunctions::isLowerCase (previous) && juce::CharacterFunctions::isUpperCase (c))
                || (juce::CharacterFunctions::isDigit (previous) != juce::CharacterFunctions::isDigit (c)));
        if (boundary)
        {
            words.add (word);
            word.clear();
        }
        word += juce::String::charToString (c);
        previous = c;
    }
    words.add (word);
    words.removeEmptyStrings();
    for (auto& w : words)
        w = w.toLowerCase();
    return words;
}

juce::String InstrumentTypeGuess::shortNameFor (const juce::String& instrumentName)
{
    const auto words = wordsOf (instrumentName);
    for (const auto& rule : rules)
        for (const auto* keyword : rule.keywords)
            for (const auto& word : words)
                if (matches (word, keyword))
                    return rule.shortName;
    return "Perc";
}
