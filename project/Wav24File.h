#pragma once

#include <juce_core/juce_core.h>
#include <vector>

/** The 24-bit 44100 Hz WAV files the project writes for waves that have no file of their own,
    made directly from the samples in one piece: byte for byte what JUCE's WAV writer makes for
    one or two channels (a RIFF header with a 52-byte JUNK chunk, a 16-byte PCM format chunk,
    the data chunk, and a pad byte when the data has an odd length). */
namespace Wav24File
{
/** The header and data of the file before the samples: 104 bytes. */
constexpr int headerBytes = 104;

/** A sample as a 24-bit value: rounded to the nearest step of 2^-23 (halves to even), limited
    to -8388608 ... 8388607; NaN gives 0. */
int32_t toValue (float x) noexcept;

/** Replaces `file` by the WAV image of `frames` interleaved frames of one or two channels. */
void makeImage (const float* samples, int frames, int channels, std::vector<char>& file);
} // namespace Wav24File
