#pragma once

#include "model/ArticulationData.h"
#include "model/InstrumentTypeInfo.h"
#include "model/UndoHistory.h"
#include "model/VoiceRegistry.h"
#include <juce_audio_basics/juce_audio_basics.h>

class LivePlayer;

/** The one in-memory instrument the editor works on: names, type, sixteen articulation
    slots of 128 x 128 cells each, the preview cell of the sample browser and the picture.
    Built at full capacity once; changing counts only changes counters. */
class InstrumentProject final
{
public:
    static constexpr int maxArticulations = 16;
    /** The names of a new project. The export refuses them: the module lists instruments by
        their names. */
    static constexpr const char* defaultInstrumentName = "Custom Instrument Name";
    static constexpr const char* defaultLibraryName = "User";

    enum class ChannelLayout
    {
        empty,
        mono,
        stereo,
        mixed
    };

    explicit InstrumentProject (IWaveCellChangeCallback* callback);
    ~InstrumentProject();

    // Declared before the cells so that it outlives them.
    VoiceRegistry voices;

    std::array<std::unique_ptr<ArticulationData>, maxArticulations> articulations;
    int32_t articulationCount = 0;
    juce::String instrumentType;
    std::unique_ptr<WaveCellData> previewCell;
    /** The six instrument types, fixed when the project is made. */
    const InstrumentCatalogue catalogue;
    juce::Image customImage;
    juce::String customImagePath;
    juce::String instrumentName;
    juce::String libraryName;

    /** The user's gestures on this project, to undo and redo, and whether it was saved since. */
    UndoHistory history { *this };

    //==========================================================================
    // Operations that change the articulations leave the values derived from them (layer
    // medians, gains, edge volumes; see LayerGains.h) up to date, except where noted.

    /** Every slot reset (its edge volumes 1.0 until the next update), the default names and type,
        no articulation in use, no picture. */
    void resetProject();
    /** Slot 0 as 6 layers (velocities 21 ... 126) x 4 round robins, "Articulation Name"; then the
        derived values of the articulations in use. */
    void applyDefaultArticulation();
    /** Makes the project an empty instrument of the entry's type: every one of the 16 slots is
        reset (emptied, 1 x 1), so nothing of the previous instrument stays behind, not even in
        slots the new type does not use; the entry's articulations name the first slots. Then the
        derived values of the articulations in use. */
    void setInstrumentType (const InstrumentTypeInfo& entry);

    /** The layer count of one slot as the user sets it: setLayerCount, which spreads the
        velocities, then the derived values of every articulation in use. */
    void changeLayerCount (int articulationIndex, int layers);
    /** The round-robin count of one slot as the user sets it, then the derived values of every
        articulation in use. */
    void changeRoundRobinCount (int articulationIndex, int roundRobins);
    /** The upper velocity of one layer of one slot, then that slot's edge volumes. */
    void setLayerVelocity (int articulationIndex, int layer, int velocity);
    /** updateLayerGains of every articulation in use: after a project is loaded or the counts
        change. Exchanging two cells and emptying a whole articulation leave the gains as they
        were until the next such update. */
    void updateLayerGainsInUse();

    /** The catalogue entry whose typeName matches instrumentType; the first entry otherwise. */
    const InstrumentTypeInfo& currentType() const noexcept;
    /** Index (0 ... 5) of currentType in the catalogue. */
    int currentTypeIndex() const noexcept;
    /** The first entry whose shortName matches; the first entry otherwise. */
    const InstrumentTypeInfo& typeForShortName (const juce::String& shortName) const noexcept;
    /** The entry whose typeName is exactly this text; null when no type has that name. */
    const InstrumentTypeInfo* typeNamed (const juce::String& typeName) const noexcept;

    /** Loaded cells over all 16 slots, inside each slot's counts. */
    int countLoadedCells() const;
    /** Whether the loaded cells have reached the current type's cell budget, so that an empty
        cell takes no new sample: the answer every owner gives to isCellBudgetExhausted. */
    bool isCellBudgetUsedUp() const;
    /** Whether slot `articulationIndex` may take the counts layers x roundRobins. It fails (with
        the reason) when hidden samples they would bring back into use would put more loaded cells
        in use than the current type's budget; a change that brings no more loaded cells into use
        is always allowed. */
    juce::Result checkCountChange (int articulationIndex, int layers, int roundRobins) const;
    /** Succeeds when the loaded cells in use fit the type's budget; otherwise fails with a text
        naming the cells in use and the budget. */
    juce::Result checkCellBudget (const InstrumentTypeInfo& type) const;
    /** Whether a loaded cell inside the used slots and counts has exactly this path. */
    bool isFileUsed (const juce::String& path) const;
    ChannelLayout channelLayout() const;
    /** The largest peakAbs of the loaded cells in use; 0 when none. */
    float instrumentPeak() const;
    juce::Image effectiveImage() const;

    void setCustomImageFromFile (const juce::String& path);
    void setCustomImage (const juce::Image& image);
    void clearCustomImage();

    /** Calls fn (articulation index, layer, roundRobin, cell) for every cell inside the used
        slots and their counts, the set of cells that is saved, exported and checked. */
    template <typename Fn>
    void forEachCellInUse (Fn&& fn) const
    {
        for (int a = 0; a < juce::jmin (articulationCount, maxArticulations); ++a)
        {
            const auto& art = *articulations[(size_t) a];
            const int layers = juce::jlimit (0, ArticulationData::maxLayers, (int) art.layerCount);
            const int rrs = juce::jlimit (0, ArticulationData::maxRoundRobins, (int) art.roundRobinCount);
            for (int i = 0; i < layers; ++i)
                for (int j = 0; j < rrs; ++j)
                    fn (a, i, j, *art.cell (i, j));
        }
    }

    //==========================================================================
    /** Plays MIDI notes on the articulation the editor shows; see LivePlayer.h. */
    LivePlayer& getLivePlayer() const noexcept { return *livePlayer; }

    /** Audio thread: adds every playing cell inside its slot's counts, and the preview cell,
        to channels 0 and 1 of the block (mono cells to both). Allocates nothing and never
        waits: a cell whose lock is busy (a sample being swapped in) is skipped for one block. */
    void mixPlayingCells (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) noexcept;

private:
    std::unique_ptr<LivePlayer> livePlayer;

    /** Mixes one cell that is known to be locked. Returns false when it no longer plays. */
    static bool mixCell (WaveCellData& cell, juce::AudioBuffer<float>& buffer, int startSample,
                         int numSamples) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InstrumentProject)
};
