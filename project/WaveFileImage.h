#pragma once

#include <juce_core/juce_core.h>

/** A WAV file image at the module's rate of interleaved float samples (one or two channels):
    32-bit float when `asFloat`, otherwise 24-bit, where values on the 24-bit grid (k / 2^23)
    are kept exactly and everything else is rounded to the nearest step and limited to full
    scale. Returns false when the image could not be made. */
bool encodeWaveFile (const float* interleaved, int numChannels, int numFrames, bool asFloat,
                     juce::MemoryBlock& wavFile);
