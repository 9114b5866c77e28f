/*
 * Copies an InstrumentProject's header and articulation slots into plain values and writes them
 * back. Per-layer values are read and stored as relaxed atomics. Cells are kept sparsely, as
 * packed-position and contents pairs in grid order, and only cells differing from default contents
 * are listed. forEachPosition walks the full grid alongside that sparse list and hands default
 * contents to unlisted positions. That walk lets describes compare a slot and restoreArticulation
 * reset it without a dense copy.
 */
#include "model/ProjectSnapshot.h"
#include "model/InstrumentProject.h"

namespace
{
// Default contents: the value of every position a snapshot does not list, and the test of whether
// a cell is worth listing.
const WaveCellData::Contents noContents;

/** Calls fn (layer, roundRobin, contents) for every position of the grid, in grid order, with
    the contents the state gives it (default contents where it lists none); stops when fn
    returns false. */
template <typename Fn>
void forEachPosition (const ProjectSnapshot::Articulation& state, Fn&& fn)
{
    auto next = state.cells.begin();
    for (int i = 0; i < ArticulationData::maxLayers; ++i)
        for (int j = 0; j < ArticulationData::maxRoundRobins; ++j)
        {
            // Because the list is in grid order, one cursor suffices and it advances only on a
            // match: a list holding only (0, 1) gives default contents to (0, 0), its own contents
            // to (0, 1) and default contents to every later position.
            const bool listed = next != state.cells.end() && next->first == WaveCellData::packPosition (i, j);
            if (! fn (i, j, listed ? (next++)->second : noContents))
                return;
        }
}
} // namespace

bool ProjectSnapshot::Articulation::operator== (const Articulation& other) const noexcept
{
    // Exact comparison on purpose: a state put back must be the very same, bit for bit.
    return layerCount == other.layerCount && roundRobinCount == other.roundRobinCount && name == other.name
           && velocities == other.velocities && lowEdgeVolume == other.lowEdgeVolume
           && highEdgeVolume == other.highEdgeVolume && cells == other.cells;
}

bool ProjectSnapshot::Articulation::describes (const ArticulationData& articulation) const noexcept
{
    // The checks run from cheapest to costliest: counts and name, then the per-layer arrays, then
    // the cells.
    if (layerCount != articulation.layerCount.load (std::memory_order_relaxed)
        || roundRobinCount != articulation.roundRobinCount.load (std::memory_order_relaxed)
        || name != articulation.name)
        return false;
    for (size_t i = 0; i < (size_t) ArticulationData::maxLayers; ++i)
        if (velocities[i] != articulation.velocities[i].load (std::memory_order_relaxed)
            || lowEdgeVolume[i] != articulation.lowEdgeVolume[i].load (std::memory_order_relaxed)
            || highEdgeVolume[i] != articulation.highEdgeVolume[i].load (std::memory_order_relaxed))
            return false;

    bool same = true;
    forEachPosition (*this, [&] (int i, int j, const WaveCellData::Contents& wanted) {
        // Assigning inside the return records the first mismatch and stops the walk there, with
        // same left false.
        return same = articulation.cell (i, j)->holds (wanted);
    });
    return same;
}

size_t ProjectSnapshot::Articulation::bytes() const noexcept
{
    // The vector's capacity is counted, not its size; the audio the contents refer to is not
    // counted.
    return sizeof (Articulation) + cells.capacity() * sizeof (cells[0]) + (size_t) name.getNumBytesAsUTF8();
}

bool ProjectSnapshot::Header::operator== (const Header& other) const noexcept
{
    // juce::Image compares equal when both refer to the same shared image data, so an image put
    // back from a header matches the one captured.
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
            if (const auto* cell = articulation.cell (i, j); ! cell->holds (noContents))
                state.cells.emplace_back (WaveCellData::packPosition (i, j), cell->getContents());
    // Drops the growth slack, since bytes() counts capacity.
    state.cells.shrink_to_fit();
    return state;
}

ProjectSnapshot::Header ProjectSnapshot::captureHeader (const InstrumentProject& project)
{
    Header header;
    header.instrumentType = project.instrumentType;
    header.instrumentName = project.instrumentName;
    header.libraryName = project.libraryName;
    header.customImagePath = project.customImagePath;
    header.customImage = project.customImage;
    header.articulationCount = project.articulationCount;
    return header;
}

ProjectSnapshot ProjectSnapshot::capture (const InstrumentProject& project)
{
    ProjectSnapshot snapshot;
    snapshot.header = captureHeader (project);
    snapshot.articulations.reserve ((size_t) InstrumentProject::maxArticulations);
    for (const auto& a : project.articulations)
        snapshot.articulations.push_back (captureArticulation (*a));
    return snapshot;
}

bool ProjectSnapshot::restoreArticulation (ArticulationData& articulation, const Articulation& state)
{
    // Counts, name and per-layer values are written on every call; only cell changes are reported
    // by the return value.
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
    forEachPosition (state, [&] (int i, int j, const WaveCellData::Contents& wanted) {
        // Cells already holding the wanted contents are left untouched, so the return value tells
        // whether any cell was actually set.
        if (auto& cell = *articulation.cell (i, j); ! cell.holds (wanted))
        {
            cell.setContents (wanted);
            changed = true;
        }
        // Returning true walks every position, so cells the state does not list are set back to
        // default contents.
        return true;
    });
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
