/*
 * Checks one instrument file before it is copied to the module. It reads the whole file into a
 * DeviceInstrument and fails with the reader's message if that fails. It also fails when the
 * checksum trailer does not match; otherwise it prints the wave count.
 */
#include "tools/VerifyCommand.h"
#include "device/InstrumentFileReader.h"
#include "tools/CommandLine.h"

int VerifyCommand::run (const juce::StringArray& args, Console& console)
{
    const CommandLine line (args, {});
    const auto usable = line.usable (1, 1, "verify needs one instrument file");
    if (usable.failed())
        return console.usage (usable.getErrorMessage(), synopsis);

    const auto file = CommandLine::fileArgument (line.positional()[0]);
    auto instrument = std::make_unique<DeviceInstrument>();
    const auto read = InstrumentFileReader::readInstrument (file, *instrument);
    if (read.failed())
        return console.fail (line.positional()[0] + ": " + read.getErrorMessage());
    // A file that reads fully still fails here when its trailer does not match, whereas render
    // only warns.
    if (read.value.trailer != ChecksumTrailer::Status::matches)
        return console.fail (line.positional()[0] + ": the checksum trailer "
                             + ChecksumTrailer::describe (read.value.trailer));

    console.print (line.positional()[0] + ": ok, " + juce::String (instrument->waveCount) + " waves, checksum matches");
    return Console::exitOk;
}
