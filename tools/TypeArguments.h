#pragma once

#include "model/InstrumentProject.h"

/** How the tool's commands read an instrument type and an articulation from the command line. */
class TypeArguments final
{
public:
    /** The catalogue entry named by the text: its type name, the word the module uses for it or
        the type name up to its bracket ("crash"), in any letter case. */
    static const InstrumentTypeInfo* findType (const InstrumentProject& project, const juce::String& text);

    /** Index of the type's articulation of that name (any letter case); -1 when it has none. */
    static int findArticulation (const InstrumentTypeInfo& type, const juce::String& text);

    /** The type names, quoted, for a message. */
    static juce::String typeNames (const InstrumentProject& project);

    /** The type's articulation names, quoted, for a message. */
    static juce::String articulationNames (const InstrumentTypeInfo& type);
};
