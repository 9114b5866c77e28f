/*
 * Drives single cells of the sample grid through their drop, drag, mouse and timer callbacks, then
 * checks what each cell's data holds, which dialogs were shown and how the cell paints. The
 * fixture's dialogs stub records every message and question, and answers questions from the
 * answers a test sets beforehand. Each placement test can therefore trace a drop file by file:
 * where each file lands, when a question comes and what each answer changes. Painting tests
 * compare pixels of component snapshots with colours from the colour scheme. One test puts the
 * editor in a real desktop window so that the mouse can drive a drag.
 */
#include "GridFixture.h"
#include "MouseDriver.h"
#include "model/LayerGains.h"
#include "side/CWaveThumbnail.h"
#include "side/MyFileListComponent.h"

using testsupport::GridFixture;

namespace
{
// Adds helpers that act on one cell or on every cell of the current articulation. pathAt reads "-"
// for an empty cell, as the tests expect.
class CWaveCellTest : public GridFixture
{
protected:
    // The tests address layers 0 to 3 and round robins 0 and 1. The loops below read the counts
    // back from art() instead of fixing them.
    CWaveCellTest() { setGrid (0, 4, 2); }

    // Delivers the files as an external file drop at a point inside the given cell. Placement
    // starts at that cell.
    void drop (const juce::StringArray& files, int layer, int roundRobin)
    {
        cell (layer, roundRobin).filesDropped (files, 10, 10);
    }

    // Loads a different file into every cell, named from the prefix and the position, for example
    // old2_1.wav for layer 2, round robin 1. The names must differ because a file already used in
    // the instrument is refused. Any failed load stops the test.
    void fillAll (const juce::String& prefix)
    {
        for (int i = 0; i < art().layerCount; ++i)
            for (int j = 0; j < art().roundRobinCount; ++j)
                ASSERT_TRUE (loadFileIntoCell (data (i, j),
                                               makeFile (prefix + juce::String (i) + "_" + juce::String (j) + ".wav"))
                                 .wasOk());
    }

    // Empties every cell through its data directly, so no dialog is shown, unlike a right-click.
    void clearAll()
    {
        for (int i = 0; i < art().layerCount; ++i)
            for (int j = 0; j < art().roundRobinCount; ++j)
                data (i, j).clearCell();
    }

    // A mouse event at (5, 5) inside the cell with the given buttons, to be passed to mouseDown.
    static juce::MouseEvent click (CWaveCell& target, juce::ModifierKeys mods)
    {
        return mouseAt (target, { 5.0f, 5.0f }, mods);
    }
};

// A component that is neither a cell nor the browser list. Drags from it must be ignored by the
// cells.
struct DragSourceStub final : public juce::Component
{
};

/** A window on the desktop that carries the editor and is the drag container, as the main
    component is in the program. */
struct GridWindow final : public juce::Component, public juce::DragAndDropContainer
{
    // The window takes the content's current size. Adding it to the desktop gives the cells real
    // screen positions for the mouse driver.
    explicit GridWindow (juce::Component& content)
    {
        addAndMakeVisible (content);
        setBounds (40, 40, content.getWidth(), content.getHeight());
        addToDesktop (0);
        setVisible (true);
    }

    // Removes the window from the desktop before the component is destroyed, so no window is left
    // for the next test.
    ~GridWindow() override { removeFromDesktop(); }
};
} // namespace

// Three empty cells fill in order: the drop cell, the rest of its row, then round robin 0 of the
// next softer layer. Every target is empty, so nothing is asked.
TEST_F (CWaveCellTest, SeveralFilesFillTheRowThenTheNextSofterRow)
{
    const auto files = makeFiles (3);
    drop (files, 2, 1);

    EXPECT_EQ (pathAt (2, 1), files[0]);
    EXPECT_EQ (pathAt (1, 0), files[1]);
    EXPECT_EQ (pathAt (1, 1), files[2]);
    // (2, 0) lies before the drop cell in its row, so the drop never visits it.
    EXPECT_EQ (pathAt (2, 0), "-");
    EXPECT_TRUE (dialogs.shown.empty());
}

// After the last round robin of layer 0, the next position is round robin 0 of the top layer, 3.
TEST_F (CWaveCellTest, PlacementWrapsFromTheSoftestRowToTheLoudest)
{
    const auto files = makeFiles (2);
    drop (files, 0, 1);

    EXPECT_EQ (pathAt (0, 1), files[0]);
    EXPECT_EQ (pathAt (3, 0), files[1]);
}

TEST_F (CWaveCellTest, AnsweringNoOnAFullArticulationEndsThePlacement)
{
    fillAll ("old");
    const auto before = pathAt (2, 1);
    dialogs.answers = { false };

    // Every cell is loaded, so the first file reaches a loaded cell. The question comes, and No
    // starts a search for an empty cell. None is found, so both files end up in the leftover list.
    drop (makeFiles (2), 2, 1);

    EXPECT_EQ (dialogs.transcript(),
               juce::StringArray ({ "question File Load: Overwrite already loaded cells?",
                                    "message Error: No more empty cells in this articulation.",
                                    "message Error: These files could not be placed:\nhit0.wav\nhit1.wav" }));
    // The No answer left the file already in the drop cell untouched.
    EXPECT_EQ (pathAt (2, 1), before);
}

TEST_F (CWaveCellTest, MessagesAndQuestionsAreAnsweredInTheOrderTheDropReachesThem)
{
    // (3, 0) holds used.wav, (2, 1) and (1, 1) hold other files, and (1, 0) stays empty.
    const auto used = makeFile ("used.wav");
    ASSERT_TRUE (loadFileIntoCell (data (3, 0), used).wasOk());
    ASSERT_TRUE (loadFileIntoCell (data (2, 1), makeFile ("old1.wav")).wasOk());
    ASSERT_TRUE (loadFileIntoCell (data (1, 1), makeFile ("old2.wav")).wasOk());
    const auto a = makeFile ("a.wav"), b = makeFile ("b.wav");
    const auto wrongRate = makeFile ("fast.wav", 0.5f, 48000.0);
    dialogs.answers = { true, true };

    // Trace: used.wav is refused and the position does not move. a reaches (2, 1), which is
    // loaded, and the first Yes overwrites it. fast.wav reaches the empty (1, 0) and is refused
    // for its rate, yet the position still moves on. b reaches (1, 1), which is loaded, and the
    // second Yes overwrites it.
    drop ({ used, a, wrongRate, b }, 2, 1);

    // Each message waits for its answer before the drop goes on to the next file.
    EXPECT_EQ (dialogs.transcript(),
               juce::StringArray ({ "message Error: used.wav is already used in this instrument!",
                                    "question File Load: Overwrite already loaded cells?",
                                    "message Error: only 44100hz sample rate files are supported",
                                    "question File Load: Overwrite already loaded cells?",
                                    "message Error: These files could not be placed:\nused.wav\nfast.wav" }));
    EXPECT_EQ (pathAt (2, 1), a);
    // The refused file left (1, 0) empty, and b still went past it.
    EXPECT_EQ (pathAt (1, 0), "-");
    EXPECT_EQ (pathAt (1, 1), b);
}

TEST_F (CWaveCellTest, FilesLeftOverAtTheEndOfADropAreNamedInOneMessage)
{
    fillAll ("old");
    data (2, 1).clearCell();
    const auto junk = folder.file ("junk.wav");
    ASSERT_TRUE (junk.replaceWithText ("this is not a sound\n"));
    const auto files = makeFiles (3);
    // Two No answers, one for each loaded cell the drop reaches.
    dialogs.answers = { false, false };

    // The junk file is refused and leaves (2, 1) empty, so the first "No" finds it again for hit0;
    // after that no cell is empty and the drop ends.
    drop ({ junk.getFullPathName(), files[0], files[1], files[2] }, 2, 1);

    EXPECT_EQ (pathAt (2, 1), files[0]);
    const auto shown = dialogs.transcript();
    // Five dialogs in all: junk's load error, two questions, the no-empty-cells message and the
    // leftover list.
    ASSERT_EQ (shown.size(), 5);
    EXPECT_EQ (shown[4], "message Error: These files could not be placed:\njunk.wav\nhit1.wav\nhit2.wav");

    // A drop that places everything ends without that message.
    dialogs.shown.clear();
    clearAll();
    drop (makeFiles (2, "new"), 2, 1);
    EXPECT_TRUE (dialogs.shown.empty());
}

TEST_F (CWaveCellTest, AnsweringNoSearchesRightAndDownwardsFirstThenFromTheTop)
{
    fillAll ("old");
    data (3, 0).clearCell(); // only reachable by the second pass from (2, 1)
    data (0, 0).clearCell(); // likewise, and lower than (3, 0)
    dialogs.answers = { false, false };

    const auto files = makeFiles (2);
    // Both files reach loaded cells, and each No searches for an empty one. The only empty cells
    // are (3, 0) and (0, 0).
    drop (files, 2, 1);

    EXPECT_EQ (pathAt (3, 0), files[0]);
    // The next position, (3, 1), is loaded: the second "No" finds (0, 0).
    EXPECT_EQ (pathAt (0, 0), files[1]);
    // Only the two questions appear. Both files were placed, so there is no leftover list.
    EXPECT_EQ (dialogs.shown.size(), 2u);
}

TEST_F (CWaveCellTest, AnsweringYesOverwritesEveryLoadedCellReached)
{
    fillAll ("old");
    dialogs.answers = { true, true };
    const auto files = makeFiles (2);

    // The drop goes onto (0, 1) of a full grid. Each file asks once, and Yes replaces just that
    // cell, with the second file wrapping to (3, 0). One Yes does not cover the next loaded cell.
    drop (files, 0, 1);

    EXPECT_EQ (pathAt (0, 1), files[0]);
    EXPECT_EQ (pathAt (3, 0), files[1]);
    EXPECT_EQ (dialogs.shown.size(), 2u);
}

TEST_F (CWaveCellTest, AFileAlreadyUsedIsReportedAndTheOthersArePlaced)
{
    const auto used = makeFile ("used one.wav");
    ASSERT_TRUE (loadFileIntoCell (data (3, 1), used).wasOk());
    const auto fresh = makeFiles (2);

    // The used file sits between two fresh ones, which shows whether it takes up a position.
    drop ({ fresh[0], used, fresh[1] }, 2, 0);

    // messages() holds only message texts, not questions. The leftover list names just the used
    // file.
    EXPECT_EQ (dialogs.messages(), juce::StringArray ({ "used one.wav is already used in this instrument!",
                                                        "These files could not be placed:\nused one.wav" }));
    EXPECT_EQ (pathAt (2, 0), fresh[0]);
    EXPECT_EQ (pathAt (2, 1), fresh[1]); // the used file did not move the position
    EXPECT_EQ (pathAt (3, 1), used);
}

TEST_F (CWaveCellTest, ACellHoldingAFileReportedAsUsedIsPassedOverEvenAfterYes)
{
    const auto used = makeFile ("used.wav");
    ASSERT_TRUE (loadFileIntoCell (data (2, 1), used).wasOk());
    const auto fresh = makeFile ("fresh.wav");
    dialogs.answers = { true };

    // used.wav sits in the drop cell and is refused first. fresh then reaches that same loaded
    // cell, so the question comes and Yes is given. The cell is passed over anyway, and fresh goes
    // on to (1, 0).
    drop ({ used, fresh }, 2, 1);

    EXPECT_EQ (pathAt (2, 1), used);
    EXPECT_EQ (pathAt (1, 0), fresh);
    // The dialogs are the already-used message, the question, and the leftover list.
    ASSERT_EQ (dialogs.shown.size(), 3u);
    EXPECT_EQ (dialogs.shown[1].kind, "question");
}

TEST_F (CWaveCellTest, OneFileReplacesWithoutAskingUnlessItIsUsedElsewhere)
{
    const auto first = makeFile ("first.wav");
    const auto second = makeFile ("second.wav");
    drop ({ first }, 1, 1);
    // A single file dropped onto a loaded cell replaces it without a question.
    drop ({ second }, 1, 1);
    EXPECT_EQ (pathAt (1, 1), second);
    EXPECT_TRUE (dialogs.shown.empty());
    // displayName is the file name without its extension.
    EXPECT_EQ (data (1, 1).displayName(), "second");

    // second.wav is now in (1, 1), so dropping it on (0, 0) is refused. A one-file drop shows only
    // that message, with no leftover list.
    drop ({ second }, 0, 0);
    EXPECT_EQ (pathAt (0, 0), "-");
    ASSERT_EQ (dialogs.messages().size(), 1);
    EXPECT_EQ (dialogs.messages()[0], "second.wav is already used in this instrument!");
    EXPECT_EQ (dialogs.shown[0].title, "Error");
}

TEST_F (CWaveCellTest, ARefusedFileLeavesTheCellsSampleAndShowsWhy)
{
    const auto good = makeFile ("good.wav");
    const auto wrongRate = makeFile ("fast.wav", 0.5f, 48000.0);
    drop ({ good }, 0, 0);

    // A 48000 Hz file onto a loaded cell is refused, and the sample already there stays.
    drop ({ wrongRate }, 0, 0);

    EXPECT_EQ (pathAt (0, 0), good);
    ASSERT_EQ (dialogs.messages().size(), 1);
    EXPECT_EQ (dialogs.messages()[0], "only 44100hz sample rate files are supported");
}

TEST_F (CWaveCellTest, ADropRecomputesTheLayerGains)
{
    drop ({ makeFile ("soft.wav", 0.1f) }, 0, 0);
    drop ({ makeFile ("loud.wav", 0.8f) }, 0, 1);

    // With two samples in the layer, the median is their mean. For example, PWRs 1 and 3 give a
    // median of 2, so the gains are 2 and 2/3, and each PWR times its gain equals the median.
    const float median = (data (0, 0).pwr() + data (0, 1).pwr()) * 0.5f;
    EXPECT_FLOAT_EQ (data (0, 0).layerMedianPwr, median);
    EXPECT_FLOAT_EQ (data (0, 0).gain, median / data (0, 0).pwr());
    EXPECT_FLOAT_EQ (data (0, 1).gain, median / data (0, 1).pwr());
}

TEST_F (CWaveCellTest, DraggingACellOntoAnotherSwapsThemWithoutRecomputingGains)
{
    const auto a = makeFile ("a.wav", 0.1f), b = makeFile ("b.wav", 0.8f);
    drop ({ a }, 0, 0);
    drop ({ b }, 3, 1);
    data (0, 0).gain = 0.25f; // a stale gain travels with its sample

    auto& source = cell (0, 0);
    // The description is the cell drag description and the source is another cell, so the two
    // cells' contents are swapped.
    cell (3, 1).itemDropped ({ CWaveCell::dragDescription, &source, { 5, 5 } });

    EXPECT_EQ (pathAt (3, 1), a);
    EXPECT_EQ (pathAt (0, 0), b);
    EXPECT_EQ (data (3, 1).gain, 0.25f);
    EXPECT_FALSE (cell (3, 1).isDragOver());

    // Dropping a cell onto itself leaves it as it was.
    cell (3, 1).itemDropped ({ CWaveCell::dragDescription, &cell (3, 1), { 5, 5 } });
    EXPECT_EQ (pathAt (3, 1), a);
}

TEST_F (CWaveCellTest, FilesDraggedFromTheBrowserListArePlacedLikeDroppedFiles)
{
    juce::TimeSliceThread thread ("scan");
    juce::DirectoryContentsList contents (nullptr, thread);
    myjuce::MyFileListComponent list (contents);
    const auto files = makeFiles (3, "with space ");
    // Quoted paths joined by spaces, with a trailing space. Because the names contain spaces, only
    // the quotes can separate them.
    const auto description = files[0].quoted() + " " + files[1].quoted() + " " + files[2].quoted() + " ";

    // The source is the browser list, which is the condition for the drop to be taken. Entering
    // the cell highlights it.
    cell (2, 1).itemDragEnter ({ description, &list, { 3, 3 } });
    EXPECT_TRUE (cell (2, 1).isDragOver());
    cell (2, 1).itemDropped ({ description, &list, { 3, 3 } });

    EXPECT_FALSE (cell (2, 1).isDragOver());
    // The placement matches a file drop at the same cell.
    EXPECT_EQ (pathAt (2, 1), files[0]);
    EXPECT_EQ (pathAt (1, 0), files[1]);
    EXPECT_EQ (pathAt (1, 1), files[2]);
}

TEST_F (CWaveCellTest, ItemsFromUnknownSourcesChangeNothing)
{
    DragSourceStub stub;
    cell (0, 0).itemDragEnter ({ "\"/x/y.wav\"", &stub, { 1, 1 } });
    // Any drag over the cell highlights it. A drop from an unknown source is ignored, though it
    // still clears the highlight.
    EXPECT_TRUE (cell (0, 0).isDragOver());
    cell (0, 0).itemDropped ({ "\"/x/y.wav\"", &stub, { 1, 1 } });
    EXPECT_FALSE (cell (0, 0).isDragOver());
    EXPECT_EQ (pathAt (0, 0), "-");
    EXPECT_TRUE (dialogs.shown.empty());
}

TEST (CWaveCellPaths, BrowserDescriptionsSplitIntoPaths)
{
    struct Case
    {
        const char* description;
        juce::StringArray expected;
    };
    // Quotes delimit each path, and any whitespace between paths separates them. An empty pair of
    // quotes yields nothing. A description without quotes is taken whole as one path.
    const Case cases[] = {
        { "\"/a/b.wav\"", { "/a/b.wav" } },
        { "\"/a/with space.wav\" \"/c/d.wav\"", { "/a/with space.wav", "/c/d.wav" } },
        { "\"/a/b.wav\"\n\"/c/d.wav\"\r\n\t\"/e.wav\"", { "/a/b.wav", "/c/d.wav", "/e.wav" } },
        { "  \"\"  ", {} },
        { "/plain/path.wav", { "/plain/path.wav" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (CWaveCell::splitQuotedPaths (c.description), c.expected) << c.description;
}

TEST_F (CWaveCellTest, ClickPlaysAtFullVolumeAndFlashes)
{
    drop ({ makeFile ("hit.wav") }, 1, 0);
    auto& target = cell (1, 0);
    // The play volume is lowered first, to show that a click resets it to 1.
    data (1, 0).playVolume = 0.3f;

    target.mouseDown (click (target, juce::ModifierKeys::leftButtonModifier));

    EXPECT_TRUE (data (1, 0).isPlaying);
    EXPECT_EQ (data (1, 0).playVolume, 1.0f);
    // The flash counts down from 15, one step per 50 ms timer callback, about 750 ms in all.
    EXPECT_EQ (target.getFlashCountdown(), 15);
    EXPECT_TRUE (target.isTimerRunning());
    EXPECT_EQ (target.getTimerInterval(), 50);

    // 14 ticks leave 1, and the 15th reaches 0 and stops the timer.
    for (int i = 0; i < 14; ++i)
        target.timerCallback();
    EXPECT_EQ (target.getFlashCountdown(), 1);
    EXPECT_TRUE (target.isTimerRunning());
    target.timerCallback();
    EXPECT_FALSE (target.isTimerRunning());

    // The middle button also restarts the flash, and it shows no dialog.
    target.mouseDown (click (target, juce::ModifierKeys::middleButtonModifier));
    EXPECT_EQ (target.getFlashCountdown(), 15);
    EXPECT_TRUE (dialogs.shown.empty());
}

TEST_F (CWaveCellTest, RightClickAsksBeforeEmptyingTheCell)
{
    // Two samples go in layer 2, so clearing one must change the other's gain.
    drop ({ makeFile ("soft.wav", 0.1f) }, 2, 0);
    drop ({ makeFile ("loud.wav", 0.8f) }, 2, 1);
    auto& target = cell (2, 0);

    dialogs.answers = { false };
    target.mouseDown (click (target, juce::ModifierKeys::rightButtonModifier));
    EXPECT_TRUE (data (2, 0).isLoaded());
    ASSERT_EQ (dialogs.shown.size(), 1u);
    EXPECT_EQ (dialogs.shown[0].text, "Clear Cell?");
    EXPECT_EQ (dialogs.shown[0].title, "");

    dialogs.answers = { true };
    target.mouseDown (click (target, juce::ModifierKeys::rightButtonModifier));
    EXPECT_FALSE (data (2, 0).isLoaded());
    EXPECT_FALSE (data (2, 0).isPlaying);
    EXPECT_FLOAT_EQ (data (2, 1).gain, 1.0f); // the layer's gains follow the clear

    target.mouseDown (click (target, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (dialogs.shown.size(), 3u); // an empty cell still asks
}

TEST_F (CWaveCellTest, FillFollowsDragAndFlashState)
{
    auto& target = cell (0, 0);
    const auto normal = scheme.getColour ("WaveCell_normal");
    const auto highlight = scheme.getColour ("WaveCell_highligth");
    const auto fillAt = [&target] {
        // (8, 45) lies in the fill of the empty cell.
        return target.createComponentSnapshot (target.getLocalBounds(), false).getPixelAt (8, 45);
    };

    EXPECT_EQ (fillAt(), normal);

    target.startFlash();
    EXPECT_EQ (fillAt(), highlight);
    for (int i = 0; i < 5; ++i)
        target.timerCallback();
    // Five ticks take the countdown from 15 to 10. The fill is therefore normal blended 10/15 of
    // the way toward highlight.
    EXPECT_EQ (fillAt(), normal.interpolatedWith (highlight, 10.0f / 15.0f));

    target.fileDragEnter ({ "/x.wav" }, 1, 1);
    // A file drag over the cell shows full highlight on top of the flash. On exit the same flash
    // blend returns, since no tick happened in between.
    EXPECT_EQ (fillAt(), highlight);
    target.fileDragExit ({ "/x.wav" });
    EXPECT_EQ (fillAt(), normal.interpolatedWith (highlight, 10.0f / 15.0f));
}

TEST_F (CWaveCellTest, DraggingACellWithTheMouseSwapsItWithTheCellItIsDroppedOn)
{
    const auto a = makeFile ("a.wav"), b = makeFile ("b.wav");
    drop ({ a }, 3, 0);
    drop ({ b }, 2, 1);
    // The editor goes into a desktop window that is also the drag container, so a real mouse drag
    // can start.
    GridWindow window (*editor);
    testsupport::MouseDriver mouse (window);
    auto& from = cell (3, 0);
    auto& to = cell (2, 1);

    // The press and the drag go through the mouse driver. Moving onto the other cell starts a drag
    // with the description "waveCell".
    mouse.press (from, { 75, 40 });
    mouse.dragTo (to, { 75, 40 });
    EXPECT_TRUE (window.isDragAndDropActive());
    EXPECT_EQ (window.getCurrentDragDescription().toString(), "waveCell");
    EXPECT_TRUE (to.isDragOver());
    mouse.release (to, { 75, 40 });

    EXPECT_EQ (pathAt (2, 1), a);
    EXPECT_EQ (pathAt (3, 0), b);
    EXPECT_FALSE (to.isDragOver());
    // Runs the message loop until the container stops reporting a drag, so none is in progress
    // when the window goes.
    testsupport::pumpUntil ([&] { return ! window.isDragAndDropActive(); });
}

//==============================================================================
namespace
{
// Renders the component on its own, without its parent, into an image.
juce::Image snapshotOf (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), false);
}

/** A square wave of the given amplitude over 4000 frames. */
std::vector<float> squareWave (float amplitude)
{
    std::vector<float> wave;
    // Each half-period is 20 frames: frames 0 to 19 are +amplitude, frames 20 to 39 are
    // -amplitude. The 4000 frames make 100 full periods.
    for (int f = 0; f < 4000; ++f)
        wave.push_back ((f / 20) % 2 == 0 ? amplitude : -amplitude);
    return wave;
}

/** The first and last row of a pixel column drawn in either colour; (-1, -1) when none is. */
std::pair<int, int> rowsIn (const juce::Image& image, int x, juce::Colour a, juce::Colour b)
{
    // Only exact colour matches count, so blended pixels along the wave are left out.
    int first = -1, last = -1;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        const auto p = image.getPixelAt (x, y);
        if (p == a || p == b)
        {
            if (first < 0)
                first = y;
            last = y;
        }
    }
    return { first, last };
}
} // namespace

TEST_F (CWaveCellTest, WaveformIsDrawnBehindTheTextsOnAFixedScale)
{
    const auto fill = scheme.getColour ("WaveCell_waveFill"), edge = scheme.getColour ("WaveCell_waveEdge");
    // Texts in pure colours that no blend of a glyph's edge with the greys beneath can give.
    scheme.setColour ("WaveCell_fileNameTxt", juce::Colour (0xffff00ffu));
    scheme.setColour ("WaveCell_cellNumberTxt", juce::Colour (0xff00ff00u));
    scheme.setColour ("WaveCell_pwrTxt", juce::Colour (0xff00ffffu));
    const auto loud = squareWave (0.5f), soft = squareWave (0.25f);
    // Two cells get the same wave shape at amplitudes 0.5 and 0.25. Each gets its own last
    // argument.
    loadWaveData (data (1, 0), loud.data(), false, (int) loud.size(), 0);
    loadWaveData (data (1, 1), soft.data(), false, (int) soft.size(), 1);

    // Around the middle row 40 of the area inside the border (y 2 ... 77), 38 pixels to full
    // scale: 0.5 is level 64, 19.15 pixels (rows 21 ... 58); 0.25 is level 32, 9.57 pixels
    // (rows 30 ... 49). Worked by hand.
    const auto withWave = snapshotOf (cell (1, 0));
    EXPECT_EQ (rowsIn (withWave, 4, fill, edge), std::make_pair (21, 58));
    EXPECT_EQ (withWave.getPixelAt (4, 21), edge);
    EXPECT_EQ (withWave.getPixelAt (4, 40), fill);
    EXPECT_EQ (rowsIn (snapshotOf (cell (1, 1)), 4, fill, edge), std::make_pair (30, 49));
    EXPECT_EQ (rowsIn (snapshotOf (cell (0, 0)), 4, fill, edge), std::make_pair (-1, -1)); // empty cell

    // The same cell and sample without its envelope: the images differ only in the waveform
    // area, and every pixel of a text is where it was, where the texts belong.
    {
        // Rebuilds the sample of (1, 0) from a copy of the same frames, loudness, path and name,
        // but with an empty WaveEnvelope. Only the drawn waveform should change.
        auto& d = data (1, 0);
        juce::HeapBlock<float> copy ((size_t) d.numSamples());
        std::copy (d.samples(), d.samples() + d.numSamples(), copy.get());
        WaveEnvelope none;
        auto contents = d.getContents();
        contents.sample = SampleData::create (copy, d.numChannels(), d.numFrames(), d.sampleRate(),
                                              d.getSample()->getLoudness(), none, d.filePath(), d.displayName());
        d.setContents (contents);
    }
    const auto withoutWave = snapshotOf (cell (1, 0));
    // Every pixel that differs must lie in the area CWaveThumbnail gives for the waveform.
    const auto waveArea = CWaveThumbnail::waveArea (cell (1, 0).getLocalBounds());
    int differing = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 150; ++x)
            if (withWave.getPixelAt (x, y) != withoutWave.getPixelAt (x, y))
            {
                ++differing;
                ASSERT_TRUE (waveArea.contains (x, y)) << x << ", " << y;
            }
    // More than 146 x 20 pixels must differ, so the waveform covers a real area rather than a few
    // stray pixels.
    EXPECT_GT (differing, 146 * 20);

    const struct
    {
        const char* key;
        juce::Rectangle<int> where;
    } texts[] = {
        { "WaveCell_fileNameTxt", { 2, 20, 146, 40 } },
        { "WaveCell_cellNumberTxt", { 0, 0, 145, 20 } },
        { "WaveCell_pwrTxt", { 5, 60, 145, 20 } },
    };
    for (const auto& t : texts)
    {
        // Every pixel of a text colour without the wave must keep that colour with the wave, so
        // the waveform never covers text. Each such pixel must also lie inside that text's
        // rectangle.
        const auto colour = scheme.getColour (t.key);
        int pixels = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 150; ++x)
                if (withoutWave.getPixelAt (x, y) == colour)
                {
                    ++pixels;
                    EXPECT_EQ (withWave.getPixelAt (x, y), colour) << t.key << " " << x << ", " << y;
                    EXPECT_TRUE (t.where.contains (x, y)) << t.key << " " << x << ", " << y;
                }
        // Each text needs more than 10 pixels, so a text that is not drawn cannot pass the checks
        // above.
        EXPECT_GT (pixels, 10) << t.key;
    }
}

TEST_F (CWaveCellTest, ClippedSampleIsMarkedInRedAndSaysSoInItsTooltip)
{
    auto wave = squareWave (0.1f);
    // Three consecutive frames at full scale.
    wave[100] = wave[101] = wave[102] = 1.0f;
    loadWaveData (data (2, 0), wave.data(), false, (int) wave.size(), 0);
    wave[101] = 0.1f; // two runs of one frame: not clipped
    loadWaveData (data (2, 1), wave.data(), false, (int) wave.size(), 1);
    updateLayerGains (art());

    const juce::Colour red (CWaveThumbnail::clipMarkColour);
    // (4, 4) shows the red clip mark on the clipped cell and the plain fill on the other.
    EXPECT_EQ (snapshotOf (cell (2, 0)).getPixelAt (4, 4), red);
    EXPECT_EQ (snapshotOf (cell (2, 1)).getPixelAt (4, 4), scheme.getColour ("WaveCell_normal"));

    // A clipped cell's tooltip is its readout plus a line saying clipped. An empty cell has no
    // tooltip.
    EXPECT_EQ (cell (2, 0).getTooltip(), formatCellReadout (data (2, 0)) + "\nclipped");
    EXPECT_EQ (cell (2, 1).getTooltip(), formatCellReadout (data (2, 1)));
    EXPECT_EQ (cell (0, 0).getTooltip(), juce::String());
}

TEST_F (CWaveCellTest, MisplacedSampleIsOutlinedAndItsTooltipNamesTheLayerOfItsLoudness)
{
    // One hit at eight loudnesses (its PWR follows the peak); the loudest and the second
    // softest of layers 1 and 3 have been exchanged.
    const float peaks[4][2] = { { 0.1f, 0.12f }, { 0.3f, 0.9f }, { 0.5f, 0.55f }, { 0.7f, 0.35f } };
    // Each load gets its own last argument, 0 to 7, in layer and then round-robin order.
    int number = 0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 2; ++j)
        {
            const auto hit = testsupport::makeHit (4000, 1, peaks[i][j], 11);
            loadWaveData (data (i, j), hit.data(), false, (int) hit.size(), number++);
        }
    // The marks are read after updateLayerGains has run over the whole articulation.
    updateLayerGains (art());

    const juce::Colour outline (CWaveCell::misplacedOutlineColour);
    const auto border = scheme.getColour ("WaveCell_border");
    // 0.9 is louder than every sample above it: it belongs to the top layer, number 4. 0.35 is
    // softer than layer 2 and reaches layer 1's softest (0.3): number 2. The samples of layer 2
    // are softer than 0.9 below them, and as loud as layer 1's: number 2 as well.
    const struct
    {
        int layer, roundRobin, belongsTo;
    } misplaced[] = { { 1, 1, 4 }, { 3, 1, 2 }, { 2, 0, 2 }, { 2, 1, 2 } };
    for (const auto& m : misplaced)
    {
        // (0, 40) is on the cell's left edge. It shows the outline colour when the sample is
        // misplaced, and the border colour otherwise.
        EXPECT_EQ (snapshotOf (cell (m.layer, m.roundRobin)).getPixelAt (0, 40), outline)
            << m.layer << " " << m.roundRobin;
        EXPECT_EQ (cell (m.layer, m.roundRobin).getTooltip(), formatCellReadout (data (m.layer, m.roundRobin))
                                                                  + "\nloudness belongs to layer "
                                                                  + juce::String (m.belongsTo));
    }
    // The four cells in order keep the plain border and a tooltip with just the readout.
    for (auto [i, j] : { std::pair (0, 0), std::pair (0, 1), std::pair (1, 0), std::pair (3, 0) })
    {
        EXPECT_EQ (snapshotOf (cell (i, j)).getPixelAt (0, 40), border) << i << " " << j;
        EXPECT_EQ (cell (i, j).getTooltip(), formatCellReadout (data (i, j))) << i << " " << j;
    }

    // Exchanging the two back clears every mark with the next update.
    art().swapCells (1, 1, 3, 1);
    updateLayerGains (art());
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 2; ++j)
            EXPECT_FALSE (data (i, j).isMisplaced()) << i << " " << j;
}
