/*
 * Drives the main editor pane through its buttons, keys, menus and file drops, and checks the
 * project state, layout, dialog boxes and files each flow leaves behind. EditorPaneTest builds a
 * full MainComponent with its preferences file inside a temporary folder; EditorPaneWithTestHost
 * builds a pane on its own with a RecordingHost that notes volume, settings and scheme requests.
 * ScriptedDialogs is loaded with answers, choices and picks before a click, and its shown list is
 * read back afterwards, in order, with kind, title, text and initial file. Clicks go through
 * clickAndWait so the handler has run before any check, and fillCell and nameInstrument build up a
 * project the way a user would.
 */
#include "MouseDriver.h"
#include "core/InstrumentTestSupport.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "app/MainComponent.h"
#include "settings/Preferences.h"
#include "device/InstrumentFileReader.h"
#include "look/CColourScheme.h"
#include "project/ProjectFile.h"
#include "intake/SampleIntake.h"
#include "side/CAudioSettnigsPane.h"
#include "side/CBrowserPane.h"
#include "ui/CArtEditorPane.h"
#include "ui/CEditorPane.h"
#include "ui/CWaveCellPane.h"
#include "ui/IEditorHost.h"
#include <gtest/gtest.h>

using testsupport::pumpUntil;
using testsupport::ScriptedDialogs;
using testsupport::TempFolder;

namespace
{
/** A button's click as the user makes it, waited for until its handler has run. */
void clickAndWait (juce::Button& button)
{
    // A local listener type, so each call starts with a fresh flag and nothing outlives the call.
    struct Watcher final : juce::Button::Listener
    {
        bool clicked = false;
        void buttonClicked (juce::Button*) override { clicked = true; }
    } watcher;
    button.addListener (&watcher);
    button.triggerClick();
    // triggerClick posts the click rather than running it at once, so the loop must be pumped
    // until the listener hears it.
    const bool done = pumpUntil ([&] { return watcher.clicked; });
    // Removed before returning because the watcher lives on this stack frame.
    button.removeListener (&watcher);
    EXPECT_TRUE (done) << button.getButtonText();
    // The listener hears the click just before the button's handler, in the same message.
}

/** The pane's button with this text. */
juce::TextButton& buttonOf (CEditorPane& pane, const juce::String& text)
{
    // Matches the whole text, so the settings button, which has no text, is reached with button
    // ("").
    for (auto* b : pane.getButtons())
        if (b->getButtonText() == text)
            return *b;
    // After the reported failure the first button is returned so the caller still has a reference
    // to use.
    ADD_FAILURE() << "no button " << text;
    return *pane.getButtons().getFirst();
}

class EditorPaneTest : public ::testing::Test
{
protected:
    EditorPaneTest()
    {
        // Built in the body, after the folder, preferences and dialogs members exist, so the main
        // component starts with them in place.
        main = std::make_unique<MainComponent>();
        main->setSize (1200, 774);
    }

    // The main component goes first, while the preferences file and temporary folder it writes its
    // settings into on quitting still exist.
    ~EditorPaneTest() override { main.reset(); }

    CEditorPane& pane() { return *main->getEditorPane(); }
    InstrumentProject& project() { return *main->getProject(); }

    juce::TextButton& button (const juce::String& text) { return buttonOf (pane(), text); }

    void click (const juce::String& text) { clickAndWait (button (text)); }

    /** Types a name into one of the name boxes the way the user does: button, text, Return. */
    void typeName (const juce::String& buttonText, CTextInputBox& box, const juce::String& name)
    {
        // The name button opens the box; the box is passed in because each name button has a box
        // of its own.
        click (buttonText);
        ASSERT_TRUE (box.isVisible());
        box.getEditor().setText (name);
        // Return commits the text; callers still pump, as nameInstrument does, before the project
        // shows the new name.
        box.getEditor().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    }

    void nameInstrument (const juce::String& instrument, const juce::String& library)
    {
        typeName ("Set Displayed Instrument Name", pane().getInstrumentNameBox(), instrument);
        typeName ("Set Displayed Library Name", pane().getLibraryNameBox(), library);
        EXPECT_TRUE (
            pumpUntil ([&] { return project().instrumentName == instrument && project().libraryName == library; }));
    }

    /** Writes a short hit and loads it into a cell of the project. */
    void fillCell (int slot, int layer, int rr, int channels = 1, float peak = 0.5f)
    {
        // The name carries slot, layer, round robin and channel count so every cell gets its own
        // file; later tests delete or copy these by name, such as hit_1_0_1_1.wav.
        const auto file = folder.file ("hit_" + juce::String (slot) + "_" + juce::String (layer) + "_"
                                       + juce::String (rr) + "_" + juce::String (channels) + ".wav");
        ASSERT_TRUE (
            testsupport::writeAudioFile (file,
                                         testsupport::makeHit (2205, channels, peak,
                                                               (juce::uint32) (slot * 1000 + layer * 100 + rr)),
                                         channels));
        auto& cell = *project().articulations[(size_t) slot]->cell (layer, rr);
        // An empty error message means success; comparing the text puts the reason into the
        // failure output.
        ASSERT_EQ (loadFileIntoCell (cell, file.getFullPathName()).getErrorMessage(), juce::String());
    }

    juce::StringArray tabNames() { return pane().getArtEditor().getTabs().getTabNames(); }

    TempFolder folder;
    // Declared before main, so the preferences file is in place when the main component is built
    // and read.
    ScopedPreferencesFile preferences { folder.file ("prefs/qrv_padsmith2.ini") };
    ScriptedDialogs dialogs;
    std::unique_ptr<MainComponent> main;
};

/** Records what an editor pane asks of its host. */
struct RecordingHost final : public IEditorHost
{
    void showAudioSettings (bool shouldBeShown) override { audioSettingsShown = shouldBeShown; }
    void setListeningVolume (float dB) override { volumes.push_back (dB); }
    void applyColourScheme() override { ++schemeApplications; }
    // No owner component: dialogs raised through this host have none to attach to.
    juce::Component* getDialogOwner() noexcept override { return nullptr; }

    bool audioSettingsShown = false;
    // Every listening volume request in order, so a test sees each value the knob sent, clamped
    // ones included.
    std::vector<float> volumes;
    int schemeApplications = 0;
};

/** An editor pane on its own, with a recording host instead of the main component. */
class EditorPaneWithTestHost : public ::testing::Test
{
protected:
    // Sized like the main window so the pane lays out its buttons at the same positions the
    // main-component tests check.
    EditorPaneWithTestHost() { pane.setSize (1200, 774); }

    void click (const juce::String& text) { clickAndWait (buttonOf (pane, text)); }

    TempFolder folder;
    ScriptedDialogs dialogs;
    CColourScheme scheme;
    // Declared before the pane, which gets pointers to it, the host and the scheme, so the pane is
    // built after them and destroyed first.
    InstrumentProject project { nullptr };
    RecordingHost host;
    CEditorPane pane { &project, &host, &scheme };
};
} // namespace

//==============================================================================
TEST_F (EditorPaneTest, StartsAsAKickWithEveryCommandInPlace)
{
    EXPECT_EQ (pane().getBounds(), juce::Rectangle<int> (0, 0, 1200, 774));
    EXPECT_EQ (pane().getTypeSelector().getText(), "Kick");
    // Six instrument types in the selector, with Kick chosen at the start.
    EXPECT_EQ (pane().getTypeSelector().getNumItems(), 6);
    EXPECT_EQ (tabNames(), juce::StringArray ("Kick"));

    // Expected bounds and visibility of every button by its text; the three colour-scheme buttons
    // exist but start hidden.
    const struct
    {
        const char* text;
        juce::Rectangle<int> bounds;
        bool visible;
    } buttons[] = {
        { "New Project", { 270, 27, 110, 40 }, true },
        { "Load Project", { 382, 27, 110, 40 }, true },
        { "Save Project", { 493, 27, 110, 40 }, true },
        { "Load Instrumet", { 677, 27, 150, 40 }, true },
        { "Save Instrument", { 829, 27, 150, 40 }, true },
        { "", { 1130, 29, 35, 35 }, true },
        { "Set Displayed Instrument Name", { 370, 110, 250, 40 }, true },
        { "Set Displayed Library Name", { 620, 110, 250, 40 }, true },
        { "Set Image", { 870, 108, 100, 23 }, true },
        { "To Default", { 870, 132, 100, 23 }, true },
        { "Save ColourSchm", { 310, 1, 150, 30 }, false },
        { "Load ColourSchm", { 310, 34, 150, 30 }, false },
        { "Auto Update", { 310, 67, 150, 30 }, false },
    };
    for (const auto& b : buttons)
    {
        // button () reports an unknown text as a failure, so a renamed button fails here.
        auto& found = button (b.text);
        EXPECT_EQ (found.getBounds(), b.bounds) << b.text;
        EXPECT_EQ (found.isVisible(), b.visible) << b.text;
    }
    EXPECT_EQ (pane().getVolumeKnob().getBounds(), juce::Rectangle<int> (995, 16, 80, 80));
    EXPECT_EQ (pane().getTypeSelector().getBounds(), juce::Rectangle<int> (1045, 140, 150, 35));
    EXPECT_EQ (pane().getBrowserPane().getBounds(), juce::Rectangle<int> (0, 100, 350, 672));
    EXPECT_EQ (pane().getArtEditor().getBounds(), juce::Rectangle<int> (352, 250, 846, 522));
    EXPECT_FALSE (pane().getInstrumentNameBox().isVisible());
    EXPECT_FALSE (pane().getLibraryNameBox().isVisible());
}

TEST_F (EditorPaneTest, ReadoutCountsTheLoadedCellsAgainstTheTypesBudget)
{
    auto& kick = *project().articulations[0];
    kick.setLayerCount (2);
    kick.setRoundRobinCount (5);
    for (int i = 0; i < 10; ++i)
        fillCell (0, i / 5, i % 5);
    // 2 layers × 5 round robins = 10 filled cells, counted against the Kick type's budget of 64.
    EXPECT_EQ (pane().cellReadout(), "WAVE CELLS USED: 10 OF 64 AVAILABLE");

    kick.setRoundRobinCount (3); // cells outside the counts are not in use
    // With 3 round robins only rr 0 to 2 of both layers count: 2 × 3 = 6 of the 10 filled cells.
    EXPECT_EQ (pane().cellReadout(), "WAVE CELLS USED: 6 OF 64 AVAILABLE");
}

TEST_F (EditorPaneTest, TypeChangeAnsweredNoLeavesEverything)
{
    fillCell (0, 0, 0);
    nameInstrument ("Deep Kick", "Studio");
    const auto picture = folder.file ("pic.png");
    {
        juce::Image img (juce::Image::ARGB, 94, 63, true);
        juce::FileOutputStream out (picture);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (img, out));
    }
    project().setCustomImageFromFile (picture.getFullPathName());

    // One scripted "No" for the confirmation question that the type change raises.
    dialogs.answers = { false };
    pane().getTypeSelector().setSelectedId (2, juce::sendNotificationSync); // "Snare"

    ASSERT_EQ (dialogs.shown.size(), 1u);
    EXPECT_EQ (dialogs.shown[0].kind, "question");
    EXPECT_EQ (dialogs.shown[0].title, juce::String());
    EXPECT_EQ (dialogs.shown[0].text, "Instrument Would Be Cleared");
    // Refusing also puts the selector back to Kick, not only the project.
    EXPECT_EQ (pane().getTypeSelector().getText(), "Kick");
    EXPECT_EQ (project().instrumentType, "Kick");
    EXPECT_EQ (project().articulationCount, 1);
    EXPECT_EQ (project().instrumentName, "Deep Kick");
    EXPECT_EQ (project().customImagePath, picture.getFullPathName());
    EXPECT_TRUE (project().articulations[0]->cell (0, 0)->isLoaded());
    EXPECT_EQ (tabNames(), juce::StringArray ("Kick"));

    // "Yes": the Snare's six empty articulations, the default instrument name and picture.
    dialogs.answers = { true };
    pane().getTypeSelector().setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (project().instrumentType, "Snare");
    EXPECT_EQ (tabNames(), juce::StringArray ({ "Snare Center", "Snare Side", "Snare Rimclick", "Snare Sidestick",
                                                "Snare Rimshot", "Snare Rimshot Side" }));
    EXPECT_EQ (project().instrumentName, "Custom Instrument Name");
    // The library name survives the type change, while the instrument name and picture are reset.
    EXPECT_EQ (project().libraryName, "Studio");
    EXPECT_TRUE (project().customImagePath.isEmpty());
    EXPECT_FALSE (project().articulations[0]->cell (0, 0)->isLoaded());
    // The Snare type's budget is 300 cells.
    EXPECT_EQ (pane().cellReadout(), "WAVE CELLS USED: 0 OF 300 AVAILABLE");
}

TEST_F (EditorPaneTest, TypeChangeLeavesNothingOfTheOldInstrumentInAnySlot)
{
    dialogs.answers = { true };
    pane().getTypeSelector().setSelectedId (2, juce::sendNotificationSync); // "Snare"
    // Held across the type change below, which the test expects to empty this same object's cells
    // and set its layer count back to 1.
    auto& side = *project().articulations[1];
    side.setLayerCount (2);
    side.setRoundRobinCount (2);
    fillCell (1, 0, 0);
    fillCell (1, 1, 1);
    ASSERT_EQ (pane().cellReadout(), "WAVE CELLS USED: 2 OF 300 AVAILABLE");

    dialogs.answers = { true };
    pane().getTypeSelector().setSelectedId (1, juce::sendNotificationSync); // "Kick"
    EXPECT_EQ (dialogs.shown.back().text, "Instrument Would Be Cleared");
    EXPECT_EQ (tabNames(), juce::StringArray ("Kick"));
    EXPECT_EQ (pane().cellReadout(), "WAVE CELLS USED: 0 OF 64 AVAILABLE");
    EXPECT_FALSE (side.cell (0, 0)->isLoaded());
    EXPECT_FALSE (side.cell (1, 1)->isLoaded());
    EXPECT_EQ ((int) side.layerCount, 1);
}

TEST_F (EditorPaneTest, NewProjectGivesOneArticulationOfSixByFour)
{
    // "No" to the reset question: the Kick tab stays as it was.
    dialogs.answers = { false };
    click ("New Project");
    EXPECT_EQ (tabNames(), juce::StringArray ("Kick"));

    fillCell (0, 0, 0);
    nameInstrument ("Deep Kick", "Studio");
    dialogs.answers = { true };
    click ("New Project");

    EXPECT_EQ (dialogs.shown.back().text, "Reset Instrument?");
    // After "Yes", New Project gives one generic articulation instead of the Kick type's tab name.
    EXPECT_EQ (tabNames(), juce::StringArray ("Articulation Name"));
    const auto& art = *project().articulations[0];
    EXPECT_EQ (art.layerCount.load(), 6);
    EXPECT_EQ (art.roundRobinCount.load(), 4);
    // 6 layers × 4 round robins = 24 cell components in the first tab.
    EXPECT_EQ (pane().getArtEditor().getCellPane (0).getNumCellComponents(), 24);
    EXPECT_FALSE (art.cell (0, 0)->isLoaded());
    EXPECT_EQ (project().instrumentName, "Custom Instrument Name");
    // Unlike a type change, New Project resets the library name too.
    EXPECT_EQ (project().libraryName, "User");
    EXPECT_EQ (pane().getTypeSelector().getText(), "Kick");
}

TEST_F (EditorPaneTest, NameBoxesEditTheDisplayedNames)
{
    auto& box = pane().getInstrumentNameBox();
    click ("Set Displayed Instrument Name");
    EXPECT_TRUE (box.isVisible());
    EXPECT_EQ (box.getEditor().getText(), "Custom Instrument Name");

    // Escape keeps the old name.
    box.getEditor().setText ("Nope");
    box.getEditor().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    // The box hides asynchronously, so wait for it; then pump with a condition that never holds,
    // so a late commit of "Nope" would have had time to arrive before the name is checked.
    EXPECT_TRUE (pumpUntil ([&] { return ! box.isVisible(); }));
    pumpUntil ([] { return false; }, 50);
    EXPECT_EQ (project().instrumentName, "Custom Instrument Name");

    nameInstrument ("Deep Kick", "Studio");
    EXPECT_FALSE (box.isVisible());
    EXPECT_FALSE (pane().getLibraryNameBox().isVisible());
}

TEST_F (EditorPaneWithTestHost, VolumeKnobDrivesTheListeningVolume)
{
    auto& knob = pane.getVolumeKnob();
    // The knob covers ±12 in 0.01 steps, and a double-click returns it to 0.
    EXPECT_EQ (knob.getMinimum(), -12.0);
    EXPECT_EQ (knob.getMaximum(), 12.0);
    EXPECT_EQ (knob.getInterval(), 0.01);
    EXPECT_TRUE (knob.isDoubleClickReturnEnabled());
    EXPECT_EQ (knob.getDoubleClickReturnValue(), 0.0);

    knob.setValue (-6.0, juce::sendNotificationSync);
    knob.setValue (40.0, juce::sendNotificationSync);
    // 40 reaches the host as 12: the slider clamps to its maximum before notifying.
    EXPECT_EQ (host.volumes, (std::vector<float> { -6.0f, 12.0f }));
}

TEST_F (EditorPaneTest, SettingsButtonTogglesTheAudioSettingsPane)
{
    // The settings button is the one with no text.
    auto& gear = button ("");
    ASSERT_NE (main->getAudioSettingsPane(), nullptr);
    EXPECT_FALSE (main->getAudioSettingsPane()->isVisible());
    clickAndWait (gear);
    // The button toggles, and its toggle state follows the pane's visibility.
    EXPECT_TRUE (gear.getToggleState());
    EXPECT_TRUE (main->getAudioSettingsPane()->isVisible());
    clickAndWait (gear);
    EXPECT_FALSE (main->getAudioSettingsPane()->isVisible());
}

TEST_F (EditorPaneTest, PictureCommands)
{
    const auto picture = folder.file ("pic.png");
    {
        juce::Image img (juce::Image::ARGB, 200, 100, true); // larger than the frame
        img.clear (img.getBounds(), juce::Colours::orange);
        juce::FileOutputStream out (picture);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (img, out));
    }
    // The image chooser starts at the last work file, and picking a picture must leave that path
    // unchanged.
    pane().setLastWorkPath (folder.file ("kit.zkprj").getFullPathName());
    dialogs.choices = { picture };
    click ("Set Image");
    // For choosers the scripted dialogs record the filter pattern in text and the start file in
    // initial.
    EXPECT_EQ (dialogs.shown.back().title, "Select Instrument Picture (94x63 pixels, PNG type)");
    EXPECT_EQ (dialogs.shown.back().text, "*.png");
    EXPECT_EQ (dialogs.shown.back().initial, folder.file ("kit.zkprj"));
    EXPECT_EQ (project().customImagePath, picture.getFullPathName());
    EXPECT_EQ (pane().getLastWorkPath(), folder.file ("kit.zkprj").getFullPathName()); // not changed
    // Drawn at its own size from (872, 159), past the frame.
    const auto shown = pane().createComponentSnapshot ({ 872, 159, 200, 100 }, true);
    // (0, 0) and (128, 41) fall inside the 200×100 orange picture, the second at (1000, 200);
    // (199, 99) lands at (1071, 258), below y 250 where the articulation editor starts.
    EXPECT_EQ (shown.getPixelAt (0, 0), juce::Colours::orange);
    EXPECT_EQ (shown.getPixelAt (128, 41), juce::Colours::orange);
    EXPECT_NE (shown.getPixelAt (199, 99), juce::Colours::orange); // the articulation editor lies above it

    dialogs.answers = { false };
    click ("To Default");
    EXPECT_EQ (dialogs.shown.back().text, "Reset Image To Default Instrument Image?");
    // "No" keeps the custom picture.
    EXPECT_FALSE (project().customImage.isNull());
    dialogs.answers = { true };
    click ("To Default");
    EXPECT_TRUE (project().customImage.isNull());

    // A file that is no picture is reported; the type's picture stays.
    const auto notPicture = folder.file ("notes.png");
    ASSERT_TRUE (notPicture.replaceWithText ("not a picture"));
    dialogs.choices = { notPicture };
    click ("Set Image");
    EXPECT_EQ (dialogs.shown.back().kind, "message");
    EXPECT_EQ (dialogs.shown.back().title, "Error");
    // customImage stays null, so the type's own picture is still used.
    EXPECT_TRUE (project().customImage.isNull());
}

//==============================================================================
TEST_F (EditorPaneTest, ExportChecksComeInOrderBeforeTheChooser)
{
    auto& kick = *project().articulations[0];
    // Two round robins so cell 0 can hold a mono hit and cell 1 a stereo one.
    kick.setRoundRobinCount (2);
    fillCell (0, 0, 0, 1);
    fillCell (0, 0, 1, 2);

    click ("Save Instrument"); // mixed channels and default names: only the first refusal
    ASSERT_EQ (dialogs.shown.size(), 1u);
    EXPECT_EQ (dialogs.shown[0].kind, "message");
    EXPECT_EQ (dialogs.shown[0].title, "Zelko Instrument Export Error");
    EXPECT_EQ (dialogs.shown[0].text, "You cannot mix mono and stereo files in same instrument");

    // With one round robin only the mono cell is in use, so the channel check passes and the name
    // check refuses next.
    kick.setRoundRobinCount (1);
    click ("Save Instrument");
    ASSERT_EQ (dialogs.shown.size(), 2u);
    EXPECT_EQ (dialogs.shown[1].title, "Zelko Instrument Export Error");
    EXPECT_EQ (dialogs.shown[1].text, "You have to set unique Instrument / Library Name");

    typeName ("Set Displayed Instrument Name", pane().getInstrumentNameBox(), "Deep Kick");
    pumpUntil ([&] { return project().instrumentName == "Deep Kick"; });
    click ("Save Instrument"); // the library name is still the default
    ASSERT_EQ (dialogs.shown.size(), 3u);
    EXPECT_EQ (dialogs.shown[2].text, "You have to set unique Instrument / Library Name");

    nameInstrument ("Deep Kick", "Studio");
    const auto shownBefore = dialogs.shown.size();
    // The save chooser proposes the work file's folder and name without its extension:
    // projects/kit1.zkprj becomes projects/kit1.
    pane().setLastWorkPath (folder.file ("projects/kit1.zkprj").getFullPathName());
    click ("Save Instrument"); // cancelled in the chooser: nothing written, nothing said
    ASSERT_EQ (dialogs.shown.size(), shownBefore + 1);
    EXPECT_EQ (dialogs.shown.back().kind, "save");
    EXPECT_EQ (dialogs.shown.back().title, "Select zelko instrument file to save...");
    EXPECT_EQ (dialogs.shown.back().text, "*.zkb");
    // initial carries the proposed file, kit1 without its extension.
    EXPECT_EQ (dialogs.shown.back().initial, folder.file ("projects/kit1"));
    EXPECT_EQ (pane().getLastWorkPath(), folder.file ("projects/kit1.zkprj").getFullPathName());
}

TEST_F (EditorPaneTest, ExportWritesTheInstrumentFileNamedByTheRules)
{
    fillCell (0, 0, 0, 2);
    nameInstrument ("Deep Kick", "Studio");

    const struct
    {
        const char* chosen;
        const char* written;
    } cases[] = {
        { "a/kit.zkprj", "a/kit.zkb" },     { "b/kit", "b/kit.zkb" },           { "c/kit.zkb", "c/kit.zkb" },
        { "d/kit.zkprj.zkb", "d/kit.zkb" }, { "e/kit.v2.zkb", "e/kit.v2.zkb" },
    };
    for (const auto& c : cases)
    {
        const auto chosen = folder.file (c.chosen), written = folder.file (c.written);
        ASSERT_TRUE (chosen.getParentDirectory().createDirectory());
        dialogs.choices = { chosen };
        click ("Save Instrument");
        EXPECT_TRUE (written.existsAsFile()) << c.chosen;
        // One file per letter folder shows nothing else, such as a temporary file, was left beside
        // the instrument file.
        EXPECT_EQ (written.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1) << c.chosen;
        // The last work path takes the path as chosen, not the path written.
        EXPECT_EQ (pane().getLastWorkPath(), chosen.getFullPathName());
        EXPECT_EQ (dialogs.shown.back().kind, "info") << c.chosen;
        EXPECT_EQ (dialogs.shown.back().title, "Notification");
        EXPECT_TRUE (dialogs.shown.back().text.contains (written.getFullPathName())) << dialogs.shown.back().text;
    }
    // The file says stereo; the type catalogue itself stays as it was built.
    auto written = std::make_unique<DeviceInstrument>();
    // Read back from disk to check that the stereo flag went into the file, while the project's
    // type catalogue stays mono.
    const auto read = InstrumentFileReader::readInstrument (folder.file ("a/kit.zkb"), *written);
    ASSERT_TRUE (read.wasOk()) << read.getErrorMessage();
    EXPECT_TRUE (written->mics[0].isStereo);
    for (const auto& type : project().catalogue)
        EXPECT_FALSE (type.mics[0].isStereo) << type.typeName;

    // Typing "kit" where kit.zkb exists asks first; "No" leaves the file alone.
    const auto existing = folder.file ("b/kit.zkb");
    // b/kit.zkb was written by the second case, and typing b/kit maps onto it, so the overwrite
    // question is asked.
    ASSERT_TRUE (existing.replaceWithText ("keep me"));
    dialogs.choices = { folder.file ("b/kit") };
    dialogs.answers = { false };
    click ("Save Instrument");
    EXPECT_EQ (dialogs.shown.back().kind, "question");
    EXPECT_EQ (existing.loadFileAsString(), "keep me");
}

TEST_F (EditorPaneTest, ExportFailureIsReported)
{
    fillCell (0, 0, 0);
    nameInstrument ("Deep Kick", "Studio");
    // The folder does not exist, so the write fails and no file appears.
    dialogs.choices = { folder.file ("no such folder/kit.zkb") };
    click ("Save Instrument");
    EXPECT_EQ (dialogs.shown.back().kind, "message");
    EXPECT_EQ (dialogs.shown.back().title, "Error");
    EXPECT_TRUE (dialogs.shown.back().text.contains ("kit.zkb"));
    EXPECT_FALSE (folder.file ("no such folder/kit.zkb").exists());

    // The last step, replacing the target by the finished file, fails (for the superuser too)
    // when the target is a folder with files in it: the folder stays as it was.
    const auto blocked = folder.file ("blocked/kit.zkb");
    ASSERT_TRUE (blocked.getChildFile ("mine.txt").create().wasOk());
    dialogs.choices = { blocked };
    click ("Save Instrument");
    EXPECT_EQ (dialogs.shown.back().kind, "message");
    EXPECT_EQ (dialogs.shown.back().title, "Error");
    EXPECT_TRUE (dialogs.shown.back().text.contains ("could not be replaced")) << dialogs.shown.back().text;
    EXPECT_TRUE (blocked.getChildFile ("mine.txt").existsAsFile());
    // Only the blocked folder remains in its parent: no temporary file is left beside it.
    EXPECT_EQ (blocked.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST_F (EditorPaneTest, ExportAndImportRoundTripThroughTheFlows)
{
    dialogs.answers = { true };
    // Answered "Yes", so the project becomes a Tom with its three articulations.
    pane().getTypeSelector().setSelectedId (3, juce::sendNotificationSync); // "Tom"
    auto& center = *project().articulations[0];
    center.setLayerCount (2);
    center.setRoundRobinCount (2);
    center.velocities[0] = 50;
    // Velocities 50 and 110; after the round trip the top layer is expected back as 127.
    center.velocities[1] = 110;
    for (int i = 0; i < 4; ++i)
        fillCell (0, i / 2, i % 2, 1, 0.2f + 0.2f * (float) i);
    nameInstrument ("Floor Tom", "Studio");
    const auto& source = *project().articulations[0]->cell (1, 1);
    // A copy of cell (1,1)'s samples before export, compared with the imported wave below.
    const std::vector<float> original (source.samples(), source.samples() + source.numSamples());

    dialogs.choices = { folder.file ("tom") };
    click ("Save Instrument");
    const auto written = folder.file ("tom.zkb");
    ASSERT_TRUE (written.existsAsFile());
    // A mono instrument: the current type's catalogue entry stays mono after the export.
    EXPECT_FALSE (project().currentType().mics[0].isStereo);

    dialogs.answers = { true };
    click ("New Project");
    // New Project goes back to Kick, so the load must switch the type to Tom again.
    ASSERT_EQ (project().instrumentType, "Kick");

    dialogs.choices = { written };
    click ("Load Instrumet");
    const auto& open = dialogs.shown.back();
    EXPECT_EQ (dialogs.shown[dialogs.shown.size() - 1].kind, "open");
    EXPECT_EQ (open.title, "Select zelko instrument file to load...");
    EXPECT_EQ (open.text, "*.zkb");
    // The open chooser starts from the last work path, tom, as chosen at export.
    EXPECT_EQ (open.initial, folder.file ("tom"));
    EXPECT_EQ (pane().getLastWorkPath(), written.getFullPathName());

    EXPECT_EQ (project().instrumentType, "Tom");
    EXPECT_EQ (pane().getTypeSelector().getText(), "Tom");
    EXPECT_EQ (project().instrumentName, "Floor Tom");
    EXPECT_EQ (project().libraryName, "Studio");
    EXPECT_EQ (tabNames(), juce::StringArray ({ "Tom Center", "Tom Rimclick", "Tom Rimshot" }));
    const auto& back = *project().articulations[0];
    EXPECT_EQ (back.layerCount.load(), 2);
    EXPECT_EQ (back.roundRobinCount.load(), 2);
    EXPECT_EQ (back.velocities[0], 50);
    EXPECT_EQ (back.velocities[1], 127); // the top layer always reaches 127
    // Tom's budget is 200, and all four filled cells come back.
    EXPECT_EQ (pane().cellReadout(), "WAVE CELLS USED: 4 OF 200 AVAILABLE");
    const auto& cell = *back.cell (1, 1);
    ASSERT_TRUE (cell.isLoaded());
    // Imported cells are named by the wave's position in the file; cell (1,1) comes fourth.
    EXPECT_EQ (cell.displayName(), "ZKB wave 4");
    ASSERT_EQ (cell.numFrames(), 2205);
    // The file keeps 24 bits of the instrument's samples, scaled to the instrument's peak.
    float ratioMin = 1e9f, ratioMax = -1e9f;
    for (int i = 0; i < cell.numFrames(); ++i)
    {
        // Near-silent samples are skipped: rounding to 24 bits would swing their ratio far more
        // than the tolerance.
        if (std::abs (original[(size_t) i]) < 0.01f)
            continue;
        const float ratio = cell.samples()[i * cell.numChannels()] / original[(size_t) i];
        ratioMin = juce::jmin (ratioMin, ratio);
        ratioMax = juce::jmax (ratioMax, ratio);
    }
    // Minimum and maximum ratios within 1e-3 of each other mean every kept sample was scaled by
    // one factor.
    EXPECT_NEAR (ratioMin, ratioMax, 1e-3f);

    // Saving a project now proposes the instrument file's folder and name.
    click ("Save Project");
    EXPECT_EQ (dialogs.shown.back().initial, folder.file ("tom"));
    // No error box appeared anywhere during the round trip.
    for (const auto& s : dialogs.shown)
        EXPECT_NE (s.kind, "message") << s.text;
}

TEST_F (EditorPaneTest, RefusedInstrumentFileKeepsTheProjectAndSaysWhy)
{
    fillCell (0, 0, 0);
    nameInstrument ("Deep Kick", "Studio");
    const auto notInstrument = folder.file ("hit.zkb");
    // A wave file under a .zkb name, which the import must refuse.
    ASSERT_TRUE (folder.file ("hit_0_0_0_1.wav").copyFileTo (notInstrument));

    dialogs.choices = { notInstrument };
    click ("Load Instrumet");
    ASSERT_EQ (dialogs.shown.back().kind, "message");
    EXPECT_EQ (dialogs.shown.back().title, "Error");
    EXPECT_TRUE (dialogs.shown.back().text.isNotEmpty());
    EXPECT_EQ (project().instrumentName, "Deep Kick");
    EXPECT_EQ (project().libraryName, "Studio");
    EXPECT_TRUE (project().articulations[0]->cell (0, 0)->isLoaded());
    EXPECT_EQ (tabNames(), juce::StringArray ("Kick"));
}

TEST_F (EditorPaneTest, DamagedChecksumImportsWithAWarning)
{
    fillCell (0, 0, 0);
    nameInstrument ("Deep Kick", "Studio");
    dialogs.choices = { folder.file ("kit.zkb") };
    click ("Save Instrument");
    const auto file = folder.file ("kit.zkb");
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    static_cast<char*> (bytes.getData())[bytes.getSize() - 1] ^= 0x5a; // inside the trailer's digest
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    // The project is reset first, so the loaded name and cell can only come from the damaged file.
    dialogs.answers = { true };
    click ("New Project");
    dialogs.choices = { file };
    click ("Load Instrumet");
    EXPECT_EQ (project().instrumentName, "Deep Kick");
    EXPECT_TRUE (project().articulations[0]->cell (0, 0)->isLoaded());
    ASSERT_EQ (dialogs.shown.back().kind, "message");
    // The file still loads; the box warns that it is damaged.
    EXPECT_TRUE (dialogs.shown.back().text.contains ("damaged")) << dialogs.shown.back().text;
}

TEST_F (EditorPaneTest, ImportNamesEveryWaveThatFoundNoCellInOneBox)
{
    // A file that says Kick (64 cells) but holds 66 waves.
    const auto crowded = instrumenttest::writeCrowdedKick (folder.get());
    dialogs.choices = { crowded };
    click ("Load Instrumet");

    EXPECT_EQ (project().instrumentType, "Kick");
    // The first 64 waves fill every Kick cell; the other two are left out.
    EXPECT_EQ (pane().cellReadout(), "WAVE CELLS USED: 64 OF 64 AVAILABLE");
    std::vector<testsupport::ScriptedDialogs::Shown> boxes;
    for (const auto& shown : dialogs.shown)
        if (shown.kind == "message" || shown.kind == "info")
            boxes.push_back (shown);
    // The two waves that found no cell share one error box, not one box each.
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_EQ (boxes[0].title, "Error");
    EXPECT_EQ (boxes[0].text, "2 waves of the instrument file found no cell and were left out:\n"
                              "ZKB wave 65 (\"Snare Center\", velocity layer #6, round robin #10): "
                              "No More Free Cells For This Instrument Type\n"
                              "ZKB wave 66 (\"Snare Center\", velocity layer #6, round robin #11): "
                              "No More Free Cells For This Instrument Type");
}

TEST_F (EditorPaneTest, ProjectCommandsUseTheirChoosersAndReportFailures)
{
    fillCell (0, 0, 0);
    nameInstrument ("Deep Kick", "Studio");
    dialogs.answers = { true };
    pane().getTypeSelector().setSelectedId (2, juce::sendNotificationSync); // "Snare": name reset
    nameInstrument ("Brass Snare", "Studio");
    // The Snare's second articulation gets two round robins so cell (0, 1) exists for the hit.
    project().articulations[1]->setRoundRobinCount (2);
    fillCell (1, 0, 1);

    const auto projectFile = folder.file ("kit1.zkprj");
    dialogs.choices = { projectFile };
    click ("Save Project");
    EXPECT_EQ (dialogs.shown.back().kind, "save");
    EXPECT_EQ (dialogs.shown.back().title, "Select zelko instrument project file to save...");
    EXPECT_EQ (dialogs.shown.back().text, "*.zkprj");
    ASSERT_TRUE (projectFile.existsAsFile());
    EXPECT_EQ (pane().getLastWorkPath(), projectFile.getFullPathName());

    dialogs.answers = { true };
    click ("New Project");
    dialogs.choices = { projectFile };
    click ("Load Project");
    EXPECT_EQ (dialogs.shown.back().title, "Select zelko instrument project file to load...");
    // The load filter accepts projects, drumkit.xml kits and sfz files.
    EXPECT_EQ (dialogs.shown.back().text, "*.zkprj;drumkit.xml;*.sfz");
    // The chooser starts from the project file saved last.
    EXPECT_EQ (dialogs.shown.back().initial, projectFile);
    EXPECT_EQ (project().instrumentName, "Brass Snare");
    EXPECT_EQ (pane().getTypeSelector().getText(), "Snare");
    EXPECT_EQ (tabNames().size(), 6);
    EXPECT_TRUE (project().articulations[1]->cell (0, 1)->isLoaded());

    // A sample that went missing: loaded without it, and the user is told which.
    ASSERT_TRUE (folder.file ("hit_1_0_1_1.wav").deleteFile());
    dialogs.choices = { projectFile };
    click ("Load Project");
    ASSERT_EQ (dialogs.shown.back().kind, "message");
    EXPECT_EQ (dialogs.shown.back().title, "Error");
    EXPECT_TRUE (dialogs.shown.back().text.contains ("hit_1_0_1_1.wav")) << dialogs.shown.back().text;
    // The project loads without the missing sample, and its cell stays empty.
    EXPECT_FALSE (project().articulations[1]->cell (0, 1)->isLoaded());

    // A file that is not a project leaves everything as it was.
    const auto notProject = folder.file ("notes.zkprj");
    ASSERT_TRUE (notProject.replaceWithText ("not xml <"));
    dialogs.choices = { notProject };
    click ("Load Project");
    EXPECT_EQ (dialogs.shown.back().title, "Error");
    EXPECT_EQ (project().instrumentName, "Brass Snare");

    // Nor does a project of a type the editor does not know; the box names the type.
    const auto splash = folder.file ("splash.zkprj");
    // A copy of the saved project with only the type attribute changed, so nothing else would stop
    // it from loading.
    ASSERT_TRUE (splash.replaceWithText (
        projectFile.loadFileAsString().replace ("instrumentType=\"Snare\"", "instrumentType=\"Splash\"")));
    dialogs.choices = { splash };
    click ("Load Project");
    EXPECT_EQ (dialogs.shown.back().title, "Error");
    EXPECT_TRUE (dialogs.shown.back().text.contains ("unknown instrument type \"Splash\""))
        << dialogs.shown.back().text;
    EXPECT_EQ (project().instrumentType, "Snare");
    EXPECT_EQ (pane().getTypeSelector().getText(), "Snare");
    EXPECT_EQ (tabNames().size(), 6);
    EXPECT_EQ (project().instrumentName, "Brass Snare");

    // Saving a project into a missing folder reports an error box.
    dialogs.choices = { folder.file ("missing folder/kit2.zkprj") };
    click ("Save Project");
    EXPECT_EQ (dialogs.shown.back().kind, "message");
    EXPECT_EQ (dialogs.shown.back().title, "Error");
}

TEST_F (EditorPaneTest, LoadProjectConvertsAnInstrumentOfADrumKitIntoANewUnsavedProject)
{
    // Writes a 4000-frame hit into the kit folder with the given peak, sample rate and channel
    // count.
    const auto hit = [this] (const juce::String& name, float peak, double rate, int channels) {
        ASSERT_TRUE (testsupport::writeAudioFile (folder.file ("kit/" + name),
                                                  testsupport::makeHit (4000, channels, peak, 5), channels, rate));
    };
    hit ("k1.wav", 0.3f, 44100.0, 1);
    hit ("k2.wav", 0.8f, 44100.0, 1);
    hit ("s1.wav", 0.5f, 48000.0, 2);
    // One layer of the kit XML: its file, a velocity range from 0 to max, its gain and its pitch.
    const auto layer = [] (const char* file, const char* max, const char* gain) {
        return juce::String ("<layer><filename>") + file + "</filename><min>0</min><max>" + max + "</max><gain>" + gain
               + "</gain><pitch>0.0</pitch></layer>";
    };
    const auto kitFile = folder.file ("kit/drumkit.xml");
    // Kick has two mono layers, k1 up to 0.5 and k2 up to 1; Snare has one stereo 48000 Hz layer
    // at gain 0.5.
    ASSERT_TRUE (kitFile.replaceWithText ("<drumkit_info><name>Garage</name><instrumentList>"
                                          "<instrument><id>0</id><name>Kick</name>"
                                          + layer ("k1.wav", "0.5", "1.0") + layer ("k2.wav", "1", "1.0")
                                          + "</instrument><instrument><id>1</id><name>Snare</name>"
                                          + layer ("s1.wav", "1", "0.5")
                                          + "</instrument></instrumentList></drumkit_info>"));
    nameInstrument ("Old Kick", "Old");
    fillCell (0, 0, 0);

    // The choice box lists the instruments; cancelling it changes nothing.
    dialogs.choices = { kitFile };
    click ("Load Project");
    ASSERT_EQ (dialogs.shown.back().kind, "choice");
    // The instruments are numbered from 1 with their sample counts: Kick 2, Snare 1.
    EXPECT_EQ (dialogs.shown.back().text, "Which instrument of Garage becomes the new project?\n"
                                          "1: Kick (2 samples)\n2: Snare (1 samples)");
    // With no pick scripted, no conversion starts and the progress panel stays idle.
    EXPECT_FALSE (pane().getProgressPanel().isRunning());
    EXPECT_EQ (project().instrumentName, "Old Kick");

    // Cancelled while it converts: nothing changes either.
    dialogs.choices = { kitFile };
    // picks count from 0, so 1 is the second listed instrument, Snare.
    dialogs.picks = { 1 };
    pane().loadProject(); // directly: no message may run before the click on "Cancel"
    ASSERT_TRUE (pane().getProgressPanel().isRunning());
    // Called directly in the same message as the start, so the conversion cannot finish before the
    // cancel.
    pane().getProgressPanel().getCancelButton().onClick();
    EXPECT_TRUE (pumpUntil ([this] { return ! pane().getProgressPanel().isRunning(); }));
    EXPECT_EQ (project().instrumentName, "Old Kick");
    EXPECT_TRUE (project().articulations[0]->cell (0, 0)->isLoaded());

    dialogs.choices = { kitFile };
    dialogs.picks = { 1 };
    click ("Load Project");
    EXPECT_EQ (pane().getProgressPanel().getTitle(), "Converting Snare...");
    // The conversion runs in the background; this wait has a longer limit than the default.
    EXPECT_TRUE (pumpUntil ([this] { return ! pane().getProgressPanel().isRunning(); }, 20000));

    // A new Snare, its 48 kHz sample resampled in memory: no file until the project is saved.
    EXPECT_EQ (project().instrumentType, "Snare");
    EXPECT_EQ (pane().getTypeSelector().getText(), "Snare");
    EXPECT_EQ (tabNames().size(), 6);
    EXPECT_EQ (project().instrumentName, "Snare");
    EXPECT_EQ (project().libraryName, "Garage");
    const auto& cell = *project().articulations[0]->cell (0, 0);
    EXPECT_TRUE (cell.isLoaded());
    // The 48000 Hz sample was resampled to 44100 Hz.
    EXPECT_EQ (cell.sampleRate(), 44100.0f);
    EXPECT_TRUE (cell.isStereo());
    // An empty file path: the sample lives only in memory until the project is saved.
    EXPECT_EQ (cell.filePath(), juce::String());
    EXPECT_EQ (cell.displayName(), "s1");
    EXPECT_EQ (project().countLoadedCells(), 1);
    // The last work path names Snare.zkprj beside the kit, a file that must not exist yet.
    EXPECT_EQ (pane().getLastWorkPath(), folder.file ("kit/Snare.zkprj").getFullPathName());
    EXPECT_FALSE (folder.file ("kit/Snare.zkprj").exists());

    // What the module cannot hold, in one message.
    ASSERT_EQ (dialogs.shown.back().kind, "message");
    EXPECT_TRUE (dialogs.shown.back().text.startsWith (
        "The instrument was converted, but not everything of it could be kept:\n"))
        << dialogs.shown.back().text;
    // The Snare layer's gain of 0.5 is expected among what could not be kept.
    EXPECT_TRUE (dialogs.shown.back().text.contains ("gain")) << dialogs.shown.back().text;

    // A kit that cannot be read is named with its reason.
    const auto broken = folder.file ("broken/drumkit.xml");
    // A kit file cut off after its opening tags, so it cannot be parsed.
    ASSERT_TRUE (broken.create().wasOk() && broken.replaceWithText ("<drumkit_info><name>"));
    dialogs.choices = { broken };
    click ("Load Project");
    EXPECT_EQ (dialogs.shown.back().title, "Error");
    EXPECT_TRUE (dialogs.shown.back().text.startsWith ("The kit could not be read.\n")) << dialogs.shown.back().text;
    // The failed read leaves the converted Snare project as it was.
    EXPECT_EQ (project().instrumentName, "Snare");
}

//==============================================================================
TEST_F (EditorPaneTest, MainWindowRendering)
{
    auto& scheme = *main->getColourScheme();
    // Snapshot at scale 1, so image pixels match component coordinates.
    const auto image = main->createComponentSnapshot (main->getLocalBounds(), true, 1.0f);
    ASSERT_EQ (image.getWidth(), 1200);
    ASSERT_EQ (image.getHeight(), 774);

    // The screenshot is written two folders above the executable for a person to look at; the
    // checks below do not read it.
    const auto artefacts = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                               .getParentDirectory()
                               .getParentDirectory()
                               .getChildFile ("artefacts");
    artefacts.createDirectory();
    const auto shot = artefacts.getChildFile ("main-window.png");
    // FileOutputStream appends to an existing file, so the old shot is deleted first to get a
    // clean PNG.
    shot.deleteFile();
    {
        juce::FileOutputStream out (shot);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }

    // The tint overlay lies over everything: expected colours are blended with it.
    const auto tinted = [] (juce::Colour c, int y) {
        // The shade runs between two colours from top to bottom, mixed by y / 774, so its amount
        // depends on the row.
        const auto shade = juce::Colour (0x06CF93E5).interpolatedWith (juce::Colour (0x063A67A9), (float) y / 774.0f);
        return c.overlaidWith (shade);
    };
    // Each channel may differ by 2 to allow for rounding in the blend.
    const auto expectPixel = [&] (int x, int y, juce::Colour expected) {
        const auto got = image.getPixelAt (x, y);
        const auto want = tinted (expected, y);
        EXPECT_NEAR (got.getRed(), want.getRed(), 2) << x << "," << y;
        EXPECT_NEAR (got.getGreen(), want.getGreen(), 2) << x << "," << y;
        EXPECT_NEAR (got.getBlue(), want.getBlue(), 2) << x << "," << y;
    };

    const auto editorBkg = scheme.getColour ("EditorBkg");
    expectPixel (1000, 110, editorBkg);
    expectPixel (700, 80, editorBkg);
    // The separation lines lie at y 97, 98 and 99, checked at the left, middle and right.
    for (int x : { 2, 600, 1195 })
    {
        expectPixel (x, 97, scheme.getColour ("SeparationLine"));
        expectPixel (x, 98, scheme.getColour ("SeparationLine"));
        expectPixel (x, 99, scheme.getColour ("SeparationLine2"));
    }
    expectPixel (1196, 97, editorBkg); // the lines stop at W - 4
    expectPixel (400, 197, scheme.getColour ("SeparationLine"));
    // A second line pair at y 197 and 199; at x 860 the background shows instead, so this pair
    // does not span the width.
    expectPixel (400, 199, scheme.getColour ("SeparationLine2"));
    expectPixel (860, 199, editorBkg);

    // The logo's outer ring, light grey, at its natural size from the left of (35, 29, 260, 38).
    expectPixel (37, 48, juce::Colour (0xffc4c4c4));
    expectPixel (262, 20, editorBkg);

    // The picture frame around the type's picture, drawn unscaled at (872, 159).
    const auto frame = CEditorPane::pictureFrameColour (editorBkg);
    // (870, 157) is two pixels outside the picture's top left; (967, 223) and (966, 222) lie at
    // the far corner, since 872 + 94 = 966 and 159 + 63 = 222.
    expectPixel (870, 157, frame);
    expectPixel (967, 223, frame);
    expectPixel (966, 222, frame);
    const auto picture = project().effectiveImage();
    ASSERT_EQ (picture.getWidth(), 94);
    // Inside the frame, the expected colour is the picture pixel laid over the frame colour, so
    // transparent parts show the frame.
    expectPixel (872 + 47, 159 + 31, frame.overlaidWith (picture.getPixelAt (47, 31)));
    expectPixel (872, 159, frame.overlaidWith (picture.getPixelAt (0, 0)));
}

TEST_F (EditorPaneWithTestHost, ColourSchemeCommandsSaveLoadAndFollowTheFile)
{
    const auto file = folder.file ("dark.pdclr");
    // Edits the EditorBkg colour attribute of the saved scheme file in place, as another program
    // might.
    const auto setBackground = [&] (const char* argb) {
        auto xml = juce::parseXML (file);
        ASSERT_NE (xml, nullptr);
        auto* el = xml->getChildByName ("EditorBkg");
        ASSERT_NE (el, nullptr);
        el->setAttribute ("Colour", argb);
        ASSERT_TRUE (xml->writeTo (file));
    };

    dialogs.choices = { file };
    click ("Save ColourSchm");
    EXPECT_EQ (dialogs.shown.back().title, "Select Colour Scheme file to save...");
    EXPECT_EQ (dialogs.shown.back().text, "*.pdclr");
    ASSERT_TRUE (file.existsAsFile());
    // Saving does not ask the host to apply the scheme.
    EXPECT_EQ (host.schemeApplications, 0);

    setBackground ("ff102030");
    dialogs.choices = { file };
    click ("Load ColourSchm");
    EXPECT_EQ (dialogs.shown.back().title, "Select Colour Scheme file to load...");
    EXPECT_EQ (dialogs.shown.back().initial, file);
    EXPECT_EQ (scheme.getColour ("EditorBkg"), juce::Colour (0xff102030));
    EXPECT_EQ (host.schemeApplications, 1); // the framework's widgets follow the loaded scheme
    // (1000, 110) is plain background, so after loading it shows the new colour.
    const auto painted = pane.createComponentSnapshot ({ 1000, 110, 1, 1 }, false);
    EXPECT_EQ (painted.getPixelAt (0, 0), juce::Colour (0xff102030));

    click ("Auto Update");
    EXPECT_TRUE (pane.isTimerRunning());
    // Auto Update starts a timer of 500 that reloads the scheme file when it changes.
    EXPECT_EQ (pane.getTimerInterval(), 500);
    setBackground ("ff304050");
    EXPECT_TRUE (pumpUntil ([&] { return scheme.getColour ("EditorBkg") == juce::Colour (0xff304050); }));
    // More than 1: the reload applied the scheme through the host again.
    EXPECT_GT (host.schemeApplications, 1);
    click ("Auto Update");
    EXPECT_FALSE (pane.isTimerRunning());
}

TEST_F (EditorPaneTest, NextStartResumesWithTheLastWorkFileFolderAndVolume)
{
    const auto samples = folder.file ("samples");
    ASSERT_TRUE (samples.createDirectory());
    pane().setLastWorkPath (folder.file ("kit1.zkprj").getFullPathName());
    pane().getBrowserPane().getBrowser().setRoot (samples);
    pane().getVolumeKnob().setValue (-3.5, juce::sendNotificationSync);

    main.reset(); // quitting writes the settings
    main = std::make_unique<MainComponent>();

    EXPECT_EQ (pane().getLastWorkPath(), folder.file ("kit1.zkprj").getFullPathName());
    EXPECT_EQ (pane().getBrowserPane().getBrowser().getRoot(), samples);
    // The knob's value comes back from the settings, and the main component's listening volume
    // follows it.
    EXPECT_DOUBLE_EQ (pane().getVolumeKnob().getValue(), -3.5);
    EXPECT_FLOAT_EQ (main->getListeningVolume(), -3.5f);
}

//==============================================================================
namespace
{
/** A menu's items: "id text" each, "(disabled) text" for one that cannot be chosen. */
juce::StringArray menuItems (const juce::PopupMenu& menu)
{
    juce::StringArray items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        items.add ((item.isEnabled ? juce::String (item.itemID) : juce::String ("(disabled)")) + " " + item.text);
    }
    return items;
}
} // namespace

TEST_F (EditorPaneTest, LoadCommandsOfferTheirLastTenFilesNewestFirst)
{
    using Kind = CEditorPane::RecentKind;
    EXPECT_EQ (menuItems (pane().recentFilesMenu (Kind::projects)),
               juce::StringArray ("(disabled) No recent projects"));
    EXPECT_EQ (menuItems (pane().recentFilesMenu (Kind::instruments)),
               juce::StringArray ("(disabled) No recent instrument files"));

    // Eleven projects saved, each under its own name: the ten newest are kept.
    fillCell (0, 0, 0);
    juce::Array<juce::File> saved;
    // Eleven saves, each with its own instrument name and file, from kit 0 to kit 10.
    for (int i = 0; i < 11; ++i)
    {
        nameInstrument ("Kick " + juce::String (i), "Studio");
        saved.add (folder.file ("kit " + juce::String (i) + ".zkprj"));
        dialogs.choices = { saved.getLast() };
        click ("Save Project");
    }
    juce::StringArray expected;
    // Newest first: kit 10 down to kit 1; kit 0, the oldest, fell off the list.
    for (int i = 10; i >= 1; --i)
        expected.add (saved[i].getFullPathName());
    EXPECT_EQ (pane().getRecentFiles (Kind::projects), expected);

    // A file that is gone leaves the menu and the list; the menu counts from the newest.
    ASSERT_TRUE (saved[9].deleteFile());
    expected.removeString (saved[9].getFullPathName());
    juce::StringArray items;
    for (int i = 0; i < expected.size(); ++i)
        items.add (juce::String (i + 1) + " " + expected[i]);
    // Menu ids count from 1 in list order, with the deleted kit 9 gone from both menu and list.
    EXPECT_EQ (menuItems (pane().recentFilesMenu (Kind::projects)), items);
    EXPECT_EQ (pane().getRecentFiles (Kind::projects), expected);

    // Choosing an item loads it as "Load Project" does, without the chooser, and puts it on top.
    dialogs.answers = { true };
    click ("New Project");
    const auto shownBefore = dialogs.shown.size();
    // In the nine-item list kit 10, kit 8, kit 7, …, id 3 is kit 7.
    pane().recentFileChosen (Kind::projects, 3); // kit 7
    // No chooser or box shown for a recent file.
    EXPECT_EQ (dialogs.shown.size(), shownBefore);
    EXPECT_EQ (project().instrumentName, "Kick 7");
    EXPECT_TRUE (project().articulations[0]->cell (0, 0)->isLoaded());
    EXPECT_EQ (pane().getLastWorkPath(), saved[7].getFullPathName());
    EXPECT_EQ (pane().getRecentFiles (Kind::projects)[0], saved[7].getFullPathName());
    // Still nine: kit 7 moved to the front rather than being added again.
    EXPECT_EQ (pane().getRecentFiles (Kind::projects).size(), 9);

    // A dismissed menu or an id beyond the list does nothing.
    pane().recentFileChosen (Kind::projects, 0);
    // Id 10 lies beyond the nine entries, and 0 stands for a dismissed menu.
    pane().recentFileChosen (Kind::projects, 10);
    EXPECT_EQ (dialogs.shown.size(), shownBefore);
    EXPECT_EQ (project().instrumentName, "Kick 7");

    // Instrument files: the one exported; once damaged it fails to load and leaves the list.
    dialogs.choices = { folder.file ("kick.zkb") };
    click ("Save Instrument");
    EXPECT_EQ (menuItems (pane().recentFilesMenu (Kind::instruments)),
               juce::StringArray ("1 " + folder.file ("kick.zkb").getFullPathName()));
    // The exported file is overwritten with text so the next load fails.
    ASSERT_TRUE (folder.file ("kick.zkb").replaceWithText ("not an instrument"));
    pane().recentFileChosen (Kind::instruments, 1);
    ASSERT_EQ (dialogs.shown.back().kind, "message");
    EXPECT_TRUE (dialogs.shown.back().text.startsWith ("The instrument file could not be loaded."))
        << dialogs.shown.back().text;
    // The failed file is dropped from the instrument list.
    EXPECT_TRUE (pane().getRecentFiles (Kind::instruments).isEmpty());
    EXPECT_EQ (pane().getRecentFiles (Kind::projects).size(), 9); // the lists are separate
}

TEST_F (EditorPaneTest, RightClickOnALoadButtonShowsItsMenuInsteadOfTheChooser)
{
    // Put on the desktop so real mouse events reach the buttons.
    main->addToDesktop (0);
    main->setVisible (true);
    testsupport::MouseDriver mouse (*main);

    for (const char* name : { "Load Project", "Load Instrumet" })
    {
        SCOPED_TRACE (name);
        auto& b = button (name);
        mouse.click (b, b.getLocalBounds().getCentre(), {}, false, juce::ModifierKeys::rightButtonModifier);
        // dismissAllActiveMenus returns true once there is a menu to close, so this waits for the
        // menu to open and then closes it.
        EXPECT_TRUE (pumpUntil ([] { return juce::PopupMenu::dismissAllActiveMenus(); }));
        // No chooser was opened by the right click.
        EXPECT_TRUE (dialogs.shown.empty());
    }
}

TEST_F (EditorPaneTest, OpensAProjectOrInstrumentFileDroppedOnTheTopPanel)
{
    fillCell (0, 0, 0);
    nameInstrument ("Dropped Kick", "Studio");
    const auto projectFile = folder.file ("drop.zkprj");
    // The project and instrument files are written directly, not through the buttons, so no dialog
    // has to be scripted.
    ASSERT_EQ (saveProjectFile (project(), projectFile.getFullPathName()).getErrorMessage(), juce::String());
    const auto instrumentFile = InstrumentFileWriter::instrumentFileFor (folder.file ("drop.zkb"));
    const auto exported = InstrumentFileWriter::exportInstrument (project(), instrumentFile, project().currentType());
    ASSERT_TRUE (exported.wasOk()) << exported.getErrorMessage();
    const auto sample = folder.file ("hit_0_0_0_1.wav");

    // Only one project or instrument file at a time interests the pane.
    EXPECT_TRUE (pane().isInterestedInFileDrag ({ projectFile.getFullPathName() }));
    EXPECT_TRUE (pane().isInterestedInFileDrag ({ instrumentFile.getFullPathName() }));
    EXPECT_FALSE (pane().isInterestedInFileDrag ({ sample.getFullPathName() }));
    // Two files at once are refused.
    EXPECT_FALSE (pane().isInterestedInFileDrag ({ projectFile.getFullPathName(), instrumentFile.getFullPathName() }));

    // The top panel is the pane outside the browser and the articulation editor.
    const struct
    {
        int x, y;
        bool top;
    } places[] = {
        { 600, 50, true },   { 5, 5, true },      { 1100, 200, true }, { 500, 240, true },
        { 100, 300, false }, { 600, 400, false }, { 349, 120, false },
    };
    for (const auto& p : places)
        EXPECT_EQ (pane().isInTopPanel ({ p.x, p.y }), p.top) << p.x << "," << p.y;

    // New Project answered "Yes" between drops, so each drop starts from no loaded cells.
    const auto reset = [this] {
        dialogs.answers = { true };
        click ("New Project");
        ASSERT_EQ (project().countLoadedCells(), 0);
    };

    reset();
    pane().filesDropped ({ projectFile.getFullPathName() }, 100, 300); // on the browser: ignored
    EXPECT_EQ (project().countLoadedCells(), 0);
    // Dropped on the top panel, the project opens and becomes the last work file.
    pane().filesDropped ({ projectFile.getFullPathName() }, 600, 50);
    EXPECT_EQ (project().instrumentName, "Dropped Kick");
    EXPECT_EQ (project().countLoadedCells(), 1);
    EXPECT_EQ (pane().getLastWorkPath(), projectFile.getFullPathName());

    reset();
    pane().filesDropped ({ instrumentFile.getFullPathName() }, 1000, 150);
    EXPECT_EQ (project().instrumentName, "Dropped Kick");
    EXPECT_EQ (project().countLoadedCells(), 1);
    // An opened instrument file goes to the top of its recent list.
    EXPECT_EQ (pane().getRecentFiles (CEditorPane::RecentKind::instruments)[0], instrumentFile.getFullPathName());

    // Only these two kinds open; anything else is refused with a message.
    reset();
    const auto messages = dialogs.messages().size();
    // Called directly, since the drag filter already refuses a wave file before it could be
    // dropped.
    pane().openWorkFile (sample);
    ASSERT_EQ (dialogs.messages().size(), messages + 1);
    EXPECT_EQ (dialogs.shown.back().title, "Error");
    EXPECT_EQ (dialogs.shown.back().text,
               "Only projects (.zkprj) and instrument files (.zkb) can be opened, not\n" + sample.getFullPathName());
    EXPECT_EQ (project().countLoadedCells(), 0);
}

//==============================================================================
TEST_F (EditorPaneTest, KeyboardCommandsRunTheButtonFlowsAndUndoRedo)
{
    // A temporary window, so a peer exists to deliver key presses.
    main->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    main->setVisible (true);
    auto* peer = main->getPeer();
    ASSERT_NE (peer, nullptr);
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::commandModifier);
    const auto ctrlShift = juce::ModifierKeys (juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier);
    // A key press as the window system delivers it: to the focused component, or the window.
    const auto press = [&] (int key, juce::ModifierKeys mods) { peer->handleKeyPress (juce::KeyPress (key, mods, 0)); };

    fillCell (0, 0, 0);
    fillCell (0, 1, 1);
    // History cleared so the first Ctrl+Z has nothing to undo.
    project().history.clear();
    // Snapshots of the whole project are compared before and after each key.
    const auto filled = ProjectSnapshot::capture (project());
    EXPECT_EQ (pane().projectTitle(), "Unsaved project");

    press ('z', ctrl); // nothing to undo
    EXPECT_EQ (ProjectSnapshot::capture (project()), filled);

    dialogs.answers = { true };
    // Clear All, answered "Yes", is the undoable change.
    clickAndWait (pane().getArtEditor().getCellPane (0).getClearAllButton());
    const auto cleared = ProjectSnapshot::capture (project());
    ASSERT_NE (cleared, filled);
    // The title gains " *" while there are unsaved changes.
    EXPECT_EQ (pane().projectTitle(), "Unsaved project *");

    press ('z', ctrl);
    EXPECT_EQ (ProjectSnapshot::capture (project()), filled);
    EXPECT_EQ (pane().getArtEditor().getTabs().getCurrentTabIndex(), 0);
    EXPECT_EQ (pane().projectTitle(), "Unsaved project");
    press ('y', ctrl);
    EXPECT_EQ (ProjectSnapshot::capture (project()), cleared);
    press ('z', ctrl);
    // Ctrl+Z undoes and Ctrl+Shift+Z redoes, ending on the cleared state again.
    press ('z', ctrlShift);
    EXPECT_EQ (ProjectSnapshot::capture (project()), cleared);

    // Ctrl+S: the first time as "Save Project", with its chooser; then in place, without one.
    const auto kit = folder.file ("kit.zkprj");
    dialogs.choices = { kit };
    press ('s', ctrl);
    EXPECT_EQ (dialogs.shown.back().title, "Select zelko instrument project file to save...");
    ASSERT_TRUE (kit.existsAsFile());
    EXPECT_EQ (pane().projectTitle(), "kit.zkprj");
    // Undoing after the save marks the project changed again.
    press ('z', ctrl);
    EXPECT_EQ (pane().projectTitle(), "kit.zkprj *");
    const auto shownBefore = dialogs.shown.size();
    // The file is deleted so the second Ctrl+S must rewrite it in place, with no chooser.
    ASSERT_TRUE (kit.deleteFile());
    press ('s', ctrl);
    EXPECT_EQ (dialogs.shown.size(), shownBefore);
    EXPECT_TRUE (kit.existsAsFile());
    EXPECT_EQ (pane().projectTitle(), "kit.zkprj");

    // The others run their buttons' flows, questions included (answered "No" or cancelled here).
    struct Case
    {
        int key;
        const char* kind;
        const char* title;
    };
    // n asks the reset question, o and i open their choosers, and e stops at an export error box
    // because the names are still the defaults.
    const Case cases[] = {
        { 'n', "question", "" },
        { 'o', "open", "Select zelko instrument project file to load..." },
        { 'e', "message", "Zelko Instrument Export Error" },
        { 'i', "open", "Select zelko instrument file to load..." },
    };
    for (const auto& c : cases)
    {
        const auto count = dialogs.shown.size();
        press (c.key, ctrl);
        ASSERT_EQ (dialogs.shown.size(), count + 1) << (char) c.key;
        EXPECT_EQ (dialogs.shown.back().kind, c.kind) << (char) c.key;
        EXPECT_EQ (dialogs.shown.back().title, c.title) << (char) c.key;
    }
    // Four boxes back is the question raised by Ctrl+N.
    EXPECT_EQ (dialogs.shown[dialogs.shown.size() - 4].text, "Reset Instrument?");
    EXPECT_EQ (ProjectSnapshot::capture (project()), filled) << "nothing was answered with yes";
    // Taken off the desktop before the fixture destroys the main component.
    main->removeFromDesktop();
}
