/*
 * Tests the workfiles helpers. They derive the instrument export file from the file the user
 * chose, the file and location to offer a chooser from a stored last path, and whether a file is a
 * project or an instrument by its last extension, in any case.
 */
#include <gtest/gtest.h>
#include "project/WorkFileNames.h"

namespace
{
// An absolute folder, so every child file built from it is absolute.
const juce::File work ("/work/drums");
}

TEST (WorkFileNames, ExportWritesTheBaseNameWithTheInstrumentExtension)
{
    // Pairs of chosen name and exported name. A lowercase ".zkprj" directly before ".zkb" is
    // dropped, any other extension is replaced, and inner dots such as ".v2" are kept.
    const struct
    {
        const char* chosen;
        const char* written;
    } cases[] = {
        { "kit.zkprj", "kit.zkb" },
        { "kit", "kit.zkb" },
        { "kit.zkb", "kit.zkb" },
        { "kit.zkprj.zkb", "kit.zkb" },
        { "kit.v2.zkb", "kit.v2.zkb" },
        { "kit.ZKPRJ.zkb", "kit.ZKPRJ.zkb" }, // the project extension is dropped only as written
        { "my kit.wav", "my kit.zkb" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (workfiles::instrumentExportFile (work.getChildFile (c.chosen)), work.getChildFile (c.written))
            << c.chosen;
}

TEST (WorkFileNames, SaveChooserProposesTheLastFileWithoutItsExtension)
{
    EXPECT_EQ (workfiles::proposedSaveFile ("/work/kit1.zkprj"), juce::File ("/work/kit1"));
    EXPECT_EQ (workfiles::proposedSaveFile ("/work/drums/kit.v2.zkb"), juce::File ("/work/drums/kit.v2"));
    EXPECT_EQ (workfiles::proposedSaveFile ("/work/drums/kit"), juce::File ("/work/drums/kit"));
    // A dot in a folder name is not an extension.
    EXPECT_EQ (workfiles::proposedSaveFile ("/work/v1.5/kit"), juce::File ("/work/v1.5/kit"));
}

TEST (WorkFileNames, WithoutALastFileTheChoosersStartAnywhere)
{
    // An empty or relative stored path gives a default juce::File, leaving the chooser free to
    // start anywhere.
    for (const char* last : { "", "kit.zkprj", "relative/kit.zkprj" })
    {
        EXPECT_EQ (workfiles::proposedSaveFile (last), juce::File()) << last;
        EXPECT_EQ (workfiles::lastWorkLocation (last), juce::File()) << last;
    }
    // The location is the stored file itself, not its parent folder.
    EXPECT_EQ (workfiles::lastWorkLocation ("/work/kit1.zkb"), juce::File ("/work/kit1.zkb"));
}

TEST (WorkFileNames, KindsOfWorkFileGoByTheLastExtensionInAnyCase)
{
    // Only the last extension counts. "zkprj" without a dot is a bare name, and "kit.zkprj~" ends
    // in a different extension.
    const struct
    {
        const char* name;
        bool project, instrument;
    } cases[] = {
        { "kit.zkprj", true, false }, { "KIT.ZKPRJ", true, false },     { "kit.zkb", false, true },
        { "kit.Zkb", false, true },   { "kit.zkprj.zkb", false, true }, { "kit.zkb.wav", false, false },
        { "zkprj", false, false },    { "kit.zkprj~", false, false },   { "kit", false, false },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (workfiles::isProjectFile (work.getChildFile (c.name)), c.project) << c.name;
        EXPECT_EQ (workfiles::isInstrumentFile (work.getChildFile (c.name)), c.instrument) << c.name;
    }
}
