// Every input that once made a fuzz harness fail is kept in fuzz/regressions/<harness>/ and
// replayed here through the harness's own code (built into this runner under another name), so
// that a fault that comes back fails the ordinary tests, without sanitizers.
#include <juce_core/juce_core.h>
#include <gtest/gtest.h>
#include <iostream>
#include <map>

#define PADSMITH_FUZZ_HARNESS(name) extern "C" int fuzzEntry_##name (const uint8_t* data, size_t size);
#include "FuzzHarnesses.inc"
#undef PADSMITH_FUZZ_HARNESS

namespace
{
using Entry = int (*) (const uint8_t*, size_t);

const std::map<juce::String, Entry>& harnesses()
{
    static const std::map<juce::String, Entry> all {
#define PADSMITH_FUZZ_HARNESS(name) { #name, fuzzEntry_##name },
#include "FuzzHarnesses.inc"
#undef PADSMITH_FUZZ_HARNESS
    };
    return all;
}

const juce::File fuzzFolder (PADSMITH_FUZZ_FOLDER);
} // namespace

TEST (FuzzRegressionTest, EveryHarnessIsBuiltIntoTheReplay)
{
    const auto sources = fuzzFolder.findChildFiles (juce::File::findFiles, false, "*.cpp");
    ASSERT_FALSE (sources.isEmpty()) << fuzzFolder.getFullPathName();
    for (const auto& source : sources)
        EXPECT_EQ (harnesses().count (source.getFileNameWithoutExtension()), 1u)
            << source.getFileName() << " is not replayed: add it to the harness list of tests/CMakeLists.txt";
}

TEST (FuzzRegressionTest, EveryKeptInputReplaysThroughItsHarness)
{
    const auto regressions = fuzzFolder.getChildFile ("regressions");
    ASSERT_TRUE (regressions.isDirectory()) << regressions.getFullPathName();
    for (const auto& folder : regressions.findChildFiles (juce::File::findDirectories, false))
    {
        const auto harness = harnesses().find (folder.getFileName());
        ASSERT_NE (harness, harnesses().end()) << folder.getFullPathName() << " names no harness";
        auto inputs = folder.findChildFiles (juce::File::findFiles, false);
        inputs.sort();
        for (const auto& input : inputs)
        {
            juce::MemoryBlock bytes;
            ASSERT_TRUE (input.loadFileAsData (bytes)) << input.getFullPathName();
            // a crash names the input it came from
            std::cerr << "replaying " << folder.getFileName() << "/" << input.getFileName() << std::endl;
            EXPECT_EQ (harness->second (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize()), 0);
        }
    }
}
