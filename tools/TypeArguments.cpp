/*
 * Finds instrument types in the project's catalogue, and articulations within a type, from
 * command-line text. Matching ignores letter case and surrounding spaces. It also lists type and
 * articulation names, quoted and comma-separated, for error messages.
 */
#include "tools/TypeArguments.h"

const InstrumentTypeInfo* TypeArguments::findType (const InstrumentProject& project, const juce::String& text)
{
    const auto wanted = text.trim();
    // The first entry that matches any of the three forms wins, so catalogue order decides when
    // two entries share a text.
    for (const auto& entry : project.catalogue)
        if (wanted.equalsIgnoreCase (entry.typeName) || wanted.equalsIgnoreCase (entry.shortName)
            || wanted.equalsIgnoreCase (entry.typeName.upToFirstOccurrenceOf ("(", false, false).trim()))
            return &entry;
    return nullptr;
}

int TypeArguments::findArticulation (const InstrumentTypeInfo& type, const juce::String& text)
{
    // The first articulation with that name wins.
    for (int i = 0; i < type.articulations.size(); ++i)
        if (type.articulations[i].name.equalsIgnoreCase (text.trim()))
            return i;
    return -1;
}

juce::String TypeArguments::typeNames (const InstrumentProject& project)
{
    juce::StringArray names;
    for (const auto& entry : project.catalogue)
        names.add ("\"" + entry.typeName + "\"");
    return names.joinIntoString (", ");
}

juce::String TypeArguments::articulationNames (const InstrumentTypeInfo& type)
{
    juce::StringArray names;
    for (const auto& a : type.articulations)
        names.add ("\"" + a.name + "\"");
    return names.joinIntoString (", ");
}
