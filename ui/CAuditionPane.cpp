/*
 * Draws one articulation's velocity strip and turns presses on it into playback. Paint and
 * velocityAt share one mapping: the velocity area is the component height minus buttonAreaHeight,
 * with topVelocity at its top edge and 1 at its bottom. mouseDown maps the press to a velocity and
 * asks the PlaybackRule for a layer and round robin. It then flashes that cell in the wave pane
 * and starts the marker fade. timerCallback counts flashCounter down and repaints until the fade
 * ends. The RR toggle sets the order the rule uses for presses, and it also sets the live player's
 * round-robin mode for this articulation.
 */
#include "ui/CAuditionPane.h"

#include "PadsmithBinaryData.h"
#include "look/CColourScheme.h"
#include "model/LivePlayer.h"
#include "ui/CWaveCellPane.h"

CAuditionPane::CAuditionPane (InstrumentProject* projectToUse, int articulation, CColourScheme* scheme,
                              CWaveCellPane* pane)
    : project (projectToUse),
      articulationIndex (articulation),
      colourScheme (scheme),
      wavePane (pane)
{
    rrButton.setClickingTogglesState (true);
    rrButton.onClick = [this] {
        // The state goes straight to the live player, so MIDI notes follow the toggle at once, not
        // only presses on this pane.
        project->getLivePlayer().setRoundRobinsInTurn (articulationIndex, rrButton.getToggleState());
    };
    rrButton.setLookAndFeel (&colourScheme->getBtnLafV2());
    addAndMakeVisible (rrButton);

    icon = juce::Drawable::createFromImageData (PadsmithBinaryData::icon_audition_wave_svg,
                                                (size_t) PadsmithBinaryData::icon_audition_wave_svgSize);
}

CAuditionPane::~CAuditionPane()
{
    // Detaches the button from the scheme's look-and-feel object, so the button keeps no pointer
    // to it after the pane is gone.
    rrButton.setLookAndFeel (nullptr);
}

ArticulationData& CAuditionPane::articulation() const noexcept
{
    // Nothing checks the index here; articulationIndex must name an existing entry of
    // project->articulations.
    return *project->articulations[(size_t) articulationIndex];
}

void CAuditionPane::resized()
{
    // The button sits inside the bottom button area. With a height of 300 the area starts at 260,
    // and the button spans y 264 to 296.
    rrButton.setBounds (1, getHeight() - 36, getWidth() - 2, 33);
}

void CAuditionPane::paint (juce::Graphics& g)
{
    const auto& art = articulation();
    const int w = getWidth();
    const int a = velocityAreaHeight();
    const float areaHeight = (float) a;

    g.setGradientFill (juce::ColourGradient (colourScheme->getColour ("AuditionPaneBkg"), 0.0f, 0.0f,
                                             colourScheme->getColour ("AuditionPaneBkgBtm"), 0.0f, areaHeight, false));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) w, areaHeight, 2.0f);

    g.setColour (colourScheme->getColour ("AuditionPane_layerLine"));
    // Clamping to maxLayers keeps the loop inside the velocities array even if layerCount is
    // larger.
    const int numLayers = juce::jmin ((int) art.layerCount, ArticulationData::maxLayers);
    // n layers have n - 1 boundaries. For example, area 260 and velocity 64 give y = 260 - 64 *
    // 260 / 127 ≈ 128.97, so rows 128 and 129 are filled.
    for (int i = 0; i < numLayers - 1; ++i)
    {
        const float y = areaHeight - (float) art.velocities[(size_t) i] * areaHeight / (float) topVelocity;
        g.fillRect (0, (int) y, w, 1);
        g.fillRect (0, (int) (y + 1.0f), w, 1);
    }

    if (icon != nullptr)
        icon->drawWithin (g, juce::Rectangle<float> (0.0f, (float) (w / 2), (float) w, (float) w),
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);

    // flashCounter runs from flashSteps down to 0. At 15 the marker is white, and each tick moves
    // it towards the darkened grey.
    if (flashCounter >= 1)
    {
        const float y = areaHeight - (float) lastVelocity * areaHeight / (float) topVelocity;
        g.setColour (juce::Colour (0xff555555)
                         .darker (0.3f)
                         .interpolatedWith (juce::Colours::white, (float) flashCounter / (float) flashSteps));
        for (float row : { y - 1.0f, y, y + 1.0f })
            g.fillRect (0, (int) row, w, 1);
    }
}

int CAuditionPane::velocityAt (int y) const noexcept
{
    const int a = velocityAreaHeight();
    if (a < 1)
        return 0;
    // Integer mapping from height to velocity: with area 260, y 0 gives 127 and y 130 gives 130 *
    // 127 / 260 = 63. A y below the area goes negative and is clamped to 1.
    return juce::jlimit (1, topVelocity, (a - y) * topVelocity / a);
}

void CAuditionPane::mouseDown (const juce::MouseEvent& e)
{
    const int v = velocityAt (juce::roundToInt (e.position.y));
    // Only an area shorter than one pixel yields 0.
    if (v < 1)
        return;

    const auto order =
        rrButton.getToggleState() ? PlaybackRule::RoundRobins::random : PlaybackRule::RoundRobins::firstFilled;
    const auto choice = rule.play (articulation(), v, order);
    // If the rule finds no layer to play, nothing flashes and the marker stays as it was.
    if (! choice.hasLayer())
        return;

    if (wavePane != nullptr)
        wavePane->flashCell (choice.layer, choice.roundRobin);
    showPlayedVelocity (v);
}

void CAuditionPane::showPlayedVelocity (int velocity)
{
    lastVelocity = velocity;
    flashCounter = flashSteps;
    repaint();
    // Restarting the timer during a running fade begins the fade again from full brightness at the
    // new height.
    startTimer (flashIntervalMs);
}

void CAuditionPane::timerCallback()
{
    // 15 ticks of 40 ms give a 600 ms fade. The last repaint, with the counter at 0, removes the
    // marker.
    if (--flashCounter <= 0)
        stopTimer();
    repaint();
}
