#include "tools/BuildCommand.h"
#include "analysis/VelocityCalculation.h"
#include "intake/SampleIntake.h"
#include "project/ProjectFile.h"
#include "tools/CliProject.h"
#include "tools/CommandLine.h"
#include "tools/LayerArrangement.h"

namespace
{
/** The catalogue entry named by the text: its type name, the word the module uses for it or
    the type name up to its bracket ("crash"), in any letter case. */
const InstrumentTypeInfo* findType (const InstrumentProject& project, const juce::String& text)
{
    const auto wanted = text.trim();
    for (const auto& entry : project.catalogue)
        if (wanted.equalsIgnoreCase (entry.typeName) || wanted.equalsIgnoreCase (entry.shortName)
            || wanted.equalsIgnoreCase (entry.typeName.upToFirstOccurrenceOf ("(", false, false).trim()))
            return &entry;
    return nullptr;
}

juce::String typeNames (const InstrumentProject& project)
{
    juce::StringArray names;
    for (const auto& entry : project.catalogue)
        names.add ("\"" + entry.typeName + "\"");
    return names.joinIntoString (", ");
}

juce::String articulationNames (const InstrumentTypeInfo& type)
{
    juce::StringArray names;
    for (const auto& a : type.articulations)
        names.add ("\"" + a.name + "\"");
    return names.joinIntoString (", ");
}

/** Moves the sample of the file loaded n-th (at rank n of the grid) to the rank it has by
    loudness, with the same cell exchange a drag from cell to cell does. */
void arrangeByLoudness (ArticulationData& articulation, const LayerArrangement::Size& size, int count)
{
    std::vector<float> loudness;
    for (int k = 0; k < count; ++k)
        loudness.push_back (articulation.cell (LayerArrangement::layerOf (k, size),
                                               LayerArrangement::roundRobinOf (k, size))->pwr);
    const auto order = LayerArrangement::softestFirst (loudness);

    std::vector<int> rankOfFile ((size_t) count), fileAtRank ((size_t) count);
    for (int k = 0; k < count; ++k)
        rankOfFile[(size_t) k] = fileAtRank[(size_t) k] = k;

    for (int rank = 0; rank < count; ++rank)
    {
        const int file = order[(size_t) rank];
        const int from = rankOfFile[(size_t) file];
        if (from == rank)
            continue;
        articulation.swapCells (LayerArrangement::layerOf (rank, size), LayerArrangement::roundRobinOf (rank, size),
                                LayerArrangement::layerOf (from, size), LayerArrangement::roundRobinOf (from, size));
        const int displaced = fileAtRank[(size_t) rank];
        fileAtRank[(size_t) from] = displaced;
        rankOfFile[(size_t) displaced] = from;
        fileAtRank[(size_t) rank] = file;
        rankOfFile[(size_t) file] = rank;
    }
}
} // namespace

int BuildCommand::run (const juce::StringArray& args, Console& console)
{
    const CommandLine line (args, { { "--type", true },
                                    { "--name", true },
                                    { "--library", true },
                                    { "--articulation", true },
                                    { "--layers", true },
                                    { "--round-robins", true },
                                    { "-o", true } });
    const auto problem = line.problem (1, std::numeric_limits<int>::max(), "build needs at least one sample file");
    if (problem.isNotEmpty())
        return console.usage (problem, synopsis);
    for (const auto* required : { "--type", "--name", "--library", "-o" })
        if (! line.has (required))
            return console.usage ("build needs " + juce::String (required), synopsis);
    const auto& files = line.positional();

    int layers = 0, roundRobins = 0;
    for (const auto& invalid : { line.intValue ("--layers", 1, LayerArrangement::maxLayers, layers),
                                 line.intValue ("--round-robins", 1, LayerArrangement::maxRoundRobins, roundRobins) })
        if (invalid.isNotEmpty())
            return console.usage (invalid, synopsis);

    CliProject project;
    const auto* type = findType (*project, line.value ("--type"));
    if (type == nullptr)
        return console.usage ("unknown instrument type \"" + line.value ("--type") + "\"; the types are "
                                  + typeNames (*project),
                              synopsis);

    int slot = 0;
    if (line.has ("--articulation"))
    {
        slot = -1;
        for (int i = 0; i < type->articulations.size(); ++i)
            if (type->articulations[i].name.equalsIgnoreCase (line.value ("--articulation").trim()))
                slot = i;
        if (slot < 0)
            return console.usage ("a " + type->typeName + " has no articulation \"" + line.value ("--articulation")
                                      + "\"; its articulations are " + articulationNames (*type),
                                  synopsis);
    }

    // A choke articulation plays one velocity layer only, as in the editor's grid.
    const bool choke = type->articulations[slot].zoneCode == chokeZoneCode;
    if (choke && layers > 1)
        return console.usage ("\"" + type->articulations[slot].name + "\" takes one velocity layer only", synopsis);
    if (choke)
        layers = 1;

    const auto size = LayerArrangement::chooseSize (files.size(), layers, roundRobins);
    if (files.size() > size.cells())
        return console.usage (juce::String (files.size()) + " files do not fit " + juce::String (size.layers)
                                  + " layers x " + juce::String (size.roundRobins) + " round robins",
                              synopsis);

    juce::StringArray paths;
    for (const auto& f : files)
    {
        const auto path = CommandLine::fileArgument (f).getFullPathName();
        if (paths.contains (path))
            return console.usage (f + " is listed twice", synopsis);
        paths.add (path);
    }

    project->setInstrumentType (*type);
    project->instrumentName = line.value ("--name");
    project->libraryName = line.value ("--library");

    auto& articulation = *project->articulations[(size_t) slot];
    articulation.setLayerCount (size.layers);
    articulation.setRoundRobinCount (size.roundRobins);

    for (int k = 0; k < paths.size(); ++k)
    {
        auto& cell = *articulation.cell (LayerArrangement::layerOf (k, size), LayerArrangement::roundRobinOf (k, size));
        auto message = juce::File (paths[k]).existsAsFile() ? loadFileIntoCell (cell, paths[k])
                                                             : juce::String ("no such file");
        if (message.isEmpty() && ! cell.isLoaded)
            message = IntakeMessages::unreadable;
        if (message.isNotEmpty())
            return console.fail (files[k] + ": " + message);
    }

    arrangeByLoudness (articulation, size, paths.size());
    updateLayerGains (articulation);

    juce::StringArray messages;
    if (! validateAndCalcVelocities (articulation, messages))
        return console.fail (messages.joinIntoString ("\n"));

    const auto output = CommandLine::fileArgument (line.value ("-o"));
    const auto saveProblem = saveProjectFile (*project, output.getFullPathName());
    if (saveProblem.isNotEmpty())
        return console.fail (saveProblem);

    juce::StringArray velocities;
    for (int i = 0; i < size.layers; ++i)
        velocities.add (juce::String (articulation.velocities[(size_t) i]));
    console.print (output.getFullPathName() + ": " + project->instrumentType + " \"" + articulation.name + "\", "
                   + juce::String (size.layers) + " layers x " + juce::String (size.roundRobins)
                   + " round robins, velocities " + velocities.joinIntoString (" "));
    return Console::exitOk;
}
