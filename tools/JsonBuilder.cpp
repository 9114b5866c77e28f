/*
 * Builds the text of one JSON object or array. Each add or push call writes a comma when one is
 * needed, then the member or element, into body. toString wraps body in the bracket pair chosen by
 * object() or array(). Keys and string values pass through quote, and floats through number.
 */
#include "tools/JsonBuilder.h"
#include <cmath>
#include <cstdio>

JsonBuilder& JsonBuilder::addString (const char* key, const juce::String& value)
{
    return addJson (key, quote (value));
}

JsonBuilder& JsonBuilder::addInt (const char* key, juce::int64 value)
{
    return addJson (key, juce::String (value));
}

JsonBuilder& JsonBuilder::addFloat (const char* key, float value)
{
    return addJson (key, number (value));
}

JsonBuilder& JsonBuilder::addBool (const char* key, bool value)
{
    return addJson (key, value ? "true" : "false");
}

// The value text goes in unchanged, so the toString of a nested builder, or "null", can be
// embedded as it is.
JsonBuilder& JsonBuilder::addJson (const char* key, const juce::String& json)
{
    beginMember (key);
    body << json;
    return *this;
}

JsonBuilder& JsonBuilder::pushInt (juce::int64 value)
{
    return pushJson (juce::String (value));
}

JsonBuilder& JsonBuilder::pushJson (const juce::String& json)
{
    beginElement();
    body << json;
    return *this;
}

// Each call builds a new string, so the builder can still be added to afterwards.
juce::String JsonBuilder::toString() const
{
    return juce::String::charToString ((juce::juce_wchar) open) + body
           + juce::String::charToString ((juce::juce_wchar) close);
}

void JsonBuilder::beginMember (const char* key)
{
    beginElement();
    body << quote (key) << ':';
}

// The first element gets no comma and every later one is preceded by one: adding "a" then "b"
// gives {"a":1,"b":2}.
void JsonBuilder::beginElement()
{
    if (! empty)
        body << ',';
    empty = false;
}

juce::String JsonBuilder::quote (const juce::String& text)
{
    juce::String result ("\"");
    // Reserves room for the unescaped text and its two quotes; escapes can only make the result
    // longer.
    result.preallocateBytes (text.getNumBytesAsUTF8() + 2);
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        switch (c)
        {
            case '"': result << "\\\""; break;
            case '\\': result << "\\\\"; break;
            case '\n': result << "\\n"; break;
            case '\r': result << "\\r"; break;
            case '\t': result << "\\t"; break;
            case '\b': result << "\\b"; break;
            case '\f': result << "\\f"; break;
            default:
                if (c < 0x20 || c == 0x7f)
                    result << "\\u" << juce::String::toHexString ((int) c).paddedLeft ('0', 4);
                else
                    result += juce::String::charToString (c);
        }
    }
    return result + "\"";
}

juce::String JsonBuilder::number (float value)
{
    // JSON has no form for infinity or NaN, so they print as null.
    if (! std::isfinite (value))
        return "null";
    char text[32];
    // Nine significant digits let any float read back unchanged: 0.1f prints as 0.100000001.
    std::snprintf (text, sizeof (text), "%.9g", (double) value);
    return text;
}
