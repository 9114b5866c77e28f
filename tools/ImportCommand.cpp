#include "tools/ImportCommand.h"
#include "device/InstrumentFileReader.h"
#include "project/ProjectFile.h"
#include "tools/CliProject.h"
#include "tools/CommandLine.h"
#include <future>

int ImportCommand::run (const juce::StringArray& args, Console& console)
{
    const CommandLine line (args, {});
    const auto usable = line.usable (2, 2, "import needs an instrument file and a project file");
    if (usable.failed())
        return console.usage (usable.getErrorMessage(), synopsis);

    CliProject project;
    const auto input = CommandLine::fileArgument (line.positional()[0]);
    // The checksum of the whole file is computed while its waves are read and written.
    auto trailer = std::async (std::launch::async, [input] { return ChecksumTrailer::verify (input); });
    const auto output = CommandLine::fileArgument (line.positional()[1]);

    // Each wave is written to its WAV file as soon as it has its cell, and let go of; where the
    // project cannot be saved at all, saving says why.
    const bool streamWaves = output.getParentDirectory().isDirectory() && ! output.isDirectory();
    auto streamed = juce::Result::ok();
    std::vector<char> image;
    const auto writeWave = [&] (WaveCellData& cell) {
        if (streamed.wasOk())
            streamed = writeImportedWave (*project, cell, output.getFullPathName(), image);
    };
    auto imported =
        InstrumentFileReader::importInstrument (*project, input, false,
                                                streamWaves ? writeWave : std::function<void (WaveCellData&)>());
    if (imported.failed())
        return console.fail (imported.getErrorMessage());
    auto& report = imported.value;

    const auto saved = streamed.failed() ? streamed : saveProjectFile (*project, output.getFullPathName());
    report.trailer = trailer.get();
    if (report.trailer != ChecksumTrailer::Status::matches)
        console.warn (juce::String ("the checksum trailer ") + ChecksumTrailer::describe (report.trailer));
    if (saved.failed())
        return console.fail (saved.getErrorMessage());

    console.print (output.getFullPathName() + ": " + project->instrumentType + " \"" + project->instrumentName + "\", "
                   + juce::String (project->articulationCount) + " articulations, "
                   + juce::String (project->countLoadedCells()) + " samples");

    // The project keeps everything that found a cell; the waves left out make the command fail.
    int status = Console::exitOk;
    for (const auto& wave : report.leftOut)
        status = console.fail ("left out " + wave);
    return status;
}
