#include <gtest/gtest.h>
#include "TestSupport.h"
#include "project/ProjectPaths.h"
#include <climits>

TEST (ProjectPaths, RelativePathsFollowTheAgreedPrefix)
{
    struct Case
    {
        const char* target;
        const char* folder;
        const char* expected;
    };
    const Case cases[] = {
        { "/a/b/proj/kick.wav", "/a/b/proj", "kick.wav" },
        { "/a/b/proj/sub/deep/kick.wav", "/a/b/proj", "sub/deep/kick.wav" },
        { "/a/b/samples/kick.wav", "/a/b/proj", "../samples/kick.wav" },
        { "/a/x/y/kick.wav", "/a/b/proj", "../../x/y/kick.wav" },
        // Agreement must end at a separator: "proj" is not a folder of "projection".
        { "/a/b/projection/kick.wav", "/a/b/proj", "../projection/kick.wav" },
        // Only the leading separator in common: the full path is kept.
        { "/opt/drums/kick.wav", "/a/b/proj", "/opt/drums/kick.wav" },
        { "/kick.wav", "/a/b/proj", "/kick.wav" },
        // File names are case-sensitive here.
        { "/a/B/proj/kick.wav", "/a/b/proj", "../../B/proj/kick.wav" },
        // A trailing separator on the folder changes nothing.
        { "/a/b/samples/kick.wav", "/a/b/proj/", "../samples/kick.wav" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ProjectPaths::relativePathFrom (juce::File (c.target), juce::File (c.folder)),
                   juce::String (c.expected))
            << c.target << " from " << c.folder;
}

TEST (ProjectPaths, ParsesIntegersLikeAtoi)
{
    struct Case
    {
        const char* text;
        int expected;
    };
    const Case cases[] = {
        { "12", 12 },
        { "  7", 7 },
        { "\t\n 5", 5 },
        { "-3", -3 },
        { "+4", 4 },
        { "12abc", 12 },
        { "4.9", 4 },
        { "", 0 },
        { "abc", 0 },
        { "0x10", 0 },
        { "- 5", 0 },
        { "007", 7 },
        { "99999999999", INT_MAX },
        { "-99999999999", INT_MIN },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ProjectPaths::parseDecimal (c.text), c.expected) << "\"" << c.text << "\"";
}
