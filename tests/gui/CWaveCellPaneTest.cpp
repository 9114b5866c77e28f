#include "CellFill.h"
#include "GridFixture.h"
#include "MouseDriver.h"
#include "ui/CAuditionPane.h"

using testsupport::GridFixture;

namespace
{
class CWaveCellPaneTest : public GridFixture
{
protected:
    /** Types a value into a counter or velocity box and lets its change message arrive. */
    template <typename Box>
    static void enter (Box& box, float value)
    {
        box.setValue (value, true);
        box.dispatchPendingMessages();
    }

    ScrollBoxSlider& velocityBox (int layer)
    {
        auto* box = pane().getVelocityBox (layer);
        EXPECT_NE (box, nullptr);
        return *box;
    }

    std::vector<int> velocities (int count)
    {
        std::vector<int> v;
        for (int i = 0; i < count; ++i)
            v.push_back (art().velocities[(size_t) i]);
        return v;
    }
};
} // namespace

TEST_F (CWaveCellPaneTest, LayoutPutsTheTopLayerFirstAndBoxesBetweenRows)
{
    setGrid (0, 4, 3);
    auto& p = pane();
    ASSERT_EQ (editor->getTabs().getCurrentContentComponent(), &p);
    p.setSize (900, 500);

    EXPECT_EQ (p.getHolder().getBounds(), juce::Rectangle<int> (0, 0, 526, 345));
    EXPECT_EQ (cell (3, 0).getBounds(), juce::Rectangle<int> (61, 5, 150, 80));
    EXPECT_EQ (cell (0, 2).getBounds(), juce::Rectangle<int> (371, 260, 150, 80));
    EXPECT_EQ (cell (2, 1).getBounds(), juce::Rectangle<int> (216, 90, 150, 80));

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (p.getVelocityBox (i) != nullptr && p.getVelocityBox (i)->isVisible(), i < 3) << i;
    EXPECT_EQ (p.getVelocityBox (0)->getBounds(), juce::Rectangle<int> (1, 245, 56, 30));
    EXPECT_EQ (p.getVelocityBox (2)->getBounds(), juce::Rectangle<int> (1, 75, 56, 30));

    EXPECT_EQ (p.getViewport().getName(), "cell pane wp");
    EXPECT_EQ (p.getViewport().getBounds(), juce::Rectangle<int> (60, 50, 840, 450));
    EXPECT_EQ (p.getViewport().getScrollBarThickness(), 25);
    EXPECT_EQ (p.getAuditionPane().getBounds(), juce::Rectangle<int> (4, 53, 52, 447));
    EXPECT_EQ (p.getClearAllButton().getBounds(), juce::Rectangle<int> (747, 11, 150, 34));
    EXPECT_EQ (p.getCalcVeloButton().getBounds(), juce::Rectangle<int> (5, 11, 112, 34));
    EXPECT_EQ (p.getLayersBox().getBounds(), juce::Rectangle<int> (122, 11, 150, 34));
    EXPECT_EQ (p.getRoundRobinsBox().getBounds(), juce::Rectangle<int> (277, 11, 150, 34));
    EXPECT_EQ (p.getLayersBox().value, 4.0f);
    EXPECT_EQ (p.getRoundRobinsBox().value, 3.0f);
    EXPECT_EQ (p.getClearAllButton().getButtonText(), "Clear All Cells");
    EXPECT_EQ (p.getCalcVeloButton().getButtonText(), "Calc Velo");
}

TEST_F (CWaveCellPaneTest, EnteringALayerCountSpreadsTheVelocities)
{
    setGrid (0, 1, 1);
    enter (pane().getLayersBox(), 3.0f);
    EXPECT_EQ (velocities (3), (std::vector<int> { 42, 84, 126 }));
    EXPECT_EQ (art().layerCount, 3);
    EXPECT_TRUE (cell (2, 0).isVisible());
    EXPECT_EQ (velocityBox (1).value, 84.0f);

    enter (pane().getLayersBox(), 5.0f);
    EXPECT_EQ (velocities (5), (std::vector<int> { 25, 50, 75, 100, 125 }));
    EXPECT_EQ (cell (4, 0).getY(), 5);
    EXPECT_FLOAT_EQ (art().lowEdgeVolume[1], 1.0f - 25.0f / 127.0f);
    EXPECT_TRUE (dialogs.shown.empty());
}

TEST_F (CWaveCellPaneTest, ChokeRingKeepsOneLayerAndSaysSo)
{
    setGrid (0, 1, 1, "Choke Ring");
    for (float entered : { 4.0f, 1.0f })
    {
        dialogs.shown.clear();
        enter (pane().getLayersBox(), entered);
        EXPECT_EQ (art().layerCount, 1);
        EXPECT_EQ (pane().getLayersBox().value, 1.0f);
        ASSERT_EQ (dialogs.shown.size(), 1u);
        EXPECT_EQ (dialogs.shown[0].kind, "info");
        EXPECT_EQ (dialogs.shown[0].title, "Notification");
        EXPECT_EQ (dialogs.shown[0].text, "Choke Ring articulation uses only one velocity layer");
    }
}

TEST_F (CWaveCellPaneTest, VelocityBoxesStayBetweenTheirNeighbours)
{
    setGrid (0, 3, 1);
    art().velocities[0] = 40;
    art().velocities[1] = 80;
    art().velocities[2] = 120;
    pane().refreshVelocityBoxes();

    auto& middle = velocityBox (1);
    EXPECT_EQ (middle.minimum, 41.0f);
    EXPECT_EQ (middle.maximum, 119.0f);
    EXPECT_EQ (velocityBox (0).minimum, 1.0f);
    EXPECT_EQ (velocityBox (2).maximum, 127.0f);

    enter (middle, 30.0f);
    EXPECT_EQ (art().velocities[1], 41);
    enter (middle, 200.0f);
    EXPECT_EQ (art().velocities[1], 119);
    EXPECT_EQ (velocityBox (2).minimum, 120.0f);
    EXPECT_EQ (velocityBox (0).maximum, 118.0f);

    enter (middle, 60.0f);
    EXPECT_EQ (velocities (3), (std::vector<int> { 40, 60, 120 }));
    EXPECT_FLOAT_EQ (art().lowEdgeVolume[1], 1.0f - 20.0f / 127.0f);
    EXPECT_FLOAT_EQ (art().lowEdgeVolume[2], 1.0f - 60.0f / 127.0f);
    EXPECT_EQ (art().lowEdgeVolume[0], 0.0f);
    EXPECT_EQ (art().layerCount, 3); // a velocity edit does not touch the counts
}

TEST_F (CWaveCellPaneTest, ShrinkingTheCountsHidesCellsButKeepsTheirSamples)
{
    setGrid (0, 2, 4);
    const auto path = makeFile ("kept.wav");
    cell (1, 3).filesDropped ({ path }, 1, 1);

    enter (pane().getRoundRobinsBox(), 2.0f);
    EXPECT_EQ (art().roundRobinCount, 2);
    EXPECT_FALSE (cell (1, 3).isVisible());
    EXPECT_FALSE (cell (0, 2).isVisible());
    EXPECT_TRUE (cell (1, 1).isVisible());
    EXPECT_EQ (pane().getHolder().getWidth(), 371);

    enter (pane().getLayersBox(), 1.0f);
    EXPECT_FALSE (cell (1, 0).isVisible());

    setGrid (0, 2, 4);
    EXPECT_TRUE (cell (1, 3).isVisible());
    EXPECT_EQ (pathAt (1, 3), path);
}

TEST_F (CWaveCellPaneTest, CountsThatBringHiddenSamplesBeyondTheBudgetAreRefused)
{
    // The user types the number into the counter and presses Return.
    const auto type = [] (CDigitInputBox& box, int number)
    {
        box.showEditor();
        box.getEditor().setText (juce::String (number));
        box.getEditor().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_TRUE (testsupport::pumpUntil ([&] { return ! box.getEditor().isVisible(); })); // Return arrives
        box.dispatchPendingMessages();
    };
    const auto fillRows = [this] (int fromLayer, int toLayer, int roundRobins)
    {
        for (int i = fromLayer; i < toLayer; ++i)
            for (int j = 0; j < roundRobins; ++j)
                testsupport::fillCell (data (i, j), std::vector<float> (16, 0.1f), 1,
                                       "/k/" + juce::String (i) + "_" + juce::String (j) + ".wav");
    };

    // A Kick (64 cells): 8 x 8 filled, narrowed to 4 round robins, 16 layers with the new rows filled.
    ASSERT_EQ (project.currentType().cellBudget, 64);
    setGrid (0, 8, 8);
    fillRows (0, 8, 8);
    type (pane().getRoundRobinsBox(), 4);
    type (pane().getLayersBox(), 16);
    ASSERT_EQ ((int) art().layerCount, 16);
    ASSERT_EQ ((int) art().roundRobinCount, 4);
    fillRows (8, 16, 4);
    ASSERT_EQ (project.countLoadedCells(), 64);
    ASSERT_TRUE (dialogs.shown.empty());

    type (pane().getRoundRobinsBox(), 8);
    ASSERT_EQ (dialogs.shown.size(), 1u);
    EXPECT_EQ (dialogs.shown[0].kind, "message");
    EXPECT_EQ (dialogs.shown[0].title, "Error");
    EXPECT_TRUE (dialogs.shown[0].text.contains ("96 wave cells") && dialogs.shown[0].text.contains ("at most 64"))
        << dialogs.shown[0].text;
    EXPECT_EQ ((int) art().roundRobinCount, 4);
    EXPECT_EQ (pane().getRoundRobinsBox().value, 4.0f);
    EXPECT_EQ (pane().getRoundRobinsBox().getButton().getButtonText(), "Round Robins: 4");
    EXPECT_FALSE (cell (0, 4).isVisible());
    EXPECT_EQ (project.countLoadedCells(), 64);

    // Fewer layers first, then all eight round robins: 64 again, allowed; 16 layers now is not.
    type (pane().getLayersBox(), 8);
    type (pane().getRoundRobinsBox(), 8);
    EXPECT_EQ (dialogs.shown.size(), 1u);
    EXPECT_EQ (project.countLoadedCells(), 64);
    const auto before = velocities (8);

    type (pane().getLayersBox(), 16);
    ASSERT_EQ (dialogs.shown.size(), 2u);
    EXPECT_EQ (dialogs.shown[1].title, "Error");
    EXPECT_EQ ((int) art().layerCount, 8);
    EXPECT_EQ (pane().getLayersBox().value, 8.0f);
    EXPECT_EQ (velocities (8), before);
    EXPECT_EQ (project.countLoadedCells(), 64);
}

TEST_F (CWaveCellPaneTest, ACountOfZeroLaysOutAnEmptyGrid)
{
    setGrid (0, 3, 3);
    enter (pane().getRoundRobinsBox(), 0.0f);
    EXPECT_EQ (pane().getHolder().getBounds(), juce::Rectangle<int> (0, 0, 61, 260));
    EXPECT_FALSE (cell (0, 0).isVisible());
    EXPECT_TRUE (velocityBox (0).isVisible());
}

TEST_F (CWaveCellPaneTest, ClearAllEmptiesHiddenCellsTooAfterAsking)
{
    setGrid (0, 2, 2);
    const auto visible = makeFile ("visible.wav"), hidden = makeFile ("hidden.wav");
    ASSERT_TRUE (loadFileIntoCell (data (0, 0), visible).wasOk());
    ASSERT_TRUE (loadFileIntoCell (data (40, 90), hidden).wasOk());
    art().velocities[0] = 33;

    pane().clearAllCells(); // scripted "No"
    EXPECT_TRUE (data (0, 0).isLoaded());
    ASSERT_EQ (dialogs.shown.size(), 1u);
    EXPECT_EQ (dialogs.shown[0].text, "Clear All Articulation Cells?");
    EXPECT_EQ (dialogs.shown[0].title, "");

    dialogs.answers = { true };
    pane().getClearAllButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_FALSE (data (0, 0).isLoaded());
    EXPECT_FALSE (data (40, 90).isLoaded());
    EXPECT_EQ (art().layerCount, 2);
    EXPECT_EQ (art().velocities[0], 33);
}

TEST_F (CWaveCellPaneTest, CalcVeloReportsTheFirstProblemOrSetsTheVelocities)
{
    setGrid (0, 2, 2);
    ASSERT_TRUE (loadFileIntoCell (data (0, 0), makeFile ("soft.wav", 0.1f)).wasOk());

    pane().calcVelo();
    ASSERT_EQ (dialogs.shown.size(), 1u);
    EXPECT_EQ (dialogs.shown[0].title, "Error");
    EXPECT_EQ (dialogs.shown[0].text, "Velocity layer #2 is empty.\n");
    EXPECT_EQ (art().velocities[1], 126);

    ASSERT_TRUE (loadFileIntoCell (data (1, 1), makeFile ("loud.wav", 0.8f)).wasOk());
    pane().calcVelo();
    EXPECT_EQ (dialogs.shown.size(), 1u);
    EXPECT_EQ (art().velocities[1], 127);
    EXPECT_GT (art().velocities[0], 0);
    EXPECT_LT (art().velocities[0], 127);
    EXPECT_EQ (velocityBox (0).value, (float) art().velocities[0]);
    EXPECT_EQ (velocityBox (0).maximum, 126.0f);

    // Louder samples in the lower layer: the order check fails and nothing changes.
    const int before = art().velocities[0];
    ASSERT_TRUE (loadFileIntoCell (data (0, 0), makeFile ("very loud.wav", 0.95f)).wasOk());
    ASSERT_TRUE (loadFileIntoCell (data (1, 1), makeFile ("quiet.wav", 0.05f)).wasOk());
    pane().calcVelo();
    ASSERT_EQ (dialogs.shown.size(), 2u);
    EXPECT_EQ (dialogs.shown[1].text, "Average PWR for Velocity layer #1 is greater than upper velocity layer\n");
    EXPECT_EQ (art().velocities[0], before);

    // A silent top layer: the box says why nothing happened.
    ASSERT_TRUE (loadFileIntoCell (data (1, 1), makeFile ("silence.wav", 0.0f)).wasOk());
    ASSERT_EQ (data (1, 1).pwr(), 0.0f);
    pane().getCalcVeloButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    ASSERT_EQ (dialogs.shown.size(), 3u);
    EXPECT_EQ (dialogs.shown[2].title, "Error");
    EXPECT_EQ (dialogs.shown[2].text, "The loudest velocity layer is silent, so no velocities can be computed.\n");
    EXPECT_EQ (art().velocities[0], before);
}

TEST_F (CWaveCellPaneTest, FlashCellOnlyReachesCellsInsideTheCounts)
{
    setGrid (0, 2, 2);
    setGrid (0, 2, 1);
    pane().flashCell (1, 0);
    EXPECT_EQ (cell (1, 0).getFlashCountdown(), 15);
    pane().flashCell (1, 1);
    EXPECT_EQ (cell (1, 1).getFlashCountdown(), 0);
    pane().flashCell (2, 0);
}

TEST_F (CWaveCellPaneTest, CellComponentsAreMadeOnceWhenFirstShown)
{
    EXPECT_EQ (pane().getNumCellComponents(), 0);
    setGrid (0, 6, 4);
    EXPECT_EQ (pane().getNumCellComponents(), 24);
    auto* first = &cell (5, 3);
    setGrid (0, 2, 2);
    setGrid (0, 6, 4);
    EXPECT_EQ (pane().getNumCellComponents(), 24);
    EXPECT_EQ (&cell (5, 3), first);
    EXPECT_EQ (cell (5, 3).getLayer(), 5);
    EXPECT_EQ (cell (5, 3).getRoundRobin(), 3);
    EXPECT_EQ (pane().getHolder().getNumChildComponents(), 6 + 24); // velocity boxes and cells
}
