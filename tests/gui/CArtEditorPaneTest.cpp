/*
 * Tests the articulation editor's tabs through GridFixture. There is one tab per articulation in
 * slot order, with that articulation's cell pane as its content. The selected tab is kept across
 * rebuilds while its index still exists. A round-robin count change made on one pane recomputes
 * gains and lays out every tabbed articulation, and the background is painted from the scheme.
 */
#include "GridFixture.h"

using testsupport::GridFixture;

namespace
{
class CArtEditorPaneTest : public GridFixture
{
protected:
    // Changing the instrument type does not update the tabs on its own, so rebuildTabs follows it.
    void applyType (int catalogueIndex)
    {
        project.setInstrumentType (project.catalogue[(size_t) catalogueIndex]);
        editor->rebuildTabs();
    }

    juce::StringArray tabNames() { return editor->getTabs().getTabNames(); }
};
} // namespace

TEST_F (CArtEditorPaneTest, OneTabPerArticulationInSlotOrder)
{
    applyType (1); // Snare
    EXPECT_EQ (tabNames(), (juce::StringArray { "Snare Center", "Snare Side", "Snare Rimclick", "Snare Sidestick",
                                                "Snare Rimshot", "Snare Rimshot Side" }));
    auto& tabs = editor->getTabs();
    for (int i = 0; i < tabs.getNumTabs(); ++i)
    {
        EXPECT_EQ (tabs.getTabContentComponent (i), &editor->getCellPane (i));
        EXPECT_EQ (tabs.getTabBackgroundColour (i), scheme.getColour ("ArtTabButtonClr"));
    }
    EXPECT_EQ (tabs.getTabbedButtonBar().getOrientation(), juce::TabbedButtonBar::TabsAtTop);
    EXPECT_EQ (tabs.getTabBarDepth(), 30);
    // The tabs sit one pixel in from the editor's top-left corner.
    EXPECT_EQ (tabs.getBounds(), juce::Rectangle<int> (1, 1, 998, 599));

    tabs.setCurrentTabIndex (4);
    EXPECT_EQ (tabs.getCurrentContentComponent(), &editor->getCellPane (4));
    // Only the current tab's pane is visible.
    EXPECT_TRUE (editor->getCellPane (4).isVisible());
    EXPECT_FALSE (editor->getCellPane (0).isVisible());
}

TEST_F (CArtEditorPaneTest, RebuildKeepsTheSelectedTabWhileItExists)
{
    applyType (1);
    editor->getTabs().setCurrentTabIndex (2);
    applyType (2); // Tom: three articulations
    // Index 2 still exists with Tom's three articulations, so it stays selected.
    EXPECT_EQ (editor->getTabs().getCurrentTabIndex(), 2);
    EXPECT_EQ (editor->getTabs().getCurrentContentComponent(), &editor->getCellPane (2));

    applyType (0); // Kick: one articulation
    EXPECT_EQ (tabNames(), juce::StringArray { "Kick" });
    // The old index 2 no longer exists, so the selection falls back to the first tab.
    EXPECT_EQ (editor->getTabs().getCurrentTabIndex(), 0);

    // With zero articulations the rebuild leaves no tabs and no current content.
    project.articulationCount = 0;
    editor->rebuildTabs();
    EXPECT_EQ (editor->getTabs().getNumTabs(), 0);
    EXPECT_EQ (editor->getTabs().getCurrentContentComponent(), nullptr);
}

TEST_F (CArtEditorPaneTest, ACountChangeRecomputesTheGainsOfEveryTabbedArticulation)
{
    setGrid (0, 1, 2);
    setGrid (1, 1, 2);
    for (int slot : { 0, 1 })
    {
        // Files of two different levels go into two cells of each slot, and the gains are reset to
        // 1 so that a recomputation shows.
        ASSERT_TRUE (loadFileIntoCell (data (0, 0, slot), makeFile ("a" + juce::String (slot) + ".wav", 0.1f)).wasOk());
        ASSERT_TRUE (loadFileIntoCell (data (0, 1, slot), makeFile ("b" + juce::String (slot) + ".wav", 0.7f)).wasOk());
        data (0, 0, slot).gain = data (0, 1, slot).gain = 1.0f;
    }

    // A third round robin in slot 0 (empty) brings slot 1's gains up to date as well.
    pane (0).getRoundRobinsBox().setValue (3.0f, true);
    // setValue with notification is delivered asynchronously. Dispatching the pending messages
    // runs the change handler now.
    pane (0).getRoundRobinsBox().dispatchPendingMessages();
    ASSERT_EQ (art (0).roundRobinCount, 3);

    for (int slot : { 0, 1 })
    {
        // Each gain is the median power divided by the cell's own power. With two cells the median
        // is their mean, so powers p and q give the first cell a gain of (p + q) / 2 / p.
        const float median = (data (0, 0, slot).pwr() + data (0, 1, slot).pwr()) * 0.5f;
        EXPECT_FLOAT_EQ (data (0, 0, slot).gain, median / data (0, 0, slot).pwr()) << slot;
        EXPECT_FLOAT_EQ (data (0, 1, slot).gain, median / data (0, 1, slot).pwr()) << slot;
    }
}

TEST_F (CArtEditorPaneTest, ACountChangeOnOnePaneLaysOutEveryTabbedPane)
{
    setGrid (0, 1, 1);
    setGrid (1, 1, 1);
    // The count is changed on the articulation directly, so neither pane is told about it.
    art (1).setRoundRobinCount (3); // changed behind the panes' back, e.g. by a project load

    pane (0).getRoundRobinsBox().setValue (2.0f, true);
    pane (0).getRoundRobinsBox().dispatchPendingMessages();

    // The change made on pane 0 also lays out pane 1 for the count set behind its back, and pane
    // 1's box is updated to show that count.
    EXPECT_TRUE (cell (0, 1, 0).isVisible());
    EXPECT_TRUE (cell (0, 2, 1).isVisible());
    EXPECT_EQ (pane (1).getRoundRobinsBox().value, 3.0f);
}

TEST_F (CArtEditorPaneTest, AnUnnamedArticulationStillGetsItsOwnTab)
{
    setGrid (0, 1, 1, "First");
    // An empty name still gets a tab, so the tabs that follow keep their indices and content.
    setGrid (1, 1, 1, "");
    setGrid (2, 1, 1, "Third");
    ASSERT_EQ (editor->getTabs().getNumTabs(), 3);
    EXPECT_EQ (editor->getTabs().getTabContentComponent (2), &editor->getCellPane (2));
    EXPECT_EQ (tabNames()[2], "Third");
}

TEST_F (CArtEditorPaneTest, PaintsItsBackgroundFromTheScheme)
{
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), false);
    // Column 0 lies left of the tabs, which start at x = 1, so the editor's own background shows
    // there.
    EXPECT_EQ (image.getPixelAt (0, 300), scheme.getColour ("ArtEditroBkg"));
}
