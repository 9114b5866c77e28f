#pragma once

#include "intake/SampleIntake.h"
#include <atomic>
#include <vector>

/** One source sample made ready for the module: decoded, at 44.1 kHz, analysed, and (when
    asked for) encoded as the WAV file it will be written to. */
struct ConvertedSample
{
    DecodedSample decoded;
    double sourceRate = 0.0;
    bool resampled = false;
    /** Whether the source holds floating-point samples (its copy is written as float). */
    bool sourceIsFloat = false;
    /** The WAV file image of a resampled sample, when encoding was asked for. */
    std::vector<char> wavFile;
};

/** Turns source sample files of any rate into module samples. */
class SampleConversion final
{
public:
    /** Reads the file and, when its rate is not the module's, resamples it with SampleResampler.
        Files at the module's rate go through the editor's own intake unchanged. As the intake,
        accepts one or two channels of up to 32 bits and keeps the first 20 seconds (at the
        module's rate). With `encode`, a resampled sample is also encoded into `wavFile`.
        Fails, saying why the sample cannot be used ("file not found", ...).
        Any thread; `cancel` is looked at while resampling. */
    static juce::Result convert (const juce::File& file, bool encode, ConvertedSample& out,
                                 const std::atomic<bool>* cancel = nullptr);

    /** The sample rate in the file's header; 0 when it cannot be read. */
    static double sampleRateOf (const juce::File& file);
};
