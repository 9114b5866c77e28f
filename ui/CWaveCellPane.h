#pragma once

#include "model/ArticulationData.h"
#include "ui/CDigitInputBox.h"
#include "ui/CProgressPanel.h"
#include "ui/ScrollBoxSlider.h"
#include <array>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class CArtEditorPane;
class CAuditionPane;
class CColourScheme;
class CWaveCell;
class CWaveCellHolder;
class InstrumentProject;

/** Edits one articulation slot: its grid of wave cells (layers as rows, the softest at the
    bottom; round robins as columns) in a scrolling viewport, a velocity box between each layer
    and the next one up, the layer and round-robin counters, "Calc Velo", "Clear All Cells" and
    the audition strip on the left.

    Cell components and velocity boxes are made the first time a layout shows their position and
    then kept for the pane's lifetime; a layout only moves, shows and hides them, so cells outside
    the counts keep their samples and reappear when the counts grow again. */
class CWaveCellPane final : public juce::Component, public juce::ChangeListener
{
public:
    /** Cell size and pitch in the grid. */
    static constexpr int cellWidth = 150, cellHeight = 80, columnPitch = 155, rowPitch = 85;
    /** x of the first column and y of the top row inside the scrolled holder. */
    static constexpr int firstColumnX = 61, topRowY = 5;

    CWaveCellPane (int articulationIndex, InstrumentProject* project, CArtEditorPane* artEditor,
                   CColourScheme* colourScheme);
    ~CWaveCellPane() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Reacts to the two counters and the velocity boxes. A count that would bring hidden
        samples back into use beyond the type's cell budget is refused with an "Error" message;
        the counter then keeps its number. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** Brings the velocity boxes' limits and values in line with the articulation's velocities;
        repaints the audition strip. */
    void refreshVelocityBoxes();

    /** Flashes the cell at (layer, roundRobin) when it lies inside the current counts. */
    void flashCell (int layer, int roundRobin);

    /** Asks, then empties every cell of the articulation, hidden ones included. */
    void clearAllCells();

    /** Checks the layers and computes their velocities from the layer loudness. */
    void calcVelo();

    /** "Sort by PWR": re-arranges the samples in the grid by loudness, softest in layer 0,
        with the layer gains and "Calc Velo". */
    void sortByLoudness();

    /** Arranges dropped files and folders by loudness into the articulation: a folder stands
        for the WAV and AIFF files directly inside it. Asks before samples already in the
        articulation are replaced; reads the files behind the progress panel; names what was
        left out in one message at the end. */
    void arrangeFiles (const juce::StringArray& paths);

    //==========================================================================
    int getArticulationIndex() const noexcept { return articulationIndex; }
    ArticulationData& getArticulation() const noexcept;

    /** The cell component at a grid position; null until a layout has shown that position. */
    CWaveCell* getCellComponent (int layer, int roundRobin) const noexcept;
    /** How many cell components exist so far. */
    int getNumCellComponents() const noexcept { return numCellComponents; }

    /** The velocity box of a layer; null until a layout has reached that layer. */
    ScrollBoxSlider* getVelocityBox (int layer) const noexcept;
    CDigitInputBox& getLayersBox() noexcept { return layersBox; }
    CDigitInputBox& getRoundRobinsBox() noexcept { return roundRobinsBox; }
    juce::TextButton& getClearAllButton() noexcept { return clearAllButton; }
    juce::TextButton& getCalcVeloButton() noexcept { return calcVeloButton; }
    juce::TextButton& getSortButton() noexcept { return sortButton; }
    CProgressPanel& getProgressPanel() noexcept { return progressPanel; }
    juce::Viewport& getViewport() const noexcept { return *viewport; }
    juce::Component& getHolder() const noexcept;
    CAuditionPane& getAuditionPane() const noexcept { return *auditionPane; }

private:
    CWaveCell& cellComponentAt (int layer, int roundRobin);
    /** After an arrangement: the counts, the velocity boxes and the tabs follow the model. */
    void showArrangement();
    void showNotes (const juce::StringArray& notes);
    ScrollBoxSlider& velocityBoxAt (int layer);

    InstrumentProject* project;
    int32_t articulationIndex;
    std::array<std::array<std::unique_ptr<CWaveCell>, ArticulationData::maxRoundRobins>, ArticulationData::maxLayers>
        cellComponents;
    std::array<std::unique_ptr<ScrollBoxSlider>, ArticulationData::maxLayers> velocityBoxes;
    juce::TextButton clearAllButton { "Clear All Cells" };
    juce::TextButton calcVeloButton { "Calc Velo" };
    juce::TextButton sortButton { "Sort by PWR" };
    CDigitInputBox layersBox;
    CDigitInputBox roundRobinsBox;
    CArtEditorPane* artEditor;
    CWaveCellHolder* holder = nullptr;
    std::unique_ptr<juce::Viewport> viewport;
    std::unique_ptr<CAuditionPane> auditionPane;
    CColourScheme* colourScheme;
    CProgressPanel progressPanel { colourScheme };

    // The rows and columns the last layout showed, so the next one only hides what it must.
    int shownLayers = 0;
    int shownRoundRobins = 0;
    int numCellComponents = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CWaveCellPane)
};
