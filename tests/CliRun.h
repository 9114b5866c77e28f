#pragma once

// Runs built programs for end-to-end tests: padsmith-cli (PADSMITH_CLI_PATH names it) and the
// editor (PADSMITH_EDITOR_PATH, in the GUI tests).

#include "TestSupport.h"
#include <algorithm>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace testsupport
{
struct CliRun
{
    int exitCode = -1;
    juce::String out, err;

    juce::StringArray outLines() const
    {
        auto lines = juce::StringArray::fromLines (out.trimEnd());
        lines.removeEmptyStrings();
        return lines;
    }
};

/** Runs a program with the arguments, its output and errors captured in files of the folder;
    `environment` holds "NAME=value" entries set on top of this process's environment. */
inline CliRun runProgram (const TempFolder& temp, const char* program, const juce::StringArray& args,
                          const juce::StringArray& environment = {})
{
    CliRun run;
    const auto outFile = temp.get().getNonexistentChildFile ("cli_out", ".txt");
    const auto errFile = temp.get().getNonexistentChildFile ("cli_err", ".txt");

    // what posix_spawn takes: the strings' characters, then a null
    const auto pointersTo = [] (std::vector<std::string>& strings) {
        std::vector<char*> pointers;
        for (auto& s : strings)
            pointers.push_back (s.data());
        pointers.push_back (nullptr);
        return pointers;
    };

    std::vector<std::string> argStrings { program };
    for (const auto& a : args)
        argStrings.push_back (a.toStdString());
    const auto argv = pointersTo (argStrings);

    std::vector<std::string> envStrings;
    for (char** e = environ; *e != nullptr; ++e)
    {
        const juce::String entry (*e);
        const auto name = entry.upToFirstOccurrenceOf ("=", true, false);
        if (! std::any_of (environment.begin(), environment.end(),
                           [&] (const juce::String& s) { return s.startsWith (name); }))
            envStrings.push_back (*e);
    }
    for (const auto& e : environment)
        envStrings.push_back (e.toStdString());
    const auto envp = pointersTo (envStrings);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 1, outFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC,
                                      0644);
    posix_spawn_file_actions_addopen (&actions, 2, errFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC,
                                      0644);
    pid_t pid = 0;
    const int spawned = posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy (&actions);
    if (spawned != 0)
        return run;

    int status = 0;
    waitpid (pid, &status, 0);
    run.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    run.out = outFile.loadFileAsString();
    run.err = errFile.loadFileAsString();
    outFile.deleteFile();
    errFile.deleteFile();
    return run;
}

#ifdef PADSMITH_CLI_PATH
/** Runs padsmith-cli with the arguments. */
inline CliRun runCli (const TempFolder& temp, const juce::StringArray& args)
{
    return runProgram (temp, PADSMITH_CLI_PATH, args);
}
#endif
} // namespace testsupport
