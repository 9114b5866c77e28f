// The editor's command line through its real entry point: every case runs the built padsmith
// with its start-up report (padsmithApplication::reportVariable), which prints what the window
// holds and the message boxes it shows, and then quits.

#include "CliRun.h"
#include "TestSupport.h"
#include "app/EditorCommandLine.h"
#include "app/padsmithApplication.h"
#include "core/InstrumentTestSupport.h"
#include "intake/SampleIntake.h"
#include "project/ProjectFile.h"
#include <gtest/gtest.h>

namespace
{
using testsupport::TempFolder;

// Each test builds its files in a fresh temporary folder. They are a Snare project with two
// samples, the same instrument exported to an instrument file, and a damaged copy of that file.
class EditorCommandLineTest : public ::testing::Test
{
protected:
    EditorCommandLineTest()
    {
        // A Snare of two samples, as a project beside its samples and as an instrument file.
        auto project = instrumenttest::makeProject (1);
        project->instrumentType = "Snare";
        project->instrumentName = "Line Snare";
        project->libraryName = "Line Library";
        // The loop fills round robin 0 of layers 0 and 1 with peaks 0.3 and 0.7, so the louder hit
        // sits in the upper layer. Each load must return an empty error message.
        instrumenttest::shape (*project, 0, 2, 1);
        for (int layer = 0; layer < 2; ++layer)
        {
            const auto wav = folder.file ("samples/hit " + juce::String (layer) + ".wav");
            wav.getParentDirectory().createDirectory();
            EXPECT_TRUE (
                testsupport::writeAudioFile (wav, testsupport::makeHit (4410, 1, 0.3f + 0.4f * (float) layer, 5), 1));
            EXPECT_EQ (loadFileIntoCell (*project->articulations[0]->cell (layer, 0), wav.getFullPathName())
                           .getErrorMessage(),
                       juce::String());
        }
        EXPECT_TRUE (projectFile.getParentDirectory().createDirectory());
        // The kits folder must exist before the project is saved there. The export then writes the
        // instrument file beside it.
        EXPECT_EQ (saveProjectFile (*project, projectFile.getFullPathName()).getErrorMessage(), juce::String());
        instrumenttest::exportTo (*project, instrumentFile);

        // The first half of the instrument file: its head reads, its waves are cut off.
        juce::MemoryBlock bytes;
        EXPECT_TRUE (instrumentFile.loadFileAsData (bytes));
        EXPECT_TRUE (damagedFile.replaceWithData (bytes.getData(), bytes.getSize() / 2));
    }

    /** The editor with the arguments, its settings in a home folder of its own. */
    testsupport::CliRun editor (const juce::StringArray& args, bool withDisplay = true) const
    {
        // HOME points into the temporary folder, so settings such as the last work file start
        // empty and stay apart from the user's own. The report variable set to 1 makes the run
        // print its report.
        juce::StringArray environment { "HOME=" + folder.file ("home").getFullPathName(),
                                        juce::String (padsmithApplication::reportVariable) + "=1" };
        // An empty DISPLAY leaves the editor no display to open a window on.
        if (! withDisplay)
            environment.add ("DISPLAY=");
        return testsupport::runProgram (folder, PADSMITH_EDITOR_PATH, args, environment);
    }

    TempFolder folder;
    const juce::File projectFile = folder.file ("kits/line snare.zkprj");
    const juce::File instrumentFile = folder.file ("kits/line snare.zkb");
    const juce::File damagedFile = folder.file ("kits/damaged.zkb");
};

// windowLine is the first report line of every run that opens the window. emptyKick is what the
// window holds when the given file could not be opened.
const juce::String windowLine = "window: Zelko Instrument Editor 1.0.6";
const juce::String openedSnare = "instrument: Snare \"Line Snare\" \"Line Library\", 6 articulations, 2 samples";
const juce::String emptyKick = "instrument: Kick \"Custom Instrument Name\" \"User\", 1 articulations, 0 samples";
} // namespace

TEST_F (EditorCommandLineTest, OpensTheGivenFileOrShowsWhyNotInTheWindow)
{
    const auto missing = folder.file ("kits/gone.zkprj");
    const auto sample = folder.file ("samples/hit 0.wav");
    const struct
    {
        const char* name;
        juce::File file;
        juce::StringArray report; // every line after the window's
    } cases[] = {
        { "project", projectFile, { openedSnare, "last work file: " + projectFile.getFullPathName() } },
        { "instrument file", instrumentFile, { openedSnare, "last work file: " + instrumentFile.getFullPathName() } },
        { "missing file",
          missing,
          { emptyKick, "last work file: " + missing.getFullPathName(),
            "message: Error: The project could not be loaded. / The project file \"" + missing.getFullPathName()
                + "\" does not exist." } },
        { "damaged file",
          damagedFile,
          { emptyKick, "last work file: " + damagedFile.getFullPathName(),
            "message: Error: The instrument file could not be loaded. / Wave 0 lies outside the file." } },
        { "neither project nor instrument",
          sample,
          { emptyKick, "last work file: ",
            "message: Error: Only projects (.zkprj) and instrument files (.zkb) can be opened, not / "
                + sample.getFullPathName() } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        folder.file ("home").deleteRecursively(); // no last work file from the case before
        const auto run = editor ({ c.file.getFullPathName() });
        EXPECT_EQ (run.exitCode, 0) << run.err;
        // The expected output is the window line followed by the case's lines.
        auto expected = c.report;
        expected.insert (0, windowLine);
        EXPECT_EQ (run.outLines(), expected);
    }

    // A relative path is taken from the current folder.
    const auto run = testsupport::runProgram (folder, "/usr/bin/env",
                                              { "-C", projectFile.getParentDirectory().getFullPathName(),
                                                "HOME=" + folder.file ("home").getFullPathName(),
                                                juce::String (padsmithApplication::reportVariable) + "=1",
                                                PADSMITH_EDITOR_PATH, projectFile.getFileName() });
    // The editor is started through env -C in the kits folder with only the file's name. The
    // report shows the full path, so the name was resolved against the current folder.
    EXPECT_EQ (run.outLines(),
               juce::StringArray (windowLine, openedSnare, "last work file: " + projectFile.getFullPathName()));
}

TEST_F (EditorCommandLineTest, HelpVersionAndWrongCommandLinesNeedNoWindow)
{
    // Help wins over a file given beside it and exits with 0. Wrong command lines exit with 2,
    // write their message to standard error and print nothing on standard output.
    const struct
    {
        const char* name;
        juce::StringArray args;
        int exitCode;
        juce::String out, err;
    } cases[] = {
        { "help", { "--help" }, 0, EditorCommandLine::helpText(), {} },
        { "short help", { "-h", projectFile.getFullPathName() }, 0, EditorCommandLine::helpText(), {} },
        { "version", { "--version" }, 0, "padsmith 1.0.0\n", {} },
        { "unknown option",
          { "--frobnicate", projectFile.getFullPathName() },
          2,
          {},
          "padsmith: unknown option --frobnicate (padsmith --help lists the options)\n" },
        { "two files",
          { projectFile.getFullPathName(), instrumentFile.getFullPathName() },
          2,
          {},
          "padsmith: one file at a time: 2 were given\n" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Without a display: the editor would stop at once if it tried to open its window.
        const auto run = editor (c.args, false);
        EXPECT_EQ (run.exitCode, c.exitCode);
        EXPECT_EQ (run.out, c.out);
        EXPECT_EQ (run.err, c.err);
    }

    // The help text begins with the program's name and a colon, like the error lines above.
    EXPECT_TRUE (EditorCommandLine::helpText().startsWith ("padsmith: "));
}
