/*
 * Tests of HydrogenKitReader on drumkit.xml text held in memory. velocityOf turns a layer's max
 * into a velocity. read lists the instruments that have layers, sorts their layers by that
 * velocity, merges layers of equal velocity into round robins and records warnings for what it
 * leaves out. A malformed file returns an error with a file:line prefix and no instruments. Only
 * paths relative to the fixed kitFolder are compared.
 */
#include "TestSupport.h"
#include "kits/HydrogenKitReader.h"
#include <gtest/gtest.h>

namespace
{
const juce::File kitFolder ("/kits/rock");

SourceReadResult read (const std::string& xml)
{
    // The name "drumkit.xml" appears as the prefix of the error messages below.
    return HydrogenKitReader::read (xml.data(), xml.size(), kitFolder, "drumkit.xml");
}

// Gain and pitch default to 1 and 0, the values that raise no warning.
std::string layer (const char* file, const char* min, const char* max, const char* gain = "1", const char* pitch = "0")
{
    return std::string ("<layer><filename>") + file + "</filename><min>" + min + "</min><max>" + max + "</max><gain>"
           + gain + "</gain><pitch>" + pitch + "</pitch></layer>\n";
}

/** "velocity: file file | velocity: file" for the instrument's layers. */
juce::String describe (const SourceInstrument& instrument)
{
    juce::StringArray layers;
    for (const auto& l : instrument.layers)
    {
        juce::StringArray files;
        for (const auto& s : l.samples)
            files.add (s.file.getRelativePathFrom (kitFolder));
        layers.add (juce::String (l.velocity) + ": " + files.joinIntoString (" "));
    }
    return layers.joinIntoString (" | ");
}
} // namespace

TEST (HydrogenKitReaderTest, VelocityOfALayerIsItsRoundedUpperBoundWithinOneTo127)
{
    // The velocity is max × 127, rounded to the nearest whole number and clamped to 1 ... 127. For
    // example, 0.25 gives 31.75 → 32, 0.996 gives 126.49 → 126, 0.9961 gives 126.50 → 127, and
    // 0.001 gives 0 → 1.
    const std::pair<double, int> cases[] = {
        { 0.0, 1 },   { 0.001, 1 },   { 0.0039, 1 },   { 0.25, 32 }, { 0.5, 64 },  { 0.503937, 64 },
        { 0.51, 65 }, { 0.996, 126 }, { 0.9961, 127 }, { 1.0, 127 }, { 1.5, 127 }, { -0.2, 1 },
    };
    for (const auto& [max, velocity] : cases)
        EXPECT_EQ (HydrogenKitReader::velocityOf (max), velocity) << max;
}

TEST (HydrogenKitReaderTest, ReadsBothLayoutsSortsLayersAndMergesEqualVelocitiesIntoRoundRobins)
{
    const std::string xml =
        "<?xml version='1.0' encoding='UTF-8'?>\n"
        "<drumkit_info xmlns=\"http://www.hydrogen-music.org/drumkit\">\n"
        " <name>Rock Kit</name><author>someone</author>\n"
        " <componentList><drumkitComponent><id>0</id><name>Close</name></drumkitComponent>\n"
        "  <drumkitComponent><id>1</id><name>Room</name></drumkitComponent></componentList>\n"
        " <instrumentList>\n"
        "  <instrument><id>0</id><name>Kick</name><volume>1</volume>\n" // older layout, layers unsorted
        + layer ("kick/hard.wav", "0.5", "1") + layer ("kick/soft.wav", "0", "0.5")
        + "  </instrument>\n"
          "  <instrument><id>1</id><name>Empty</name></instrument>\n"
          "  <instrument><id>2</id><name>Snare</name>\n" // newer layout, two components
          "   <instrumentComponent><component_id>0</component_id><gain>1</gain>\n"
        + layer ("sn\\v3.wav", "0.7", "1", "0.8") + layer ("sn/v1a.wav", "0", "0.3")
        + layer ("sn/v1b.wav", "0", "0.3", "1", "-2") + layer ("sn/v2.wav", "0.3", "0.7")
        + layer ("sn/v1c.wav", "0.29", "0.299") // 37.97 rounds to 38 like 0.3
        + "   </instrumentComponent>\n"
          "   <instrumentComponent><component_id>1</component_id>"
        + layer ("room.wav", "0", "1")
        + "</instrumentComponent>\n"
          "  </instrument>\n"
          "  <instrument><id>3</id><name>Top</name>"
        + layer ("top/a.wav", "0", "0.2") + layer ("top/b.wav", "0", "0.2")
        + "</instrument>\n"
          "  <instrument><id>4</id><name>Old</name><filename>old.flac</filename><volume>1</volume></instrument>\n"
          " </instrumentList>\n</drumkit_info>\n";

    const auto result = read (xml);
    ASSERT_TRUE (result.ok()) << result.error;
    const auto& kit = result.kit;
    EXPECT_EQ (kit.name, "Rock Kit");
    ASSERT_EQ (kit.instruments.size(), 4u) << "the instrument without layers is not listed";

    // Labels number the listed instruments from 1, skipping Empty: Kick 1, Snare 2, Top 3 and Old
    // 4.
    EXPECT_EQ (kit.instruments[0].label, "1");
    EXPECT_EQ (kit.instruments[0].name, "Kick");
    // The soft layer is written second but comes first; its max of 0.5 gives 63.5 → 64.
    EXPECT_EQ (describe (kit.instruments[0]), "64: kick/soft.wav | 127: kick/hard.wav");
    EXPECT_TRUE (kit.instruments[0].warnings.isEmpty());

    const auto& snare = kit.instruments[1];
    EXPECT_EQ (snare.label, "2");
    // 0.3 × 127 = 38.1 and 0.299 × 127 = 37.97 both round to 38, so v1a, v1b and v1c share one
    // layer. 0.7 gives 88.9 → 89.
    EXPECT_EQ (describe (snare), "38: sn/v1c.wav sn/v1a.wav sn/v1b.wav | 89: sn/v2.wav | 127: sn/v3.wav");
    EXPECT_EQ (snare.sampleCount(), 5);
    // The Room component's layer is not read. The gain and pitch warning quotes each path as
    // written, backslash included, with the value that differs from 1 or 0.
    EXPECT_EQ (snare.warnings.joinIntoString ("\n"),
               "the first component (\"Close\") is converted; left out: \"Room\"\n"
               "layer gain and pitch are not applied (the samples are kept as they are): "
               "sn/v1b.wav (pitch -2); sn\\v3.wav (gain 0.8)");

    // One velocity for every layer: they are round robins of one layer, which plays up to 127.
    EXPECT_EQ (describe (kit.instruments[2]), "127: top/a.wav top/b.wav");
    EXPECT_EQ (kit.instruments[3].label, "4");
    // An instrument with a bare <filename> and no layers is read as one sample at 127.
    EXPECT_EQ (describe (kit.instruments[3]), "127: old.flac");
}

TEST (HydrogenKitReaderTest, RefusesMalformedFilesWithTheirLine)
{
    // A mismatched closing tag names both its own line and the line of the opening tag. A missing
    // <instrumentList> is reported at the line of <drumkit_info>.
    const std::pair<std::string, juce::String> cases[] = {
        { "<drumkit_info>\n<name>x</nam>\n</drumkit_info>", "drumkit.xml:2: <name> (line 2) is closed by </nam>" },
        { "<?xml version='1.0'?>\n<song><name>x</name></song>",
          "drumkit.xml:2: the root element is <song>, not <drumkit_info>" },
        { "<drumkit_info>\n  <name>x</name>\n</drumkit_info>",
          "drumkit.xml:1: <drumkit_info> has no <instrumentList>" },
    };
    for (const auto& [xml, error] : cases)
    {
        const auto result = read (xml);
        EXPECT_EQ (result.error, error);
        // On an error, no instrument is returned, not even a partial list.
        EXPECT_TRUE (result.kit.instruments.empty());
    }
}
