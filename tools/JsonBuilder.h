#pragma once

#include <juce_core/juce_core.h>

/** Writes one JSON object or array as compact text, members in the order they are added.
    Strings are escaped so that any text (quotes, backslashes, control characters) stays valid;
    floats are printed with nine significant digits, which read back as the same float. */
class JsonBuilder final
{
public:
    static JsonBuilder object() { return JsonBuilder ('{', '}'); }
    static JsonBuilder array() { return JsonBuilder ('[', ']'); }

    // Object members.
    JsonBuilder& addString (const char* key, const juce::String& value);
    JsonBuilder& addInt (const char* key, juce::int64 value);
    JsonBuilder& addFloat (const char* key, float value);
    JsonBuilder& addBool (const char* key, bool value);
    /** A member whose value is already JSON text (a nested object or array, or null). */
    JsonBuilder& addJson (const char* key, const juce::String& json);

    // Array elements.
    JsonBuilder& pushInt (juce::int64 value);
    JsonBuilder& pushJson (const juce::String& json);

    juce::String toString() const;

    /** The text as a JSON string literal, quotes included. */
    static juce::String quote (const juce::String& text);
    /** A float as a JSON number that reads back as the same float; null when not finite. */
    static juce::String number (float value);

private:
    JsonBuilder (char opening, char closing) : open (opening), close (closing) {}
    void beginMember (const char* key);
    void beginElement();

    char open, close;
    juce::String body;
    bool empty = true;
};
