#include "GridFixture.h"
#include "MouseDriver.h"
#include "side/MyFileListComponent.h"

using testsupport::GridFixture;

namespace
{
class CWaveCellTest : public GridFixture
{
protected:
    CWaveCellTest() { setGrid (0, 4, 2); }

    void drop (const juce::StringArray& files, int layer, int roundRobin)
    {
        cell (layer, roundRobin).filesDropped (files, 10, 10);
    }

    void fillAll (const juce::String& prefix)
    {
        for (int i = 0; i < art().layerCount; ++i)
            for (int j = 0; j < art().roundRobinCount; ++j)
                ASSERT_TRUE (loadFileIntoCell (data (i, j), makeFile (prefix + juce::String (i) + "_" + juce::String (j) + ".wav")).isEmpty());
    }

    void clearAll()
    {
        for (int i = 0; i < art().layerCount; ++i)
            for (int j = 0; j < art().roundRobinCount; ++j)
                data (i, j).clearCell();
    }

    static juce::MouseEvent click (CWaveCell& target, juce::ModifierKeys mods) { return mouseAt (target, { 5.0f, 5.0f }, mods); }
};

struct DragSourceStub final : public juce::Component
{
};

/** A window on the desktop that carries the editor and is the drag container, as the main
    component is in the program. */
struct GridWindow final : public juce::Component, public juce::DragAndDropContainer
{
    explicit GridWindow (juce::Component& content)
    {
        addAndMakeVisible (content);
        setBounds (40, 40, content.getWidth(), content.getHeight());
        addToDesktop (0);
        setVisible (true);
    }

    ~GridWindow() override { removeFromDesktop(); }
};
} // namespace

TEST_F (CWaveCellTest, SeveralFilesFillTheRowThenTheNextSofterRow)
{
    const auto files = makeFiles (3);
    drop (files, 2, 1);

    EXPECT_EQ (pathAt (2, 1), files[0]);
    EXPECT_EQ (pathAt (1, 0), files[1]);
    EXPECT_EQ (pathAt (1, 1), files[2]);
    EXPECT_EQ (pathAt (2, 0), "-");
    EXPECT_TRUE (dialogs.shown.empty());
}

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

    drop (makeFiles (2), 2, 1);

    EXPECT_EQ (dialogs.transcript(), juce::StringArray ({ "question File Load: Overwrite already loaded cells?",
                                                          "message Error: No more empty cells in this articulation.",
                                                          "message Error: These files could not be placed:\nhit0.wav\nhit1.wav" }));
    EXPECT_EQ (pathAt (2, 1), before);
}

TEST_F (CWaveCellTest, MessagesAndQuestionsAreAnsweredInTheOrderTheDropReachesThem)
{
    const auto used = makeFile ("used.wav");
    ASSERT_TRUE (loadFileIntoCell (data (3, 0), used).isEmpty());
    ASSERT_TRUE (loadFileIntoCell (data (2, 1), makeFile ("old1.wav")).isEmpty());
    ASSERT_TRUE (loadFileIntoCell (data (1, 1), makeFile ("old2.wav")).isEmpty());
    const auto a = makeFile ("a.wav"), b = makeFile ("b.wav");
    const auto wrongRate = makeFile ("fast.wav", 0.5f, 48000.0);
    dialogs.answers = { true, true };

    drop ({ used, a, wrongRate, b }, 2, 1);

    // Each message waits for its answer before the drop goes on to the next file.
    EXPECT_EQ (dialogs.transcript(), juce::StringArray ({ "message Error: used.wav is already used in this instrument!",
                                                          "question File Load: Overwrite already loaded cells?",
                                                          "message Error: only 44100hz sample rate files are supported",
                                                          "question File Load: Overwrite already loaded cells?",
                                                          "message Error: These files could not be placed:\nused.wav\nfast.wav" }));
    EXPECT_EQ (pathAt (2, 1), a);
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
    dialogs.answers = { false, false };

    // The junk file is refused and leaves (2, 1) empty, so the first "No" finds it again for hit0;
    // after that no cell is empty and the drop ends.
    drop ({ junk.getFullPathName(), files[0], files[1], files[2] }, 2, 1);

    EXPECT_EQ (pathAt (2, 1), files[0]);
    const auto shown = dialogs.transcript();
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
    drop (files, 2, 1);

    EXPECT_EQ (pathAt (3, 0), files[0]);
    // The next position, (3, 1), is loaded: the second "No" finds (0, 0).
    EXPECT_EQ (pathAt (0, 0), files[1]);
    EXPECT_EQ (dialogs.shown.size(), 2u);
}

TEST_F (CWaveCellTest, AnsweringYesOverwritesEveryLoadedCellReached)
{
    fillAll ("old");
    dialogs.answers = { true, true };
    const auto files = makeFiles (2);

    drop (files, 0, 1);

    EXPECT_EQ (pathAt (0, 1), files[0]);
    EXPECT_EQ (pathAt (3, 0), files[1]);
    EXPECT_EQ (dialogs.shown.size(), 2u);
}

TEST_F (CWaveCellTest, AFileAlreadyUsedIsReportedAndTheOthersArePlaced)
{
    const auto used = makeFile ("used one.wav");
    ASSERT_TRUE (loadFileIntoCell (data (3, 1), used).isEmpty());
    const auto fresh = makeFiles (2);

    drop ({ fresh[0], used, fresh[1] }, 2, 0);

    EXPECT_EQ (dialogs.messages(), juce::StringArray ({ "used one.wav is already used in this instrument!",
                                                        "These files could not be placed:\nused one.wav" }));
    EXPECT_EQ (pathAt (2, 0), fresh[0]);
    EXPECT_EQ (pathAt (2, 1), fresh[1]); // the used file did not move the position
    EXPECT_EQ (pathAt (3, 1), used);
}

TEST_F (CWaveCellTest, ACellHoldingAFileReportedAsUsedIsPassedOverEvenAfterYes)
{
    const auto used = makeFile ("used.wav");
    ASSERT_TRUE (loadFileIntoCell (data (2, 1), used).isEmpty());
    const auto fresh = makeFile ("fresh.wav");
    dialogs.answers = { true };

    drop ({ used, fresh }, 2, 1);

    EXPECT_EQ (pathAt (2, 1), used);
    EXPECT_EQ (pathAt (1, 0), fresh);
    ASSERT_EQ (dialogs.shown.size(), 3u);
    EXPECT_EQ (dialogs.shown[1].kind, "question");
}

TEST_F (CWaveCellTest, OneFileReplacesWithoutAskingUnlessItIsUsedElsewhere)
{
    const auto first = makeFile ("first.wav");
    const auto second = makeFile ("second.wav");
    drop ({ first }, 1, 1);
    drop ({ second }, 1, 1);
    EXPECT_EQ (pathAt (1, 1), second);
    EXPECT_TRUE (dialogs.shown.empty());
    EXPECT_EQ (data (1, 1).displayName(), "second");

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

    drop ({ wrongRate }, 0, 0);

    EXPECT_EQ (pathAt (0, 0), good);
    ASSERT_EQ (dialogs.messages().size(), 1);
    EXPECT_EQ (dialogs.messages()[0], "only 44100hz sample rate files are supported");
}

TEST_F (CWaveCellTest, ADropRecomputesTheLayerGains)
{
    drop ({ makeFile ("soft.wav", 0.1f) }, 0, 0);
    drop ({ makeFile ("loud.wav", 0.8f) }, 0, 1);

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
    cell (3, 1).itemDropped ({ CWaveCell::dragDescription, &source, { 5, 5 } });

    EXPECT_EQ (pathAt (3, 1), a);
    EXPECT_EQ (pathAt (0, 0), b);
    EXPECT_EQ (data (3, 1).gain, 0.25f);
    EXPECT_FALSE (cell (3, 1).isDragOver());

    cell (3, 1).itemDropped ({ CWaveCell::dragDescription, &cell (3, 1), { 5, 5 } });
    EXPECT_EQ (pathAt (3, 1), a);
}

TEST_F (CWaveCellTest, FilesDraggedFromTheBrowserListArePlacedLikeDroppedFiles)
{
    juce::TimeSliceThread thread ("scan");
    juce::DirectoryContentsList contents (nullptr, thread);
    myjuce::MyFileListComponent list (contents);
    const auto files = makeFiles (3, "with space ");
    const auto description = files[0].quoted() + " " + files[1].quoted() + " " + files[2].quoted() + " ";

    cell (2, 1).itemDragEnter ({ description, &list, { 3, 3 } });
    EXPECT_TRUE (cell (2, 1).isDragOver());
    cell (2, 1).itemDropped ({ description, &list, { 3, 3 } });

    EXPECT_FALSE (cell (2, 1).isDragOver());
    EXPECT_EQ (pathAt (2, 1), files[0]);
    EXPECT_EQ (pathAt (1, 0), files[1]);
    EXPECT_EQ (pathAt (1, 1), files[2]);
}

TEST_F (CWaveCellTest, ItemsFromUnknownSourcesChangeNothing)
{
    DragSourceStub stub;
    cell (0, 0).itemDragEnter ({ "\"/x/y.wav\"", &stub, { 1, 1 } });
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
    data (1, 0).playVolume = 0.3f;

    target.mouseDown (click (target, juce::ModifierKeys::leftButtonModifier));

    EXPECT_TRUE (data (1, 0).isPlaying);
    EXPECT_EQ (data (1, 0).playVolume, 1.0f);
    EXPECT_EQ (target.getFlashCountdown(), 15);
    EXPECT_TRUE (target.isTimerRunning());
    EXPECT_EQ (target.getTimerInterval(), 50);

    for (int i = 0; i < 14; ++i)
        target.timerCallback();
    EXPECT_EQ (target.getFlashCountdown(), 1);
    EXPECT_TRUE (target.isTimerRunning());
    target.timerCallback();
    EXPECT_FALSE (target.isTimerRunning());

    target.mouseDown (click (target, juce::ModifierKeys::middleButtonModifier));
    EXPECT_EQ (target.getFlashCountdown(), 15);
    EXPECT_TRUE (dialogs.shown.empty());
}

TEST_F (CWaveCellTest, RightClickAsksBeforeEmptyingTheCell)
{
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
    const auto fillAt = [&target]
    {
        return target.createComponentSnapshot (target.getLocalBounds(), false).getPixelAt (8, 45);
    };

    EXPECT_EQ (fillAt(), normal);

    target.startFlash();
    EXPECT_EQ (fillAt(), highlight);
    for (int i = 0; i < 5; ++i)
        target.timerCallback();
    EXPECT_EQ (fillAt(), normal.interpolatedWith (highlight, 10.0f / 15.0f));

    target.fileDragEnter ({ "/x.wav" }, 1, 1);
    EXPECT_EQ (fillAt(), highlight);
    target.fileDragExit ({ "/x.wav" });
    EXPECT_EQ (fillAt(), normal.interpolatedWith (highlight, 10.0f / 15.0f));
}

TEST_F (CWaveCellTest, DraggingACellWithTheMouseSwapsItWithTheCellItIsDroppedOn)
{
    const auto a = makeFile ("a.wav"), b = makeFile ("b.wav");
    drop ({ a }, 3, 0);
    drop ({ b }, 2, 1);
    GridWindow window (*editor);
    testsupport::MouseDriver mouse (window);
    auto& from = cell (3, 0);
    auto& to = cell (2, 1);

    mouse.press (from, { 75, 40 });
    mouse.dragTo (to, { 75, 40 });
    EXPECT_TRUE (window.isDragAndDropActive());
    EXPECT_EQ (window.getCurrentDragDescription().toString(), "waveCell");
    EXPECT_TRUE (to.isDragOver());
    mouse.release (to, { 75, 40 });

    EXPECT_EQ (pathAt (2, 1), a);
    EXPECT_EQ (pathAt (3, 0), b);
    EXPECT_FALSE (to.isDragOver());
    testsupport::pumpUntil ([&] { return ! window.isDragAndDropActive(); });
}
