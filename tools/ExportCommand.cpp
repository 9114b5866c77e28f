/*
 * Loads a project file and warns about each sample it names that could not be loaded. It refuses
 * the export when checkInstrumentExport fails and otherwise writes the instrument file for the
 * project's current type.
 */
#include "tools/ExportCommand.h"
#include "device/ExportChecks.h"
#include "device/InstrumentFileWriter.h"
#include "project/ProjectFile.h"
#include "project/WorkFileNames.h"
#include "tools/CliProject.h"
#include "tools/CommandLine.h"

int ExportCommand::run (const juce::StringArray& args, Console& console)
{
    // This command knows no options, so any argument starting with '-' (except "-" alone, or after
    // "--") is an unknown option.
    const CommandLine line (args, {});
    const auto usable = line.usable (2, 2, "export needs a project file and an instrument file");
    if (usable.failed())
        return console.usage (usable.getErrorMessage(), synopsis);

    CliProject project;
    const auto loaded = loadProjectFile (*project, CommandLine::fileArgument (line.positional()[0]).getFullPathName());
    if (loaded.failed())
        return console.fail (loaded.getErrorMessage());
    // These warnings do not stop the export; the instrument is written without those samples.
    for (const auto& missing : loaded.value.describe())
        console.warn ("not in the instrument: " + missing);

    // The check runs on the loaded project before the output path is even looked at.
    const auto allowed = checkInstrumentExport (*project);
    if (allowed.failed())
        return console.fail (allowed.getErrorMessage());

    // The file name written is the one workfiles::instrumentExportFile derives from the argument,
    // which may differ from what was typed. Only its parent folder is checked here.
    const auto target = workfiles::instrumentExportFile (CommandLine::fileArgument (line.positional()[1]));
    if (! target.getParentDirectory().isDirectory())
        return console.fail ("the folder " + target.getParentDirectory().getFullPathName() + " does not exist");
    const auto exported = InstrumentFileWriter::exportInstrument (*project, target, project->currentType());
    if (exported.failed())
        return console.fail (exported.getErrorMessage());

    console.print (target.getFullPathName() + ": " + project->currentType().typeName + " \"" + project->instrumentName
                   + "\", " + juce::String (project->countLoadedCells()) + " samples");
    return Console::exitOk;
}
