/*
 * Tests the SFZ reader without touching the disk. The local read() hands the reader a loader that
 * looks up each requested file by its path relative to /lib/drums, and returns false for any path
 * not in the map. describe() flattens an instrument into "velocity: files | ..." text, so one
 * string comparison checks the layers, their order and the round robins within each layer. The
 * tests cover key numbers and note names, a two-file kit that uses defines, includes, header
 * inheritance, round robins and random ranges, and malformed input. Malformed input must be
 * refused with file, line and reason, and leave no instruments.
 */
#include "TestSupport.h"
#include "kits/SfzReader.h"
#include <gtest/gtest.h>
#include <map>

namespace
{
// The folder need not exist, since every read goes through the loader lambda below.
const juce::File folder ("/lib/drums");

/** Reads main.sfz from texts held in memory, keyed by path relative to the folder. */
SourceReadResult read (const std::map<juce::String, juce::String>& files)
{
    // A path missing from the map makes the loader fail. Below, that surfaces as "cannot be read"
    // for main.sfz and as an include error for other files.
    return SfzReader::read (folder.getChildFile ("main.sfz"), [&files] (const juce::File& file, juce::String& text) {
        const auto found = files.find (file.getRelativePathFrom (folder));
        if (found == files.end())
            return false;
        text = found->second;
        return true;
    });
}

juce::String describe (const SourceInstrument& instrument)
{
    juce::StringArray layers;
    for (const auto& l : instrument.layers)
    {
        juce::StringArray files;
        for (const auto& s : l.samples)
            files.add (s.file.getRelativePathFrom (folder));
        // Each layer prints as its velocity value followed by its sample paths relative to the
        // folder, in the order the reader stores them.
        layers.add (juce::String (l.velocity) + ": " + files.joinIntoString (" "));
    }
    return layers.joinIntoString (" | ");
}
} // namespace

TEST (SfzReaderTest, KeyNumbersFromNumbersAndNoteNames)
{
    // c4 is 60 and c-1 is 0, and both sharps and flats are accepted (db4 = c#4 = 61, cb4 = b3 =
    // 59). Surrounding spaces are allowed. Anything outside 0 ... 127 or malformed gives -1, for
    // example 128, g#9, h2, a bare "c" or trailing text.
    const std::pair<const char*, int> cases[] = {
        { "36", 36 },  { "0", 0 },    { "127", 127 }, { "128", -1 }, { "c4", 60 },   { "C4", 60 },
        { "c#4", 61 }, { "db4", 61 }, { "Bb3", 58 },  { "b3", 59 },  { "cb4", 59 },  { "c-1", 0 },
        { "g9", 127 }, { "g#9", -1 }, { "a0", 21 },   { "e1", 28 },  { " d2 ", 38 }, { "h2", -1 },
        { "c", -1 },   { "c4x", -1 }, { "", -1 },     { "-3", -1 },  { "c--1", -1 }, { "1000", -1 },
    };
    for (const auto& [text, key] : cases)
        EXPECT_EQ (SfzReader::keyNumber (text), key) << text;

    // noteName and keyNumber must be inverse for these keys.
    for (int key : { 0, 36, 61, 127 })
        EXPECT_EQ (SfzReader::keyNumber (SfzReader::noteName (key)), key);
}

TEST (SfzReaderTest, ReadsInheritanceDefinesIncludesLayersAndRoundRobins)
{
    // The kick's key and sample names come through #define. default_path ends in a backslash that
    // must become "Samples/". A second region follows a block comment on the same line. The snare,
    // hats and cymbal come from an included file.
    const auto result = read ({
        { "main.sfz",
          "// a drum kit\n"
          "#define $KICK 36\n"
          "#define $KICKNAME kick\n"
          "<control> default_path=Samples\\ \n"
          "<global> ampeg_release=0.5 volume=0\n"
          "<group> key=$KICK group_label=Bass Drum\n"
          "<region> sample=$KICKNAME soft.wav hivel=60\n"
          "<region> sample=$KICKNAME hard.wav lovel=61 /* both */ <region> sample=$KICKNAME ghost.wav hivel=20\n"
          "/* the snare\n comes from another file */\n"
          "#include \"parts/snare.sfz\"\n" },
        { "parts/snare.sfz",
          "<group> lokey=d2 hikey=e2 seq_length=2 cutoff=800 amp_velcurve_127=1\n"
          "<region> seq_position=2 sample=sn/v1_b.wav hivel=64\n"
          "<region> seq_position=1 sample=sn/v1_a.wav hivel=64\n"
          "<region> sample=sn/v2_a.wav lovel=65\n"
          "<region> sample=sn/rel.wav trigger=release\n"
          "<region> sample=sn/sw.wav sw_last=c1 hivel=64\n"
          "<group> key=42 lorand=0.5 hirand=1 <region> sample=hh/b.wav <group> key=42 lorand=0 hirand=0.5\n"
          "<region> sample=hh/a.wav tune=0\n"
          "<group> key=49\n<region> sample=cy/x.wav hivel=90\n<region> sample=cy/y.wav hivel=90 pan=10\n" },
    });
    ASSERT_TRUE (result.ok()) << result.error;
    const auto& kit = result.kit;
    EXPECT_EQ (kit.name, "main");
    ASSERT_EQ (kit.instruments.size(), 4u);

    const auto& kick = kit.instruments[0];
    EXPECT_EQ (kick.label, "36");
    EXPECT_EQ (kick.name, "Bass Drum");
    // hard.wav has only lovel=61, so it reaches 127. ghost.wav (hivel 20) sorts before soft.wav
    // (hivel 60) although it is written after them.
    EXPECT_EQ (describe (kick), "20: Samples/kick ghost.wav | 60: Samples/kick soft.wav | 127: Samples/kick hard.wav");
    // ampeg_release is set in <global>, so every instrument inherits it and warns about it.
    // volume=0 draws no warning.
    EXPECT_EQ (kick.warnings.joinIntoString ("\n"), "opcodes the module cannot hold are not converted: ampeg_release");

    // d2 ... e2 play the same regions: one instrument for the range, named after its samples.
    const auto& snare = kit.instruments[1];
    // lokey d2 and hikey e2 are keys 38 and 40, so one instrument covers the range.
    EXPECT_EQ (snare.label, "38-40");
    EXPECT_EQ (snare.lowKey, 38);
    EXPECT_EQ (snare.highKey, 40);
    EXPECT_EQ (snare.name, "sn");
    // The two regions at hivel 64 form one layer of round robins ordered by seq_position, so v1_a
    // (position 1) comes before v1_b, although v1_b is written first.
    EXPECT_EQ (describe (snare), "64: Samples/sn/v1_a.wav Samples/sn/v1_b.wav | 127: Samples/sn/v2_a.wav");
    // The release-trigger and keyswitched regions are counted and dropped, not converted.
    EXPECT_EQ (snare.warnings.joinIntoString ("\n"),
               "opcodes the module cannot hold are not converted: amp_velcurve_127, ampeg_release, cutoff\n"
               "1 release-trigger region(s) left out\n"
               "1 keyswitched region(s) left out");

    const auto& hat = kit.instruments[2];
    EXPECT_EQ (hat.label, "42");
    // Both groups on key 42 merge into one layer. hh/a (lorand 0) precedes hh/b (lorand 0.5)
    // although hh/b is written first. tune=0 draws no warning.
    EXPECT_EQ (describe (hat), "127: Samples/hh/a.wav Samples/hh/b.wav") << "ordered by lorand";
    EXPECT_EQ (hat.warnings.joinIntoString ("\n"), "opcodes the module cannot hold are not converted: ampeg_release");

    const auto& cymbal = kit.instruments[3];
    EXPECT_EQ (describe (cymbal), "127: Samples/cy/x.wav Samples/cy/y.wav");
    // Two regions with equal hivel 90 on one key overlap, so they are turned into round robins,
    // and the reader says so.
    EXPECT_EQ (cymbal.warnings.joinIntoString ("\n"),
               "opcodes the module cannot hold are not converted: ampeg_release, pan\n"
               "regions that sound together at velocity 90 become round robins");
}

TEST (SfzReaderTest, RefusesMalformedFilesWithFileLineAndReason)
{
    // Errors name the file relative to the folder and count lines from 1 within that file, even
    // when it is included (a.sfz:2). An unclosed comment is reported at the line where it opens. A
    // file that includes itself runs into the depth limit of 16. An empty map fails on main.sfz
    // itself, with no line number.
    const std::pair<std::map<juce::String, juce::String>, juce::String> cases[] = {
        { { { "main.sfz", "<region> sample=a.wav\n<regoin> sample=b.wav" } }, "main.sfz:2: unknown header <regoin>" },
        { { { "main.sfz", "<region sample=a.wav" } }, "main.sfz:1: header <region sample=a.wav not closed by '>'" },
        { { { "main.sfz", "<region>\n sample a.wav" } }, "main.sfz:2: expected opcode=value, found \"sample a.wav\"" },
        { { { "main.sfz", "<region> sample=a.wav key=c11" } },
          "main.sfz:1: key=c11 is not a key (0 ... 127 or a note name)" },
        { { { "main.sfz", "<region> sample=a.wav hivel=200" } },
          "main.sfz:1: hivel=200 is not a velocity (0 ... 127)" },
        { { { "main.sfz", "\n\n<region> /* no end\n sample=a.wav" } }, "main.sfz:3: comment /* not closed" },
        { { { "main.sfz", "#define KICK 36" } }, "main.sfz:1: #define needs a $NAME and a value" },
        { { { "main.sfz", "#include \"gone.sfz\"" } },
          "main.sfz:1: cannot read the included file \"" + folder.getChildFile ("gone.sfz").getFullPathName() + "\"" },
        { { { "main.sfz", "<group>\n#include \"a.sfz\"" }, { "a.sfz", "\n<region> seq_position=x sample=a.wav" } },
          "a.sfz:2: seq_position=x is not a number" },
        { { { "main.sfz", "#include \"main.sfz\"" } }, "main.sfz:1: #include nested more than 16 deep" },
        { {}, "main.sfz: cannot be read" },
    };
    for (const auto& [files, error] : cases)
    {
        const auto result = read (files);
        EXPECT_EQ (result.error, error);
        // A refused file must leave the kit empty, not partly read.
        EXPECT_TRUE (result.kit.instruments.empty());
    }
}
