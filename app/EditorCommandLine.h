#pragma once

#include <juce_core/juce_core.h>

/** The editor's command line: `padsmith [FILE]`, `padsmith --help`, `padsmith --version`.

    main() reads it before the framework starts, so that help, version and a wrong command line
    are answered without a window or a display; the application reads it again when its window
    is open, for the file to open. */
class EditorCommandLine final
{
public:
    enum class Action
    {
        openWindow, ///< start the editor, with `file` when one was given
        printHelp,
        printVersion,
        refuse ///< a wrong command line: `problem` says why
    };

    /** Exit code of a wrong command line (help and version exit with 0). */
    static constexpr int exitUsage = 2;

    /** The arguments after the program's name. A relative FILE is taken from the current
        folder; "--" ends the options, so that a file whose name starts with "-" can be opened. */
    static EditorCommandLine parse (const juce::StringArray& args);

    /** The text of --help; every line ends with a line break. */
    static juce::String helpText();
    /** The text of --version, e.g. "padsmith 1.0.0". */
    static juce::String versionText();

    Action action = Action::openWindow;
    /** The file to open once the window is up; a default File for none. */
    juce::File file;
    /** One line for a wrong command line, e.g. "unknown option --foo". */
    juce::String problem;
};
