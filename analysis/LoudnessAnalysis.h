#pragma once

#include "model/LoudnessFigures.h"
#include <juce_core/juce_core.h>

class WaveCellData;

/** Analyses the first half second (sampleRate x 0.5 frames, at most numFrames) of interleaved
    float data, mono or stereo (left, right). Filters are always tuned for 44100 Hz and run in
    single precision. When the window is empty, pwr and peakAbs become 0 and rmsWeighted and
    peakWeighted keep the values already in `figures`. Allocates nothing. */
void analyseLoudness (const float* interleaved, int numFrames, bool isStereo, float sampleRate,
                      LoudnessFigures& figures) noexcept;

/** One sample for analyseLoudnessOfTwo: the arguments of analyseLoudness. */
struct LoudnessSource
{
    const float* interleaved = nullptr;
    int numFrames = 0;
    bool isStereo = false;
    float sampleRate = 0.0f;
};

/** analyseLoudness of two samples, with exactly the figures of two separate calls, in little
    more time than one: the filters of both run in the same loop. */
void analyseLoudnessOfTwo (const LoudnessSource& first, LoudnessFigures& firstFigures, const LoudnessSource& second,
                           LoudnessFigures& secondFigures) noexcept;

/** The readout drawn on a cell, e.g. "PWR: 123 (+6.0db)": the PWR x 1000 and the dB by which
    the cell's gain lowers (+) or raises (-) it, limited to 100 dB. */
juce::String formatCellReadout (const WaveCellData& cell);

/** The readout for a given PWR and gain. */
juce::String formatCellReadout (float pwr, float gain);
