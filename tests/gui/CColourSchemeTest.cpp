/*
 * Checks the colour scheme, a table from key to colour: its built-in defaults, lookups of unknown
 * keys, the XML file it writes, how it reads colour text, and how it behaves with foreign, partial
 * or unreadable files and failed saves. It also checks that the button look-and-feels copy their
 * colours when built. The expected defaults are split into the published keys and the two waveform
 * keys. allKeysInFileOrder gives the order the saved file must follow. expectDefaults compares a
 * whole scheme against both default lists, schemeLine rebuilds one saved line byte for byte, and
 * writeText writes hand-made input files into a temp folder.
 */
#include "look/CColourScheme.h"
#include "TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <regex>

namespace
{
// One expected entry: a key and its colour as a 32-bit ARGB value.
struct KeyColour
{
    const char* key;
    juce::uint32 argb;
};

// The built-in table as published for the module's scheme files.
const KeyColour publishedDefaults[] = {
    { "MainBkg", 0xff292929u },
    { "EditorBkg", 0xff292929u },
    { "SeparationLine", 0xff1d1e1eu },
    { "SeparationLine2", 0xff353537u },
    { "BtnColour", 0xff353535u },
    { "BtnOnColour", 0xff196992u },
    { "BtnOutlineClr", 0xff1d1d1du },
    { "BtnTextColourOn", 0xffffffffu },
    { "BtnTextColourOff", 0xffcacacau },
    { "Btn2Colour", 0xff2a2b2bu },
    { "Btn2OnColour", 0xff196992u },
    { "Btn2TextColourOn", 0xffffffffu },
    { "Btn2OutlineClr", 0xff2a2b2bu },
    { "CmbBox_outlineColour", 0xff292929u },
    { "Btn2TextColourOff", 0xffcacacau },
    { "CmbBox_bkgColour", 0xff141414u },
    { "CmbBox_textColour", 0xffcacacau },
    { "CmbBox_focusedOutlineColour", 0xffffffffu },
    { "CmbBox_buttonColour", 0xff555555u },
    { "CmbBox_arrowColour", 0xffcacacau },
    { "SliderThumb", 0xffffffffu },
    { "SliderOn", 0xffffffffu },
    { "SliderOff", 0xff808080u },
    { "ArtTabOutline", 0xff292929u },
    { "ArtTextOn", 0xff00e3ffu },
    { "ArtTextOff", 0xffa1a09fu },
    { "ArtTabBehindTab", 0xff232323u },
    { "ArtTabButtonClr", 0xff1c1d1du },
    { "ArtEditroBkg", 0xff292929u },
    { "ScrollBar", 0xff454545u },
    { "WaveCellsPaneBkg", 0xff1c1d1du },
    { "WaveCell_normal", 0xff363638u },
    { "WaveCell_highligth", 0xff3697bau },
    { "WaveCell_border", 0xff363638u },
    { "WaveCell_fileNameTxt", 0xffffffffu },
    { "WaveCell_cellNumberTxt", 0xff090909u },
    { "WaveCell_pwrTxt", 0xffcbcbcbu },
    { "VeloBoxBkg", 0xff000000u },
    { "VeloBox_border", 0xff000000u },
    { "VeloBox_text", 0xffcacacau },
    { "AuditionPaneBkg", 0xffa2f5ffu },
    { "AuditionPaneBkgBtm", 0xff00262bu },
    { "AuditionPane_layerLine", 0xff1c1c1cu },
    { "Knob_innerRing", 0xffc9c9c9u },
    { "Knob_ledActive", 0xff00e3ffu },
    { "Knob_ledInative", 0xff474747u },
    { "Knob_valueText", 0xffc9c9c9u },
    { "Digit_highlight", 0xff00e3ffu },
};

// The keys added for the waveforms drawn in the cells, with their defaults, in key order.
const KeyColour waveDefaults[] = {
    { "WaveCell_waveEdge", 0xff5b7282u },
    { "WaveCell_waveFill", 0xff465661u },
};

// 48 published keys plus 2 waveform keys make 50 built-in keys.
constexpr size_t builtInKeys = std::size (publishedDefaults) + std::size (waveDefaults);

// All built-in keys in code-point order (sorted once by a separate script): the waveform keys
// come after "WaveCell_pwrTxt" ('w' after 'p') and before "WaveCellsPaneBkg" ('_' before 's').
// Without them it is the order of the scheme files written before the waveform keys were added.
const char* const allKeysInFileOrder[] = {
    "ArtEditroBkg",
    "ArtTabBehindTab",
    "ArtTabButtonClr",
    "ArtTabOutline",
    "ArtTextOff",
    "ArtTextOn",
    "AuditionPaneBkg",
    "AuditionPaneBkgBtm",
    "AuditionPane_layerLine",
    "Btn2Colour",
    "Btn2OnColour",
    "Btn2OutlineClr",
    "Btn2TextColourOff",
    "Btn2TextColourOn",
    "BtnColour",
    "BtnOnColour",
    "BtnOutlineClr",
    "BtnTextColourOff",
    "BtnTextColourOn",
    "CmbBox_arrowColour",
    "CmbBox_bkgColour",
    "CmbBox_buttonColour",
    "CmbBox_focusedOutlineColour",
    "CmbBox_outlineColour",
    "CmbBox_textColour",
    "Digit_highlight",
    "EditorBkg",
    "Knob_innerRing",
    "Knob_ledActive",
    "Knob_ledInative",
    "Knob_valueText",
    "MainBkg",
    "ScrollBar",
    "SeparationLine",
    "SeparationLine2",
    "SliderOff",
    "SliderOn",
    "SliderThumb",
    "VeloBoxBkg",
    "VeloBox_border",
    "VeloBox_text",
    "WaveCell_border",
    "WaveCell_cellNumberTxt",
    "WaveCell_fileNameTxt",
    "WaveCell_highligth",
    "WaveCell_normal",
    "WaveCell_pwrTxt",
    "WaveCell_waveEdge",
    "WaveCell_waveFill",
    "WaveCellsPaneBkg",
};

void expectDefaults (const CColourScheme& scheme)
{
    // The size is checked first and stops the helper on a mismatch, so an extra or missing key is
    // reported before any colour is compared.
    ASSERT_EQ (scheme.getColours().size(), builtInKeys);

    for (const auto& entry : publishedDefaults)
        EXPECT_EQ (scheme.getColour (entry.key).getARGB(), entry.argb) << entry.key;
    for (const auto& entry : waveDefaults)
        EXPECT_EQ (scheme.getColour (entry.key).getARGB(), entry.argb) << entry.key;
}

/** One line of a scheme file as the editor writes it: two blanks, the key, the colour, CR LF. */
juce::String schemeLine (const juce::String& key, juce::uint32 argb)
{
    // String::toHexString writes lowercase digits and drops leading zeros, as saveToFile does;
    // every colour given to this helper has an alpha of ff, so each line gets eight digits.
    return "  <" + key + " Colour=\"" + juce::String::toHexString ((int) argb) + "\"/>\r\n";
}

juce::File writeText (const testsupport::TempFolder& folder, const juce::String& name, const juce::String& text)
{
    auto file = folder.file (name);
    file.replaceWithText (text);
    return file;
}
} // namespace

TEST (CColourScheme, StartsWithThePublishedDefaults)
{
    CColourScheme scheme;
    expectDefaults (scheme);
}

TEST (CColourScheme, UnknownKeyIsOpaqueRedAndIsNotAdded)
{
    CColourScheme scheme;

    // Lookups are exact: a case change, a trailing blank or an empty key all miss and give opaque
    // red.
    for (const char* key : { "NoSuchKey", "mainbkg", "MainBkg ", "" })
    {
        EXPECT_EQ (scheme.getColour (key).getARGB(), 0xffff0000u) << key;
        // A missed lookup does not add the key to the table.
        EXPECT_EQ (scheme.getColours().count (key), 0u) << key;
    }

    EXPECT_EQ (scheme.getColours().size(), builtInKeys);

    // setColour does add an unknown key, which then counts as one more entry in the table.
    scheme.setColour ("NoSuchKey", juce::Colour (0x12345678u));
    EXPECT_EQ (scheme.getColour ("NoSuchKey").getARGB(), 0x12345678u);
    EXPECT_EQ (scheme.getColours().size(), builtInKeys + 1);
}

TEST (CColourScheme, SavedFileHoldsEveryKeyInOrderAsLowerCaseHex)
{
    testsupport::TempFolder folder;
    const auto file = folder.file ("defaults.pdclr");

    CColourScheme scheme;
    ASSERT_TRUE (scheme.saveToFile (file.getFullPathName()));

    const auto text = file.loadFileAsString();
    // The file starts with the XML declaration, a blank line and the root tag, each line ending in
    // CR LF.
    EXPECT_TRUE (
        text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PadsmithColourScheme_r_g_b_a>\r\n"));
    EXPECT_TRUE (text.contains ("\r\n  <MainBkg Colour=\"ff292929\"/>\r\n"));

    const auto root = juce::XmlDocument::parse (file);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "PadsmithColourScheme_r_g_b_a");
    ASSERT_EQ (root->getNumChildElements(), (int) builtInKeys);

    // Every default has an alpha of ff, so each saved colour must be exactly eight lowercase hex
    // digits.
    const std::regex eightLowerHexDigits ("[0-9a-f]{8}");
    int index = 0;

    for (const auto* child : root->getChildIterator())
    {
        // The children must follow allKeysInFileOrder, the code-point order of the keys.
        EXPECT_EQ (child->getTagName(), juce::String (allKeysInFileOrder[index])) << index;
        EXPECT_EQ (child->getNumAttributes(), 1);
        EXPECT_TRUE (std::regex_match (child->getStringAttribute ("Colour").toStdString(), eightLowerHexDigits))
            << child->getTagName();
        ++index;
    }

    // Loading the file into a scheme whose colours have all been changed brings every default back.
    CColourScheme other;

    // Every key is first set to a colour no default uses, so the check afterwards shows that the
    // load restored each one.
    for (const auto& entry : publishedDefaults)
        other.setColour (entry.key, juce::Colour (0x01020304u));
    for (const auto& entry : waveDefaults)
        other.setColour (entry.key, juce::Colour (0x01020304u));

    other.loadFromFile (file.getFullPathName());
    expectDefaults (other);
}

TEST (CColourScheme, FileWrittenBeforeTheWaveformKeysLoadsWithTheirDefaultsAndSavesBackWithOnlyThemAdded)
{
    // A file as the editor wrote it before the waveform keys existed: the 48 published keys in
    // file order, each with a colour of its own.
    const juce::String head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PadsmithColourScheme_r_g_b_a>\r\n";
    const juce::String tail = "</PadsmithColourScheme_r_g_b_a>\r\n";
    juce::String oldText = head, expected = head;
    // Each key written gets its own colour, starting at ff100000 for the first key,
    // "ArtEditroBkg", and rising by 010203 per key. After 47 steps it reaches ff3f5e8d, so the
    // alpha stays ff.
    juce::uint32 argb = 0xff100000u;
    for (const char* key : allKeysInFileOrder)
    {
        // A waveform key is left out of the file being read but goes into the expected resave,
        // with its default, at its sorted place.
        const auto wave = std::find_if (std::begin (waveDefaults), std::end (waveDefaults),
                                        [key] (const KeyColour& entry) { return juce::String (entry.key) == key; });
        if (wave != std::end (waveDefaults)) // a new key, added with its default
        {
            expected += schemeLine (key, wave->argb);
            continue;
        }
        oldText += schemeLine (key, argb);
        expected += schemeLine (key, argb);
        argb += 0x010203u;
    }
    oldText += tail;
    expected += tail;

    testsupport::TempFolder folder;
    const auto old = writeText (folder, "old.pdclr", oldText);
    ASSERT_EQ (old.loadFileAsString(), oldText);

    CColourScheme scheme;
    scheme.loadFromFile (old.getFullPathName());
    EXPECT_EQ (scheme.getColours().size(), builtInKeys);
    EXPECT_EQ (scheme.getColour ("ArtEditroBkg").getARGB(), 0xff100000u);
    for (const auto& entry : waveDefaults)
        EXPECT_EQ (scheme.getColour (entry.key).getARGB(), entry.argb) << entry.key;

    const auto resaved = folder.file ("resaved.pdclr");
    ASSERT_TRUE (scheme.saveToFile (resaved.getFullPathName()));
    // The byte-for-byte match shows that loading kept every colour from the file, that the order
    // and format are unchanged, and that the save added only the two waveform keys.
    EXPECT_EQ (resaved.loadFileAsString(), expected);
}

TEST (CColourScheme, TransparentBlackIsSavedAsASingleZero)
{
    testsupport::TempFolder folder;
    const auto file = folder.file ("clear.pdclr");

    CColourScheme scheme;
    scheme.setColour ("MainBkg", juce::Colour (0x00000000u));
    scheme.setColour ("EditorBkg", juce::Colour (0x0000e3ffu));
    ASSERT_TRUE (scheme.saveToFile (file.getFullPathName()));

    const auto root = juce::XmlDocument::parse (file);
    ASSERT_NE (root, nullptr);
    // Leading zeros are dropped, so transparent black is saved as "0" and 0000e3ff as "e3ff".
    EXPECT_EQ (root->getChildByName ("MainBkg")->getStringAttribute ("Colour"), "0");
    EXPECT_EQ (root->getChildByName ("EditorBkg")->getStringAttribute ("Colour"), "e3ff");
}

TEST (CColourScheme, ColourTextsAreReadAsHexadecimal)
{
    struct Case
    {
        // A null entry means the ScrollBar element is written with no "Colour" attribute at all.
        const char* attribute; // nullptr: no "Colour" attribute at all
        juce::uint32 expected;
    };

    // Characters that are not hex digits are skipped and each digit is shifted in from the right,
    // so only the last eight digits remain. Fewer than eight digits leave the high bytes, and so
    // the alpha, at zero.
    const Case cases[] = {
        { "#FF00E3FF", 0xff00e3ffu },   // the hash sign is skipped
        { "0xff00e3ff", 0xff00e3ffu },  // the x is skipped, the leading 0 shifted out as the ninth digit
        { "e3ff", 0x0000e3ffu },        // short: fully transparent
        { "FF 12 34 56", 0xff123456u }, // blanks are skipped
        { "123456789", 0x23456789u },   // only the last eight digits count
        { "", 0x00000000u },
        { "zz", 0x00000000u },
        { nullptr, 0x00000000u }, // a missing attribute makes the key transparent
    };

    testsupport::TempFolder folder;

    for (const auto& c : cases)
    {
        juce::String element = "<ScrollBar";

        if (c.attribute != nullptr)
            element << " Colour=\"" << c.attribute << "\"";

        // Each case rewrites the same file name and loads it into a fresh scheme, so no case sees
        // the colours of another.
        const auto file = writeText (folder, "case.pdclr",
                                     "<PadsmithColourScheme_r_g_b_a>" + element + "/></PadsmithColourScheme_r_g_b_a>");

        CColourScheme scheme;
        scheme.loadFromFile (file.getFullPathName());
        EXPECT_EQ (scheme.getColour ("ScrollBar").getARGB(), c.expected)
            << (c.attribute != nullptr ? c.attribute : "(missing)");
        // A key the file does not mention keeps its default.
        EXPECT_EQ (scheme.getColour ("MainBkg").getARGB(), 0xff292929u);
    }
}

TEST (CColourScheme, AnyRootNameIsReadAndNewKeysAreKeptAndWrittenAgain)
{
    testsupport::TempFolder folder;
    // The root's name is not checked, an extra attribute is ignored, text between elements names
    // no key, and an unknown element is added as a new key.
    const auto file = writeText (folder, "other.pdclr",
                                 "<?xml version=\"1.0\"?>\n<SomethingElse>\n"
                                 "  <MainBkg Colour=\"ff102030\" Extra=\"1\"/>\n"
                                 "  <MyOwnKey Colour=\"80aabbcc\"/>\n"
                                 "  text between elements names no key\n"
                                 "</SomethingElse>\n");

    CColourScheme scheme;
    scheme.loadFromFile (file.getFullPathName());
    EXPECT_EQ (scheme.getColour ("MainBkg").getARGB(), 0xff102030u);
    EXPECT_EQ (scheme.getColour ("MyOwnKey").getARGB(), 0x80aabbccu);
    EXPECT_EQ (scheme.getColour ("EditorBkg").getARGB(), 0xff292929u); // not mentioned: unchanged
    EXPECT_EQ (scheme.getColours().size(), builtInKeys + 1);

    const auto saved = folder.file ("resaved.pdclr");
    ASSERT_TRUE (scheme.saveToFile (saved.getFullPathName()));
    const auto root = juce::XmlDocument::parse (saved);
    ASSERT_NE (root, nullptr);
    // The save writes the scheme's own root name, whatever name was read, and writes the added key
    // along with the built-in ones.
    EXPECT_EQ (root->getTagName(), "PadsmithColourScheme_r_g_b_a");
    EXPECT_EQ (root->getNumChildElements(), (int) builtInKeys + 1);
    EXPECT_EQ (root->getChildByName ("MyOwnKey")->getStringAttribute ("Colour"), "80aabbcc");
}

TEST (CColourScheme, UnreadableSourcesLeaveTheTableUnchanged)
{
    testsupport::TempFolder folder;
    const auto notXml = writeText (folder, "junk.pdclr", "this is not xml at all");
    const auto empty = writeText (folder, "empty.pdclr", "");

    // An empty path, a missing file, text that is not XML, an empty file, a folder and a relative
    // path all leave every default in place.
    for (const auto& path :
         { juce::String(), folder.file ("missing.pdclr").getFullPathName(), notXml.getFullPathName(),
           empty.getFullPathName(), folder.get().getFullPathName(), juce::String ("relative.pdclr") })
    {
        CColourScheme scheme;
        scheme.loadFromFile (path);
        expectDefaults (scheme);
    }
}

TEST (CColourScheme, FailedSaveIsReportedAndLeavesTheTargetAlone)
{
    testsupport::TempFolder folder;
    CColourScheme scheme;

    // The target's folder cannot exist: its parent is a plain file.
    const auto blocker = writeText (folder, "blocker", "x");
    // The save must fail when the target's parent is a plain file, and that file must keep its
    // text.
    EXPECT_FALSE (scheme.saveToFile (blocker.getChildFile ("scheme.pdclr").getFullPathName()));
    EXPECT_EQ (blocker.loadFileAsString(), "x");

    // The target is a folder: it is not replaced.
    const auto directory = folder.file ("adir");
    ASSERT_TRUE (directory.createDirectory());
    // A folder given as the target stays a folder and the save reports failure.
    EXPECT_FALSE (scheme.saveToFile (directory.getFullPathName()));
    EXPECT_TRUE (directory.isDirectory());

    EXPECT_FALSE (scheme.saveToFile ({}));

    // Saving over an existing scheme replaces it whole, leaving no temporary file behind.
    const auto target = writeText (folder, "old.pdclr", "<Old><MainBkg Colour=\"1\"/></Old>");
    ASSERT_TRUE (scheme.saveToFile (target.getFullPathName()));
    EXPECT_EQ (juce::XmlDocument::parse (target)->getNumChildElements(), (int) builtInKeys);
    // findFiles counts plain files only, so "adir" is left out. Two files means the save left no
    // temporary file next to the target.
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFiles), 2); // blocker and old.pdclr
}

// A full disk (a file-size limit): the old scheme stays as it was, the failure is reported and no
// temporary file is left.
TEST (CColourScheme, AFullDiskKeepsTheOldScheme)
{
    testsupport::TempFolder folder;
    CColourScheme scheme;
    const auto target = folder.file ("mine.pdclr");
    // A scheme is saved first so there is an old file to protect.
    ASSERT_TRUE (scheme.saveToFile (target.getFullPathName()));
    const auto old = target.loadFileAsString();

    scheme.setColour ("MainBkg", juce::Colour (0xff102030));
    // A limit of 0 or 100 bytes is less than a full scheme, so the write runs out of room.
    for (const int limit : { 0, 100 })
    {
        {
            // The limit ends with this block, so the reads that follow are not held to it.
            const testsupport::ScopedFileSizeLimit diskFull (limit);
            EXPECT_FALSE (scheme.saveToFile (target.getFullPathName())) << limit;
        }
        EXPECT_EQ (target.loadFileAsString(), old) << limit;
        // fileNamesIn lists only "mine.pdclr", so no temporary file was left behind.
        EXPECT_EQ (testsupport::fileNamesIn (folder.get()), juce::StringArray ({ "mine.pdclr" })) << limit;
    }
}

TEST (CColourScheme, ButtonLookAndFeelsTakeTheirColoursOnceAtConstruction)
{
    CColourScheme scheme;

    struct Expectation
    {
        juce::LookAndFeel* laf;
        juce::uint32 button, on, textOn, textOff, outline;
    };

    // V1 and Settings take the Btn colours; V2 and DigitHighlight take the Btn2 colours. The
    // outline colour comes from BtnOutlineClr or Btn2OutlineClr.
    const Expectation expectations[] = {
        { &scheme.getBtnLafV1(), 0xff353535u, 0xff196992u, 0xffffffffu, 0xffcacacau, 0xff1d1d1du },
        { &scheme.getBtnLafSettings(), 0xff353535u, 0xff196992u, 0xffffffffu, 0xffcacacau, 0xff1d1d1du },
        { &scheme.getBtnLafV2(), 0xff2a2b2bu, 0xff196992u, 0xffffffffu, 0xffcacacau, 0xff2a2b2bu },
        { &scheme.getBtnLafDigitHighlight(), 0xff2a2b2bu, 0xff196992u, 0xffffffffu, 0xffcacacau, 0xff2a2b2bu },
    };

    for (const auto& e : expectations)
    {
        EXPECT_EQ (e.laf->findColour (juce::TextButton::buttonColourId).getARGB(), e.button);
        EXPECT_EQ (e.laf->findColour (juce::TextButton::buttonOnColourId).getARGB(), e.on);
        EXPECT_EQ (e.laf->findColour (juce::TextButton::textColourOnId).getARGB(), e.textOn);
        EXPECT_EQ (e.laf->findColour (juce::TextButton::textColourOffId).getARGB(), e.textOff);
        EXPECT_EQ (e.laf->findColour (juce::ComboBox::outlineColourId).getARGB(), e.outline);
    }

    // A scheme loaded later changes the table but not the button colours.
    testsupport::TempFolder folder;
    const auto file =
        writeText (folder, "btn.pdclr", "<R><BtnColour Colour=\"ff0000ff\"/><MainBkg Colour=\"ff00ff00\"/></R>");
    // The file changes BtnColour in the table, but the look-and-feel keeps the colour it copied
    // when it was built.
    scheme.loadFromFile (file.getFullPathName());
    EXPECT_EQ (scheme.getColour ("BtnColour").getARGB(), 0xff0000ffu);
    EXPECT_EQ (scheme.getBtnLafV1().findColour (juce::TextButton::buttonColourId).getARGB(), 0xff353535u);
}

TEST (CColourScheme, IconButtonsHaveTheirIcons)
{
    CColourScheme scheme;

    // Only the Settings look-and-feel has an icon here; its drawable must be about 34 x 34.
    const std::pair<IconButtonLaf*, juce::Rectangle<float>> icons[] = {
        { &scheme.getBtnLafSettings(), { 0.0f, 0.0f, 34.0f, 34.0f } },
    };

    for (const auto& [laf, bounds] : icons)
    {
        ASSERT_NE (laf->icon, nullptr);
        const auto drawn = laf->icon->getDrawableBounds();
        // A tolerance of one pixel allows for rounding in the drawable's bounds.
        EXPECT_NEAR (drawn.getWidth(), bounds.getWidth(), 1.0f);
        EXPECT_NEAR (drawn.getHeight(), bounds.getHeight(), 1.0f);
    }
}
