/*
 * Tests InstrumentTypeGuess, which turns a sample or kit name into a catalogue short name by its
 * words, and wordsOf, which splits names into those words. The cases show matching regardless of
 * case, plurals and abbreviations such as SD and BD, whole-word matching ("Bdx" is not BD), and
 * Perc for unknown or empty names. When words of two types meet, the cases expect Kick over Tom,
 * Snare over Tom and Ride over Cymbal.
 */
#include "TestSupport.h"
#include "convert/InstrumentTypeGuess.h"
#include "model/InstrumentProject.h"
#include <gtest/gtest.h>

TEST (InstrumentTypeGuessTest, GuessesTheTypeFromTheWordsOfTheName)
{
    const std::pair<const char*, const char*> cases[] = {
        { "Kick", "Kick" },          { "BD_Hard", "Kick" },    { "kickdrum 22in", "Kick" },
        { "Kicks", "Kick" },         { "SD", "Snare" },        { "Snare Hard", "Snare" },
        { "snareRimshot", "Snare" }, { "Rim", "Snare" },       { "Cross Stick", "Snare" },
        { "FloorTom2", "Tom" },      { "tom-1", "Tom" },       { "Toms", "Tom" },
        { "Ride Bell", "Ride" },     { "bell", "Ride" },       { "Crash 16", "Cymbal" },
        { "Splash", "Cymbal" },      { "China", "Cymbal" },    { "cymbal", "Cymbal" },
        { "Hi-Hat Open", "Perc" },   { "Cowbell", "Perc" },    { "Timbale", "Perc" },
        { "Bdx", "Perc" },           { "", "Perc" },           { "Kick Tom", "Kick" },
        { "Tom Rim", "Snare" },      { "Crash Ride", "Ride" }, { "Clap", "Perc" },
    };
    for (const auto& [name, type] : cases)
        EXPECT_EQ (InstrumentTypeGuess::shortNameFor (name), type) << name;

    // Every answer is a type of the catalogue.
    InstrumentProject project (nullptr);
    // Each expected answer must match the short name of some catalogue entry of a fresh project.
    for (const auto& [name, type] : cases)
    {
        juce::ignoreUnused (name);
        bool known = false;
        for (const auto& entry : project.catalogue)
            known = known || entry.shortName == type;
        EXPECT_TRUE (known) << type;
    }
}

// Words are lowercased and split between lower and upper case, between letters and digits, and at
// separators such as "_", "-" and spaces. Empty pieces are dropped, so " -- " yields no words.
TEST (InstrumentTypeGuessTest, SplitsNamesIntoWords)
{
    EXPECT_EQ (InstrumentTypeGuess::wordsOf ("FloorTom2_hard-Hit"),
               juce::StringArray ({ "floor", "tom", "2", "hard", "hit" }));
    EXPECT_EQ (InstrumentTypeGuess::wordsOf ("BD01"), juce::StringArray ({ "bd", "01" }));
    EXPECT_EQ (InstrumentTypeGuess::wordsOf (" -- "), juce::StringArray());
}
