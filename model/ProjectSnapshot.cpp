#include "model/ProjectSnapshot.h"
#include "model/InstrumentProject.h"

namespace
{
bool sameContents (const WaveCellData::Contents& a, const WaveCellData::Contents& b) noexcept
{
    // Exact comparison on purpose: a state put back must be the very same, bit for bit.
    return a.sample == b.sample && a.gain == b.gain && a.layerMedianPwr == b.layerMedianPwr
           && a.pwrDeviation == b.pwrDeviation && a.loudnessLayer == b.loudnessLayer;
}
} // namespace

bool ProjectSnapshot::Articulation::operator== (const Articulation& other) const noexcept
{
    if (layerCount != other.layerCount || roundRobinCount != other.roundRobinCount || name != other.name
        || velocities != other.velocities || lowEdgeVolume != other.lowEdgeVolume
        || highEdgeVolume != other.highEdgeVolume || cells.size() != other.cells.size())
        return false;
    for (size_t k = 0; k < cells.size(); ++k)
        if (cells[k].first != other.cells[k].first || ! sameContents (cells[k].second, other.cells[k].second))
            return false;
    return true;
}

size_t ProjectSnapshot::Articulation::bytes() const noexcept
{
    return sizeof (Articulation) + cells.capacity() * sizeof (cells[0]) + (size_t) name.getNumBytesAsUTF8();
}

bool ProjectSnapshot::Header::operator== (const Header& other) const noexcept
{
    return instrumentType == other.instrumentType && instrumentName == other.instrumentName
           && libraryName == other.libraryName && customImagePath == other.customImagePath
           && customImage == other.customImage && articulationCount == other.articulationCount;
}

ProjectSnapshot::Articulation ProjectSnapshot::captureArticulation (const ArticulationData& articulation)
{
    Articulation state;
    state.layerCount = articulation.layerCount;
    state.roundRobinCount = articulation.roundRobinCount;
    state.name = articulation.name;
    for (size_t i = 0; i < (size_t) ArticulationData::maxLayers; ++i)
    {
        state.velocities[i] = articulation.velocities[i].load (std::memory_order_relaxed);
        state.lowEdgeVolume[i] = articulation.lowEdgeVolume[i].load (std::memory_order_relaxed);
        state.highEdgeVolume[i] = articulation.highEdgeVolume[i].load (std::memory_order_relaxed);
    }

    for (int i = 0; i < ArticulationData::maxLayers; ++i)
        for (int j = 0; j < ArticulationData::maxRoundRobins; ++j)
        {
            const auto* cell = articulation.cell (i, j);
            if (! cell->isLoaded() && cell->gain == 1.0f && cell->layerMedianPwr == 0.0f && cell->pwrDeviation == 0.0f
                && cell->loudnessLayer == -1)
                continue; // the common case, decided without touching the reference count
            state.cells.emplace_back (WaveCellData::packPosition (i, j), cell->getContents());
        }
    state.cells.shrink_to_fit();
    return state;
}

ProjectSnapshot ProjectSnapshot::capture (const InstrumentProject& project)
{
    ProjectSnapshot snapshot;
    snapshot.header.instrumentType = project.instrumentType;
    snapshot.header.instrumentName = project.instrumentName;
    snapshot.header.libraryName = project.libraryName;
    snapshot.header.customImagePath = project.customImagePath;
    snapshot.header.customImage = project.customImage;
    snapshot.header.articulationCount = project.articulationCount;

    snapshot.articulations.reserve ((size_t) InstrumentProject::maxArticulations);
    for (const auto& a : project.articulations)
        snapshot.articulations.push_back (captureArticulation (*a));
    return snapshot;
}

bool ProjectSnapshot::restoreArticulation (ArticulationData& articulation, const Articulation& state)
{
    articulation.layerCount = state.layerCount;
    articulation.roundRobinCount = state.roundRobinCount;
    articulation.name = state.name;
    for (size_t i = 0; i < (size_t) ArticulationData::maxLayers; ++i)
    {
        articulation.velocities[i].store (state.velocities[i], std::memory_order_relaxed);
        articulation.lowEdgeVolume[i].store (state.lowEdgeVolume[i], std::memory_order_relaxed);
        articulation.highEdgeVolume[i].store (state.highEdgeVolume[i], std::memory_order_relaxed);
    }

    bool changed = false;
    const WaveCellData::Contents empty;
    auto next = state.cells.begin();
    for (int i = 0; i < ArticulationData::maxLayers; ++i)
        for (int j = 0; j < ArticulationData::maxRoundRobins; ++j)
        {
            const int position = WaveCellData::packPosition (i, j);
            const bool listed = next != state.cells.end() && next->first == position;
            const auto& wanted = listed ? (next++)->second : empty;
            auto& cell = *articulation.cell (i, j);
            if (cell.getSample() == wanted.sample.get() && cell.gain == wanted.gain
                && cell.layerMedianPwr == wanted.layerMedianPwr && cell.pwrDeviation == wanted.pwrDeviation
                && cell.loudnessLayer == wanted.loudnessLayer)
                continue;
            cell.setContents (wanted);
            changed = true;
        }
    return changed;
}

void ProjectSnapshot::restoreHeader (InstrumentProject& project, const Header& header)
{
    project.instrumentType = header.instrumentType;
    project.instrumentName = header.instrumentName;
    project.libraryName = header.libraryName;
    project.customImagePath = header.customImagePath;
    project.customImage = header.customImage;
    project.articulationCount = header.articulationCount;
}

void ProjectSnapshot::restoreInto (InstrumentProject& project) const
{
    restoreHeader (project, header);
    bool changed = false;
    for (size_t a = 0; a < articulations.size() && a < project.articulations.size(); ++a)
        changed = restoreArticulation (*project.articulations[a], articulations[a]) || changed;
    if (changed)
        project.articulations[0]->cell (0, 0)->notifyChanged();
}
