/*
 * Reads a drum kit or SFZ source with KitSource. It then either lists the source's instruments or
 * converts one of them into a project through InstrumentConversion and saves it. The type comes
 * from --type or, when that option is absent, from InstrumentTypeGuess applied to the chosen
 * instrument's name, and the articulation is looked up on that type. The steps run in the order
 * prepare, applyTo, writeResampledSamples, saveProjectFile, and the first one that fails ends the
 * command with exitFailure. Conversion warnings go to stderr and do not stop the command.
 */
#include "tools/ConvertCommand.h"
#include "convert/InstrumentConversion.h"
#include "convert/InstrumentTypeGuess.h"
#include "convert/KitSource.h"
#include "project/ProjectFile.h"
#include "tools/CliProject.h"
#include "tools/CommandLine.h"
#include "tools/TypeArguments.h"

namespace
{
// Whole-number rates print without decimals and others with one decimal. For example, rates of
// 44100 and 22050.5 give "44100,22050.5 Hz".
juce::String rateList (const juce::Array<double>& rates)
{
    if (rates.isEmpty())
        return "no readable sample";
    juce::StringArray texts;
    for (auto r : rates)
        texts.add (juce::String (r, r == std::floor (r) ? 0 : 1));
    return texts.joinIntoString (",") + " Hz";
}

// Prints one tab-separated line per instrument: label, name, layer count, sample count, sample
// rates and type name. It returns exitOk without writing anything.
int list (const SourceKit& kit, const InstrumentProject& project, Console& console)
{
    for (const auto& instrument : kit.instruments)
    {
        // The type shown is always the guess made from the instrument's name, even when --type was
        // given.
        const auto& type = project.typeForShortName (InstrumentTypeGuess::shortNameFor (instrument.name));
        console.print (instrument.label + "\t" + instrument.name + "\t" + juce::String ((int) instrument.layers.size())
                       + " layers\t" + juce::String (instrument.sampleCount()) + " samples\t"
                       + rateList (KitSource::sampleRates (instrument)) + "\t" + type.typeName);
    }
    return Console::exitOk;
}
} // namespace

int ConvertCommand::run (const juce::StringArray& args, Console& console)
{
    const CommandLine line (args, { { "--list", false },
                                    { "--instrument", true },
                                    { "--type", true },
                                    { "--articulation", true },
                                    { "--name", true },
                                    { "--library", true },
                                    { "--arrange", false },
                                    { "-o", true } });
    // Exactly one positional argument, the source, is accepted.
    const auto usable = line.usable (1, 1, "convert needs one drum kit or SFZ file");
    if (usable.failed())
        return console.usage (usable.getErrorMessage(), synopsis);
    const bool listing = line.has ("--list");
    // -o is required only when not listing. With --list, -o and the conversion options are not
    // used.
    if (! listing && ! line.has ("-o"))
        return console.usage ("convert needs -o OUT.zkprj", synopsis);

    CliProject project;
    ConversionOptions options;
    options.arrange = line.has ("--arrange");
    options.instrumentName = line.value ("--name");
    options.libraryName = line.value ("--library");
    options.encodeResampled = true;

    const InstrumentTypeInfo* type = nullptr;
    if (line.has ("--type"))
    {
        type = TypeArguments::findType (*project, line.value ("--type"));
        if (type == nullptr)
            return console.usage ("unknown instrument type \"" + line.value ("--type") + "\"; the types are "
                                      + TypeArguments::typeNames (*project),
                                  synopsis);
        // This assignment is repeated after the type is settled, so it also holds when the type is
        // guessed.
        options.typeName = type->typeName;
    }

    const auto source = CommandLine::fileArgument (line.positional()[0]);
    const auto read = KitSource::read (source);
    if (! read.ok())
        return console.fail (read.error);
    const auto& kit = read.kit;
    // A source with no instruments fails even with --list.
    if (kit.instruments.empty())
        return console.fail (source.getFullPathName() + ": no instrument with samples");

    if (listing)
        return list (kit, *project, console);

    // Index 0 is used without --instrument only when the source holds exactly one instrument; with
    // several, the branch below gives a usage error.
    int index = 0;
    if (line.has ("--instrument"))
    {
        // A negative result means nothing matched the text given. The message points the user to
        // --list.
        index = KitSource::findInstrument (kit, line.value ("--instrument"));
        if (index < 0)
            return console.fail (source.getFullPathName() + ": no instrument \"" + line.value ("--instrument")
                                 + "\" (convert SOURCE --list shows them)");
    }
    else if (kit.instruments.size() > 1)
    {
        return console.usage (source.getFullPathName() + " holds " + juce::String ((int) kit.instruments.size())
                                  + " instruments; choose one with --instrument (--list shows them)",
                              synopsis);
    }

    // The articulation belongs to the type, which may be the guessed one.
    if (type == nullptr)
        type = &project->typeForShortName (InstrumentTypeGuess::shortNameFor (kit.instruments[(size_t) index].name));
    // Without --articulation, options.articulation keeps its default from ConversionOptions. That
    // value is also used as the index for the summary below.
    if (line.has ("--articulation"))
    {
        options.articulation = TypeArguments::findArticulation (*type, line.value ("--articulation"));
        if (options.articulation < 0)
            return console.usage ("a " + type->typeName + " has no articulation \"" + line.value ("--articulation")
                                      + "\"; its articulations are " + TypeArguments::articulationNames (*type),
                                  synopsis);
    }
    options.typeName = type->typeName;

    const auto output = CommandLine::fileArgument (line.value ("-o"));
    // The folder is checked before any conversion work. The samples folder is a sibling of the
    // output: for example, an output of kit.zkprj gets kit_samples beside it.
    if (! output.getParentDirectory().isDirectory())
        return console.fail ("Could not write \"" + output.getFullPathName() + "\": the folder does not exist.");
    const auto samplesFolder = output.getSiblingFile (output.getFileNameWithoutExtension() + "_samples");

    InstrumentConversion conversion (kit, index, options);
    conversion.prepare();
    // applyTo fills the project and is given the samples folder. Its warnings are printed only
    // when it succeeds.
    const auto applied = conversion.applyTo (*project, samplesFolder);
    if (applied.failed())
        return console.fail (applied.getErrorMessage());
    for (const auto& warning : conversion.warnings())
        console.warn (warning);

    // Resampled files are written before the project is saved. If writing them fails, no project
    // file is saved.
    const auto written = conversion.writeResampledSamples();
    if (written.failed())
        return console.fail (written.getErrorMessage());
    const auto saved = saveProjectFile (*project, output.getFullPathName());
    if (saved.failed())
        return console.fail (saved.getErrorMessage());

    const auto& articulation = *project->articulations[(size_t) options.articulation];
    juce::StringArray velocities;
    // The summary reads the layer and round robin counts from the project's articulation as
    // conversion left them, not from any option.
    for (int i = 0; i < articulation.layerCount; ++i)
        velocities.add (juce::String (articulation.velocities[(size_t) i]));
    auto summary = output.getFullPathName() + ": " + project->instrumentType + " \"" + articulation.name + "\", "
                   + juce::String (articulation.layerCount.load()) + " layers x "
                   + juce::String (articulation.roundRobinCount.load()) + " round robins, velocities "
                   + velocities.joinIntoString (" ") + ", " + juce::String (project->countLoadedCells()) + " samples";
    // The resampled count is added only when at least one sample was resampled.
    if (conversion.resampledCount() > 0)
        summary << " (" << conversion.resampledCount() << " resampled into " << samplesFolder.getFileName() << "/)";
    console.print (summary);
    return Console::exitOk;
}
