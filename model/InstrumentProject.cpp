/*
 * Holds the whole instrument: the articulation slots, a preview cell, the catalogue of instrument
 * types and one voice registry shared by every cell. It also mixes the playing cells on the audio
 * thread. Editing calls change counts and velocities and then recompute edge volumes and layer
 * gains, and budget checks count only the cells inside each articulation's counts. mixPlayingCells
 * walks the registry, skips cells whose lock is busy, holds back cells moved outside the counts
 * and drops voices that have finished.
 */
#include "model/InstrumentProject.h"
#include "model/LayerGains.h"
#include "model/LivePlayer.h"

namespace
{
// The number of grid cells across all articulations.
constexpr int totalCells =
    InstrumentProject::maxArticulations * ArticulationData::maxLayers * ArticulationData::maxRoundRobins;

InstrumentCatalogue builtCatalogue()
{
    InstrumentCatalogue catalogue;
    buildCatalogue (catalogue);
    return catalogue;
}
} // namespace

// The voice registry has room for every grid cell plus the preview cell.
InstrumentProject::InstrumentProject (IWaveCellChangeCallback* callback)
    : voices (totalCells + 1),
      catalogue (builtCatalogue())
{
    for (int a = 0; a < maxArticulations; ++a)
        articulations[(size_t) a] = std::make_unique<ArticulationData> (callback, a, &voices);

    previewCell = std::make_unique<WaveCellData> (nullptr);
    previewCell->voiceRegistry = &voices;
    previewCell->slotIndex = -1; // mixed whatever the counts

    // The catalogue is indexed at 0 here and in resetProject, so it must hold at least one type.
    instrumentType = catalogue[0].typeName;
    instrumentName = defaultInstrumentName;
    libraryName = defaultLibraryName;

    // The live player is created last, once the articulations, the preview cell and the names are
    // in place.
    livePlayer = std::make_unique<LivePlayer> (*this);
}

InstrumentProject::~InstrumentProject()
{
    previewCell->stop();
    previewCell.reset();
    for (auto& a : articulations)
        a.reset();
}

void InstrumentProject::resetProject()
{
    for (auto& a : articulations)
        a->resetArticulation();
    instrumentType = catalogue[0].typeName;
    instrumentName = defaultInstrumentName;
    libraryName = defaultLibraryName;
    // No articulation counts as in use until a type or the default articulation sets the count.
    articulationCount = 0;
    customImage = {};
    customImagePath.clear();
}

void InstrumentProject::applyDefaultArticulation()
{
    // Sets six layers topping at 21, 42, ... 126 and four round robins in slot 0. The velocities
    // are written directly rather than through setLayerCount.
    constexpr int layers = 6, roundRobins = 4, velocityStep = 21;
    auto& a = *articulations[0];
    a.layerCount = layers;
    for (int i = 0; i < layers; ++i)
        a.velocities[(size_t) i] = velocityStep * (i + 1);
    a.roundRobinCount = roundRobins;
    a.name = "Articulation Name";
    articulationCount = 1;
    updateLayerGainsInUse();
}

void InstrumentProject::setInstrumentType (const InstrumentTypeInfo& entry)
{
    for (auto& a : articulations)
        a->resetArticulation();
    // A type listing more articulations than the slots can hold uses only the first
    // maxArticulations of them.
    articulationCount = juce::jmin (entry.articulations.size(), maxArticulations);
    for (int i = 0; i < articulationCount; ++i)
        articulations[(size_t) i]->name = entry.articulations[i].name;
    instrumentType = entry.typeName;
    updateLayerGainsInUse();
}

void InstrumentProject::changeLayerCount (int articulationIndex, int layers)
{
    auto& art = *articulations[(size_t) articulationIndex];
    art.setLayerCount (layers);
    // This runs after setLayerCount has written the new velocities, so it sees them.
    updateEdgeVolumes (art);
    updateLayerGainsInUse();
}

void InstrumentProject::changeRoundRobinCount (int articulationIndex, int roundRobins)
{
    articulations[(size_t) articulationIndex]->setRoundRobinCount (roundRobins);
    updateLayerGainsInUse();
}

void InstrumentProject::setLayerVelocity (int articulationIndex, int layer, int velocity)
{
    auto& art = *articulations[(size_t) articulationIndex];
    // There is no bounds check on either index, and only the edge volumes are recomputed here, not
    // the layer gains.
    art.velocities[(size_t) layer] = velocity;
    updateEdgeVolumes (art);
}

void InstrumentProject::updateLayerGainsInUse()
{
    // Only the first articulationCount slots are updated, with the count clamped to the slots.
    for (int a = 0; a < juce::jlimit (0, maxArticulations, articulationCount); ++a)
        updateLayerGains (*articulations[(size_t) a]);
}

int InstrumentProject::currentTypeIndex() const noexcept
{
    for (size_t i = 0; i < catalogue.size(); ++i)
        if (catalogue[i].typeName == instrumentType)
            return (int) i;
    // A type name missing from the catalogue falls back to the first entry.
    return 0;
}

const InstrumentTypeInfo& InstrumentProject::currentType() const noexcept
{
    return catalogue[(size_t) currentTypeIndex()];
}

const InstrumentTypeInfo& InstrumentProject::typeForShortName (const juce::String& shortName) const noexcept
{
    for (const auto& entry : catalogue)
        if (entry.shortName == shortName)
            return entry;
    return catalogue[0];
}

const InstrumentTypeInfo* InstrumentProject::typeNamed (const juce::String& typeName) const noexcept
{
    for (const auto& entry : catalogue)
        if (entry.typeName == typeName)
            return &entry;
    return nullptr;
}

int InstrumentProject::countLoadedCells() const
{
    int count = 0;
    for (const auto& art : articulations)
        count += art->countLoadedCells (art->layerCount, art->roundRobinCount);
    return count;
}

bool InstrumentProject::isCellBudgetUsedUp() const
{
    // Reaching the budget exactly already counts as used up.
    return countLoadedCells() >= currentType().cellBudget;
}

juce::Result InstrumentProject::checkCountChange (int articulationIndex, int layers, int roundRobins) const
{
    if (! juce::isPositiveAndBelow (articulationIndex, maxArticulations))
        return juce::Result::ok();

    const auto& art = *articulations[(size_t) articulationIndex];
    const int inUse = countLoadedCells();
    // Swaps this articulation's visible count for the count under the new sizes. With a budget of
    // 100, 90 cells in use and 10 of them here, new counts showing 25 give 105.
    const int afterChange =
        inUse - art.countLoadedCells (art.layerCount, art.roundRobinCount) + art.countLoadedCells (layers, roundRobins);
    const auto& type = currentType();
    // A change that adds no cells is allowed even when the project is already over budget, so that
    // it can shrink back.
    if (afterChange <= inUse || afterChange <= type.cellBudget)
        return juce::Result::ok();

    return juce::Result::fail ("These counts would bring hidden samples back into use: " + juce::String (afterChange)
                               + " wave cells in all, but a " + type.typeName + " instrument holds at most "
                               + juce::String (type.cellBudget) + ".\nEmpty some cells first.");
}

juce::Result InstrumentProject::checkCellBudget (const InstrumentTypeInfo& type) const
{
    const int inUse = countLoadedCells();
    // Used before switching to another type: the cells now in use must fit that type's budget.
    if (inUse <= type.cellBudget)
        return juce::Result::ok();
    return juce::Result::fail ("The instrument uses " + juce::String (inUse) + " wave cells, but a " + type.typeName
                               + " instrument holds at most " + juce::String (type.cellBudget) + ".");
}

bool InstrumentProject::isFileUsed (const juce::String& path) const
{
    bool used = false;
    forEachCellInUse (
        [&] (int, int, int, const WaveCellData& c) { used = used || (c.isLoaded() && c.filePath() == path); });
    return used;
}

InstrumentProject::ChannelLayout InstrumentProject::channelLayout() const
{
    bool anyMono = false, anyStereo = false;
    forEachCellInUse ([&] (int, int, int, const WaveCellData& c) {
        if (c.isLoaded())
            (c.isStereo() ? anyStereo : anyMono) = true;
    });
    if (anyMono && anyStereo)
        return ChannelLayout::mixed;
    if (anyStereo)
        return ChannelLayout::stereo;
    return anyMono ? ChannelLayout::mono : ChannelLayout::empty;
}

float InstrumentProject::instrumentPeak() const
{
    float peak = 0.0f;
    forEachCellInUse ([&] (int, int, int, const WaveCellData& c) {
        if (c.isLoaded())
            peak = juce::jmax (peak, c.peakAbs());
    });
    // The result is 0 when no visited cell is loaded.
    return peak;
}

juce::Image InstrumentProject::effectiveImage() const
{
    return customImage.isValid() ? customImage : currentType().picture;
}

void InstrumentProject::setCustomImageFromFile (const juce::String& path)
{
    // The path is kept even when the file gives no image; effectiveImage then falls back to the
    // type's picture.
    customImage = juce::ImageCache::getFromFile (juce::File (path));
    customImagePath = path;
}

void InstrumentProject::setCustomImage (const juce::Image& image)
{
    customImage = image;
    // An image given directly has no file behind it, so the old path is dropped.
    customImagePath.clear();
}

void InstrumentProject::clearCustomImage()
{
    customImage = {};
    customImagePath.clear();
}

//==============================================================================
bool InstrumentProject::mixCell (WaveCellData& cell, juce::AudioBuffer<float>& buffer, int startSample,
                                 int numSamples) noexcept
{
    // Returns whether the cell is still playing after this block; a stopped, empty or finished
    // cell mixes nothing and returns false.
    const auto* sample = cell.getSample();
    if (! cell.isPlaying || sample == nullptr || sample->getSamples() == nullptr
        || cell.playPosition >= sample->getNumFrames())
        return false;

    const int numFrames = sample->getNumFrames();
    // The mix is cut at the sample's end: at 900 of 1000 frames with a 512-sample block, only 100
    // frames are mixed.
    const int n = juce::jmin (numSamples, numFrames - cell.playPosition);
    // The volume from the hit and the cell's gain are applied as one factor.
    const float factor = cell.playVolume * cell.gain;
    const int numOut = buffer.getNumChannels();
    float* left = numOut > 0 ? buffer.getWritePointer (0, startSample) : nullptr;
    float* right = numOut > 1 ? buffer.getWritePointer (1, startSample) : nullptr;

    // Each layout gets its own loop without tests inside, so the compiler can vectorise it.
    if (sample->isStereo())
    {
        // Stereo frames are interleaved left and right, so frame p begins at element 2 * p.
        const float* __restrict src = sample->getSamples() + (size_t) cell.playPosition * 2;
        if (right != nullptr)
        {
            float* __restrict l = left;
            float* __restrict r = right;
            for (int k = 0; k < n; ++k)
            {
                l[k] += src[2 * k] * factor;
                r[k] += src[2 * k + 1] * factor;
            }
        }
        else if (left != nullptr)
        {
            // With a single output channel, a stereo sample contributes only its left channel.
            for (int k = 0; k < n; ++k)
                left[k] += src[2 * k] * factor;
        }
    }
    else
    {
        // A mono sample is added to both left and right.
        const float* src = sample->getSamples() + cell.playPosition;
        if (left != nullptr)
            juce::FloatVectorOperations::addWithMultiply (left, src, factor, n);
        if (right != nullptr)
            juce::FloatVectorOperations::addWithMultiply (right, src, factor, n);
    }

    cell.playPosition += n;
    // A cell that reaches its end is marked stopped and reported as finished, so the caller drops
    // its voice.
    if (cell.playPosition >= numFrames)
    {
        cell.isPlaying = false;
        return false;
    }
    return true;
}

void InstrumentProject::mixPlayingCells (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) noexcept
{
    voices.collect();

    // v advances only when a cell stays in the list; after removeAt the same index is examined
    // again.
    for (int v = 0; v < voices.size();)
    {
        auto* cell = voices.at (v);
        const WaveCellData::ScopedTryLock stl (cell->lock);
        if (! stl.isLocked())
        {
            ++v; // a sample is being swapped in right now; try again next block
            continue;
        }

        const int slot = cell->slotIndex.load (std::memory_order_relaxed);
        // The preview cell has slot -1 and skips the visibility test, so it is mixed whatever the
        // counts.
        if (slot >= 0)
        {
            const auto& art = *articulations[(size_t) slot];
            const int position = cell->gridPosition.load (std::memory_order_relaxed);
            // A cell is audible only while its current row and column lie inside its
            // articulation's counts.
            const bool inside =
                WaveCellData::layerOf (position) < art.layerCount.load (std::memory_order_relaxed)
                && WaveCellData::roundRobinOf (position) < art.roundRobinCount.load (std::memory_order_relaxed);
            if (! inside)
            {
                // Out of sight cells are never heard, but keep their state for when the counts grow.
                if (cell->isPlaying && cell->playPosition < cell->numFrames())
                {
                    // The cell stays in the list unmixed, so its playPosition does not advance
                    // while it is hidden.
                    ++v;
                    continue;
                }
                // The flag is cleared along with the removal, so it matches the list.
                cell->inVoiceList = false;
                voices.removeAt (v);
                continue;
            }
        }

        if (mixCell (*cell, buffer, startSample, numSamples))
        {
            ++v;
        }
        else
        {
            cell->inVoiceList = false;
            voices.removeAt (v);
        }
    }
}
