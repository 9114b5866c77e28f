/*
 * Tests a panel that runs a piece of work while the test pumps the message loop, covers its parent
 * with a modal overlay, shows progress and calls a finished callback once per run. The fixture
 * adds the panel hidden to a parent beside a visible sibling, so the tests can check centring and
 * whether the sibling is blocked. `stepping` builds work that advances one item each time
 * `released` is raised, so a test decides exactly how far the work gets. `record` collects the
 * flag each finished run passes.
 */
#include "MouseDriver.h"
#include "look/CColourScheme.h"
#include "ui/CProgressPanel.h"
#include <gtest/gtest.h>

using testsupport::pumpUntil;

namespace
{
class CProgressPanelTest : public ::testing::Test
{
protected:
    CProgressPanelTest()
    {
        parent.setSize (800, 600);
        // addChildComponent keeps the panel hidden until start shows it, while `other` is visible
        // so its blocked state can be checked.
        parent.addChildComponent (panel);
        parent.addAndMakeVisible (other);
    }

    /** Work of `steps` items that waits for `release` before each and reports as it goes. */
    CProgressPanel::Work stepping (int steps)
    {
        // The work polls `released` every millisecond, so item k only completes once the test has
        // set released above k; checking `cancel` inside the wait lets a cancelled run return
        // false. With released = 2 and steps = 4, it reports 1 of 4 and 2 of 4 and then waits.
        return [this, steps] (const CProgressPanel::Progress& progress, const std::atomic<bool>& cancel) {
            for (int k = 0; k < steps; ++k)
            {
                while (released.load() <= k)
                {
                    if (cancel)
                        return false;
                    std::this_thread::sleep_for (std::chrono::milliseconds (1));
                }
                progress (k + 1, steps);
            }
            return true;
        };
    }

    CColourScheme scheme;
    juce::Component parent, other;
    CProgressPanel panel { &scheme };
    std::atomic<int> released { 0 };
    std::vector<bool> results;
    // Appends each completion flag, so `results` shows how many runs ended and whether each
    // completed.
    CProgressPanel::Finished record = [this] (bool completed) { results.push_back (completed); };
};
} // namespace

TEST_F (CProgressPanelTest, ShowsProgressOverItsParentAndHoldsOffOtherInputUntilTheWorkEnds)
{
    ASSERT_TRUE (panel.start ("Reading 4 files...", stepping (4), record));
    EXPECT_TRUE (panel.isVisible());
    EXPECT_EQ (panel.getBounds().getCentre(), parent.getLocalBounds().getCentre());
    EXPECT_TRUE (panel.isCurrentlyModal (false));
    EXPECT_TRUE (other.isCurrentlyBlockedByAnotherModalComponent());
    EXPECT_FALSE (panel.start ("again", stepping (1), record)); // one work at a time

    released = 2;
    // Two of four items released gives a shown progress of 0.5, and the finished callback has not
    // run yet.
    EXPECT_TRUE (pumpUntil ([this] { return panel.getShownProgress() == 0.5; }));
    EXPECT_TRUE (results.empty());

    released = 4;
    EXPECT_TRUE (pumpUntil ([this] { return ! panel.isRunning(); }));
    EXPECT_EQ (results, std::vector<bool> { true });
    EXPECT_FALSE (panel.isVisible());
    // The sibling's unblocking is polled rather than checked at once, because it may arrive after
    // the run ends.
    EXPECT_TRUE (pumpUntil ([this] { return ! other.isCurrentlyBlockedByAnotherModalComponent(); }));

    // The panel is reused for the next work.
    released = 0;
    ASSERT_TRUE (panel.start ("Next", stepping (1), record));
    released = 1;
    EXPECT_TRUE (pumpUntil ([this] { return ! panel.isRunning(); }));
    EXPECT_EQ (results, (std::vector<bool> { true, true }));
}

TEST_F (CProgressPanelTest, CancelEndsTheWorkAsNotCompletedEvenWhenItHadFinished)
{
    ASSERT_TRUE (panel.start ("Cancelled midway", stepping (3), record));
    released = 1;
    panel.getCancelButton().onClick();
    EXPECT_TRUE (pumpUntil ([this] { return ! panel.isRunning(); }));
    EXPECT_EQ (results, std::vector<bool> { false });

    // Work that ran to its end before the click was seen counts as cancelled too.
    ASSERT_TRUE (panel.start ("Finished, then cancelled", stepping (1), record));
    released = 1;
    // The sleep lets the one-item work return true before the click, so the check shows cancel
    // overriding a finished result.
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    panel.getCancelButton().onClick();
    EXPECT_TRUE (pumpUntil ([this] { return ! panel.isRunning(); }));
    EXPECT_EQ (results, (std::vector<bool> { false, false }));
}

TEST_F (CProgressPanelTest, DestroyingThePanelStopsTheWorkWithoutCallingBack)
{
    auto owned = std::make_unique<CProgressPanel> (&scheme);
    parent.addChildComponent (*owned);
    ASSERT_TRUE (owned->start ("Closing", stepping (100), record));
    // The panel is destroyed while its work is still waiting on item 0, because released is still
    // 0.
    owned.reset();
    EXPECT_TRUE (results.empty());
}
