#pragma once

#include "kits/SourceKit.h"

/** Where a conversion starts: a Hydrogen drum kit (its folder or its drumkit.xml) or an SFZ
    file, read into its instruments. */
class KitSource final
{
public:
    /** Whether a file is one read() takes by its name: a drumkit.xml or an .sfz file (any
        letter case). */
    static bool isSourceFile (const juce::File& file);

    /** Reads the source; a fault of the file comes back as a one-line error. */
    static SourceReadResult read (const juce::File& source);

    /** Index of the instrument the text names: for a drum kit its label (position from 1) or
        its name (letter case ignored); for an SFZ file a key number or note name within an
        instrument's keys, or its name. -1 when no instrument fits. */
    static int findInstrument (const SourceKit& kit, const juce::String& text);

    /** The distinct sample rates (from the file headers) of the instrument's samples, in
        ascending order; files that cannot be read are passed over. */
    static juce::Array<double> sampleRates (const SourceInstrument& instrument);
};
