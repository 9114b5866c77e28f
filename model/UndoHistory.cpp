/*
 * Keeps a list of steps, each holding the header before and after plus the before and after states
 * of only the slots a gesture changed. `position` counts the steps currently applied. A gesture
 * captures the whole project at its start and compares it with the live project at its end. Undo
 * and redo are refused while a gesture is open. After each new step, trim keeps the list within
 * the step and byte limits, and noteChange bumps a counter and calls onChange.
 */
#include "model/UndoHistory.h"
#include "model/InstrumentProject.h"
#include <unordered_map>

struct UndoHistory::Step
{
    struct Slot
    {
        int index = 0;
        ProjectSnapshot::Articulation before, after;
    };

    int64_t id = 0;
    int articulationShown = 0;
    ProjectSnapshot::Header before, after;
    std::vector<Slot> slots;

    // Counts the step and its slot states, not the audio they refer to; measureRetainedBytes adds
    // that separately.
    size_t bytes() const noexcept
    {
        size_t total = sizeof (Step);
        for (const auto& s : slots)
            total += s.before.bytes() + s.after.bytes();
        return total;
    }
};

UndoHistory::UndoHistory (InstrumentProject& projectToWatch, int stepLimit, size_t byteLimit)
    : project (projectToWatch),
      maxSteps (juce::jmax (1, stepLimit)),
      maxBytes (byteLimit)
{
}

UndoHistory::~UndoHistory() = default;

void UndoHistory::beginGesture (int articulationShown)
{
    jassert (gestureStart == nullptr); // gestures do not nest
    gestureStart = std::make_unique<ProjectSnapshot> (ProjectSnapshot::capture (project));
    gestureArticulation = articulationShown;
}

bool UndoHistory::endGesture()
{
    if (gestureStart == nullptr)
        return false;
    // Moving the start out first clears gestureStart on every return path, so a gesture that
    // changed nothing still ends.
    const auto start = std::move (gestureStart);

    auto step = std::make_unique<Step>();
    step->articulationShown = gestureArticulation;
    step->before = start->header;
    step->after = ProjectSnapshot::captureHeader (project);
    for (int a = 0; a < (int) project.articulations.size(); ++a)
    {
        const auto& articulation = *project.articulations[(size_t) a];
        // The start snapshot is consumed: a changed slot's earlier state is moved into the step,
        // and unchanged slots are skipped.
        auto& then = start->articulations[(size_t) a];
        if (! then.describes (articulation))
            step->slots.push_back ({ a, std::move (then), ProjectSnapshot::captureArticulation (articulation) });
    }
    // A gesture that changed nothing returns before the redo steps are cut, so redo stays
    // available.
    if (step->slots.empty() && step->before == step->after)
        return false;

    steps.resize ((size_t) position); // what could be redone is gone
    step->id = nextStepId++;
    steps.push_back (std::move (step));
    ++position;
    noteChange();
    trim();
    return true;
}

bool UndoHistory::perform (int articulationShown, const std::function<void()>& change)
{
    beginGesture (articulationShown);
    change();
    return endGesture();
}

bool UndoHistory::canUndo() const noexcept
{
    return position > 0;
}

bool UndoHistory::canRedo() const noexcept
{
    return position < (int) steps.size();
}

void UndoHistory::applyStep (const Step& step, bool forward)
{
    ProjectSnapshot::restoreHeader (project, forward ? step.after : step.before);
    bool cellsChanged = false;
    for (const auto& slot : step.slots)
        cellsChanged = ProjectSnapshot::restoreArticulation (*project.articulations[(size_t) slot.index],
                                                             forward ? slot.after : slot.before)
                       || cellsChanged;
    if (cellsChanged)
        project.articulations[0]->cell (0, 0)->notifyChanged(); // every cell tells the same owner
    noteChange();
}

int UndoHistory::undo()
{
    if (! canUndo() || gestureStart != nullptr)
        return -1;
    // position counts the applied steps, so the last applied one sits at position - 1; for redo,
    // the first redoable one sits at position.
    const auto& step = *steps[(size_t) --position];
    applyStep (step, false);
    // Measured again because the project now holds other samples, which changes how much audio
    // only the history keeps.
    retainedBytes = measureRetainedBytes();
    return step.articulationShown;
}

int UndoHistory::redo()
{
    if (! canRedo() || gestureStart != nullptr)
        return -1;
    const auto& step = *steps[(size_t) position++];
    applyStep (step, true);
    retainedBytes = measureRetainedBytes();
    return step.articulationShown;
}

void UndoHistory::clear (bool unsaved)
{
    steps.clear();
    position = 0;
    gestureStart.reset();
    // 0 is what currentStepId gives with no step applied, so a saved clear matches it at once,
    // while -1 marks the empty history as unsaved.
    savedStepId = unsaved ? -1 : 0;
    retainedBytes = 0;
    noteChange();
}

void UndoHistory::markSaved()
{
    savedStepId = currentStepId();
    noteChange();
}

void UndoHistory::noteChange()
{
    ++changeCount;
    if (onChange != nullptr)
        onChange();
}

int64_t UndoHistory::currentStepId() const noexcept
{
    return position > 0 ? steps[(size_t) position - 1]->id : 0;
}

void UndoHistory::trim()
{
    auto dropOldest = [this] {
        // The oldest step is always an undoable one here: a step was just added.
        steps.erase (steps.begin());
        --position;
    };
    // position > 1 keeps the step just added: with maxSteps 2, three steps and position 3, one
    // drop leaves two steps at position 2.
    while ((int) steps.size() > maxSteps && position > 1)
        dropOldest();

    retainedBytes = measureRetainedBytes();
    // Measured again after each drop, since a dropped step's audio may still be held by later
    // steps or by the project.
    while (retainedBytes > maxBytes && position > 1)
    {
        dropOldest();
        retainedBytes = measureRetainedBytes();
    }
}

size_t UndoHistory::measureRetainedBytes() const
{
    // The audio the history holds, less what the project holds: every cell of it counts, hidden
    // ones (outside the counts) included, as they keep their samples too. The walk over the
    // project ends as soon as every audio of the history has been found in it.
    size_t total = 0;
    // Keyed by audio identity, and emplace keeps the first entry, so audio shared by many cells or
    // steps counts once.
    std::unordered_map<const void*, size_t> notInProject;
    for (const auto& step : steps)
    {
        total += step->bytes();
        for (const auto& slot : step->slots)
            for (const auto* state : { &slot.before, &slot.after })
                for (const auto& cell : state->cells)
                    if (const auto* s = cell.second.sample.get())
                        notInProject.emplace (s->audioIdentity(), s->audioBytes());
    }

    for (const auto& a : project.articulations)
        for (int i = 0; i < ArticulationData::maxLayers && ! notInProject.empty(); ++i)
            for (int j = 0; j < ArticulationData::maxRoundRobins; ++j)
                if (const auto* s = a->cell (i, j)->getSample())
                    notInProject.erase (s->audioIdentity());

    for (const auto& audio : notInProject)
        total += audio.second;
    return total;
}
