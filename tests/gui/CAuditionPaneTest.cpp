/*
 * Exercises the audition strip: a press height becomes a velocity, the velocity picks the layer
 * whose range holds it, and a round robin in that layer is played at a volume scaled within the
 * layer. The played cell and the strip's marker then flash on a timer. The fixture sizes the pane
 * so the strip's velocity area is 508 pixels high. pressAt stops every cell first, so playing()
 * sees only the cell that the latest press started. Each test calls makeGrid before touching the
 * strip, since the grid and the pane size decide the strip's layout.
 */
#include "GridFixture.h"
#include "ui/CAuditionPane.h"
#include <set>

using testsupport::GridFixture;

namespace
{
/** The strip of a pane 601 pixels high: its velocity area is 508 = 4 x 127 pixels high, so a
    press at height y stands for velocity (508 - y) / 4. */
class CAuditionPaneTest : public GridFixture
{
protected:
    void makeGrid (int layers, int roundRobins)
    {
        // The pane is sized only after the grid is set, so the strip's layout is computed for the
        // new grid.
        setGrid (0, layers, roundRobins);
        pane().setSize (900, 601);
    }

    CAuditionPane& strip() { return pane().getAuditionPane(); }

    void pressAt (int y)
    {
        // Without stopping every cell, a cell started by an earlier press would still count in
        // playing() and break its one-cell check.
        for (int i = 0; i < art().layerCount; ++i)
            for (int j = 0; j < art().roundRobinCount; ++j)
                data (i, j).stop();
        // The x of 20 falls inside the strip's 52-pixel width; only y matters for the velocity.
        strip().mouseDown (mouseAt (strip(), { 20.0f, (float) y }));
    }

    /** The one cell playing after a press, as (layer, round robin); (-1, -1) when none. */
    std::pair<int, int> playing()
    {
        std::pair<int, int> found { -1, -1 };
        for (int i = 0; i < art().layerCount; ++i)
            for (int j = 0; j < art().roundRobinCount; ++j)
                if (data (i, j).isPlaying)
                {
                    // A second playing cell fails the test here but still overwrites the result,
                    // so the caller sees the last one found.
                    EXPECT_EQ (found.first, -1) << "more than one cell plays";
                    found = { i, j };
                }
        return found;
    }

    void fill (int layer, int roundRobin)
    {
        // Each cell gets its own file name, for example "c0_1.wav" for layer 0 and round robin 1;
        // an empty error message means the cell took the file.
        ASSERT_TRUE (loadFileIntoCell (data (layer, roundRobin),
                                       makeFile ("c" + juce::String (layer) + "_" + juce::String (roundRobin) + ".wav"))
                         .getErrorMessage()
                         .isEmpty());
    }
};
} // namespace

TEST_F (CAuditionPaneTest, PressHeightGivesTheVelocity)
{
    makeGrid (1, 1);
    // The strip is 548 high and the velocity area takes the top 508, leaving 40 pixels below for
    // the RR button at y 512.
    ASSERT_EQ (strip().getBounds(), juce::Rectangle<int> (4, 53, 52, 548));
    EXPECT_EQ (strip().getRRButton().getBounds(), juce::Rectangle<int> (1, 512, 50, 33));

    // Velocity is (508 - y) / 4 truncated and clamped to 1 ... 127: 254 gives 63.5, so 63; 508 and
    // 510 give 0 or less, so 1; -30 gives more than 127, so 127.
    const std::pair<int, int> cases[] = { { 508, 1 }, { 510, 1 }, { 0, 127 }, { 4, 126 }, { 254, 63 }, { -30, 127 } };
    for (auto [y, velocity] : cases)
    {
        pressAt (y);
        EXPECT_EQ (strip().getLastVelocity(), velocity) << y;
    }
}

TEST_F (CAuditionPaneTest, VolumeRisesAcrossTheLayerBetweenItsEdgeVolumes)
{
    makeGrid (2, 1);
    // Layer 0 reaches velocity 50 and layer 1 reaches 100; the velocity boxes are refreshed so the
    // pane shows the new edges.
    project.setLayerVelocity (0, 0, 50);
    project.setLayerVelocity (0, 1, 100);
    pane().refreshVelocityBoxes();
    fill (0, 0);
    fill (1, 0);

    struct Case
    {
        int y, layer;
        float volume;
    };
    // A layer's volume runs from 1 - (its lower edge / 127) at that edge up to 1.0 at its top;
    // layer 0 starts from 0, so its lower-end volume is 0 and velocity 1 gives 1/50. For layer 1,
    // velocity 51 (y 304) is 1/50 of the way from 50 to 100.
    const float low1 = 1.0f - 50.0f / 127.0f;
    const Case cases[] = {
        { 508, 0, 1.0f / 50.0f }, // velocity 1 in 0 ... 50, from 0 upwards
        { 308, 0, 1.0f },         // velocity 50, the top of layer 0
        { 304, 1, 1.0f / 50.0f * (1.0f - low1) + low1 },
        { 108, 1, 1.0f }, // velocity 100
    };
    for (const auto& c : cases)
    {
        pressAt (c.y);
        ASSERT_EQ (playing(), std::make_pair (c.layer, 0)) << c.y;
        EXPECT_FLOAT_EQ (data (c.layer, 0).playVolume, c.volume) << c.y;
        // Every press restarts the played cell from its first frame.
        EXPECT_EQ (data (c.layer, 0).playPosition, 0);
    }
}

TEST_F (CAuditionPaneTest, AboveTheHighestLayerNothingPlaysOrFlashes)
{
    makeGrid (2, 1);
    art().velocities[0] = 50;
    art().velocities[1] = 100;
    fill (1, 0);

    // The highest layer tops out at 100, so velocity 101 falls outside every layer: nothing plays,
    // and neither the strip nor the filled cell starts a flash.
    pressAt (104); // velocity 101
    EXPECT_EQ (playing(), std::make_pair (-1, -1));
    EXPECT_EQ (strip().getFlashCounter(), 0);
    EXPECT_FALSE (strip().isTimerRunning());
    EXPECT_EQ (cell (1, 0).getFlashCountdown(), 0);
}

TEST_F (CAuditionPaneTest, PressFlashesThePlayedCellAndTheMarker)
{
    makeGrid (1, 2);
    fill (0, 1);
    // Only round robin 1 is filled, so it is the one played and flashed; the empty round robin 0
    // stays dark.
    pressAt (254); // velocity 63; the marker sits at 508 - 63 * 4 = 256

    EXPECT_EQ (cell (0, 1).getFlashCountdown(), 15);
    EXPECT_EQ (cell (0, 0).getFlashCountdown(), 0);
    EXPECT_EQ (strip().getFlashCounter(), 15);
    // The flash lasts 15 ticks of 40 ms each.
    EXPECT_EQ (strip().getTimerInterval(), 40);

    const auto pixel = [this] (int y) {
        return strip().createComponentSnapshot (strip().getLocalBounds(), false).getPixelAt (30, y);
    };
    // The white marker covers rows 255 to 257 around 256, but not row 259.
    EXPECT_EQ (pixel (255), juce::Colours::white);
    EXPECT_EQ (pixel (257), juce::Colours::white);
    EXPECT_NE (pixel (259), juce::Colours::white);

    // The timer is driven by hand; after the 15th tick it stops and the marker is no longer drawn.
    for (int i = 0; i < 15; ++i)
        strip().timerCallback();
    EXPECT_FALSE (strip().isTimerRunning());
    EXPECT_NE (pixel (256), juce::Colours::white);
}

TEST_F (CAuditionPaneTest, WithoutRRTheFirstFilledRoundRobinPlays)
{
    makeGrid (1, 4);
    fill (0, 1);
    fill (0, 2);
    // Presses from y 100 to 290 cover velocities 102 down to 54. Without RR, each one plays round
    // robin 1, the first filled one, and never the empty round robin 0.
    for (int i = 0; i < 20; ++i)
    {
        pressAt (100 + i * 10);
        ASSERT_EQ (playing(), std::make_pair (0, 1));
    }
}

TEST_F (CAuditionPaneTest, WithRREveryFilledRoundRobinPlaysAndNoEmptyOne)
{
    makeGrid (1, 4);
    fill (0, 1);
    fill (0, 2);
    strip().getRRButton().setToggleState (true, juce::dontSendNotification);
    // The fixed seed makes the 200 random picks repeatable; only the filled round robins 1 and 2
    // may come up.
    strip().getRandom().setSeed (1234);

    std::set<int> chosen;
    for (int i = 0; i < 200; ++i)
    {
        pressAt (200);
        chosen.insert (playing().second);
    }
    EXPECT_EQ (chosen, (std::set<int> { 1, 2 }));
}

TEST_F (CAuditionPaneTest, AnEmptyLayerPlaysItsFirstCell)
{
    makeGrid (1, 3);
    // With no cell filled, the press still plays and flashes the layer's first cell.
    pressAt (200);
    EXPECT_EQ (playing(), std::make_pair (0, 0));
    EXPECT_EQ (cell (0, 0).getFlashCountdown(), 15);
}

TEST_F (CAuditionPaneTest, AStripWithoutAVelocityAreaIgnoresPresses)
{
    makeGrid (1, 1);
    fill (0, 0);
    // The strip starts at y 53, so a pane 93 high leaves a strip of 40, all of it taken by the
    // part below the velocity area: the press is ignored.
    pane().setSize (900, 93); // strip 40 pixels high
    pressAt (0);
    EXPECT_EQ (playing(), std::make_pair (-1, -1));
    EXPECT_EQ (strip().getFlashCounter(), 0);

    // One more pixel gives a one-pixel velocity area, and the press at its top plays.
    pane().setSize (900, 94);
    pressAt (0);
    EXPECT_EQ (playing(), std::make_pair (0, 0));
}
