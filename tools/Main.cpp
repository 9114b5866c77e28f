/*
 * Entry point of the command-line tool. It turns the arguments into a string array and answers
 * help and version itself. Otherwise it passes everything after the first argument to the command
 * of that name in the table and returns that command's exit status. The same table also produces
 * the command list in the help text.
 */
#include "base/AppInfo.h"
#include "tools/AnalyseCommand.h"
#include "tools/BuildCommand.h"
#include "tools/ConvertCommand.h"
#include "tools/ExportCommand.h"
#include "tools/ImportCommand.h"
#include "tools/InfoCommand.h"
#include "tools/RenderCommand.h"
#include "tools/VerifyCommand.h"
#include <iostream>
#include <juce_events/juce_events.h>

namespace
{
// One row of the command table; run receives only the arguments after the command's name.
struct Command
{
    const char* name;
    int (*run) (const juce::StringArray&, Console&);
    const char* synopsis;
    const char* summary;
};

// The order here is the order of the commands in the help text; a name matches only exactly,
// letter case included.
const Command commands[] = {
    { "analyse", AnalyseCommand::run, AnalyseCommand::synopsis,
      "loudness figures of sample files, one JSON line each" },
    { "export", ExportCommand::run, ExportCommand::synopsis, "a project as an instrument file for the module" },
    { "import", ImportCommand::run, ImportCommand::synopsis,
      "an instrument file as a project, its waves as WAV files" },
    { "info", InfoCommand::run, InfoCommand::synopsis, "what an instrument file holds" },
    { "verify", VerifyCommand::run, VerifyCommand::synopsis,
      "check an instrument file before copying it to the module" },
    { "build", BuildCommand::run, BuildCommand::synopsis, "a new project from samples arranged by loudness" },
    { "convert", ConvertCommand::run, ConvertCommand::synopsis,
      "one instrument of a Hydrogen drum kit or an SFZ file as a project, resampled to 44.1 kHz" },
    { "render", RenderCommand::run, RenderCommand::synopsis,
      "what the editor would play for velocities or a MIDI file, as a stereo 32-bit float WAV" },
};

// The man page is made from this text (cmake/ManPage.cmake): a first line "name: summary",
// "Usage:" and headings ending in ":" at the start of a line, entries indented by two spaces
// with their descriptions by six.
void printHelp (std::ostream& out)
{
    out << "padsmith-cli: batch work and inspection for Zelko instruments\n\n"
        << "Usage: padsmith-cli COMMAND ARGUMENTS...\n\n"
        << "Reads samples, projects and instrument files with the editor's own code; needs neither\n"
        << "a display nor a sound card. Every problem is one line on standard error.\n\n"
        << "Commands:\n";
    // Prints each command's synopsis, then its summary on the next line.
    for (const auto& c : commands)
        out << "  " << c.synopsis << "\n      " << c.summary << "\n";
    out << "  padsmith-cli --help\n      this text\n"
        << "  padsmith-cli --version\n      the version\n\n"
        << "Exit status:\n"
        << "0 on success, 1 when the work failed, 2 for a wrong command line.\n";
}
} // namespace

int main (int argc, char* argv[])
{
    // Picture decoding and some file helpers expect JUCE's message manager to exist;
    // it needs no display.
    juce::ScopedJuceInitialiser_GUI juce;
    Console console (std::cout, std::cerr);

    // argv[0] is the program path and is left out; each remaining argument is read as UTF-8.
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    // No arguments at all counts as a wrong command line, not as a request for help.
    if (args.isEmpty())
        return console.usage ("no command given; padsmith-cli --help lists them", {});
    // Any of these three spellings prints help to standard output and succeeds.
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help")
    {
        printHelp (std::cout);
        return Console::exitOk;
    }
    if (args[0] == "--version")
    {
        std::cout << "padsmith-cli " << AppInfo::version << std::endl;
        return Console::exitOk;
    }

    const auto name = args[0];
    // Dropping the name leaves each command only its own arguments, so positional()[0] is its
    // first operand.
    args.remove (0);
    for (const auto& c : commands)
        if (name == c.name)
            return c.run (args, console);

    // Reached only when no table entry matched the name.
    return console.usage ("unknown command \"" + name + "\"; try padsmith-cli --help", {});
}
