#pragma once

#include <juce_core/juce_core.h>
#include <vector>

/** A WAV file image at the module's rate of interleaved float samples (one or two channels),
    made directly from the samples in one piece: 32-bit float when `asFloat`, otherwise 24-bit,
    where values on the 24-bit grid (k / 2^23) are kept exactly and everything else is rounded
    to the nearest step (halves to even) and limited to full scale; NaN gives 0. The bytes are
    those JUCE's WAV writer makes: a RIFF header with a 52-byte JUNK chunk, a 16-byte format
    chunk (PCM, or IEEE float), the data chunk, and a pad byte when the data has an odd length.
    `wavFile` is replaced by the image (its memory is reused). False, with `wavFile` empty, for
    any other number of channels. */
bool encodeWaveFile (const float* interleaved, int numChannels, int numFrames, bool asFloat,
                     std::vector<char>& wavFile);
