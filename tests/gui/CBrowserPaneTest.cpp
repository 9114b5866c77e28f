/*
 * Drives the file browser pane inside a real desktop window with synthetic mouse and key events.
 * The tests cover which files are listed, click-to-preview into the project's preview cell, folder
 * navigation, multi-selection, drag-and-drop of the quoted selection, hidden files, typed paths
 * and layout. BrowserWindow owns the project, the scheme, the pane and a drop target, and acts as
 * the drag container. Its open() pumps the message loop until the directory scan has finished and
 * the list rows show it, because rows looked up earlier may not exist yet. KickAndLoudBrowser
 * bundles a temp folder, scripted dialogs, the window and a mouse driver for the tests that need
 * an accepted and a refused file.
 */
#include "MouseDriver.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "look/CColourScheme.h"
#include "model/InstrumentProject.h"
#include "side/CBrowserPane.h"
#include "ui/CArtEditorPane.h"
#include "ui/CWaveCell.h"
#include "ui/CWaveCellPane.h"

#include <gtest/gtest.h>

namespace
{
using testsupport::MouseDriver;
using testsupport::pumpUntil;
using testsupport::TempFolder;
using Item = myjuce::MyFileListComponent::ItemComponent;

// A cell owner that ignores changes and never reports the cell budget as used up, so the project
// can be built without an editor.
struct QuietOwner final : IWaveCellChangeCallback
{
    void waveCellChanged() override {}
    bool isCellBudgetExhausted() override { return false; }
};

/** Records what is dropped on it. */
struct DropRecorder final : juce::Component, juce::DragAndDropTarget
{
    bool isInterestedInDragSource (const SourceDetails&) override { return true; }
    // Keeps the last drop's description and source and counts the drops, so a test can tell one
    // drop from several.
    void itemDropped (const SourceDetails& d) override
    {
        description = d.description.toString();
        source = d.sourceComponent.get();
        ++drops;
    }
    juce::String description;
    juce::Component* source = nullptr;
    int drops = 0;
};

/** A window with the browser pane on the left and a drop target on the right; the window is
    the drag container, as the main component is in the editor. */
struct BrowserWindow final : juce::Component, juce::DragAndDropContainer
{
    BrowserWindow()
    {
        // The pane fills the left 350 pixels; the target sits clear of it on the right, so a drag
        // to the target leaves the list.
        addAndMakeVisible (pane);
        addAndMakeVisible (target);
        pane.setBounds (0, 0, 350, 600);
        target.setBounds (420, 100, 150, 80);
        setBounds (50, 50, 700, 600);
        // Putting the window on the desktop makes its children showing, which the mouse driver and
        // the drag-and-drop code rely on.
        addToDesktop (0);
        setVisible (true);
    }

    ~BrowserWindow() override { removeFromDesktop(); }

    myjuce::MyFileBrowserComponent& browser() { return pane.getBrowser(); }
    myjuce::MyFileListComponent& list() { return browser().getFileListComponent(); }

    /** Opens the folder and waits until the scan has listed the given number of entries. */
    void open (const juce::File& folder, int entries)
    {
        browser().setRoot (folder);
        // Done when the scan is complete and the list has shown its outcome in the last row.
        ASSERT_TRUE (pumpUntil ([&] {
            auto& contents = browser().getDirectoryContentsList();
            auto* last = dynamic_cast<Item*> (list().getComponentForRowNumber (entries - 1));
            auto* beyond = dynamic_cast<Item*> (list().getComponentForRowNumber (entries));
            return ! contents.isStillLoading() && contents.getNumFiles() == entries && last != nullptr
                   && last->getFile() == contents.getFile (entries - 1)
                   && (beyond == nullptr || beyond->getFile() == juce::File());
        })) << folder.getFullPathName();
    }

    // The names come in the scan's order, not in the order shown or sorted.
    juce::StringArray listedNames()
    {
        juce::StringArray names;
        auto& contents = browser().getDirectoryContentsList();
        for (int i = 0; i < contents.getNumFiles(); ++i)
            names.add (contents.getFile (i).getFileName());
        return names;
    }

    Item& row (const juce::String& name)
    {
        const int index = listedNames().indexOf (name);
        jassert (index >= 0);
        // A list only makes components for rows on screen, so the row is scrolled into view before
        // its component is looked up.
        list().scrollToEnsureRowIsOnscreen (index);
        auto* item = dynamic_cast<Item*> (list().getComponentForRowNumber (index));
        jassert (item != nullptr);
        return *item;
    }

    juce::StringArray selectedNames()
    {
        // The names come in the order the list reports its selection.
        juce::StringArray names;
        for (int i = 0; i < list().getNumSelectedFiles(); ++i)
            names.add (list().getSelectedFile (i).getFileName());
        return names;
    }

    // Members are built in the order declared: the owner, scheme and project exist before the pane
    // that is given pointers to them. The pane is destroyed first.
    QuietOwner owner;
    CColourScheme scheme;
    InstrumentProject project { &owner };
    CBrowserPane pane { &scheme, &project, this };
    DropRecorder target;
};

void writeHit (const juce::File& f, double rate = 44100.0)
{
    // The hit is 4410 frames long, a tenth of a second at 44100 Hz.
    ASSERT_TRUE (testsupport::writeAudioFile (f, testsupport::makeHit (4410, 1, 0.8f, 7), 1, rate));
}

/** The browser open on a folder of two hits: "kick.wav", and "loud.wav" at 48 kHz, which the
    cells refuse. */
struct KickAndLoudBrowser
{
    // The cells accept only 44100 Hz files, so "loud.wav", written at 48000 Hz, is refused when
    // played.
    KickAndLoudBrowser()
    {
        writeHit (tmp.file ("kick.wav"));
        writeHit (tmp.file ("loud.wav"), 48000.0);
        w.open (tmp.get(), 2);
    }

    // The folder is declared before the window, so it outlives the window; the mouse driver is
    // built last because it needs the window.
    TempFolder tmp;
    testsupport::ScriptedDialogs dialogs;
    BrowserWindow w;
    MouseDriver mouse { w };
};
} // namespace

TEST (CBrowserPane, ListsWavAndAiffInEitherCaseButNotAif)
{
    TempFolder tmp;
    // The files hold only "x": listing goes by name alone. ".aif" and ".txt" are left out, and the
    // folder "more" is listed.
    for (auto name : { "kick.wav", "SNARE.WAV", "tom.aiff", "RIDE.AIFF", "hat.aif", "notes.txt" })
        tmp.file (name).replaceWithText ("x");
    tmp.file ("more").createDirectory();

    BrowserWindow w;
    w.open (tmp.get(), 5);
    auto names = w.listedNames();
    // The case-insensitive sort places "more" between "kick" and "RIDE".
    names.sort (true);
    EXPECT_EQ (names.joinIntoString ("|"), "kick.wav|more|RIDE.AIFF|SNARE.WAV|tom.aiff");
}

TEST (CBrowserPane, ClickPlaysTheFileAndClickingAgainRestartsItWithoutReading)
{
    KickAndLoudBrowser setup;
    auto& [tmp, dialogs, w, mouse] = setup;
    auto& cell = *w.project.previewCell;

    mouse.clickCentre (w.row ("kick.wav"));
    EXPECT_TRUE (cell.isLoaded());
    EXPECT_TRUE (cell.isPlaying);
    EXPECT_EQ (cell.filePath(), tmp.file ("kick.wav").getFullPathName());
    EXPECT_EQ (cell.numFrames(), 4410);
    EXPECT_EQ (w.selectedNames().joinIntoString ("|"), "kick.wav");

    // Half-way through, the file vanishes from disk: a second click still restarts the
    // sample already held, from its first frame.
    {
        // The position is changed under the cell's own lock; stopping the cell and moving it 2000
        // frames in stands for a sample halfway through playback.
        const WaveCellData::ScopedLock sl (cell.lock);
        cell.playPosition = 2000;
        cell.isPlaying = false;
    }
    // With the file gone, a second click can only succeed by restarting the sample already loaded
    // in the cell.
    ASSERT_TRUE (tmp.file ("kick.wav").deleteFile());
    mouse.clickCentre (w.row ("kick.wav"));
    EXPECT_TRUE (cell.isLoaded());
    EXPECT_TRUE (cell.isPlaying);
    EXPECT_EQ (cell.playPosition, 0);
    EXPECT_EQ (cell.numFrames(), 4410);
    EXPECT_TRUE (dialogs.shown.empty());

    // A file the cell refuses: an "Error" box with the reason; the row is still selected.
    mouse.clickCentre (w.row ("loud.wav"));
    // ScriptedDialogs records the box instead of showing it, so the test reads its kind, title and
    // text.
    ASSERT_EQ (dialogs.shown.size(), 1u);
    EXPECT_EQ (dialogs.shown[0].kind, "message");
    EXPECT_EQ (dialogs.shown[0].title, "Error");
    EXPECT_EQ (dialogs.shown[0].text, "only 44100hz sample rate files are supported");
    // The refused file unloads the preview cell rather than keeping "kick.wav", while the list
    // still selects the clicked row.
    EXPECT_FALSE (cell.isLoaded());
    EXPECT_EQ (w.selectedNames().joinIntoString ("|"), "loud.wav");
}

TEST (CBrowserPane, PreviewShowsTheWaveformOfTheFileLastPlayed)
{
    KickAndLoudBrowser setup;
    auto& [tmp, dialogs, w, mouse] = setup;
    auto& preview = w.pane.getPreview();
    const auto waveColour = w.scheme.getColour ("WaveCell_waveFill");

    // Pixels of the waveform's fill in the middle row of the preview.
    const auto wavePixelsInTheMiddle = [&] {
        // Only the middle pixel row is scanned, counting the pixels that match the scheme's exact
        // wave fill colour.
        const auto image = preview.createComponentSnapshot (preview.getLocalBounds(), false);
        int n = 0;
        for (int x = 0; x < image.getWidth(); ++x)
            n += image.getPixelAt (x, image.getHeight() / 2) == waveColour ? 1 : 0;
        return n;
    };

    EXPECT_EQ (wavePixelsInTheMiddle(), 0);
    EXPECT_TRUE (preview.getTooltip().isEmpty());

    mouse.clickCentre (w.row ("kick.wav"));
    ASSERT_TRUE (w.project.previewCell->isLoaded());
    // The hit's loud start fills the middle row at the left, its quiet tail does not.
    EXPECT_GT (wavePixelsInTheMiddle(), 20);
    // The tooltip shows the file name without its extension.
    EXPECT_EQ (preview.getTooltip(), "kick");

    // A refused file leaves the preview cell, and so the preview, empty.
    mouse.clickCentre (w.row ("loud.wav"));
    EXPECT_EQ (wavePixelsInTheMiddle(), 0);
}

TEST (CBrowserPane, AFolderPlaysNothingAndOpensOnDoubleClick)
{
    TempFolder tmp;
    tmp.file ("toms").createDirectory();
    writeHit (tmp.file ("toms/low.wav"));
    testsupport::ScriptedDialogs dialogs;

    BrowserWindow w;
    w.open (tmp.get(), 1);
    MouseDriver mouse (w);
    auto& folderRow = w.row ("toms");
    const auto centre = folderRow.getLocalBounds().getCentre();

    // A single click on a folder neither loads nor reports anything, and the root stays put.
    mouse.click (folderRow, centre);
    EXPECT_FALSE (w.project.previewCell->isLoaded());
    EXPECT_TRUE (dialogs.shown.empty());
    EXPECT_EQ (w.browser().getRoot(), tmp.get());

    // The last argument makes the click a double click, which enters the folder.
    mouse.click (folderRow, centre, {}, true);
    EXPECT_EQ (w.browser().getRoot(), tmp.file ("toms"));
    // Entering the folder starts a new scan, so the test waits for its one entry before reading
    // the list.
    w.open (tmp.file ("toms"), 1);
    EXPECT_EQ (w.listedNames().joinIntoString ("|"), "low.wav");

    // And back up with the arrow.
    mouse.clickCentre (w.browser().getGoUpButton());
    EXPECT_EQ (w.browser().getRoot(), tmp.get());
}

TEST (CBrowserPane, SelectionFollowsReleasesWithCtrlShiftAndSelectAll)
{
    TempFolder tmp;
    for (auto name : { "a.wav", "b.wav", "c.wav", "d.wav", "e.wav" })
        writeHit (tmp.file (name));

    BrowserWindow w;
    w.open (tmp.get(), 5);
    MouseDriver mouse (w);
    // The command modifier stands for Ctrl on the platforms where the two differ.
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::commandModifier);
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);

    mouse.clickCentre (w.row ("a.wav"));
    EXPECT_EQ (w.selectedNames().joinIntoString ("|"), "a.wav");
    mouse.clickCentre (w.row ("c.wav"), ctrl);
    EXPECT_EQ (w.selectedNames().joinIntoString ("|"), "a.wav|c.wav");
    // The shift range runs from c, the last row clicked, to e, and is added to the existing
    // selection, which keeps a.
    mouse.clickCentre (w.row ("e.wav"), shift);
    EXPECT_EQ (w.selectedNames().joinIntoString ("|"), "a.wav|c.wav|d.wav|e.wav");
    // Ctrl on a selected row takes it out of the selection.
    mouse.clickCentre (w.row ("a.wav"), ctrl);
    EXPECT_EQ (w.selectedNames().joinIntoString ("|"), "c.wav|d.wav|e.wav");

    EXPECT_TRUE (w.list().keyPressed (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_EQ (w.list().getNumSelectedFiles(), 5);

    // A press keeps the selection; the release without a drag leaves only that row.
    auto& c = w.row ("c.wav");
    // A press on a selected row leaves the selection alone, so a drag that starts there can carry
    // every selected row.
    mouse.press (c, c.getLocalBounds().getCentre());
    EXPECT_EQ (w.list().getNumSelectedFiles(), 5);
    mouse.release (c, c.getLocalBounds().getCentre());
    EXPECT_EQ (w.selectedNames().joinIntoString ("|"), "c.wav");
}

TEST (CBrowserPane, DraggingASelectedRowCarriesTheWholeSelectionQuoted)
{
    TempFolder tmp;
    for (auto name : { "a.wav", "b snare hit.wav", "c.wav", "d rim shot.wav" })
        writeHit (tmp.file (name));

    BrowserWindow w;
    w.open (tmp.get(), 4);
    MouseDriver mouse (w);

    mouse.clickCentre (w.row ("b snare hit.wav"));
    // b and d are selected by Ctrl-click, with c left out between them.
    mouse.clickCentre (w.row ("d rim shot.wav"), juce::ModifierKeys (juce::ModifierKeys::commandModifier));

    auto& d = w.row ("d rim shot.wav");
    mouse.press (d, d.getLocalBounds().getCentre());
    mouse.dragTo (w.target, w.target.getLocalBounds().getCentre());

    // The description holds each selected path in double quotes followed by a blank, in selection
    // order, so the spaces inside a path do not split it.
    const juce::String expected = "\"" + tmp.file ("b snare hit.wav").getFullPathName() + "\" \""
                                  + tmp.file ("d rim shot.wav").getFullPathName() + "\" ";
    EXPECT_TRUE (w.isDragAndDropActive());
    EXPECT_EQ (w.getCurrentDragDescription().toString(), expected);

    mouse.release (w.target, w.target.getLocalBounds().getCentre());
    EXPECT_EQ (w.target.drops, 1);
    EXPECT_EQ (w.target.description, expected);
    // The drag's source is the file list, not the row component that was pressed.
    EXPECT_EQ (w.target.source, &w.list());
    EXPECT_EQ (w.selectedNames().joinIntoString ("|"), "b snare hit.wav|d rim shot.wav");
    // The next drag can only start once the container has ended this one.
    pumpUntil ([&] { return ! w.isDragAndDropActive(); });

    // An unselected row dragged without modifiers travels alone and becomes the selection.
    auto& a = w.row ("a.wav");
    mouse.press (a, a.getLocalBounds().getCentre());
    mouse.dragTo (w.target, w.target.getLocalBounds().getCentre());
    mouse.release (w.target, w.target.getLocalBounds().getCentre());
    EXPECT_EQ (w.target.drops, 2);
    // Pressing an unselected row without modifiers replaces the selection, so the drag carries
    // only that row.
    EXPECT_EQ (w.target.description, tmp.file ("a.wav").getFullPathName().quoted() + " ");
    EXPECT_EQ (w.selectedNames().joinIntoString ("|"), "a.wav");
}

TEST (CBrowserPane, HiddenFilesShowWithCtrlH)
{
    TempFolder tmp;
    writeHit (tmp.file ("kick.wav"));
    // The leading dot makes ".take0.wav" hidden, so the first scan lists one entry.
    writeHit (tmp.file (".take0.wav"));

    BrowserWindow w;
    w.open (tmp.get(), 1);
    const juce::KeyPress ctrlH ('h', juce::ModifierKeys::commandModifier, 0);

    // Ctrl+H toggles hidden files and rescans the folder, so each press is followed by a wait for
    // the new entry count.
    EXPECT_TRUE (w.browser().keyPressed (ctrlH));
    w.open (tmp.get(), 2);
    EXPECT_TRUE (w.listedNames().contains (".take0.wav"));

    EXPECT_TRUE (w.browser().keyPressed (ctrlH));
    w.open (tmp.get(), 1);
}

TEST (CBrowserPane, TypedPathOpensTheNearestExistingFolder)
{
    TempFolder tmp;
    tmp.file ("kit").createDirectory();

    BrowserWindow w;
    auto& box = w.browser().getPathBox();
    // The synchronous notification lets the browser handle the text before the checks run. The
    // missing tail is dropped back to "kit", the nearest folder that exists, and the box is
    // rewritten to match.
    box.setText (tmp.file ("kit").getFullPathName() + "/not/there", juce::sendNotificationSync);
    EXPECT_EQ (w.browser().getRoot(), tmp.file ("kit"));
    EXPECT_EQ (box.getText(), tmp.file ("kit").getFullPathName());
}

TEST (CBrowserPane, LaysOutPathBoxArrowAndListAboveThePreview)
{
    // The browser takes the pane less the strip of the preview at the bottom: 80 pixels (a wave
    // cell's height) with a margin of 3 on every side.
    struct Case
    {
        int w, h;
        juce::Rectangle<int> path, up, list;
    };
    const Case cases[] = {
        { 350, 498, { 2, 4, 296, 44 }, { 306, 7, 42, 38 }, { 2, 51, 346, 442 } },
        { 300, 40, { 2, 4, 246, 32 }, { 256, 7, 42, 26 }, { 2, 39, 296, 0 } },
    };

    BrowserWindow w;
    auto& b = w.browser();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.h);
        // The extra 86 is the preview's 80 plus 3 above and 3 below it.
        w.pane.setSize (c.w, c.h + 86);
        EXPECT_EQ (b.getBounds(), juce::Rectangle<int> (0, 0, c.w, c.h));
        EXPECT_EQ (b.getPathBox().getBounds(), c.path);
        EXPECT_EQ (b.getGoUpButton().getBounds(), c.up);
        EXPECT_EQ (b.getFileListComponent().getBounds(), c.list);
        EXPECT_EQ (w.pane.getPreview().getBounds(), juce::Rectangle<int> (3, c.h + 3, c.w - 6, 80));
    }

    // The file-name box is there but never seen; the path box lets the pane show through.
    for (auto* child : b.getChildren())
    {
        // Any text editor child of the browser is the file-name box, which must have empty bounds.
        if (dynamic_cast<juce::TextEditor*> (child) != nullptr)
        {
            EXPECT_TRUE (child->getBounds().isEmpty());
        }
    }
    // An alpha of zero lets the pane's background show through the path box.
    EXPECT_EQ (b.getPathBox().findColour (juce::ComboBox::backgroundColourId), juce::Colour (0x00292929));
    EXPECT_EQ (b.getGoUpButton().getTooltip(), "Go up to parent directory");
    EXPECT_EQ (b.getFileListComponent().getVerticalScrollBar().findColour (juce::ScrollBar::thumbColourId),
               w.scheme.getColour ("ScrollBar"));
}

TEST (CBrowserPane, DraggedPathsWithSpacesLoadWholeIntoTheWaveCells)
{
    TempFolder tmp;
    for (auto name : { "Snare hit 1.wav", "Snare hit 2.wav" })
        writeHit (tmp.file (name));

    BrowserWindow w;
    // The default articulation gives 6 x 4 cells, so cell (5, 1) exists next to the drop cell (5,
    // 0).
    w.project.applyDefaultArticulation(); // 6 layers x 4 round robins
    CArtEditorPane art (&w.project, &w.scheme);
    w.setSize (1100, 600);
    w.addAndMakeVisible (art);
    // The articulation editor is placed to the right of the browser and its tabs rebuilt, so its
    // cells are created and showing before the drag.
    art.setBounds (352, 0, 740, 600);
    art.rebuildTabs();

    w.open (tmp.get(), 2);
    MouseDriver mouse (w);
    mouse.clickCentre (w.row ("Snare hit 1.wav"));
    // The shift-click selects both files, so the drag carries both quoted paths.
    mouse.clickCentre (w.row ("Snare hit 2.wav"), juce::ModifierKeys (juce::ModifierKeys::shiftModifier));

    auto& row = w.row ("Snare hit 1.wav");
    auto* cell = art.getCellPane (0).getCellComponent (5, 0);
    ASSERT_TRUE (cell != nullptr && cell->isShowing());
    auto& target = *cell;
    mouse.press (row, row.getLocalBounds().getCentre());
    mouse.dragTo (target, target.getLocalBounds().getCentre());
    mouse.release (target, target.getLocalBounds().getCentre());

    const auto& slot = *w.project.articulations[0];
    // Each quoted path arrives whole: the first file goes to the drop cell and the second to the
    // next cell along the second index. The second file is loaded, and its display name drops the
    // extension.
    EXPECT_EQ (slot.cell (5, 0)->filePath(), tmp.file ("Snare hit 1.wav").getFullPathName());
    EXPECT_EQ (slot.cell (5, 1)->filePath(), tmp.file ("Snare hit 2.wav").getFullPathName());
    EXPECT_TRUE (slot.cell (5, 1)->isLoaded());
    EXPECT_EQ (slot.cell (5, 1)->displayName(), "Snare hit 2");
}
