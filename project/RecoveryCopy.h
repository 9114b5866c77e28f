#pragma once

#include "project/ProjectFile.h"
#include <vector>

/** The copy of unsaved work the editor keeps in a folder of its own (the settings folder's
    "recovery"), so that a crash or a killed editor loses nothing.

    A copy is the project's ".zkprj" text exactly as "Save Project" writes it, except that
    samples that exist only in memory (waves taken from an instrument file, resampled
    conversions) are written as WAV files beside it and named by relative paths; with it go the
    time of the edit it reflects and the project's own file, if it has one.

    On disk, in the folder:

        recovery.xml          which copy is current, the edit time, the project's own file and
                              the names the in-memory samples are shown with
        copy-<id>/            one complete copy: project.zkprj and waves/<n>.wav

    Every file is written through AtomicFileWriter. A new copy goes into a fresh sub-folder, and
    only once all of it is written is "recovery.xml" replaced to name it; the sub-folders of
    older copies are removed after that. A write killed at any point therefore leaves
    "recovery.xml" naming either the old complete copy (or none) or the new complete one; a
    half-written sub-folder that nothing names is cleared away by the next write or removal. */
class RecoveryCopy final
{
public:
    /** What one copy holds, taken on the message thread and written on any thread: the text and
        shared references to the samples (immutable), never the project itself. */
    struct Snapshot
    {
        /** A sample that exists only in memory, written as `file` (relative to the copy). */
        struct Wave
        {
            juce::String file;
            juce::String name; ///< the name its cell shows
            SampleData::Ptr sample;
        };

        juce::String copyName; ///< the copy's sub-folder, "copy-<id>"
        juce::String projectText;
        std::vector<Wave> waves;
        juce::Time editTime;
        juce::File projectFile;
    };

    /** What the index of a copy says. */
    struct Description
    {
        juce::Time editTime;
        /** The project's own file; a default File for a project never saved. */
        juce::File projectFile;
    };

    /** A project restored from a copy: what the index says, and what the load left out of the
        files outside the copy (samples the user moved away since). */
    struct Restored
    {
        Description description;
        ProjectLoadReport report;
    };

    /** The index's name inside the folder. */
    static constexpr const char* indexName = "recovery.xml";
    /** The project file's name inside a copy. */
    static constexpr const char* projectName = "project.zkprj";

    /** The project as a copy for `folder` would hold it now; cheap, as the samples are shared. */
    static Snapshot take (const InstrumentProject& project, const juce::File& folder, const juce::File& projectFile,
                          juce::Time editTime);

    /** Writes the snapshot into `folder` (made when missing) as the current copy, replacing the
        previous one only once the new one is complete. Safe on any thread. */
    static juce::Result write (const Snapshot& snapshot, const juce::File& folder);

    /** Whether the folder has an index, damaged or not. */
    static bool exists (const juce::File& folder);

    /** The index of the copy in the folder. Fails, with the reason, when it cannot be read or
        names no complete copy. */
    static ValueOrError<Description> describe (const juce::File& folder);

    /** Replaces the project with the copy in the folder, its in-memory samples again only in
        memory, under the names they had. Fails, with the reason, when the copy is damaged: its
        index, its project file or one of its own WAV files cannot be read. After a failure the
        project may have been partly replaced. */
    static ValueOrError<Restored> restore (InstrumentProject& project, const juce::File& folder);

    /** Removes the copy: the index first, so that a removal cut short leaves no copy. */
    static juce::Result remove (const juce::File& folder);

    /** Moves a damaged copy out of the way, to the folder's sibling "<name>-damaged" (replacing
        a copy set aside earlier, so at most one is kept), and returns that place. */
    static ValueOrError<juce::File> setAside (const juce::File& folder);
};
