#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ArticulationData;
class CColourScheme;
class CWaveCellPane;
class InstrumentProject;
class WaveCellData;

/** The on-screen face of one grid position (layer, round robin) of one articulation.

    The cell keeps no sample of its own: every paint and every action looks the cell data up
    again through the project, since dragging one cell onto another exchanges the model's
    cell pointers underneath. It draws the sample's waveform behind its texts, marks a clipped
    sample in red and outlines a sample whose loudness belongs to another layer. A click plays
    the sample and flashes the cell, a right click offers to empty it, files dropped on it are
    loaded (several files fill the grid from here onwards; a folder, or several files with Shift
    held, are arranged by loudness over the whole articulation), and dragging it onto another
    cell swaps the two samples. */
class CWaveCell final : public juce::Component,
                        public juce::FileDragAndDropTarget,
                        public juce::DragAndDropTarget,
                        public juce::Timer,
                        public juce::TooltipClient
{
public:
    /** Outline of a cell whose loudness belongs to another layer. */
    static constexpr juce::uint32 misplacedOutlineColour = 0xffffa81c;

    /** Ticks of a click flash, and the time between them. */
    static constexpr int flashSteps = 15;
    static constexpr int flashIntervalMs = 50;

    /** The drag description of a cell being dragged onto another cell. */
    static const char* const dragDescription;

    CWaveCell (int articulationIndex, int layer, int roundRobin, InstrumentProject* project, CWaveCellPane* ownerPane,
               CColourScheme* colourScheme);
    ~CWaveCell() override;

    int getArticulationIndex() const noexcept { return articulationIndex; }
    int getLayer() const noexcept { return layer; }
    int getRoundRobin() const noexcept { return roundRobin; }
    bool isDragOver() const noexcept { return dragOver; }
    int getFlashCountdown() const noexcept { return flashCountdown; }

    /** The cell data now held at this position. */
    WaveCellData& getData() const noexcept;

    /** Restarts the highlight flash: full highlight, fading out over 15 ticks of 50 ms. */
    void startFlash();

    /** Splits a browser drag description (paths in double quotes, separated by blanks) into paths. */
    static juce::StringArray splitQuotedPaths (const juce::String& description);

    //==========================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    void timerCallback() override;

    /** The readout of a loaded cell, followed by "clipped" for a clipped sample and by the layer
        its loudness belongs to when that is another layer; empty for an empty cell. */
    juce::String getTooltip() override;

private:
    ArticulationData& articulation() const noexcept;
    void setDragOver (bool shouldBeOver);
    void loadSingleFile (const juce::String& path);
    /** Places several files from this cell onwards; ends with one message naming every file
        that did not get a cell. */
    void placeFiles (const juce::StringArray& files);
    /** The placement itself: adds the files it refused or could not load to `notPlaced` and
        returns how many files it reached (all of them unless it ended early). */
    int placeFilesFromHere (const juce::StringArray& files, juce::StringArray& notPlaced);
    /** Loads the file, shows why when it is refused; true when the cell now holds it. */
    bool loadInto (WaveCellData& target, const juce::String& path);
    static juce::String fileNameOf (const juce::String& path);
    static bool containsFolder (const juce::StringArray& paths);
    void showError (const juce::String& message) const;
    void showAlreadyUsed (const juce::String& path) const;
    void repaintOwner() const;

    InstrumentProject* project;
    bool dragOver = false;
    int32_t articulationIndex;
    int32_t layer;
    int32_t roundRobin;
    CWaveCellPane* ownerPane;
    CColourScheme* colourScheme;
    int32_t flashCountdown = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CWaveCell)
};
