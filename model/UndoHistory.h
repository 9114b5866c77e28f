#pragma once

#include "model/ProjectSnapshot.h"
#include <functional>
#include <memory>
#include <vector>

/** The undo and redo history of one project. Each user gesture is one step, recorded around
    the change as it is made:

        project.history.perform (articulationShown, [&] { ...change the project... });

    or, when the change is spread over several calls, beginGesture (articulationShown) before
    and endGesture() after it. The history compares the project before and after and keeps
    the names, type, picture and the whole state of every articulation slot the gesture
    changed (counts, name, velocities, edge volumes, cells with their gains), so a gesture may
    change anything - several articulations, counts, gains and velocities together, such as
    re-placing all samples of a slot - and is still one step. A gesture that changed nothing
    adds no step.

    undo() and redo() put the project back exactly (samples, names, readouts, gains, edge
    volumes and velocities bit for bit) and answer the articulation to show. Samples are
    shared with the project, never copied. The history is bounded: at most maxSteps steps and
    about maxBytes of memory that only the history keeps alive (its own records plus samples
    no longer in the project); the oldest steps are dropped first.

    It also knows whether the project differs from what was last saved (or loaded). Message
    thread only; the audio thread keeps playing while steps are undone, as with any other edit. */
class UndoHistory final
{
public:
    static constexpr int defaultMaxSteps = 200;
    static constexpr size_t defaultMaxBytes = (size_t) 512 * 1024 * 1024;

    explicit UndoHistory (InstrumentProject& project, int maxSteps = defaultMaxSteps,
                          size_t maxBytes = defaultMaxBytes);
    ~UndoHistory();

    //==========================================================================
    /** Records the project as it is before a gesture; `articulationShown` is the slot the user
        works in (shown again when the step is undone or redone). Gestures do not nest. */
    void beginGesture (int articulationShown);
    /** Ends the gesture begun last: a step when the project changed. True when a step was
        added; the steps that could be redone are gone then. */
    bool endGesture();
    /** beginGesture, the change, endGesture. */
    bool perform (int articulationShown, const std::function<void()>& change);

    bool canUndo() const noexcept;
    bool canRedo() const noexcept;
    /** Puts the project back as before the last step. Returns the articulation to show, or -1
        when there was nothing to undo (the project is untouched then). */
    int undo();
    /** Makes the step undone last again. Returns the articulation to show, or -1. */
    int redo();

    /** Starts a new history (after loading or importing, "New Project"): nothing to undo or
        redo; the project counts as saved, or as holding unsaved changes when `unsaved`. */
    void clear (bool unsaved = false);

    //==========================================================================
    /** The project was saved as it is now. */
    void markSaved();
    /** Whether the project differs from what was last saved or loaded: a step was made or
        undone since, or the history started as unsaved. */
    bool hasUnsavedChanges() const noexcept { return savedStepId != currentStepId(); }
    /** Called after every change of the history (a step made, undone or redone, a new history,
        the project saved). */
    std::function<void()> onChange;

    /** Counts every change of the history (steps made, undone, redone, new history), so a
        watcher can tell that something happened since it last looked. */
    uint64_t getChangeCount() const noexcept { return changeCount; }

    int getNumUndoSteps() const noexcept { return position; }
    int getNumRedoSteps() const noexcept { return (int) steps.size() - position; }
    /** Memory the history keeps alive on its own: its records and the samples it holds that
        are not in the project. */
    size_t getRetainedBytes() const noexcept { return retainedBytes; }

private:
    struct Step;

    int64_t currentStepId() const noexcept;
    void noteChange();
    void applyStep (const Step& step, bool forward);
    /** Drops the oldest steps while there are too many or they keep too much memory. */
    void trim();
    size_t measureRetainedBytes() const;

    InstrumentProject& project;
    const int maxSteps;
    const size_t maxBytes;
    std::vector<std::unique_ptr<Step>> steps;
    /** Steps before this index are done (undoable), from it on undone (redoable). */
    int position = 0;
    std::unique_ptr<ProjectSnapshot> gestureStart;
    int gestureArticulation = 0;
    int64_t nextStepId = 1;
    /** The id of the step current when the project was saved; 0 for an empty history, -1 for
        a state no step describes. */
    int64_t savedStepId = 0;
    size_t retainedBytes = 0;
    uint64_t changeCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UndoHistory)
};
