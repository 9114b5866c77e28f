#pragma once

// Runs the built padsmith-cli for end-to-end tests (PADSMITH_CLI_PATH names it).

#include "TestSupport.h"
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

/** Runs the tool with the arguments, its output and errors captured in files of the folder. */
inline CliRun runCli (const TempFolder& temp, const juce::StringArray& args)
{
    CliRun run;
    const auto outFile = temp.get().getNonexistentChildFile ("cli_out", ".txt");
    const auto errFile = temp.get().getNonexistentChildFile ("cli_err", ".txt");

    std::vector<std::string> argStrings { PADSMITH_CLI_PATH };
    for (const auto& a : args)
        argStrings.push_back (a.toStdString());
    std::vector<char*> argv;
    for (auto& a : argStrings)
        argv.push_back (a.data());
    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 1, outFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen (&actions, 2, errFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ);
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
} // namespace testsupport
