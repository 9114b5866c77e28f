/*
 * Edits one articulation's sample grid. A scrolled holder carries one CWaveCell per grid position
 * and one velocity box per layer; each is created the first time it is needed and then kept for
 * reuse. Buttons and two count boxes above the grid change the model. resized lays everything out
 * from the articulation's current counts, and changeListenerCallback turns count and velocity
 * edits into project changes, each inside project->history.perform under this articulation's
 * index. Arranging by loudness runs SampleArrangement::prepare on the progress panel's worker
 * thread and applies the result only when the run completed.
 */
#include "ui/CWaveCellPane.h"

#include "analysis/VelocityCalculation.h"
#include "dialogs/IUserDialogs.h"
#include "intake/SampleArrangement.h"
#include "look/CColourScheme.h"
#include "model/InstrumentProject.h"
#include "side/CBrowserPane.h"
#include "ui/CArtEditorPane.h"
#include "ui/CAuditionPane.h"
#include "ui/CWaveCell.h"
#include "ui/CWaveCellHolder.h"

namespace
{
// An articulation with this name is held to one velocity layer.
constexpr const char* chokeRingName = "Choke Ring";

/** The messages of the layer checks as one text, each followed by a line feed. */
juce::String joinMessages (const juce::StringArray& messages)
{
    // Messages a and b give a, a line feed, b and another line feed.
    juce::String text;
    for (const auto& m : messages)
        text << m << "\n";
    return text;
}
} // namespace

CWaveCellPane::CWaveCellPane (int articulationIndexToUse, InstrumentProject* projectToUse, CArtEditorPane* editor,
                              CColourScheme* scheme)
    : project (projectToUse),
      articulationIndex (articulationIndexToUse),
      layersBox (this, "Velocity Layers:", scheme),
      roundRobinsBox (this, "Round Robins:", scheme),
      artEditor (editor),
      colourScheme (scheme)
{
    auto ownedHolder = std::make_unique<CWaveCellHolder>();
    // A raw pointer is kept before ownership passes to the viewport, which deletes the holder once
    // it no longer needs it.
    holder = ownedHolder.get();

    clearAllButton.onClick = [this] { clearAllCells(); };
    clearAllButton.setLookAndFeel (&colourScheme->getBtnLafV2());
    addAndMakeVisible (clearAllButton);
    calcVeloButton.onClick = [this] { calcVelo(); };
    calcVeloButton.setLookAndFeel (&colourScheme->getBtnLafV2());
    addAndMakeVisible (calcVeloButton);
    sortButton.onClick = [this] { sortByLoudness(); };
    sortButton.setLookAndFeel (&colourScheme->getBtnLafV2());
    addAndMakeVisible (sortButton);

    addAndMakeVisible (layersBox);
    addAndMakeVisible (roundRobinsBox);

    viewport = std::make_unique<juce::Viewport> ("cell pane wp");
    addAndMakeVisible (*viewport);
    viewport->setScrollBarsShown (true, true);
    viewport->setScrollBarThickness (25);
    for (auto* bar : { &viewport->getVerticalScrollBar(), &viewport->getHorizontalScrollBar() })
    {
        bar->setLookAndFeel (&colourScheme->getScrollBarLaf());
        bar->setColour (juce::ScrollBar::thumbColourId, colourScheme->getColour ("ScrollBar"));
    }
    viewport->setViewedComponent (ownedHolder.release(), true);

    auditionPane = std::make_unique<CAuditionPane> (project, articulationIndex, colourScheme, this);
    addAndMakeVisible (*auditionPane);

    // Added hidden; start shows it over this pane.
    addChildComponent (progressPanel);

    // Creates the velocity boxes for layers that already exist and fills them.
    refreshVelocityBoxes();
}

CWaveCellPane::~CWaveCellPane()
{
    // The scheme's look-and-feels are detached so that no component is left pointing at them.
    for (auto* bar : { &viewport->getVerticalScrollBar(), &viewport->getHorizontalScrollBar() })
        bar->setLookAndFeel (nullptr);
    clearAllButton.setLookAndFeel (nullptr);
    calcVeloButton.setLookAndFeel (nullptr);
    sortButton.setLookAndFeel (nullptr);
}

ArticulationData& CWaveCellPane::getArticulation() const noexcept
{
    return *project->articulations[(size_t) articulationIndex];
}

CWaveCell* CWaveCellPane::getCellComponent (int layer, int roundRobin) const noexcept
{
    // Positions outside the maximum grid give null, and so do slots that resized has not built
    // yet.
    if (! juce::isPositiveAndBelow (layer, ArticulationData::maxLayers)
        || ! juce::isPositiveAndBelow (roundRobin, ArticulationData::maxRoundRobins))
        return nullptr;
    return cellComponents[(size_t) layer][(size_t) roundRobin].get();
}

ScrollBoxSlider* CWaveCellPane::getVelocityBox (int layer) const noexcept
{
    return juce::isPositiveAndBelow (layer, ArticulationData::maxLayers) ? velocityBoxes[(size_t) layer].get()
                                                                         : nullptr;
}

juce::Component& CWaveCellPane::getHolder() const noexcept
{
    return *holder;
}

CWaveCell& CWaveCellPane::cellComponentAt (int layer, int roundRobin)
{
    // There is no range check here; callers pass positions clamped to the maximum grid. A new cell
    // starts hidden until resized places it and shows it.
    auto& slot = cellComponents[(size_t) layer][(size_t) roundRobin];
    if (slot == nullptr)
    {
        slot = std::make_unique<CWaveCell> (articulationIndex, layer, roundRobin, project, this, colourScheme);
        holder->addChildComponent (*slot);
        ++numCellComponents;
    }
    return *slot;
}

ScrollBoxSlider& CWaveCellPane::velocityBoxAt (int layer)
{
    auto& slot = velocityBoxes[(size_t) layer];
    if (slot == nullptr)
    {
        slot = std::make_unique<ScrollBoxSlider> (this, colourScheme);
        holder->addChildComponent (*slot);
    }
    return *slot;
}

//==============================================================================
void CWaveCellPane::paint (juce::Graphics& g)
{
    g.fillAll (colourScheme->getColour ("WaveCellsPaneBkg"));
}

void CWaveCellPane::resized()
{
    const int w = getWidth(), h = getHeight();
    auditionPane->setBounds (4, 53, 52, h - 53);
    viewport->setBounds (60, 50, w - 60, h - 50);

    const auto& art = getArticulation();
    // Counts are clamped to the sizes of the fixed arrays, so a larger model count lays out only
    // the maximum.
    const int numLayers = juce::jlimit (0, ArticulationData::maxLayers, (int) art.layerCount);
    const int numRoundRobins = juce::jlimit (0, ArticulationData::maxRoundRobins, (int) art.roundRobinCount);

    // Hide what the new counts no longer cover (only the last layout's cells can be showing).
    for (int i = juce::jmax (0, numLayers - 1); i < shownLayers; ++i)
        if (auto* box = getVelocityBox (i))
            box->setVisible (false);
    // Only cells inside the previous layout are checked, and those that also lie inside the new
    // layout are shown again below.
    for (int i = 0; i < shownLayers; ++i)
        for (int j = 0; j < shownRoundRobins; ++j)
            if (i >= numLayers || j >= numRoundRobins)
                if (auto* cell = cellComponents[(size_t) i][(size_t) j].get())
                    cell->setVisible (false);

    for (int i = 0; i < numLayers; ++i)
    {
        // The loudest layer takes the top row: with 3 layers, layer 2 sits at topRowY and layer 0
        // sits two row pitches lower.
        const int y = rowPitch * (numLayers - 1 - i) + topRowY;
        auto& box = velocityBoxAt (i);
        box.setBounds (1, y - 15, 56, 30);
        // Each box is centred on its row's top edge, and the top layer's box stays hidden.
        box.setVisible (i < numLayers - 1);

        for (int j = 0; j < numRoundRobins; ++j)
        {
            auto& cell = cellComponentAt (i, j);
            cell.setBounds (firstColumnX + columnPitch * j, y, cellWidth, cellHeight);
            cell.setVisible (true);
        }
    }
    shownLayers = numLayers;
    shownRoundRobins = numRoundRobins;

    // The holder is sized to the whole grid so the viewport can scroll to every cell.
    holder->setBounds (0, 0, columnPitch * numRoundRobins + firstColumnX, rowPitch * numLayers + topRowY);

    clearAllButton.setBounds (w - 153, 11, 150, 34);
    calcVeloButton.setBounds (5, 11, 112, 34);
    layersBox.setBounds (122, 11, 150, 34);
    roundRobinsBox.setBounds (277, 11, 150, 34);
    sortButton.setBounds (432, 11, 120, 34);
    progressPanel.setCentrePosition (getLocalBounds().getCentre());

    // These are set without notifying, so a layout pass never reaches changeListenerCallback as if
    // it were a user edit.
    layersBox.setValue ((float) numLayers, false);
    roundRobinsBox.setValue ((float) numRoundRobins, false);

    // Runs again because layers may have just received their boxes in the loop above.
    refreshVelocityBoxes();
}

//==============================================================================
void CWaveCellPane::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto& art = getArticulation();

    if (source == &layersBox)
    {
        int n = (int) layersBox.value;
        if (art.name == chokeRingName)
        {
            layersBox.setValue (1.0f, false);
            IUserDialogs::get().showInfo ("Notification", "Choke Ring articulation uses only one velocity layer", this);
            n = 1;
        }
        // The proposed counts are checked before anything changes. On refusal the box returns to
        // the model's count without notifying, and the error is shown.
        const auto allowed = project->checkCountChange (articulationIndex, n, art.roundRobinCount);
        if (allowed.failed())
        {
            layersBox.setValue ((float) art.layerCount, false);
            IUserDialogs::get().showMessage ("Error", allowed.getErrorMessage(), this);
            return;
        }
        // The count change is one undo step; afterwards the boxes are refreshed for the new layers
        // and the editor's tabs are rebuilt.
        project->history.perform (articulationIndex, [&] { project->changeLayerCount (articulationIndex, n); });
        refreshVelocityBoxes();
        if (artEditor != nullptr)
            artEditor->rebuildTabs();
        return;
    }

    if (source == &roundRobinsBox)
    {
        const int n = (int) roundRobinsBox.value;
        const auto allowed = project->checkCountChange (articulationIndex, art.layerCount, n);
        if (allowed.failed())
        {
            roundRobinsBox.setValue ((float) art.roundRobinCount, false);
            IUserDialogs::get().showMessage ("Error", allowed.getErrorMessage(), this);
            return;
        }
        project->history.perform (articulationIndex, [&] { project->changeRoundRobinCount (articulationIndex, n); });
        if (artEditor != nullptr)
            artEditor->rebuildTabs();
        return;
    }

    const int numLayers = juce::jlimit (0, ArticulationData::maxLayers, (int) art.layerCount);
    // Finds which velocity box sent the message; a message from none of the known sources does
    // nothing.
    for (int k = numLayers - 1; k >= 0; --k)
    {
        if (source == getVelocityBox (k))
        {
            const int velocity = (int) velocityBoxes[(size_t) k]->value;
            project->history.perform (articulationIndex,
                                      [&] { project->setLayerVelocity (articulationIndex, k, velocity); });
            // The refresh moves the neighbouring boxes' limits to fit the new velocity.
            refreshVelocityBoxes();
            return;
        }
    }
}

void CWaveCellPane::refreshVelocityBoxes()
{
    const auto& art = getArticulation();
    const auto& v = art.velocities;
    const int numLayers = juce::jlimit (0, ArticulationData::maxLayers, (int) art.layerCount);

    for (int i = 0; i < numLayers; ++i)
    {
        auto& box = velocityBoxAt (i);
        // Each box is limited to the gap between its neighbours' velocities, which keeps the
        // layers in ascending order. With velocities 20, 60 and 100 over 3 layers, box 0 takes 1
        // to 59, box 1 takes 21 to 99 and box 2 takes 61 to topVelocity.
        box.maximum = i == numLayers - 1 ? (float) topVelocity : (float) (v[(size_t) i + 1] - 1);
        box.minimum = i == 0 ? 1.0f : (float) (v[(size_t) i - 1] + 1);
        box.setValue ((float) v[(size_t) i], false);
    }

    auditionPane->repaint();
}

void CWaveCellPane::flashCell (int layer, int roundRobin)
{
    const auto& art = getArticulation();
    // Positions beyond the model's counts, and positions without a built component, are ignored.
    if (layer < art.layerCount && roundRobin < art.roundRobinCount)
        if (auto* cell = getCellComponent (layer, roundRobin))
            cell->startFlash();
}

void CWaveCellPane::clearAllCells()
{
    if (! IUserDialogs::get().askYesNo ({}, "Clear All Articulation Cells?", this))
        return;

    auto& art = getArticulation();
    project->history.perform (articulationIndex, [&] {
        // Every slot up to the maximum grid is cleared, not only the shown ones, and all of it is
        // one undo step.
        for (int i = 0; i < ArticulationData::maxLayers; ++i)
            for (int j = 0; j < ArticulationData::maxRoundRobins; ++j)
                art.cell (i, j)->clearCell();
    });

    repaint();
}

void CWaveCellPane::calcVelo()
{
    auto& art = getArticulation();
    juce::StringArray messages;

    bool valid = false;
    // The calculation runs inside an undo step whether or not it succeeds; on failure the checks'
    // messages are shown together.
    project->history.perform (articulationIndex, [&] { valid = validateAndCalcVelocities (art, messages); });
    if (! valid)
    {
        IUserDialogs::get().showMessage ("Error", joinMessages (messages), this);
        return;
    }

    refreshVelocityBoxes();
    repaint();
}

void CWaveCellPane::sortByLoudness()
{
    juce::StringArray notes;
    bool arranged = false;
    project->history.perform (articulationIndex, [&] {
        arranged = SampleArrangement::sortArticulation (*project, articulationIndex, notes);
    });
    // Notes are shown whether or not anything was arranged, and showNotes skips an empty list.
    if (arranged)
        showArrangement();
    showNotes (notes);
}

void CWaveCellPane::arrangeFiles (const juce::StringArray& paths)
{
    // Only one arrangement runs at a time, so a drop that arrives during a run is ignored.
    if (progressPanel.isRunning())
        return;

    juce::StringArray files, emptyFolders;
    bool folderDropped = false;
    for (const auto& path : paths)
    {
        // A folder is replaced by the files in it that match the browser's patterns, and other
        // paths are kept as given.
        const juce::File item (path);
        if (! item.isDirectory())
        {
            files.add (path);
            continue;
        }
        folderDropped = true;
        const auto inside = SampleArrangement::filesInFolder (item, CBrowserPane::filePatterns);
        if (inside.isEmpty())
            emptyFolders.add (item.getFileName());
        files.addArray (inside);
    }

    // For example, dropping only an empty folder named Kicks ends here with the message that Kicks
    // holds no files to arrange.
    if (files.isEmpty() && folderDropped)
    {
        showNotes ({ emptyFolders.joinIntoString (", ") + " holds no WAV or AIFF files to arrange." });
        return;
    }
    // A single loose file is refused here, but a folder that holds one file goes on.
    if (files.size() < 2 && ! folderDropped)
    {
        showNotes (
            { "Arranging by loudness takes a folder or several files; drop a single file without Shift to load it." });
        return;
    }

    const auto& art = getArticulation();
    const int held = SampleArrangement::samplesHeld (art);
    // Replacing samples already held needs a yes; an empty articulation is arranged without
    // asking.
    if (held > 0
        && ! IUserDialogs::get().askYesNo ({}, "Replace the " + juce::String (held) + " samples of " + art.name + "?",
                                           this))
        return;

    // Both callbacks share this object, so the prepared result lives until the finish callback
    // applies it.
    auto arrangement = std::make_shared<SampleArrangement> (*project, articulationIndex, files);
    progressPanel.start (
        "Arranging " + juce::String (files.size()) + " files by loudness...",
        [arrangement] (const CProgressPanel::Progress& progress, const std::atomic<bool>& cancel) {
        // Runs on the panel's worker thread, which reports progress and passes the cancel flag to
        // prepare.
        return arrangement->prepare (progress, &cancel);
        },
        [this, arrangement] (bool completed) {
        // Runs on the message thread, and a cancelled or stopped run applies nothing. The panel is
        // a member whose destructor skips this callback, so capturing this remains valid.
        if (! completed)
            return;
        bool applied = false;
        project->history.perform (articulationIndex, [&] { applied = arrangement->applyTo (*project); });
        if (applied)
            showArrangement();
        auto notes = arrangement->notes();
        if (project->channelLayout() == InstrumentProject::ChannelLayout::mixed)
            notes.add ("The instrument now mixes mono and stereo samples: \"Save Instrument\" will refuse it "
                       "until they are all mono or all stereo.");
        showNotes (notes);
    });
}

void CWaveCellPane::showArrangement()
{
    // Without an editor to rebuild its tabs, the pane lays itself out again for the new counts.
    if (artEditor != nullptr)
        artEditor->rebuildTabs();
    else
        resized();
    repaint();
}

void CWaveCellPane::showNotes (const juce::StringArray& notes)
{
    // Every note is shown under an Error title, and an empty list shows nothing.
    if (! notes.isEmpty())
        IUserDialogs::get().showMessage ("Error", notes.joinIntoString ("\n"), this);
}
