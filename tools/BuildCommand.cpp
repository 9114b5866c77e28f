/*
 * Checks the build command line, makes a project of one instrument type, loads each sample file
 * into a cell of one articulation, lets LoudnessArrangement arrange the filled grid, saves the
 * project and prints a summary. Every check on the arguments runs before the project is changed,
 * and each of them returns exitUsage through console.usage. Failures while loading, arranging or
 * saving return exitFailure through console.fail. The grid is sized by
 * LoudnessArrangement::chooseSize before any sample is loaded. Cells are then filled in the order
 * the files were given, using layerOf and roundRobinOf.
 */
#include "tools/BuildCommand.h"
#include "analysis/LoudnessArrangement.h"
#include "project/ProjectFile.h"
#include "tools/CliProject.h"
#include "tools/CommandLine.h"
#include "tools/TypeArguments.h"

int BuildCommand::run (const juce::StringArray& args, Console& console)
{
    const CommandLine line (args, { { "--type", true },
                                    { "--name", true },
                                    { "--library", true },
                                    { "--articulation", true },
                                    { "--layers", true },
                                    { "--round-robins", true },
                                    { "-o", true } });
    // The upper bound of int max only asks for at least one file. A parse error kept by
    // CommandLine is reported here first, before the positional count is checked.
    const auto usable = line.usable (1, std::numeric_limits<int>::max(), "build needs at least one sample file");
    if (usable.failed())
        return console.usage (usable.getErrorMessage(), synopsis);
    // --articulation, --layers and --round-robins may be left out. These four options must be
    // present, and they are checked in this order, so only the first one missing is named.
    for (const auto* required : { "--type", "--name", "--library", "-o" })
        if (! line.has (required))
            return console.usage ("build needs " + juce::String (required), synopsis);
    const auto& files = line.positional();

    // The minimum is 1, so the value 0 can only mean that the option was not given. That 0 is
    // passed on to chooseSize unchanged.
    const auto layerOption = line.intValue ("--layers", 1, ArticulationData::maxLayers, 0);
    if (layerOption.failed())
        return console.usage (layerOption.getErrorMessage(), synopsis);
    const auto roundRobinOption = line.intValue ("--round-robins", 1, ArticulationData::maxRoundRobins, 0);
    if (roundRobinOption.failed())
        return console.usage (roundRobinOption.getErrorMessage(), synopsis);
    int layers = layerOption.value, roundRobins = roundRobinOption.value;

    CliProject project;
    // An unknown type word is a usage error whose message lists every type name the project knows.
    const auto* type = TypeArguments::findType (*project, line.value ("--type"));
    if (type == nullptr)
        return console.usage ("unknown instrument type \"" + line.value ("--type") + "\"; the types are "
                                  + TypeArguments::typeNames (*project),
                              synopsis);

    // Without --articulation, the type's first articulation (slot 0) receives the samples.
    int slot = 0;
    if (line.has ("--articulation"))
    {
        slot = TypeArguments::findArticulation (*type, line.value ("--articulation"));
        if (slot < 0)
            return console.usage ("a " + type->typeName + " has no articulation \"" + line.value ("--articulation")
                                      + "\"; its articulations are " + TypeArguments::articulationNames (*type),
                                  synopsis);
    }

    // A choke articulation plays one velocity layer only, as in the editor's grid.
    const bool choke = type->articulations[slot].zoneCode == chokeZoneCode;
    // Only an explicit --layers of 2 or more is refused here.
    if (choke && layers > 1)
        return console.usage ("\"" + type->articulations[slot].name + "\" takes one velocity layer only", synopsis);
    // At this point layers is 0 or 1. A 0 from a left-out --layers becomes 1, so chooseSize is
    // given exactly one layer.
    if (choke)
        layers = 1;

    // The size decides both the grid set up below and the cell each file goes to. Too many files
    // for it is a usage error.
    const auto size = LoudnessArrangement::chooseSize (files.size(), layers, roundRobins);
    if (files.size() > size.cells())
        return console.usage (juce::String (files.size()) + " files do not fit " + juce::String (size.layers)
                                  + " layers x " + juce::String (size.roundRobins) + " round robins",
                              synopsis);

    // Duplicates are found by comparing resolved full paths rather than the text typed. The error
    // message names the argument as typed.
    juce::StringArray paths;
    for (const auto& f : files)
    {
        const auto path = CommandLine::fileArgument (f).getFullPathName();
        if (paths.contains (path))
            return console.usage (f + " is listed twice", synopsis);
        paths.add (path);
    }

    // The slot index was found in the type's articulations and is used on the project's
    // articulations below, so the type is applied first.
    project->setInstrumentType (*type);
    project->instrumentName = line.value ("--name");
    project->libraryName = line.value ("--library");

    auto& articulation = *project->articulations[(size_t) slot];
    // Both counts are set before any cell is fetched, so articulation.cell can reach every layer
    // and round robin of the size.
    articulation.setLayerCount (size.layers);
    articulation.setRoundRobinCount (size.roundRobins);

    // File k goes to the cell that layerOf and roundRobinOf give for k. The first file that fails
    // to load ends the command, and nothing is saved.
    for (int k = 0; k < paths.size(); ++k)
    {
        auto& cell =
            *articulation.cell (LoudnessArrangement::layerOf (k, size), LoudnessArrangement::roundRobinOf (k, size));
        // The error names the file as it was typed (files[k]), not its resolved path.
        const auto loaded = CliProject::loadSample (cell, juce::File (paths[k]));
        if (loaded.failed())
            return console.fail (files[k] + ": " + loaded.getErrorMessage());
    }

    juce::StringArray messages;
    // arrange may report several lines. console.fail joins them into one line with "; " between
    // them.
    if (! LoudnessArrangement::arrange (articulation, size, paths.size(), messages))
        return console.fail (messages.joinIntoString ("\n"));

    // The output path is resolved only here, after every sample has been loaded and arranged.
    const auto output = CommandLine::fileArgument (line.value ("-o"));
    const auto saved = saveProjectFile (*project, output.getFullPathName());
    if (saved.failed())
        return console.fail (saved.getErrorMessage());

    // One velocity is printed per layer of the chosen size, in layer order.
    juce::StringArray velocities;
    for (int i = 0; i < size.layers; ++i)
        velocities.add (juce::String (articulation.velocities[(size_t) i]));
    console.print (output.getFullPathName() + ": " + project->instrumentType + " \"" + articulation.name + "\", "
                   + juce::String (size.layers) + " layers x " + juce::String (size.roundRobins)
                   + " round robins, velocities " + velocities.joinIntoString (" "));
    return Console::exitOk;
}
