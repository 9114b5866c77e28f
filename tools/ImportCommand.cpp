#include "tools/ImportCommand.h"
#include "device/InstrumentFileReader.h"
#include "project/ProjectFile.h"
#include "tools/CliProject.h"
#include "tools/CommandLine.h"

int ImportCommand::run (const juce::StringArray& args, Console& console)
{
    const CommandLine line (args, {});
    const auto problem = line.problem (2, 2, "import needs an instrument file and a project file");
    if (problem.isNotEmpty())
        return console.usage (problem, synopsis);

    CliProject project;
    InstrumentFileReader::ReadReport report;
    if (! InstrumentFileReader::importInstrument (*project, CommandLine::fileArgument (line.positional()[0]), report))
        return console.fail (report.message);
    if (report.trailer != ChecksumTrailer::Status::matches)
        console.warn (juce::String ("the checksum trailer ") + ChecksumTrailer::describe (report.trailer));

    const auto output = CommandLine::fileArgument (line.positional()[1]);
    const auto saveProblem = saveProjectFile (*project, output.getFullPathName());
    if (saveProblem.isNotEmpty())
        return console.fail (saveProblem);

    console.print (output.getFullPathName() + ": " + project->instrumentType + " \"" + project->instrumentName + "\", "
                   + juce::String (project->articulationCount) + " articulations, "
                   + juce::String (project->countLoadedCells()) + " samples");

    // The project keeps everything that found a cell; the waves left out make the command fail.
    int status = Console::exitOk;
    for (const auto& wave : report.leftOut)
        status = console.fail ("left out " + wave);
    return status;
}
