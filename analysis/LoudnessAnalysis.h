#pragma once

#include <juce_core/juce_core.h>

class WaveCellData;

/** The loudness figures of one sample. */
struct LoudnessFigures
{
    /** Perceived loudness ("PWR"): 1.6 x rmsWeighted. */
    float pwr = 0.0f;
    /** Per-sample louder channel: 60 % of the band above 600 Hz, 40 % of the band below (RMS). */
    float rmsWeighted = 0.0f;
    /** The same weighting of the two bands' peaks. */
    float peakWeighted = 0.0f;
    /** Largest absolute value met in the analysis window, either channel. */
    float peakAbs = 0.0f;
};

/** Analyses the first half second (sampleRate x 0.5 frames, at most numFrames) of interleaved
    float data, mono or stereo (left, right). Filters are always tuned for 44100 Hz and run in
    single precision. When the window is empty, pwr and peakAbs become 0 and rmsWeighted and
    peakWeighted keep the values already in `figures`. Allocates nothing. */
void analyseLoudness (const float* interleaved, int numFrames, bool isStereo, float sampleRate,
                      LoudnessFigures& figures) noexcept;

/** Recomputes pwr, rmsWeighted, peakWeighted and peakAbs of a cell from its samples
    (under the cell's lock). */
void analyseLoudness (WaveCellData& cell);

/** The readout drawn on a cell, e.g. "PWR: 123 (+6.0db)": the PWR x 1000 and the dB by which
    the cell's gain lowers (+) or raises (-) it, limited to 100 dB. */
juce::String formatCellReadout (const WaveCellData& cell);

/** The readout for a given PWR and gain. */
juce::String formatCellReadout (float pwr, float gain);
