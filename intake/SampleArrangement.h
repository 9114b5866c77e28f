#pragma once

#include "intake/SampleIntake.h"
#include <atomic>
#include <functional>
#include <vector>

class ArticulationData;
class InstrumentProject;

/** Arranges a set of sample files by loudness into one articulation of the project, by the
    rule every caller shares (LoudnessArrangement), in two steps so that an editor keeps
    responding while the files are read:
    1. prepare: reads and analyses every file on all processors (any thread but the message
       thread; progress and a cancel flag);
    2. applyTo: replaces the articulation's samples with the accepted files, softest in layer 0,
       within the type's cell budget, levels the layers and runs "Calc Velo" (message thread;
       fast). Until then the project is not touched, so a cancelled arrangement changes nothing.
    Files used in another articulation, refused files and files left out for the budget are
    named in notes(); they do not stop the rest. */
class SampleArrangement final
{
public:
    /** The files to arrange into articulation slot `slot`. Those already used in another
        articulation of the project are noted and left out at once. */
    SampleArrangement (const InstrumentProject& project, int slot, const juce::StringArray& paths);
    ~SampleArrangement();

    /** Reads and analyses the files on the calling thread and one worker per further
        processor. `progress` (files done, files in all) may be called from any of them, one
        call at a time, the count rising by one each time. Returns false when cancelled. */
    bool prepare (const std::function<void (int done, int total)>& progress = {},
                  const std::atomic<bool>* cancel = nullptr);

    /** After prepare: the articulation holds the accepted files arranged by loudness, and
        nothing else (every earlier sample of it is gone, hidden ones too). Returns false, with
        the reason in notes(), when no file could be arranged; the project is then unchanged. */
    bool applyTo (InstrumentProject& project);

    /** Arranges the samples already inside the articulation's counts by loudness, without
        reading any file; samples hidden outside the counts stay hidden. False, with the reason
        in `notes`, when the articulation holds no sample. */
    static bool sortArticulation (InstrumentProject& project, int slot, juce::StringArray& notes);

    /** What to tell the user: files left out and why, and what "Calc Velo" said. */
    const juce::StringArray& notes() const noexcept { return messages; }

    /** The files directly inside a folder (not its subfolders) that match `patterns` (as
        "*.wav;*.aiff"), in natural order of their names. */
    static juce::StringArray filesInFolder (const juce::File& folder, const juce::String& patterns);

    /** Loaded cells of the articulation, hidden ones included: the samples an arrangement replaces. */
    static int samplesHeld (const ArticulationData& articulation);

private:
    struct Item
    {
        juce::String path;
        DecodedSample decoded;
        juce::String problem;
    };

    const int slot;
    std::vector<Item> items;
    bool prepared = false;
    juce::StringArray messages;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleArrangement)
};
