/*
 * Tests Preferences, which reads and writes the editor's settings as a juce::PropertiesFile in XML
 * form, and checks how MainComponent and the main window use them at start and at close.
 * writeSettings builds such files by hand so a test can plant any value, and inodeOf tells a
 * replacement by rename from a rewrite in place. The checks cover the key names, and byte equality
 * with what juce::PropertiesFile writes. They also cover foreign keys that must be kept, failed
 * writes that leave the old file, defaults for broken files, fallbacks for bad values and writing
 * only on change. Further tests restore the audio device and MIDI inputs through a fake device
 * type. ScopedPreferencesFile points Preferences::settingsFile at a test file for its scope, so
 * the component tests touch only temporary folders.
 */
#include "FakeAudioDevices.h"
#include "TestSupport.h"
#include "app/MainComponent.h"
#include "app/padsmithApplication.h"
#include "settings/Preferences.h"
#include "side/CBrowserPane.h"
#include "ui/CEditorPane.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{
using testsupport::TempFolder;

/** A settings file as JUCE writes it, with the given name/value pairs. */
void writeSettings (const juce::File& file, std::initializer_list<std::pair<const char*, const char*>> values)
{
    // Each pair becomes a VALUE child with name and val attributes under a PROPERTIES root, the
    // layout of PropertiesFile's XML format.
    juce::XmlElement root ("PROPERTIES");
    for (auto& [name, value] : values)
    {
        auto* e = root.createNewChildElement ("VALUE");
        e->setAttribute ("name", name);
        e->setAttribute ("val", value);
    }
    // An ASSERT failure in this void helper returns from the helper only, though it still marks
    // the calling test as failed.
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (root.writeTo (file));
}

ino_t inodeOf (const juce::File& f)
{
    struct stat st
    {
    };
    // Returns 0 when stat fails, so a missing file compares unequal to any real inode recorded
    // earlier.
    return ::stat (f.getFullPathName().toRawUTF8(), &st) == 0 ? st.st_ino : 0;
}

void expectDefaults (const Preferences& p)
{
    EXPECT_EQ (p.volumeDb, 0.0f);
    EXPECT_TRUE (p.lastWorkPath.isEmpty());
    EXPECT_TRUE (p.lastBrowserPath.isEmpty());
    EXPECT_EQ (p.audioSettings, nullptr);
    EXPECT_EQ (p.width, 1200);
    EXPECT_EQ (p.height, 774);
}
} // namespace

TEST (Preferences, LivesInTheUsersSettingsFolder)
{
    ScopedPreferencesFile useDefault ({});
    const auto expected =
        juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("qrv_padsmith2/qrv_padsmith2.ini");
    // Both values of the flag give the same path under the home folder while no file is planted.
    EXPECT_EQ (Preferences::settingsFile (true), expected);
    EXPECT_EQ (Preferences::settingsFile (false), expected);

    TempFolder tmp;
    // While this second scope lasts, settingsFile returns the planted file instead.
    ScopedPreferencesFile elsewhere (tmp.file ("p.ini"));
    EXPECT_EQ (Preferences::settingsFile (true), tmp.file ("p.ini"));
}

TEST (Preferences, FirstStartGivesDefaults)
{
    TempFolder tmp;
    // The folder "missing" is never created, so the read finds no file at all.
    expectDefaults (Preferences::readFrom (tmp.file ("missing/qrv_padsmith2.ini")));
}

TEST (Preferences, StoresItsKeysAndReadsThemBack)
{
    TempFolder tmp;
    const auto file = tmp.file ("qrv_padsmith2/qrv_padsmith2.ini");

    Preferences p;
    p.volumeDb = -3.5f;
    p.lastWorkPath = tmp.file ("work/kit 1.zkprj").getFullPathName();
    p.lastBrowserPath = tmp.file ("samples").getFullPathName();
    // The device state is stored as a nested element rather than as text, as the DEVICESETUP child
    // check below shows.
    p.audioSettings = juce::parseXML ("<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"hw:1\"/>");
    p.width = 1500;
    p.height = 900;
    p.recentProjects = { tmp.file ("work/kit 1.zkprj").getFullPathName(),
                         tmp.file ("old/kit.zkprj").getFullPathName() };
    p.recentInstruments = { tmp.file ("out/kit 1.zkb").getFullPathName() };
    ASSERT_TRUE (p.writeTo (file));

    // The file is JUCE's XML settings format, with the keys spelled exactly so.
    auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PROPERTIES"));
    juce::StringArray names;
    for (auto* v : xml->getChildWithTagNameIterator ("VALUE"))
        names.add (v->getStringAttribute ("name"));
    // Sorting the names makes the comparison independent of the order in which writeTo emits them.
    names.sort (false);
    EXPECT_EQ (
        names.joinIntoString (","),
        "audioSettings,currSize_h,currSize_w,last_browser_path,last_work_dir,recent_instruments,recent_projects,volDb");
    EXPECT_NE (xml->getChildByAttribute ("name", "audioSettings")->getChildByName ("DEVICESETUP"), nullptr);
    // Numbers are stored as their text, here 1500 as "1500".
    EXPECT_EQ (xml->getChildByAttribute ("name", "currSize_w")->getStringAttribute ("val"), "1500");

    const auto back = Preferences::readFrom (file);
    EXPECT_EQ (back.volumeDb, -3.5f);
    EXPECT_EQ (back.lastWorkPath, p.lastWorkPath);
    EXPECT_EQ (back.lastBrowserPath, p.lastBrowserPath);
    ASSERT_NE (back.audioSettings, nullptr);
    EXPECT_TRUE (back.audioSettings->isEquivalentTo (p.audioSettings.get(), false));
    EXPECT_EQ (back.width, 1500);
    EXPECT_EQ (back.height, 900);
    EXPECT_EQ (back.recentProjects, p.recentProjects);
    EXPECT_EQ (back.recentInstruments, p.recentInstruments);
}

// The file is written as JUCE's settings file writes itself, byte for byte: a first file in a
// folder not made yet, and a rewrite of an older file that holds a key of its own.
TEST (Preferences, TheFileHoldsTheBytesJuceWouldWrite)
{
    TempFolder tmp;
    Preferences p;
    p.volumeDb = -3.5f;
    // The ampersand and quotes in the path make both writers escape them, so the byte comparison
    // covers XML escaping too.
    p.lastWorkPath = tmp.file ("work/kit & \"1\".zkprj").getFullPathName();
    p.lastBrowserPath = tmp.file ("samples").getFullPathName();
    p.audioSettings = juce::parseXML ("<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"hw:1\"/>");
    p.recentProjects = { tmp.file ("work/kit & \"1\".zkprj").getFullPathName(),
                         tmp.file ("old/kit.zkprj").getFullPathName() };

    // Writes the same values through juce::PropertiesFile with the editor's own file options; each
    // recent list is joined with newlines into a single value.
    const auto juceWrites = [&] (const juce::File& file) {
        juce::PropertiesFile props (file, Preferences::fileOptions());
        props.setValue (Preferences::keyVolume, (double) p.volumeDb);
        props.setValue (Preferences::keyLastWork, p.lastWorkPath);
        props.setValue (Preferences::keyBrowserPath, p.lastBrowserPath);
        props.setValue (Preferences::keyWidth, p.width);
        props.setValue (Preferences::keyHeight, p.height);
        props.setValue (Preferences::keyAudio, p.audioSettings.get());
        props.setValue (Preferences::keyRecentProjects, p.recentProjects.joinIntoString ("\n"));
        props.setValue (Preferences::keyRecentInstruments, p.recentInstruments.joinIntoString ("\n"));
        EXPECT_TRUE (props.saveIfNeeded());
    };

    ASSERT_TRUE (p.writeTo (tmp.file ("ours/new/p.ini")));
    juceWrites (tmp.file ("juce/new/p.ini"));
    // Neither "ours/new" nor "juce/new" exists yet, so each writer must create its folder.
    EXPECT_EQ (tmp.file ("ours/new/p.ini").loadFileAsString(), tmp.file ("juce/new/p.ini").loadFileAsString());

    // Both old files start with a stored width and a key the editor does not know; after
    // rewriting, the files must match and the foreign key must remain.
    for (const auto* who : { "ours", "juce" })
        writeSettings (tmp.file (juce::String (who) + "/old.ini"),
                       { { "currSize_w", "1300" }, { "an old key", "kept" } });
    ASSERT_TRUE (p.writeTo (tmp.file ("ours/old.ini")));
    juceWrites (tmp.file ("juce/old.ini"));
    const auto ours = tmp.file ("ours/old.ini").loadFileAsString();
    EXPECT_EQ (ours, tmp.file ("juce/old.ini").loadFileAsString());
    EXPECT_TRUE (ours.contains ("an old key")) << ours;
}

// A full disk (a file-size limit): the old file stays as it was, the failure is reported and no
// temporary file is left.
TEST (Preferences, AFullDiskKeepsTheOldFile)
{
    TempFolder tmp;
    const auto file = tmp.file ("p.ini");
    Preferences p;
    p.lastWorkPath = tmp.file ("kit.zkprj").getFullPathName();
    ASSERT_TRUE (p.writeTo (file));
    const auto old = file.loadFileAsString();

    p.width = 1400;
    // A limit of 0 fails the write at once, 100 fails partway; in both cases the file must keep
    // its previous text and no other file may remain in the folder.
    for (const int limit : { 0, 100 })
    {
        {
            // The limit holds only inside this inner scope, so the checks after it read the file
            // without it.
            const testsupport::ScopedFileSizeLimit diskFull (limit);
            EXPECT_FALSE (p.writeTo (file)) << limit;
        }
        EXPECT_EQ (file.loadFileAsString(), old) << limit;
        EXPECT_EQ (testsupport::fileNamesIn (tmp.get()), juce::StringArray ({ "p.ini" })) << limit;
    }
}

TEST (Preferences, UnreadableOrCorruptFilesGiveDefaults)
{
    // Each case leaves something at the path that the reader must reject, returning all defaults
    // instead.
    const std::vector<std::pair<const char*, std::function<void (const juce::File&)>>> cases {
        { "empty", [] (const juce::File& f) { f.create(); } },
        { "not XML", [] (const juce::File& f) { f.replaceWithText ("volDb=6\ncurrSize_w=1500\n"); } },
        { "cut off",
          [] (const juce::File& f) {
        f.replaceWithText (
            "<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <VALUE name=\"volDb\" val=\"-6.0\"/>\n  <VALUE na");
         } },
        { "other XML",
          [] (const juce::File& f) { f.replaceWithText ("<SETTINGS><VALUE name=\"volDb\" val=\"-6\"/></SETTINGS>"); } },
        { "binary junk",
          [] (const juce::File& f) {
        juce::MemoryBlock junk (300);
        junk.fillWith (0xa5);
        f.replaceWithData (junk.getData(), junk.getSize());
         } },
        { "a folder", [] (const juce::File& f) { f.createDirectory(); } },
        // bytes that are no UTF-8, on which JUCE's settings reader ran past the end of its buffer
        { "not UTF-8",
          [] (const juce::File& f) {
        const std::string bytes =
            "<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <VALUE name=\"volDb\" val=\"-6\xff\xff\xff\"/>\n</PROPERTIES>\n";
        f.replaceWithData (bytes.data(), bytes.size());
         } },
        // a processing instruction inside the document, on which it looped for ever
        { "instruction inside",
          [] (const juce::File& f) {
        f.replaceWithText ("<PROPERTIES><?x?>\n text<VALUE name=\"volDb\" val=\"-6\"/></PROPERTIES>");
         } },
        // the same inside the stored audio device state, which is XML of its own
        { "instruction in a value",
          [] (const juce::File& f) {
        writeSettings (f, { { "audioSettings", "<DEVICESETUP><?x?>text</DEVICESETUP>" } });
         } },
        // JUCE's binary settings format, which the editor never writes and does not read
        { "binary format",
          [] (const juce::File& f) {
        // A file in JUCE's binary format holding a volume; the XML reader must ignore the value.
        auto options = Preferences::fileOptions();
        options.storageFormat = juce::PropertiesFile::storeAsBinary;
        juce::PropertiesFile props (f, options);
        props.setValue (Preferences::keyVolume, -6.0);
        props.save();
         } },
        };

    for (auto& [name, make] : cases)
    {
        SCOPED_TRACE (name);
        TempFolder tmp;
        const auto file = tmp.file ("qrv_padsmith2.ini");
        make (file);
        expectDefaults (Preferences::readFrom (file));

        // The next save replaces a broken file with a good one (a folder cannot be replaced).
        Preferences p;
        p.volumeDb = -2.0f;
        const bool written = p.writeTo (file);
        // A folder at the settings path cannot be replaced, so writeTo must fail there and succeed
        // in every other case.
        EXPECT_EQ (written, ! file.isDirectory());
        if (written)
        {
            EXPECT_EQ (Preferences::readFrom (file).volumeDb, -2.0f);
        }
    }
}

TEST (Preferences, UnusableValuesFallBack)
{
    struct Case
    {
        const char* vol;
        const char* w;
        const char* h;
        float expVol;
        int expW;
        int expH;
    };
    // Volumes are capped at 12 dB and infinity falls back to 0 dB; fractional sizes truncate, a
    // "nan" width gives the default 1200 and an "abc" height gives 0.
    const Case cases[] = {
        { "-100", "800", "600", -100.0f, 800, 600 },   // silent; the window enlarges the size later
        { "-6.5", "5000", "5000", -6.5f, 5000, 5000 }, // the window reduces it later
        { "40", "1300.9", "800.2", 12.0f, 1300, 800 }, // louder than the knob allows; sizes truncate
        { "inf", "nan", "abc", 0.0f, 1200, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.vol);
        TempFolder tmp;
        const auto file = tmp.file ("p.ini");
        writeSettings (file, { { "volDb", c.vol }, { "currSize_w", c.w }, { "currSize_h", c.h } });
        const auto p = Preferences::readFrom (file);
        EXPECT_EQ (p.volumeDb, c.expVol);
        EXPECT_EQ (p.width, c.expW);
        EXPECT_EQ (p.height, c.expH);
    }
}

TEST (Preferences, AFolderThatNoLongerExistsIsKeptAsStored)
{
    TempFolder tmp;
    // The folder is never created, so the stored path names nothing on disk.
    const auto gone = tmp.file ("deleted samples").getFullPathName();
    writeSettings (tmp.file ("p.ini"), { { "last_browser_path", gone.toRawUTF8() } });
    EXPECT_EQ (Preferences::readFrom (tmp.file ("p.ini")).lastBrowserPath, gone);
}

TEST (Preferences, RewritesTheFileOnlyWhenAValueChanged)
{
    TempFolder tmp;
    const auto file = tmp.file ("p.ini");

    Preferences p;
    p.lastWorkPath = tmp.file ("kit.zkprj").getFullPathName();
    p.audioSettings = juce::parseXML ("<DEVICESETUP deviceType=\"ALSA\"/>");
    ASSERT_TRUE (p.writeTo (file));
    const auto firstInode = inodeOf (file);
    const auto firstTime = file.getLastModificationTime();
    ASSERT_NE (firstInode, 0u);

    // The same values again: the file is not touched.
    juce::Thread::sleep (20);
    auto same = Preferences::readFrom (file);
    // Writing unchanged values reports success without touching the file, so inode and time stay
    // the same.
    ASSERT_TRUE (same.writeTo (file));
    EXPECT_EQ (inodeOf (file), firstInode);
    EXPECT_EQ (file.getLastModificationTime(), firstTime);

    // A changed size: a complete new file takes the old one's place (a rename, never a
    // rewrite in place that a crash could leave half-written).
    same.width = 1400;
    ASSERT_TRUE (same.writeTo (file));
    EXPECT_NE (inodeOf (file), firstInode);
    EXPECT_EQ (Preferences::readFrom (file).width, 1400);
    // Only p.ini remains, so the temporary file used for the replacement was renamed into place,
    // not left behind.
    EXPECT_EQ (tmp.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST (Preferences, TheAudioDeviceOpensOnceWithTheStoredSettingsOrTheDefault)
{
    struct Case
    {
        const char* name;
        const char* stored;
        const char* expectedDevice;
    };
    // A stored state that is missing, not XML, another element or names an absent device falls
    // back to the fake type's first device, First.
    const Case cases[] = {
        { "stored device", "<DEVICESETUP deviceType=\"Test Devices\" audioOutputDeviceName=\"Second\"/>", "Second" },
        { "nothing stored", "", "First" },
        { "not XML", "Second", "First" },
        { "another element", "<SETUP deviceType=\"Test Devices\" audioOutputDeviceName=\"Second\"/>", "First" },
        { "device gone", "<DEVICESETUP deviceType=\"Test Devices\" audioOutputDeviceName=\"Unplugged\"/>", "First" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TempFolder tmp;
        ScopedPreferencesFile settings (tmp.file ("p.ini"));
        writeSettings (tmp.file ("p.ini"), { { "audioSettings", c.stored } });

        juce::StringArray opened;
        // The fake type offers First and Second under the type name the stored XML uses, and
        // appends the name of each device it opens to opened.
        MainComponent main (std::make_unique<testsupport::FakeAudioDeviceType> (juce::StringArray { "First", "Second" },
                                                                                "Test Devices", &opened));

        // One open at start, of the device that stays open.
        EXPECT_EQ (opened, juce::StringArray (c.expectedDevice));
        auto* device = main.getAudioDeviceManager().getCurrentAudioDevice();
        ASSERT_NE (device, nullptr);
        EXPECT_EQ (device->getName(), c.expectedDevice);
        EXPECT_TRUE (device->isOpen());
        // The opened device has no active inputs and exactly two active outputs.
        EXPECT_EQ (device->getActiveInputChannels().countNumberOfSetBits(), 0);
        EXPECT_EQ (device->getActiveOutputChannels().countNumberOfSetBits(), 2);
    }
}

TEST (Preferences, TheMainComponentStartsWithTheStoredStateAndStoresItsOwn)
{
    TempFolder tmp;
    const auto file = tmp.file ("qrv_padsmith2/qrv_padsmith2.ini");
    ScopedPreferencesFile settings (file);
    const auto work = tmp.file ("work/kit 1.zkprj").getFullPathName();
    const auto gone = tmp.file ("deleted samples").getFullPathName();
    // Twelve recent projects stored by hand, newest first: the editor keeps the first ten.
    juce::StringArray recent;
    // Entries kit 0 to kit 11, so the ten kept are kit 0 to kit 9.
    for (int i = 0; i < 12; ++i)
        recent.add (tmp.file ("work/kit " + juce::String (i) + ".zkprj").getFullPathName());
    const auto recentText = recent.joinIntoString ("\n");
    const auto instrument = tmp.file ("out/kit.zkb").getFullPathName();
    writeSettings (file, { { "volDb", "-6" },
                           { "currSize_w", "1300" },
                           { "currSize_h", "800" },
                           { "last_work_dir", work.toRawUTF8() },
                           { "last_browser_path", gone.toRawUTF8() },
                           { "recent_projects", recentText.toRawUTF8() },
                           { "recent_instruments", instrument.toRawUTF8() } });

    {
        MainComponent main;
        EXPECT_EQ (main.getListeningVolume(), -6.0f);
        // -6 dB gives 10^(-6/20) ≈ 0.501187.
        EXPECT_NEAR (main.getOutputGain(), 0.501187f, 1.0e-5f);
        EXPECT_EQ (main.getEditorPane()->getVolumeKnob().getValue(), -6.0);
        EXPECT_EQ (main.getEditorPane()->getLastWorkPath(), work);
        // The folder is gone, but the browser is handed it as it was stored.
        EXPECT_EQ (main.getEditorPane()->getBrowserPane().getBrowser().getRoot().getFullPathName(), gone);
        EXPECT_EQ (main.getBounds(), juce::Rectangle<int> (0, 0, 1300, 800));
        // The audio settings pane starts 100 pixels down and fills the remaining 1300 by 700,
        // hidden until shown.
        EXPECT_EQ (main.getAudioSettingsPane()->getBounds(), juce::Rectangle<int> (0, 100, 1300, 700));
        EXPECT_FALSE (main.getAudioSettingsPane()->isVisible());
        EXPECT_EQ (main.getEditorPane()->getRecentFiles (CEditorPane::RecentKind::projects),
                   juce::StringArray (recent.begin(), 10));
        EXPECT_EQ (main.getEditorPane()->getRecentFiles (CEditorPane::RecentKind::instruments),
                   juce::StringArray (instrument));

        // These changes reach the file when main is destroyed at the end of the scope, as the
        // reads below show.
        main.setListeningVolume (-1.5f);
        main.setSize (1250, 780);
    }

    // The saved state keeps the stored paths, including the missing browser folder, and only the
    // first ten recent projects.
    const auto saved = Preferences::readFrom (file);
    EXPECT_EQ (saved.lastWorkPath, work);
    EXPECT_EQ (saved.lastBrowserPath, gone);
    EXPECT_EQ (saved.volumeDb, -1.5f);
    EXPECT_EQ (saved.width, 1250);
    EXPECT_EQ (saved.height, 780);
    EXPECT_EQ (saved.recentProjects, juce::StringArray (recent.begin(), 10));
    EXPECT_EQ (saved.recentInstruments, juce::StringArray (instrument));

    // A run that changes nothing leaves the file alone.
    const auto inode = inodeOf (file);
    {
        MainComponent main;
    }
    EXPECT_EQ (inodeOf (file), inode);
}

TEST (Preferences, TheWindowBringsAStoredSizeIntoItsLimits)
{
    struct Case
    {
        const char* w;
        const char* h;
        int expW;
        int expH;
    };
    // 800 by 600 is raised to the 1200 by 774 minimum, 5000 by 5000 lowered to 4000 by 4000, and
    // 1600 by 900 kept.
    const Case cases[] = {
        { "800", "600", 1200, 774 },
        { "5000", "5000", 4000, 4000 },
        { "1600", "900", 1600, 900 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.w);
        TempFolder tmp;
        const auto file = tmp.file ("p.ini");
        ScopedPreferencesFile settings (file);
        writeSettings (file, { { "currSize_w", c.w }, { "currSize_h", c.h } });

        {
            // The window sizes its content from the stored preferences and, once destroyed, has
            // written back the size it applied.
            padsmithApplication::MainWindow window ("padsmith");
            auto* content = window.getContentComponent();
            ASSERT_NE (content, nullptr);
            EXPECT_EQ (content->getWidth(), c.expW);
            EXPECT_EQ (content->getHeight(), c.expH);
        }

        // What the user saw is what is stored for the next start.
        const auto saved = Preferences::readFrom (file);
        // The clamped size, not the one read at start, is what the file holds afterwards.
        EXPECT_EQ (saved.width, c.expW);
        EXPECT_EQ (saved.height, c.expH);
    }
}

TEST (Preferences, ChosenMidiInputsAreKeptWithTheAudioSettingsWhileTheyAreUnplugged)
{
    TempFolder tmp;
    ScopedPreferencesFile settings (tmp.file ("p.ini"));
    // The stored MIDI input is not among the fake devices, so it stays unplugged during the run.
    writeSettings (tmp.file ("p.ini"),
                   { { "audioSettings", "<DEVICESETUP deviceType=\"Test Devices\" audioOutputDeviceName=\"Second\">"
                                        "<MIDIINPUT name=\"Drum Pads\" identifier=\"pads-1\"/></DEVICESETUP>" } });
    {
        MainComponent main (std::make_unique<testsupport::FakeAudioDeviceType> (juce::StringArray { "First", "Second" },
                                                                                "Test Devices"));
        // The state now differs from the stored one, so closing writes the file; the chosen MIDI
        // input must survive that write inside the audio settings.
        main.setSize (1250, 780); // something to save
    }
    const auto saved = Preferences::readFrom (tmp.file ("p.ini"));
    ASSERT_NE (saved.audioSettings, nullptr);
    EXPECT_EQ (saved.audioSettings->getStringAttribute ("audioOutputDeviceName"), "Second");
    const auto* input = saved.audioSettings->getChildByName ("MIDIINPUT");
    ASSERT_NE (input, nullptr) << saved.audioSettings->toString();
    EXPECT_EQ (input->getStringAttribute ("name"), "Drum Pads");
    EXPECT_EQ (input->getStringAttribute ("identifier"), "pads-1");
}
