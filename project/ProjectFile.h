#pragma once

#include "base/ValueOrError.h"
#include "model/InstrumentProject.h"
#include <functional>
#include <vector>

/** One sample named by a project file that did not end up in its cell. */
struct UnplacedSample
{
    juce::String path;   ///< the file that was looked for (full path)
    juce::String reason; ///< why it was left out, e.g. "file not found"
    int articulation = 0;
    int layer = 0;
    int roundRobin = 0;
};

/** What a successful loadProjectFile left out: the project holds the file's contents, except
    for the samples listed. */
struct ProjectLoadReport
{
    std::vector<UnplacedSample> unplaced;
    /** Why the custom picture could not be shown; empty when it was, or when there is none. */
    juce::String pictureProblem;

    bool complete() const noexcept { return unplaced.empty() && pictureProblem.isEmpty(); }

    /** One line per problem (the picture, then each unplaced sample as "path: reason"), for an
        error box or a terminal. Empty when the load was complete. */
    juce::StringArray describe() const;
};

/** Writes the project to the file at `path` (an XML ".zkprj"), replacing any file there only
    once the new one is completely written. Cells filled from an instrument file (audio but
    no file path) are first written as 24-bit WAV files into "<project name>_waves" beside the
    project file, and their cells take those paths.
    A failed save says what went wrong and leaves an existing project file untouched. */
juce::Result saveProjectFile (InstrumentProject& project, const juce::String& path);

/** Writes one cell filled from an instrument file (audio but no file path) as saveProjectFile
    would, into "<project name>_waves" beside the project file at `path`, gives the cell that
    file and lets go of its samples: the cell keeps its file, name and loudness figures but no
    audio, so it can no longer be played or exported. For a project that is only saved (the
    command line's import), so that the waves are not all held at once. `image` is memory for
    the file's bytes, reused from call to call. Does nothing for any other cell. */
juce::Result writeImportedWave (InstrumentProject& project, WaveCellData& cell, const juce::String& path,
                                std::vector<char>& image);

/** The stored path of a cell with audio but no file. */
using InMemoryWavePath = std::function<juce::String (const WaveCellData&)>;

/** The text saveProjectFile writes for the project into `projectFile`, paths relative to its
    folder. A cell with audio but no file is stored with the path `inMemoryWavePath` gives it
    (empty without one). Reads the project only. */
juce::String projectFileText (const InstrumentProject& project, const juce::File& projectFile,
                              const InMemoryWavePath& inMemoryWavePath);

/** Replaces the project with the contents of the project file at `path`. A missing or
    malformed file, or one naming an instrument type the catalogue does not have, is reported
    as an error and leaves the project untouched; a file without a type makes a Kick. Samples that are
    missing, refused or beyond the instrument type's cell budget leave their cells empty and
    are listed in the report. */
ValueOrError<ProjectLoadReport> loadProjectFile (InstrumentProject& project, const juce::String& path);
