#include "tools/ExportCommand.h"
#include "device/ExportChecks.h"
#include "device/InstrumentFileWriter.h"
#include "project/ProjectFile.h"
#include "project/WorkFileNames.h"
#include "tools/CliProject.h"
#include "tools/CommandLine.h"

int ExportCommand::run (const juce::StringArray& args, Console& console)
{
    const CommandLine line (args, {});
    const auto problem = line.problem (2, 2, "export needs a project file and an instrument file");
    if (problem.isNotEmpty())
        return console.usage (problem, synopsis);

    CliProject project;
    const auto loaded = loadProjectFile (*project, CommandLine::fileArgument (line.positional()[0]).getFullPathName());
    if (! loaded.loaded())
        return console.fail (loaded.error);
    for (const auto& missing : loaded.describe())
        console.warn ("not in the instrument: " + missing);

    const auto allowed = checkInstrumentExport (*project);
    if (allowed.failed())
        return console.fail (allowed.getErrorMessage());

    const auto target = workfiles::instrumentExportFile (CommandLine::fileArgument (line.positional()[1]));
    if (! target.getParentDirectory().isDirectory())
        return console.fail ("the folder " + target.getParentDirectory().getFullPathName() + " does not exist");
    juce::String message;
    if (! InstrumentFileWriter::exportInstrument (*project, target, project->currentType(), message))
        return console.fail (message);

    console.print (target.getFullPathName() + ": " + project->currentType().typeName + " \"" + project->instrumentName
                   + "\", " + juce::String (project->countLoadedCells()) + " samples");
    return Console::exitOk;
}
