#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** A shortcut for the most common sample files: the frames of an integer PCM (8, 16, 24 or 32
    bit) or 32-bit float WAV file read in large pieces and converted straight into interleaved
    floats, instead of through the format reader's small planar pieces. The values are exactly
    those the reader gives (an integer v of b bits becomes v * 2^(1 - b); floats are copied). */
namespace WavDirectRead
{
/** Reads frames 0 ... numFrames - 1 of all channels of `file`, which `reader` (a WAV reader
    opened on it) describes, into `dest`. False when the file is not one the shortcut takes or
    its data chunk does not agree with the reader; `dest` is then undefined and the caller
    reads through the reader instead. Missing bytes at the end of the file read as zeros, as
    with the reader. */
bool read (const juce::File& file, const juce::AudioFormatReader& reader, int numFrames, float* dest);
} // namespace WavDirectRead
