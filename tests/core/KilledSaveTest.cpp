// Saves that survive a kill: every writer of the program replaces an existing file while the
// process doing it is killed (SIGKILL) at many points of the write. Afterwards the file is the
// complete old one or the complete new one, never a mix, and what the killed writes left behind
// is gone after the next successful write to the same place.
#include "TestSupport.h"
#include "InstrumentTestSupport.h"
#include "project/ProjectFile.h"
#include "project/RecoveryCopy.h"
#include "settings/ColourSchemeFile.h"
#include "settings/Preferences.h"
#include <chrono>
#include <functional>
#include <iostream>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
using testsupport::TempFolder;
using Clock = std::chrono::steady_clock;

/** Writes one of two versions of a file (false: the old one, true: the new one); true when the
    write succeeded. */
using WriteVersion = std::function<bool (const juce::File& target, bool newVersion)>;

juce::MemoryBlock contentsOf (const juce::File& file)
{
    juce::MemoryBlock block;
    EXPECT_TRUE (file.loadFileAsData (block)) << file.getFullPathName();
    return block;
}

/** Runs the write of the new version in a child process and kills the child `delay` after
    starting it, unless it has finished by then. */
void writeInKilledChild (const WriteVersion& write, const juce::File& target, Clock::duration delay)
{
    const auto deadline = Clock::now() + delay;
    const auto pid = fork();
    ASSERT_GE (pid, 0);
    if (pid == 0)
        _exit (write (target, true) ? 0 : 1);

    int status = 0;
    for (;;)
    {
        const auto reaped = waitpid (pid, &status, WNOHANG);
        ASSERT_GE (reaped, 0);
        if (reaped == pid)
            break;
        if (Clock::now() >= deadline)
        {
            kill (pid, SIGKILL);
            ASSERT_EQ (waitpid (pid, &status, 0), pid);
            break;
        }
        std::this_thread::sleep_for (std::chrono::microseconds (20));
    }
    if (WIFEXITED (status))
    {
        ASSERT_EQ (WEXITSTATUS (status), 0) << "the child's write failed";
    }
}

/** Kills writes of the new version over the old one at `kills` points spread over the time a
    whole write takes in a child, and checks the file after each. Reports how often the kill
    found the old file in place and how often the new one. */
void checkKilledWrites (const WriteVersion& write, const juce::File& target, const juce::StringArray& otherFiles)
{
    ASSERT_TRUE (write (target, true));
    const auto newBytes = contentsOf (target);
    ASSERT_TRUE (write (target, false));
    const auto oldBytes = contentsOf (target);
    ASSERT_NE (oldBytes, newBytes);

    // How long a child takes from its start to the end of a complete write.
    const auto start = Clock::now();
    writeInKilledChild (write, target, std::chrono::seconds (60));
    const auto whole = Clock::now() - start;
    ASSERT_EQ (contentsOf (target), newBytes);
    ASSERT_TRUE (write (target, false));

    constexpr int kills = 40;
    int keptOld = 0, tookNew = 0;
    for (int k = 0; k < kills; ++k)
    {
        writeInKilledChild (write, target, whole * k / kills);
        const auto now = contentsOf (target);
        if (now == oldBytes)
            ++keptOld;
        else if (now == newBytes)
        {
            ++tookNew;
            ASSERT_TRUE (write (target, false));
        }
        else
            FAIL() << "after a kill at " << k << "/" << kills << " of the write the file is neither version ("
                   << now.getSize() << " bytes; old " << oldBytes.getSize() << ", new " << newBytes.getSize() << ")";
    }
    EXPECT_GT (keptOld, 0);
    std::cout << "  " << target.getFileName() << ": " << keptOld << " kills kept the old file, " << tookNew
              << " found the new one complete (a whole write took "
              << std::chrono::duration_cast<std::chrono::microseconds> (whole).count() << " us)\n";

    // The next complete write leaves only the file itself (and what the test put there).
    ASSERT_TRUE (write (target, true));
    auto expected = otherFiles;
    expected.add (target.getFileName());
    expected.sort (false);
    EXPECT_EQ (testsupport::fileNamesIn (target.getParentDirectory()), expected);
    EXPECT_EQ (contentsOf (target), newBytes);
}

/** A Snare whose cells name WAV files of the folder: the new version fills many more cells. */
std::unique_ptr<InstrumentProject> snareWithFiles (const juce::StringArray& waves, int cells)
{
    auto project = instrumenttest::makeProject (1);
    auto& art = *project->articulations[0];
    art.setLayerCount (24);
    art.setRoundRobinCount (16);
    for (int k = 0; k < cells; ++k)
        EXPECT_TRUE (loadFileIntoCell (*art.cell (k / 16, k % 16), waves[k]).wasOk()) << waves[k];
    return project;
}
} // namespace

TEST (KilledSave, ProjectFile)
{
    TempFolder tmp;
    juce::StringArray waves;
    for (int k = 0; k < 300; ++k)
    {
        const auto file = tmp.file ("hits/hit" + juce::String (k) + ".wav");
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (testsupport::writeAudioFile (file, testsupport::makeHit (64, 1, 0.5f, (juce::uint32) k), 1));
        waves.add (file.getFullPathName());
    }
    auto oldProject = snareWithFiles (waves, 20);
    auto newProject = snareWithFiles (waves, 300);
    newProject->instrumentName = "New Kit";

    checkKilledWrites (
        [&] (const juce::File& target, bool newVersion) {
        return saveProjectFile (newVersion ? *newProject : *oldProject, target.getFullPathName()).wasOk();
        },
        tmp.file ("kit.zkprj"), { "hits" });
}

TEST (KilledSave, InstrumentFile)
{
    TempFolder tmp;
    const auto kickWith = [] (int frames, float peak) {
        auto project = instrumenttest::makeProject (0);
        instrumenttest::shape (*project, 0, 4, 2);
        for (int k = 0; k < 8; ++k)
            instrumenttest::fill (*project, 0, k / 2, k % 2,
                                  testsupport::makeHit (frames, 2, peak * (float) (k + 1) / 8.0f, (juce::uint32) k),
                                  true);
        return project;
    };
    auto oldProject = kickWith (20000, 0.5f);
    auto newProject = kickWith (88200, 0.9f);

    checkKilledWrites (
        [&] (const juce::File& target, bool newVersion) {
        auto& project = newVersion ? *newProject : *oldProject;
        return InstrumentFileWriter::exportInstrument (project, target, project.currentType()).wasOk();
        },
        InstrumentFileWriter::instrumentFileFor (tmp.file ("kit.zkb")), {});
}

TEST (KilledSave, ColourSchemeFile)
{
    TempFolder tmp;
    std::vector<ColourSchemeFile::Entry> oldScheme, newScheme;
    for (int k = 0; k < 3000; ++k)
    {
        if (k < 50)
            oldScheme.emplace_back ("key" + juce::String (k), 0xff000000u + (juce::uint32) k);
        newScheme.emplace_back ("key" + juce::String (k), 0xff800000u + (juce::uint32) k);
    }
    checkKilledWrites (
        [&] (const juce::File& target, bool newVersion) {
        return ColourSchemeFile::write (target.getFullPathName(), newVersion ? newScheme : oldScheme);
        },
        tmp.file ("scheme.pdclr"), {});
}

TEST (KilledSave, PreferencesFile)
{
    TempFolder tmp;
    Preferences oldPrefs, newPrefs;
    oldPrefs.volumeDb = -6.0f;
    newPrefs.volumeDb = 3.0f;
    for (int k = 0; k < 3000; ++k)
        newPrefs.recentProjects.add ("/home/drummer/kits/kit number " + juce::String (k) + ".zkprj");
    checkKilledWrites ([&] (const juce::File& target,
                            bool newVersion) { return (newVersion ? newPrefs : oldPrefs).writeTo (target); },
                       tmp.file ("padsmith.settings"), {});
}

TEST (KilledSave, RecoveryCopy)
{
    // The copy is a folder: after a kill at any point it must restore completely, as the old
    // work or as the new, and the next write must leave only the index and one copy.
    TempFolder tmp;
    const auto folder = tmp.file ("recovery");
    const auto withWaves = [] (int count, const char* name) {
        auto project = instrumenttest::makeProject (1);
        project->instrumentName = name;
        instrumenttest::shape (*project, 0, 16, 8);
        for (int k = 0; k < count; ++k)
            instrumenttest::fill (*project, 0, k / 8, k % 8, testsupport::makeHit (4000, 2, 0.9f, (juce::uint32) k),
                                  true);
        return project;
    };
    auto oldProject = withWaves (4, "Old Work");
    auto newProject = withWaves (128, "New Work");
    const auto write = [&] (const juce::File&, bool newVersion) {
        const auto& project = newVersion ? *newProject : *oldProject;
        return RecoveryCopy::write (RecoveryCopy::take (project, folder, {}, juce::Time::getCurrentTime()), folder)
            .wasOk();
    };
    const auto restoredName = [&] {
        InstrumentProject restored (nullptr);
        const auto read = RecoveryCopy::restore (restored, folder);
        EXPECT_TRUE (read.wasOk()) << read.getErrorMessage();
        EXPECT_EQ (restored.countLoadedCells(), restored.instrumentName == "New Work" ? 128 : 4);
        return restored.instrumentName;
    };

    ASSERT_TRUE (write ({}, false));
    const auto start = Clock::now();
    writeInKilledChild (write, {}, std::chrono::seconds (60));
    const auto whole = Clock::now() - start;
    ASSERT_EQ (restoredName(), "New Work");

    constexpr int kills = 20;
    int keptOld = 0;
    for (int k = 0; k < kills; ++k)
    {
        ASSERT_TRUE (write ({}, false));
        writeInKilledChild (write, {}, whole * k / kills);
        const auto name = restoredName();
        ASSERT_TRUE (name == "Old Work" || name == "New Work") << "after a kill at " << k << "/" << kills;
        keptOld += name == "Old Work" ? 1 : 0;
    }
    EXPECT_GT (keptOld, 0);

    ASSERT_TRUE (write ({}, true));
    const auto left = testsupport::fileNamesIn (folder);
    ASSERT_EQ (left.size(), 2) << left.joinIntoString (", ");
    EXPECT_TRUE (left.contains (RecoveryCopy::indexName));
    EXPECT_TRUE (left[0].startsWith ("copy-") || left[1].startsWith ("copy-"));
}
