#include <gtest/gtest.h>
#include "TestSupport.h"
#include "base/FilePaths.h"

TEST (FilePaths, RelativePathsCountFromTheFolderFirstThenFromTheWorkingFolder)
{
    testsupport::TempFolder tmp;
    const auto project = tmp.file ("proj");
    const auto work = tmp.file ("work");
    project.createDirectory();
    work.createDirectory();
    tmp.file ("proj/both.wav").create();
    tmp.file ("work/both.wav").create();
    tmp.file ("work/onlyhere.wav").create();
    tmp.file ("samples/kick.wav").create();

    const auto previous = juce::File::getCurrentWorkingDirectory();
    work.setAsCurrentWorkingDirectory();

    const auto absolute = tmp.file ("samples/kick.wav").getFullPathName();
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    struct Case
    {
        juce::String path;
        juce::File folder;
        juce::File expected;
    };
    const Case cases[] = {
        // A relative path is the folder's first; the working folder is only a fallback.
        { "both.wav", project, tmp.file ("proj/both.wav") },
        { "onlyhere.wav", project, tmp.file ("work/onlyhere.wav") },
        { "../samples/kick.wav", project, tmp.file ("samples/kick.wav") },
        // Nothing found: the place in the folder is named.
        { "gone.wav", project, tmp.file ("proj/gone.wav") },
        // Without a folder, the working folder, whether the file is there or not.
        { "both.wav", {}, tmp.file ("work/both.wav") },
        { "gone.wav", {}, tmp.file ("work/gone.wav") },
        { "../samples/kick.wav", {}, tmp.file ("samples/kick.wav") },
        // Absolute paths and paths from the home folder are taken as they are.
        { absolute, project, tmp.file ("samples/kick.wav") },
        { absolute, {}, tmp.file ("samples/kick.wav") },
        { "~/kick.wav", project, home.getChildFile ("kick.wav") },
        { "~/kick.wav", {}, home.getChildFile ("kick.wav") },
    };
    for (const auto& c : cases)
        EXPECT_EQ (FilePaths::resolve (c.path, c.folder), c.expected)
            << c.path << " from " << c.folder.getFullPathName();

    previous.setAsCurrentWorkingDirectory();
}
