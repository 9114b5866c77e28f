/*
 * Turns the argument list into one action, with a file or a problem, and supplies the help and
 * version texts. Arguments are scanned left to right. An unknown option stops the scan at once,
 * and the file count only matters when the window is to open.
 */
#include "app/EditorCommandLine.h"
#include "base/AppInfo.h"
#include "base/FilePaths.h"

EditorCommandLine EditorCommandLine::parse (const juce::StringArray& args)
{
    EditorCommandLine result;
    juce::StringArray files;
    bool optionsEnded = false;

    // When --help and --version are both given, the later one wins.
    for (const auto& arg : args)
    {
        // A lone "-" and anything not starting with '-' are file names; after "--" every argument
        // is.
        if (optionsEnded || arg == "-" || ! arg.startsWithChar ('-'))
            files.add (arg);
        else if (arg == "--")
            optionsEnded = true;
        else if (arg == "--help" || arg == "-h")
            result.action = Action::printHelp;
        else if (arg == "--version")
            result.action = Action::printVersion;
        else
        {
            // Returning here leaves later arguments unread, so only the first unknown option is
            // reported.
            result.action = Action::refuse;
            result.problem = "unknown option " + arg + " (padsmith --help lists the options)";
            return result;
        }
    }

    // Help and version ignore the files, even too many of them.
    if (result.action != Action::openWindow)
        return result;

    if (files.size() > 1)
    {
        result.action = Action::refuse;
        result.problem = "one file at a time: " + juce::String (files.size()) + " were given";
    }
    else if (files.size() == 1)
    {
        result.file = FilePaths::resolve (files[0]);
    }
    // With no file given, `file` stays a default File.
    return result;
}

juce::String EditorCommandLine::helpText()
{
    // The man page is made from this text (cmake/ManPage.cmake): a first line "name: summary",
    // "Usage:" and headings ending in ":" at the start of a line, entries indented by two
    // spaces with their descriptions by six.
    return "padsmith: editor of instruments for the Zelko electronic-drum module\n"
           "\n"
           "Usage: padsmith [FILE]\n"
           "\n"
           "Opens the editor's window. A FILE given is opened in it at once: a project (.zkprj)\n"
           "as \"Load Project\" opens it, an instrument file (.zkb) as \"Load Instrumet\" does.\n"
           "A file that cannot be opened is reported in the window, which opens all the same.\n"
           "\n"
           "Options:\n"
           "  --help, -h\n"
           "      print this text and exit\n"
           "  --version\n"
           "      print the version and exit\n"
           "\n"
           "Exit status:\n"
           "0 when the window was closed, or after --help and --version; 2 for a wrong command line.\n";
}

juce::String EditorCommandLine::versionText()
{
    return juce::String ("padsmith ") + AppInfo::version;
}
