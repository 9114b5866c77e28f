#pragma once

#include <juce_core/juce_core.h>

/** Which of the module's instrument types an instrument's name suggests: kick/bd a Kick;
    snare/sd/rim/stick a Snare; tom a Tom; ride/bell a Ride; crash/splash/china/cymbal a Crash;
    anything else Percussion. The name is read as words ("BD_Hard", "FloorTom2",
    "snareRimshot"); a word counts when it is the keyword, its plural, or (for keywords of
    three letters or more) starts with it ("kickdrum"). The first rule that matches wins. */
class InstrumentTypeGuess final
{
public:
    /** The module's word for the type (a catalogue shortName: "Kick", "Snare", "Tom",
        "Cymbal", "Ride" or "Perc"). */
    static juce::String shortNameFor (const juce::String& instrumentName);

    /** The words of a name: split at anything but letters and digits, between a lower-case
        and an upper-case letter and between letters and digits; lower case. */
    static juce::StringArray wordsOf (const juce::String& name);
};
