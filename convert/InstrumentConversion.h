#pragma once

#include "convert/SampleConversion.h"
#include "kits/SourceKit.h"
#include "model/InstrumentProject.h"
#include <functional>
#include <vector>

/** Choices for turning one source instrument into a project. */
struct ConversionOptions
{
    /** A catalogue typeName; empty: the type the instrument's name suggests. */
    juce::String typeName;
    /** Index of the articulation (within the type's list) that takes the samples. */
    int articulation = 0;
    /** Empty: the source instrument's name. */
    juce::String instrumentName;
    /** Empty: the kit's name. */
    juce::String libraryName;
    /** Arrange the samples by loudness (the shared rule) instead of keeping the source's layers. */
    bool arrange = false;
    /** Keep a WAV file image of each resampled sample, for writeResampledSamples. */
    bool encodeResampled = false;
    /** Threads that read and resample; 0: one per processor. */
    int threads = 0;
};

/** Turns one instrument of a drum kit or SFZ file into an instrument project, in three steps
    so that an editor can run the slow one off its message thread:
    1. prepare: reads every sample and resamples those not at 44.1 kHz (any thread, all
       processors, with progress and a cancel flag);
    2. applyTo: fills a project with the chosen type, names, layers and velocities (or the
       loudness arrangement) and the layer gains, keeping the type's cell budget (message
       thread; fast);
    3. writeResampledSamples: writes the resampled samples where applyTo said they would be.
    Whatever the module cannot hold, or what was left out, is collected in warnings(). */
class InstrumentConversion final
{
public:
    /** `kit` must outlive the conversion. */
    InstrumentConversion (const SourceKit& kit, int instrumentIndex, ConversionOptions options);
    ~InstrumentConversion();

    /** Reads and resamples every sample of the instrument. `progress` (samples done, samples
        in all) is called on the calling thread. Returns false when cancelled. */
    bool prepare (const std::function<void (int done, int total)>& progress = {},
                  const std::atomic<bool>* cancel = nullptr);

    /** Makes the project the converted instrument (after prepare). Samples already at 44.1 kHz
        keep their files; a resampled one takes the file "<its source name>.wav" in
        `samplesFolder` (a numbered name when two would clash), or no file when the folder is
        empty (like a wave taken from an instrument file, saveProjectFile then writes it).
        Fails, saying why nothing could be converted (no usable sample, with the first file's
        problem; unknown type), and the project is then left as it was. */
    juce::Result applyTo (InstrumentProject& project, const juce::File& samplesFolder);

    /** Writes the resampled samples placed by applyTo (with encodeResampled) into their files,
        each through a temporary file; creates the folder when needed. Fails, saying why, at
        the first file that cannot be written. */
    juce::Result writeResampledSamples() const;

    /** Whether applyTo gave any cell a resampled sample. */
    int resampledCount() const noexcept { return (int) planned.size(); }

    const juce::StringArray& warnings() const noexcept { return notes; }

    const SourceInstrument& source() const noexcept { return instrument; }

private:
    /** A sample of the instrument that is ready, with its source layer. */
    struct Entry
    {
        int layer;
        const SourceSample* sample;
        ConvertedSample* converted;
    };

    std::vector<Entry> readyEntries();
    void leaveOut (const std::vector<Entry>& entries, const std::vector<int>& kept, const juce::String& why);

    const SourceKit& kit;
    const SourceInstrument& instrument;
    const ConversionOptions options;
    std::vector<const SourceSample*> samples; ///< in layer order, round robins in order
    std::vector<int> layerOfSample;
    std::vector<std::unique_ptr<ConvertedSample>> converted;
    /** What converting each sample gave (a sample not yet converted counts as ready). */
    std::vector<juce::Result> conversions;
    bool prepared = false;
    juce::StringArray notes;
    std::vector<std::pair<juce::File, const ConvertedSample*>> planned;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InstrumentConversion)
};
