#pragma once

/** The loudness figures of one sample (analysis/LoudnessAnalysis.h computes them). */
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
