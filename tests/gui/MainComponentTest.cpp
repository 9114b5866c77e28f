/*
 * Drives MainComponent as an audio source and as a MIDI player. MixFixture shuts the component's
 * own device and pulls blocks by calling getNextAudioBlock directly, so each test decides when
 * cells advance and what lands in the buffer. Cells are loaded with known samples through fillCell
 * and started with play. Each rendered frame is compared with a hand-computed value: sample times
 * cell gain times velocity times the listening-volume gain. MidiFixture builds on this: it queues
 * MIDI into the component's collector and renders a block so the callback picks a layer and round
 * robin. It then checks which cell plays and what the panes show after showPlayedNotes.
 */
#include <gtest/gtest.h>
#include "CellFill.h"
#include "app/MainComponent.h"
#include "model/LivePlayer.h"
#include "ui/CArtEditorPane.h"
#include "ui/CAuditionPane.h"
#include "ui/CEditorPane.h"
#include "ui/CWaveCell.h"
#include "ui/CWaveCellPane.h"
#include <thread>

using testsupport::fillCell;

namespace
{
/** A main component whose own audio device is shut, so the tests alone drive the mixing. */
struct MixFixture : ::testing::Test
{
    // The references below bind in declaration order, so main must be constructed before project
    // and slot0 are taken from it.
    MainComponent main;
    InstrumentProject& project = *main.getProject();
    ArticulationData& slot0 = *project.articulations[0];

    MixFixture()
    {
        // With the device shut, only the explicit render calls in each test advance playback; a
        // running device callback could consume frames between two checks.
        main.shutdownAudio();
        main.setListeningVolume (0.0f); // whatever an earlier test left in the settings file
        // Six layers by four round robins puts cells (0..5, 0..3) in view; several tests use (5,
        // 3) as the last cell inside these counts.
        slot0.setLayerCount (6);
        slot0.setRoundRobinCount (4);
    }

    /** Renders one block into the buffer's region [start, start + n). */
    void render (juce::AudioBuffer<float>& buffer, int start, int n)
    {
        // The channel info covers only [start, start + n), which
        // OnlyTheBlockRegionIsWrittenAndScaled relies on to show that samples outside the region
        // stay untouched.
        main.getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, start, n));
    }

    juce::AudioBuffer<float> renderStereo (int n)
    {
        // A new juce::AudioBuffer holds undefined samples, so every value the tests read here must
        // have been written by the render.
        juce::AudioBuffer<float> buffer (2, n);
        render (buffer, 0, n);
        return buffer;
    }

    // Returns the cell itself so a test can set its gain or call play after loading; with channels
    // 2 the data is interleaved left, right.
    WaveCellData& loaded (ArticulationData& a, int layer, int rr, const std::vector<float>& data, int channels)
    {
        auto& c = *a.cell (layer, rr);
        fillCell (c, data, channels);
        return c;
    }
};

/** Frame k holds first + k * step (interleaved stereo: right = -left). */
std::vector<float> ramp (int frames, int channels, float first = 0.001f, float step = 0.001f)
{
    // For two channels the vector holds 2 * frames values; ramp (3, 2) gives 0.001, -0.001, 0.002,
    // -0.002, 0.003, -0.003.
    std::vector<float> v;
    for (int k = 0; k < frames; ++k)
    {
        v.push_back (first + step * (float) k);
        if (channels == 2)
            v.push_back (-(first + step * (float) k));
    }
    return v;
}

// The gain expected from setListeningVolume (-6.0f), 10^(-6/20).
constexpr float minus6dB = 0.50118720f; // 10^(-0.3)
} // namespace

TEST (MainComponent, StartsAt1200x774WithUnityVolumeAndOwnsTheCells)
{
    MainComponent main;
    EXPECT_EQ (main.getWidth(), 1200);
    EXPECT_EQ (main.getHeight(), 774);
    EXPECT_EQ (main.getListeningVolume(), 0.0f);
    EXPECT_EQ (main.getOutputGain(), 1.0f);
    auto* project = main.getProject();
    ASSERT_NE (project, nullptr);
    // Checking cell (0, 0) of the first articulation and (127, 127) of the sixteenth covers both
    // corners of the grids, while the preview cell reports to no one.
    EXPECT_EQ (project->articulations[0]->cell (0, 0)->changeCallback, &main);
    EXPECT_EQ (project->articulations[15]->cell (127, 127)->changeCallback, &main);
    EXPECT_EQ (project->previewCell->changeCallback, nullptr);

    // The tint overlay is the topmost child, covers everything and never takes the mouse.
    ASSERT_GT (main.getNumChildComponents(), 0);
    // The last child is drawn over all others; getComponentAt never returning it at three points
    // shows it lets clicks through.
    auto* overlay = main.getChildComponent (main.getNumChildComponents() - 1);
    EXPECT_NE (dynamic_cast<CShadeOverlay*> (overlay), nullptr);
    EXPECT_EQ (overlay->getBounds(), main.getLocalBounds());
    for (auto p : { juce::Point<int> (1, 1), juce::Point<int> (600, 400), juce::Point<int> (1199, 773) })
        EXPECT_NE (main.getComponentAt (p), overlay);
}

TEST (MainComponent, OutputGainFollowsTheListeningVolume)
{
    // Gain is 10^(dB / 20): -20 dB gives 0.1, +6 dB gives 1.9953 and -99.9 dB still gives
    // 1.0116e-5, while -100 dB and anything below give exactly 0.
    const struct
    {
        float dB, gain;
    } cases[] = {
        { 0.0f, 1.0f },    { -6.0f, minus6dB }, { 6.0f, 1.9952623f }, { -20.0f, 0.1f }, { -99.9f, 1.0115795e-05f },
        { -100.0f, 0.0f }, { -140.0f, 0.0f },
    };
    MainComponent main;
    main.shutdownAudio();
    for (const auto& c : cases)
    {
        main.setListeningVolume (c.dB);
        EXPECT_EQ (main.getListeningVolume(), c.dB);
        // The tolerance is relative, 1e-5 of the expected gain, so the tiny -99.9 dB gain is
        // checked as strictly as unity and the two silent cases must be exactly 0.
        EXPECT_NEAR (main.getOutputGain(), c.gain, c.gain * 1.0e-5f) << c.dB;
    }
}

TEST_F (MixFixture, VolumeScalesTheMixAndMinus100IsSilence)
{
    auto& c = loaded (slot0, 0, 0, std::vector<float> (64, 0.5f), 1);
    const struct
    {
        float dB, expected;
    } cases[] = { { 0.0f, 0.5f }, { -6.0f, 0.5f * minus6dB }, { -100.0f, 0.0f } };
    for (const auto& v : cases)
    {
        main.setListeningVolume (v.dB);
        // Restarting the cell for each volume keeps the three renders independent; the data is a
        // constant 0.5, so only the volume changes the output.
        c.play (1.0f);
        const auto out = renderStereo (16);
        for (int ch = 0; ch < 2; ++ch)
            for (int k = 0; k < 16; ++k)
                ASSERT_NEAR (out.getSample (ch, k), v.expected, 1.0e-6f) << v.dB << " dB, channel " << ch;
    }
}

TEST_F (MixFixture, MonoGoesToBothOutputsAndStereoToLeftAndRight)
{
    auto& mono = loaded (slot0, 1, 0, ramp (32, 1), 1);
    // Gain 2 times velocity 0.25 gives a factor of 0.5, so frame k of the ramp, 0.001 + 0.001 k,
    // comes out halved and the same on both channels.
    mono.gain = 2.0f;
    mono.play (0.25f);
    auto out = renderStereo (32);
    for (int k = 0; k < 32; ++k)
    {
        const float expected = (0.001f + 0.001f * (float) k) * 0.5f;
        ASSERT_NEAR (out.getSample (0, k), expected, 1.0e-7f);
        ASSERT_EQ (out.getSample (1, k), out.getSample (0, k));
    }

    // Cell (2, 3) lies inside the 6 by 4 counts; its right channel is the negated left, so swapped
    // or summed channels would show as a wrong sign.
    auto& stereo = loaded (slot0, 2, 3, ramp (32, 2), 2);
    stereo.play (1.0f);
    out = renderStereo (32);
    for (int k = 0; k < 32; ++k)
    {
        ASSERT_NEAR (out.getSample (0, k), 0.001f + 0.001f * (float) k, 1.0e-7f);
        ASSERT_NEAR (out.getSample (1, k), -(0.001f + 0.001f * (float) k), 1.0e-7f);
    }
}

TEST_F (MixFixture, OneChannelGetsLeftAndChannelsBeyondTwoStaySilent)
{
    auto& stereo = loaded (slot0, 0, 1, ramp (16, 2), 2);

    // With a single output channel only the left of a stereo cell is written: frame 5 of the ramp
    // is 0.001 + 0.005 = 0.006.
    stereo.play (1.0f);
    juce::AudioBuffer<float> one (1, 16);
    render (one, 0, 16);
    EXPECT_NEAR (one.getSample (0, 5), 0.006f, 1.0e-7f);

    // The first render moved the cell on, so it is restarted to read frame 5 again in the
    // six-channel buffer.
    stereo.play (1.0f);
    juce::AudioBuffer<float> six (6, 16);
    for (int ch = 0; ch < 6; ++ch)
        juce::FloatVectorOperations::fill (six.getWritePointer (ch), 7.0f, 16); // stale data is cleared
    render (six, 0, 16);
    EXPECT_NEAR (six.getSample (0, 5), 0.006f, 1.0e-7f);
    EXPECT_NEAR (six.getSample (1, 5), -0.006f, 1.0e-7f);
    for (int ch = 2; ch < 6; ++ch)
        EXPECT_EQ (six.getMagnitude (ch, 0, 16), 0.0f) << "channel " << ch;
}

TEST_F (MixFixture, OnlyTheBlockRegionIsWrittenAndScaled)
{
    // 100 frames of 0.5 outlast the 32 rendered, so the whole region holds 0.5 scaled by the -6 dB
    // gain.
    auto& c = loaded (slot0, 0, 0, std::vector<float> (100, 0.5f), 1);
    main.setListeningVolume (-6.0f);
    c.play (1.0f);

    juce::AudioBuffer<float> buffer (2, 64);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 9.0f, 64);
    // Writes frames 16 to 47 only; the 9.0 in frames 0..15 and 48..63 must survive.
    render (buffer, 16, 32);

    for (int ch = 0; ch < 2; ++ch)
        for (int k = 0; k < 64; ++k)
        {
            const bool inside = k >= 16 && k < 48;
            ASSERT_NEAR (buffer.getSample (ch, k), inside ? 0.5f * minus6dB : 9.0f, 1.0e-6f) << ch << ", " << k;
        }

    // The gain of zero also leaves the caller's samples alone.
    main.setListeningVolume (-100.0f);
    render (buffer, 16, 32);
    EXPECT_EQ (buffer.getSample (0, 0), 9.0f);
    EXPECT_EQ (buffer.getSample (1, 63), 9.0f);
    // This getMagnitude overload spans every channel of frames 16..47, so zero means both channels
    // of the region were silenced at -100 dB.
    EXPECT_EQ (buffer.getMagnitude (16, 32), 0.0f);
}

TEST_F (MixFixture, SampleContinuesAcrossBlocksAndStopsAfterItsLastFrame)
{
    // 300 frames over four blocks of 128 (512 frames): the sample ends inside the third block, and
    // frames 300..511 must be zero.
    auto& c = loaded (slot0, 3, 2, ramp (300, 1), 1);
    c.play (1.0f);
    std::vector<float> played;
    for (int block = 0; block < 4; ++block)
    {
        const auto out = renderStereo (128);
        for (int k = 0; k < 128; ++k)
            played.push_back (out.getSample (0, k));
    }
    for (int k = 0; k < 300; ++k)
        ASSERT_NEAR (played[(size_t) k], 0.001f + 0.001f * (float) k, 1.0e-6f) << k;
    for (size_t k = 300; k < played.size(); ++k)
        ASSERT_EQ (played[k], 0.0f) << k;

    // isPlaying and playPosition are read under the cell's lock; the cell ends stopped with its
    // position equal to its frame count.
    const WaveCellData::ScopedLock sl (c.lock);
    EXPECT_FALSE (c.isPlaying);
    EXPECT_EQ (c.playPosition, 300);
}

TEST_F (MixFixture, RetriggerRestartsAndTwoCellsMix)
{
    auto& a = loaded (slot0, 0, 0, ramp (100, 1), 1);
    auto& b = loaded (slot0, 5, 3, std::vector<float> (100, 0.25f), 1);

    a.play (1.0f);
    // Ten frames play before the second play, which must start again at frame 0 (0.001), not at
    // frame 10 (0.011).
    renderStereo (10);
    a.play (1.0f); // restarts from the first frame
    auto out = renderStereo (4);
    EXPECT_NEAR (out.getSample (0, 0), 0.001f, 1.0e-7f);
    EXPECT_NEAR (out.getSample (0, 3), 0.004f, 1.0e-7f);

    // The next block continues a at frames 4..7 (0.005 to 0.008) and adds b's constant 0.25, since
    // the mix sums all playing cells.
    b.play (1.0f);
    out = renderStereo (4);
    EXPECT_NEAR (out.getSample (0, 0), 0.005f + 0.25f, 1.0e-6f);
    EXPECT_NEAR (out.getSample (1, 3), 0.008f + 0.25f, 1.0e-6f);
}

TEST_F (MixFixture, CellsOutsideTheCountsAreSilentUntilTheCountsGrow)
{
    // Cell (5, 3) is the last in view under 6 layers by 4 round robins; cutting either count so it
    // falls outside must silence it.
    auto& c = loaded (slot0, 5, 3, ramp (64, 1), 1);
    c.play (1.0f);
    slot0.setRoundRobinCount (3);
    EXPECT_EQ (renderStereo (16).getMagnitude (0, 16), 0.0f);
    slot0.setLayerCount (5);
    slot0.setRoundRobinCount (4);
    EXPECT_EQ (renderStereo (16).getMagnitude (0, 16), 0.0f);

    // The silent renders did not advance it, so frame 0 (0.001) is heard once the layer count
    // includes it again.
    slot0.setLayerCount (6); // back in view: resumes where it was, at its first frame
    const auto out = renderStereo (16);
    EXPECT_NEAR (out.getSample (0, 0), 0.001f, 1.0e-7f);

    // Moving the playing cell out of view silences it; moving it back resumes it.
    slot0.swapCells (5, 3, 7, 7);
    EXPECT_EQ (renderStereo (16).getMagnitude (0, 16), 0.0f);
    // The render before the swap advanced it to frame 16, so at (0, 0) it resumes with 0.001 +
    // 0.016 = 0.017.
    slot0.swapCells (7, 7, 0, 0);
    EXPECT_NEAR (renderStereo (16).getSample (0, 0), 0.017f, 1.0e-7f);
}

TEST_F (MixFixture, SlotsAboveTheArticulationCountAndThePreviewCellAreHeard)
{
    // Slot 9 is at or above the articulation count, yet its cell, inside slot 9's own counts, is
    // still mixed.
    ASSERT_LE (project.articulationCount, 9);
    auto& slot9 = *project.articulations[9];
    slot9.setLayerCount (1);
    slot9.setRoundRobinCount (1);
    auto& c = loaded (slot9, 0, 0, std::vector<float> (32, 0.125f), 1);
    c.play (1.0f);

    // The preview cell plays whatever the counts.
    for (auto& a : project.articulations)
    {
        // Zero counts on every articulation rule out all other cells; slot 9 then gets its single
        // cell back.
        a->setLayerCount (0);
        a->setRoundRobinCount (0);
    }
    slot9.setLayerCount (1);
    slot9.setRoundRobinCount (1);
    fillCell (*project.previewCell, std::vector<float> (32, 0.5f), 1);
    project.previewCell->play (1.0f);

    const auto out = renderStereo (8);
    // 0.125 from slot 9 plus 0.5 from the preview cell, both at velocity 1.
    EXPECT_NEAR (out.getSample (0, 0), 0.625f, 1.0e-6f);
    EXPECT_NEAR (out.getSample (1, 7), 0.625f, 1.0e-6f);
}

TEST_F (MixFixture, PlayingAnEmptyCellIsSilentAndStaysMarked)
{
    // Cell (1, 1) was never filled: playing it renders silence, and the mixer leaves isPlaying set
    // rather than clearing it.
    auto& c = *slot0.cell (1, 1);
    c.play (1.0f);
    EXPECT_EQ (renderStereo (16).getMagnitude (0, 16), 0.0f);
    const WaveCellData::ScopedLock sl (c.lock);
    EXPECT_TRUE (c.isPlaying);
}

TEST_F (MixFixture, CellBudgetIsExhaustedAtTheTypesBudget)
{
    const struct
    {
        const char* type;
        int budget;
    } cases[] = { { "Kick", 64 }, { "Snare", 300 }, { "Splash", 64 } };
    slot0.setLayerCount (128);
    slot0.setRoundRobinCount (128);
    for (const auto& t : cases)
    {
        SCOPED_TRACE (t.type);
        project.instrumentType = t.type;
        // Clears all 128 * 128 cells so each type starts with nothing left filled from the
        // previous round.
        for (int n = 0; n < 128 * 128; ++n)
            slot0.cell (n / 128, n % 128)->clearCell();

        const std::vector<float> data (4, 0.1f);
        // Fills budget - 1 cells row by row (n / 128 is the layer, n % 128 the round robin),
        // leaving the count one short.
        for (int n = 0; n < t.budget - 1; ++n)
            fillCell (*slot0.cell (n / 128, n % 128), data, 1);
        EXPECT_FALSE (main.isCellBudgetExhausted());
        // For these budgets cell (127, 127) is never among the first budget - 1 cells, so filling
        // it brings the count up to the budget.
        fillCell (*slot0.cell (127, 127), data, 1);
        EXPECT_TRUE (main.isCellBudgetExhausted());

        // With 127 round robins, cell (127, 127) is out of view, so the filled count in view drops
        // back to budget - 1.
        slot0.setRoundRobinCount (127); // the cell outside the counts no longer counts
        EXPECT_FALSE (main.isCellBudgetExhausted());
        slot0.setRoundRobinCount (128);
    }
}

TEST (MainComponent, ColourSchemeReachesTheDefaultLookAndFeelAndTheBackground)
{
    MainComponent main;
    main.shutdownAudio();
    auto& laf = main.getLookAndFeel();

    const std::pair<int, juce::uint32> defaults[] = {
        { juce::ComboBox::backgroundColourId, 0xff141414u },
        { juce::ComboBox::textColourId, 0xffcacacau },
        { juce::ComboBox::outlineColourId, 0xff292929u },
        { juce::ComboBox::buttonColourId, 0xff555555u },
        { juce::ComboBox::arrowColourId, 0xffcacacau },
        { juce::ComboBox::focusedOutlineColourId, 0xffffffffu },
        { juce::TabbedButtonBar::tabOutlineColourId, 0xff292929u },
        { juce::TabbedComponent::outlineColourId, 0xff292929u },
        { juce::TabbedButtonBar::tabTextColourId, 0xffa1a09fu },
        { juce::TabbedComponent::backgroundColourId, 0xff232323u },
        { juce::TabbedButtonBar::frontTextColourId, 0xff00e3ffu },
        { juce::Slider::thumbColourId, 0xffffffffu },
        { juce::Slider::trackColourId, 0xffffffffu },
        { juce::Slider::backgroundColourId, 0xff808080u },
        { juce::DirectoryContentsDisplayComponent::highlightedTextColourId, 0xff00e3ffu },
        { juce::ListBox::backgroundColourId, 0xff1c1d1du },
    };

    for (const auto& [id, argb] : defaults)
        EXPECT_EQ (laf.findColour (id).getARGB(), argb) << std::hex << id;

    // Paints the main component into a small transparent image; pixel (1, 1) shows the background
    // colour it paints.
    const auto background = [&main] {
        juce::Image image (juce::Image::ARGB, 4, 4, true);
        juce::Graphics g (image);
        main.paint (g);
        return image.getPixelAt (1, 1).getARGB();
    };
    EXPECT_EQ (background(), 0xff292929u);

    // A changed table reaches the window on the next apply; the background follows at once.
    auto& scheme = *main.getColourScheme();
    scheme.setColour ("CmbBox_bkgColour", juce::Colour (0xff010203u));
    scheme.setColour ("MainBkg", juce::Colour (0xff405060u));
    EXPECT_EQ (background(), 0xff405060u);
    EXPECT_EQ (laf.findColour (juce::ComboBox::backgroundColourId).getARGB(), 0xff141414u);
    // Only applyColourScheme copies the table into the look and feel; before it, the old combo box
    // background remains.
    main.applyColourScheme();
    EXPECT_EQ (laf.findColour (juce::ComboBox::backgroundColourId).getARGB(), 0xff010203u);

    // Returns the table to its defaults and applies them, undoing the two colours set above.
    scheme.setDefaultColours();
    main.applyColourScheme();
}

//==============================================================================
namespace
{
/** A Snare whose "Snare Center" has two layers (up to 64 and 127) of two round robins, each
    cell a constant level of its own (layer * 0.4 + round robin * 0.1 + 0.1) with gain 0.5, and
    whose "Snare Side" has one full layer of one cell. MIDI goes through the real callback. */
struct MidiFixture : MixFixture
{
    ArticulationData& side = *project.articulations[1];
    CArtEditorPane& tabs = main.getEditorPane()->getArtEditor();

    MidiFixture()
    {
        project.setInstrumentType (project.catalogue[1]);
        // Layer 0 covers velocities up to 64 and layer 1 from 65 to 127, each with two round
        // robins; the levels are (0,0) 0.1, (0,1) 0.2, (1,0) 0.5, (1,1) 0.6.
        project.changeLayerCount (0, 2);
        project.changeRoundRobinCount (0, 2);
        project.setLayerVelocity (0, 0, 64);
        project.setLayerVelocity (0, 1, 127);
        for (int l = 0; l < 2; ++l)
            for (int r = 0; r < 2; ++r)
            {
                loaded (slot0, l, r, std::vector<float> (4000, level (l, r)), 1).gain = 0.5f;
            }
        // The side articulation's single layer covers every velocity up to 127.
        project.setLayerVelocity (1, 0, 127);
        loaded (side, 0, 0, std::vector<float> (4000, 0.9f), 1);
        tabs.rebuildTabs(); // lays out the grids as the editor does after a change of counts
    }

    static float level (int layer, int rr) { return (float) layer * 0.4f + (float) rr * 0.1f + 0.1f; }

    void send (const juce::MidiMessage& m)
    {
        // The collector takes timestamps in seconds on the high-resolution millisecond clock;
        // stamping with the current time lets the next render pick the message up.
        main.getMidiCollector().addMessageToQueue (m.withTimeStamp (juce::Time::getMillisecondCounterHiRes() * 0.001));
    }

    /** One block of 512 through the audio callback; returns the frame where sound starts (-1: none). */
    int block (juce::AudioBuffer<float>& out)
    {
        out.setSize (2, 512);
        render (out, 0, 512);
        // Returns the first nonzero frame of the left channel only; all frames before it are
        // silent.
        for (int k = 0; k < 512; ++k)
            if (out.getSample (0, k) != 0.0f)
                return k;
        return -1;
    }

    std::pair<int, int> playingCell (ArticulationData& a)
    {
        // When several cells play, the last in layer-then-round-robin order is returned; {-1, -1}
        // means none is playing.
        std::pair<int, int> found { -1, -1 };
        for (int l = 0; l < a.layerCount; ++l)
            for (int r = 0; r < a.roundRobinCount; ++r)
                if (a.cell (l, r)->isPlaying)
                    found = { l, r };
        return found;
    }

    void stopAll()
    {
        // Stops only the 2 by 2 cells the fixture uses, then renders one block and discards it.
        for (auto* a : { &slot0, &side })
            for (int l = 0; l < 2; ++l)
                for (int r = 0; r < 2; ++r)
                    a->cell (l, r)->stop();
        juce::AudioBuffer<float> flush;
        block (flush);
    }
};
} // namespace

TEST_F (MidiFixture, NoteOnsPlayTheShownArticulationByTheRuleAndFlashLikeAPress)
{
    // Velocity 96 lies in layer 1 (65 ... 127): volume (96 - 64) / 63 * (1 - low) + low with
    // low = 1 - 63 / 127; round robin 0 (RR off); level 0.5, gain 0.5.
    const double low = 1.0 - 63.0 / 127.0;
    // low = 64/127, so volume = 32/63 * 63/127 + 64/127 = 96/127 ≈ 0.756, and each sample is 0.5 *
    // 0.5 * 0.756 ≈ 0.189.
    const double volume = 32.0 / 63.0 * (1.0 - low) + low;
    send (juce::MidiMessage::noteOn (10, 38, (juce::uint8) 96));
    juce::AudioBuffer<float> out;
    const int onset = block (out);
    ASSERT_GE (onset, 0);
    for (int k = onset; k < 512; ++k)
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_NEAR (out.getSample (ch, k), 0.5 * 0.5 * volume, 1.0e-6) << k;
    // Velocity 96 falls in layer 1, and with round robin off, round robin 0 plays.
    EXPECT_EQ (playingCell (slot0), std::make_pair (1, 0));

    auto& pane = tabs.getCellPane (0);
    EXPECT_EQ (pane.getCellComponent (1, 0)->getFlashCountdown(), 0); // shown by the message thread
    // showPlayedNotes hands the played note to the cell pane: cell (1, 0) and the audition pane
    // start their full flash, and the pane records velocity 96.
    main.showPlayedNotes();
    EXPECT_EQ (pane.getCellComponent (1, 0)->getFlashCountdown(), CWaveCell::flashSteps);
    EXPECT_EQ (pane.getCellComponent (0, 0)->getFlashCountdown(), 0);
    EXPECT_EQ (pane.getAuditionPane().getFlashCounter(), CAuditionPane::flashSteps);
    EXPECT_EQ (pane.getAuditionPane().getLastVelocity(), 96);
    EXPECT_TRUE (pane.getAuditionPane().isTimerRunning());

    // Note-offs, velocity 0 note-ons and other messages play nothing and flash nothing.
    stopAll();
    send (juce::MidiMessage::noteOff (10, 38));
    send (juce::MidiMessage::noteOn (10, 38, (juce::uint8) 0));
    send (juce::MidiMessage::controllerEvent (10, 4, 127));
    send (juce::MidiMessage::programChange (10, 3));
    EXPECT_EQ (block (out), -1);
    EXPECT_EQ (playingCell (slot0), std::make_pair (-1, -1));
    int played = 0;
    // takePlayed hands each recorded note to the callback; no call means none of the four messages
    // was recorded for display.
    project.getLivePlayer().takePlayed ([&] (const LivePlayer::Played&) { ++played; });
    EXPECT_EQ (played, 0);

    // Another tab shown: its articulation plays, on any channel.
    tabs.getTabs().setCurrentTabIndex (1);
    send (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127));
    EXPECT_GE (block (out), 0);
    EXPECT_EQ (playingCell (side), std::make_pair (0, 0));
    EXPECT_EQ (playingCell (slot0), std::make_pair (-1, -1));
}

TEST_F (MidiFixture, WithRRTheFilledRoundRobinsTakeTurns)
{
    // Without RR: always the first filled round robin, here the second one.
    slot0.cell (1, 0)->clearCell();
    juce::AudioBuffer<float> out;
    for (int i = 0; i < 3; ++i)
    {
        stopAll();
        send (juce::MidiMessage::noteOn (10, 38, (juce::uint8) 100));
        block (out);
        EXPECT_EQ (playingCell (slot0), std::make_pair (1, 1));
    }

    loaded (slot0, 1, 0, std::vector<float> (4000, 0.2f), 1);
    // Turning the RR button on synchronously makes layer 1 cycle through its two filled round
    // robins, starting at 0.
    tabs.getCellPane (0).getAuditionPane().getRRButton().setToggleState (true, juce::sendNotificationSync);
    std::vector<int> order;
    for (int i = 0; i < 4; ++i)
    {
        stopAll();
        send (juce::MidiMessage::noteOn (10, 38, (juce::uint8) 100));
        block (out);
        order.push_back (playingCell (slot0).second);
    }
    EXPECT_EQ (order, (std::vector<int> { 0, 1, 0, 1 }));
}

TEST_F (MidiFixture, ACellBusyOnTheMessageThreadStartsInTheNextBlockWithoutWaiting)
{
    auto& cell = *slot0.cell (0, 0);
    // The holder keeps the cell's lock until released, or for at most 500 * 10 ms; the main thread
    // waits until the lock is taken before sending the note.
    std::atomic<bool> locked { false }, release { false };
    std::thread holder ([&] {
        const WaveCellData::ScopedLock sl (cell.lock); // as a sample being swapped in
        locked = true;
        for (int i = 0; i < 500 && ! release; ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
    });
    while (! locked)
        std::this_thread::yield();

    send (juce::MidiMessage::noteOn (10, 38, (juce::uint8) 10));
    juce::AudioBuffer<float> out;
    const auto before = juce::Time::getMillisecondCounterHiRes();
    // The audio callback must not block on the held lock: the block returns within a second with
    // no sound.
    EXPECT_EQ (block (out), -1);
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - before, 1000.0); // it did not wait for the lock
    release = true;
    holder.join();

    // Velocity 10 falls in layer 0 (up to 64): level 0.1 times gain 0.5 times 10 / 64 gives
    // 0.0078125 at frame 0.
    EXPECT_EQ (block (out), 0); // started at the head of the next block
    EXPECT_NEAR (out.getSample (0, 0), level (0, 0) * 0.5 * (10.0 / 64.0), 1.0e-6);
}
