/*
 * Runs the analyse command: it checks that at least one path was given, then loads each path into
 * one shared cell and prints a JSON line with that cell's size and loudness figures, reporting
 * refused files and carrying on with the rest.
 */
#include "tools/AnalyseCommand.h"
#include "analysis/LoudnessAnalysis.h"
#include "model/WaveCellData.h"
#include "tools/CliProject.h"
#include "tools/CommandLine.h"
#include "tools/JsonBuilder.h"

int AnalyseCommand::run (const juce::StringArray& args, Console& console)
{
    const CommandLine line (args, {});
    // Accepts one or more positional paths, with no upper limit.
    const auto usable = line.usable (1, std::numeric_limits<int>::max(), "analyse needs at least one file");
    if (usable.failed())
        return console.usage (usable.getErrorMessage(), synopsis);

    WaveCellData cell; // no owner: no cell budget applies
    // Holds whatever the last console.fail returned, so one refused file sets the command's result
    // even when later files load.
    int status = Console::exitOk;
    for (const auto& path : line.positional())
    {
        const auto loaded = CliProject::loadSample (cell, CommandLine::fileArgument (path));
        if (loaded.failed())
        {
            status = console.fail (path + ": " + loaded.getErrorMessage());
            cell.clearCell(); // the next file must not report this one's figures
            continue;
        }

        console.print (JsonBuilder::object()
                           .addString ("path", path)
                           .addInt ("frames", cell.numFrames())
                           .addInt ("channels", cell.numChannels())
                           .addFloat ("pwr", cell.pwr())
                           .addFloat ("rmsWeighted", cell.rmsWeighted())
                           .addFloat ("peakWeighted", cell.peakWeighted())
                           .addFloat ("peakAbs", cell.peakAbs())
                           .addString ("readout", formatCellReadout (cell.pwr(), 1.0f))
                           .toString());
    }

    return status;
}
