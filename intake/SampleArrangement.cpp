/*
 * Turns a list of audio files into one articulation's grid of layers and round robins, and
 * re-sorts an articulation's existing samples into such a grid. The constructor drops paths that
 * other articulations already hold. prepare then reads and analyses the rest on worker threads.
 * applyTo places them and may only follow a prepare that was not cancelled. Notes for the user
 * collect in `messages`; sortArticulation writes its notes to the caller's array instead.
 */
#include "intake/SampleArrangement.h"
#include "analysis/LoudnessArrangement.h"
#include "model/InstrumentProject.h"
#include "model/OrderedJobs.h"
#include <algorithm>
#include <map>
#include <mutex>

namespace
{
using LA = LoudnessArrangement;

// When the path holds no separator, JUCE returns the whole string, so a bare name comes back
// unchanged.
juce::String fileNameOf (const juce::String& path)
{
    return path.fromLastOccurrenceOf (juce::File::getSeparatorString(), false, false);
}

/** A choke articulation plays one velocity layer only. */
bool isChoke (const InstrumentProject& project, int slot)
{
    // A slot outside the current type's articulation list counts as not choke.
    const auto& type = project.currentType();
    return juce::isPositiveAndBelow (slot, type.articulations.size())
           && type.articulations[slot].zoneCode == chokeZoneCode;
}

/** The grid for `count` samples: the articulation's own counts when they hold exactly that
    many, otherwise the shared choice. */
LA::Size sizeFor (const ArticulationData& art, int count, bool choke)
{
    const LA::Size current { art.layersInUse(), art.roundRobinsInUse() };
    // Example: an articulation using 3 layers by 4 round robins keeps that grid for 12 samples,
    // but not for 10. A choke articulation keeps its grid only when it has a single layer.
    if (current.cells() == count && (! choke || current.layers == 1))
        return current;
    return LA::chooseSize (count, choke ? 1 : 0, 0);
}

void addNote (juce::StringArray& notes, const juce::String& heading, const juce::StringArray& names,
              const juce::String& separator)
{
    // An empty list adds nothing, so a heading never appears without names under it.
    if (! names.isEmpty())
        notes.add (heading + "\n" + names.joinIntoString (separator));
}

/** The layer gains and "Calc Velo" for the first `count` ranks of `size`, noting a refusal. */
void levelAndCalcVelo (ArticulationData& art, const LA::Size& size, int count, juce::StringArray& notes)
{
    juce::StringArray refusals;
    // A refusal that gives no reasons is reported as a silent loudest layer.
    if (! LA::arrange (art, size, count, refusals))
        notes.add (
            "\"Calc Velo\" could not set the velocities:\n"
            + (refusals.isEmpty() ? juce::String ("the loudest layer is silent") : refusals.joinIntoString ("\n")));
}
} // namespace

SampleArrangement::SampleArrangement (const InstrumentProject& project, int slotToArrange,
                                      const juce::StringArray& paths)
    : slot (slotToArrange)
{
    juce::StringArray usedElsewhere;
    // Only loaded cells with a path in other slots count; this slot's own samples may be arranged
    // again.
    project.forEachCellInUse ([&] (int a, int, int, const WaveCellData& cell) {
        if (a != slot && cell.isLoaded() && cell.filePath().isNotEmpty())
            usedElsewhere.add (cell.filePath());
    });

    juce::StringArray alreadyUsed;
    for (const auto& path : paths)
    {
        // A refused path never becomes an item, and its note is placed ahead of any note added
        // later.
        if (usedElsewhere.contains (path))
            alreadyUsed.add (fileNameOf (path) + " is already used in this instrument!");
        else
            items.push_back ({ path, {}, {} });
    }
    messages.addArray (alreadyUsed);
}

SampleArrangement::~SampleArrangement() = default;

bool SampleArrangement::prepare (const std::function<void (int, int)>& progress, const std::atomic<bool>* cancel)
{
    // A null `cancel` means the run can never be cancelled.
    const auto cancelled = [cancel] { return cancel != nullptr && cancel->load(); };
    const int total = (int) items.size();

    // Every thread takes the next two files not yet taken, so none waits while files are left;
    // the two are analysed together, which takes little more time than one.
    std::atomic<int> nextItem { 0 };
    std::mutex progressLock;
    int finished = 0;
    const auto report = [&] {
        if (progress)
        {
            const std::lock_guard<std::mutex> lock (progressLock);
            progress (++finished, total);
        }
    };
    const auto read = [] (Item& item) {
        item.problem = readAudioSamples (item.path, item.decoded).getErrorMessage();
        return item.problem.isEmpty();
    };
    const auto work = [&] (int, int) {
        // fetch_add (2) claims `index` and `index + 1` at once. With 5 files the claims are 0, 2
        // and 4, and 4 has no partner. Cancellation is checked before each claim, so a file
        // already claimed is still finished.
        for (int index; ! cancelled() && (index = nextItem.fetch_add (2)) < total;)
        {
            auto& first = items[(size_t) index];
            auto* second = index + 1 < total ? &items[(size_t) index + 1] : nullptr;
            // Both files are read even when the first fails; `problem` stays empty only on
            // success.
            const bool firstRead = read (first);
            const bool secondRead = second != nullptr && read (*second);
            // Two readable files are analysed together, a single readable one alone, and two
            // failures skip analysis.
            if (firstRead && secondRead)
                analyseDecodedSamples (first.decoded, second->decoded);
            else if (firstRead)
                analyseDecodedSample (first.decoded);
            else if (secondRead)
                analyseDecodedSample (second->decoded);
            // One report per file, so `finished` reaches `total` in a full run; the lock keeps the
            // counter and the callback serial across threads.
            report();
            if (second != nullptr)
                report();
        }
    };
    const int workers = OrderedJobs::defaultWorkerThreads();
    OrderedJobs jobs (workers + 1, work, workers);
    // Waits on every share from `workers` down to 0, so every file has been handled before
    // `prepared` is set.
    for (int share = workers; share >= 0; --share) // the calling thread's share is the last one
        jobs.waitFor (share);

    // After a cancel some items may be unread, so applyTo refuses to use them.
    prepared = ! cancelled();
    return prepared;
}

bool SampleArrangement::applyTo (InstrumentProject& project)
{
    jassert (prepared);
    if (! prepared)
        return false;

    // Nothing in the articulation changes until room and acceptance have been checked, so a false
    // return leaves it as it was.
    auto& art = *project.articulations[(size_t) slot];
    const bool choke = isChoke (project, slot);

    std::vector<Item*> accepted;
    juce::StringArray refused;
    for (auto& item : items)
    {
        if (item.problem.isEmpty())
            accepted.push_back (&item);
        else
            refused.add (fileNameOf (item.path) + ": " + item.problem);
    }
    addNote (messages, "These files were refused:", refused, "\n");

    // The cells this articulation may fill: the budget, less what the other articulations hold.
    const int heldHere = art.countLoadedCells (art.layerCount, art.roundRobinCount);
    // Example: a budget of 64 cells with 40 loaded in the project, 10 of them here, leaves room
    // for 34. A choke articulation is then capped at one row of round robins, and every
    // articulation at the largest grid chooseSize may pick.
    int room = project.currentType().cellBudget - (project.countLoadedCells() - heldHere);
    if (choke)
        room = juce::jmin (room, ArticulationData::maxRoundRobins);
    room = juce::jmin (room, LA::maxChosenLayers * LA::maxChosenRoundRobins);

    if (accepted.empty() || room < 1)
    {
        // The reason goes first, ahead of the notes about refused or repeated files.
        messages.insert (0, accepted.empty() ? juce::String ("No file could be arranged.")
                                             : juce::String (IntakeMessages::noFreeCells));
        return false;
    }

    std::vector<float> loudness;
    for (const auto* item : accepted)
        loudness.push_back (item->decoded.loudness.pwr);
    // Ranks follow loudness power; keptEvenly picks at most `room` of those ranks.
    const auto order = LA::softestFirst (loudness);
    const auto kept = LA::keptEvenly ((int) order.size(), room);

    std::vector<Item*> placed;
    juce::StringArray leftOut;
    // A single cursor walks `kept`, which must list ranks in ascending order; any rank it skips is
    // left out.
    for (size_t rank = 0, next = 0; rank < order.size(); ++rank)
    {
        auto* item = accepted[(size_t) order[rank]];
        if (next < kept.size() && kept[next] == (int) rank)
        {
            placed.push_back (item);
            ++next;
        }
        else
            leftOut.add (fileNameOf (item->path));
    }
    // The heading's count is the number of names listed; when none are left out, no note is added.
    addNote (messages,
             juce::String (leftOut.size()) + " files were left out to keep within the " + project.currentType().typeName
                 + "'s " + juce::String (project.currentType().cellBudget) + " cells:",
             leftOut, ", ");

    // From here on the articulation becomes the arrangement.
    for (int i = 0; i < ArticulationData::maxLayers; ++i)
        for (int j = 0; j < ArticulationData::maxRoundRobins; ++j)
            if (auto* cell = art.cell (i, j); cell->isLoaded())
                cell->clearCell();

    // The grid is sized for the files placed, not for all the files accepted.
    const int count = (int) placed.size();
    const auto size = sizeFor (art, count, choke);
    art.setLayerCount (size.layers);
    art.setRoundRobinCount (size.roundRobins);

    // The k-th placed sample is the k-th kept rank, so ranks map to cells in order.
    for (int k = 0; k < count; ++k)
    {
        auto& item = *placed[(size_t) k];
        const auto outcome =
            placeDecodedSample (*art.cell (LA::layerOf (k, size), LA::roundRobinOf (k, size)), item.path, item.decoded);
        // Only checked in debug builds; a failed placement is otherwise ignored.
        jassert (outcome.wasOk()); // the room was counted above
        juce::ignoreUnused (outcome);
    }

    // Gains and velocities are set only once every cell of the new grid is filled.
    levelAndCalcVelo (art, size, count, messages);
    return true;
}

bool SampleArrangement::sortArticulation (InstrumentProject& project, int slot, juce::StringArray& notes)
{
    auto& art = *project.articulations[(size_t) slot];
    // These are the counts in use before sorting; cells beyond them hold hidden samples.
    const int oldLayers = art.layersInUse(), oldRoundRobins = art.roundRobinsInUse();

    // The samples in use, in rank order of the grid they are in (layer 0 first).
    std::vector<int> positions;
    // Positions are collected layer by layer, so sample k is the k-th loaded cell in that order.
    for (int i = 0; i < oldLayers; ++i)
        for (int j = 0; j < oldRoundRobins; ++j)
            if (art.cell (i, j)->isLoaded())
                positions.push_back (WaveCellData::packPosition (i, j));

    const int count = (int) positions.size();
    if (count == 0)
    {
        notes.add ("There are no samples to sort in " + art.name + ".");
        return false;
    }

    const auto size = sizeFor (art, count, isChoke (project, slot));
    const auto inOld = [&] (int i, int j) { return i < oldLayers && j < oldRoundRobins; };
    const auto inNew = [&] (int i, int j) { return i < size.layers && j < size.roundRobins; };

    // Hidden samples the new counts would bring into view move to empty cells outside both grids.
    auto spare = ArticulationData::maxLayers * ArticulationData::maxRoundRobins;
    // Scans downward from the last cell and keeps `spare` between calls, so no cell is offered
    // twice. It returns (-1, -1) once no cell remains.
    const auto nextSpare = [&] {
        while (--spare >= 0)
        {
            const int i = spare / ArticulationData::maxRoundRobins, j = spare % ArticulationData::maxRoundRobins;
            if (! inOld (i, j) && ! inNew (i, j) && ! art.cell (i, j)->isLoaded())
                return std::make_pair (i, j);
        }
        return std::make_pair (-1, -1);
    };
    // A sample with no spare cell to go to stays where it is and comes into view in the new grid.
    for (int i = 0; i < size.layers; ++i)
        for (int j = 0; j < size.roundRobins; ++j)
            if (! inOld (i, j) && art.cell (i, j)->isLoaded())
                if (const auto [si, sj] = nextSpare(); si >= 0)
                    art.swapCells (i, j, si, sj);

    // Sample k moves to rank k of the new grid; the cells it passes over are empty ones.
    std::map<int, int> sampleAt; // position -> sample number
    // `positionOf` maps sample to cell and `sampleAt` maps cell to sample; every swap must update
    // both, or later moves swap the wrong cells.
    std::vector<int> positionOf (positions);
    for (int k = 0; k < count; ++k)
        sampleAt[positions[(size_t) k]] = k;
    for (int k = 0; k < count; ++k)
    {
        const int target = WaveCellData::packPosition (LA::layerOf (k, size), LA::roundRobinOf (k, size));
        const int from = positionOf[(size_t) k];
        if (from == target)
            continue;
        art.swapCells (WaveCellData::layerOf (target), WaveCellData::roundRobinOf (target),
                       WaveCellData::layerOf (from), WaveCellData::roundRobinOf (from));
        // When the target held sample m, m takes the vacated cell. Otherwise the target was empty
        // and the old cell is now empty too.
        if (const auto there = sampleAt.find (target); there != sampleAt.end())
        {
            positionOf[(size_t) there->second] = from;
            sampleAt[from] = there->second;
        }
        else
            sampleAt.erase (from);
        sampleAt[target] = k;
        positionOf[(size_t) k] = target;
    }

    // The counts change only after all moves, so `inOld` kept using the old grid throughout.
    art.setLayerCount (size.layers);
    art.setRoundRobinCount (size.roundRobins);
    levelAndCalcVelo (art, size, count, notes);
    return true;
}

juce::StringArray SampleArrangement::filesInFolder (const juce::File& folder, const juce::String& patterns)
{
    // Only files directly in `folder` are listed, without searching subfolders.
    auto files = folder.findChildFiles (juce::File::findFiles, false, patterns);
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b) {
        // Natural order puts "take 2" before "take 10".
        return a.getFileName().compareNatural (b.getFileName()) < 0;
    });
    juce::StringArray paths;
    for (const auto& f : files)
        paths.add (f.getFullPathName());
    return paths;
}

int SampleArrangement::samplesHeld (const ArticulationData& articulation)
{
    // Counts across the whole maximum grid, so hidden samples outside the counts in use are
    // included.
    return articulation.countLoadedCells (ArticulationData::maxLayers, ArticulationData::maxRoundRobins);
}
