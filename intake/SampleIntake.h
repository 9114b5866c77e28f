#pragma once

#include "analysis/LoudnessAnalysis.h"
#include "analysis/ModuleSampleRate.h"
#include "model/WaveEnvelope.h"
#include <juce_core/juce_core.h>
#include <memory>

namespace juce
{
class AudioFormatReader;
}

class InstrumentProject;
class WaveCellData;

/** The most channels a sample may have (mono or stereo). */
constexpr int maxSampleChannels = 2;
/** The deepest samples intake accepts, in bits. */
constexpr unsigned int maxBitsPerSample = 32;
/** The longest stretch of a sample that intake keeps, in seconds. */
constexpr int longestSampleSeconds = 20;

/** Whether a file's rate is the module's (44100 Hz, fractions of a hertz above allowed). */
constexpr bool isModuleSampleRate (double rate) noexcept
{
    return rate >= moduleSampleRate && rate < moduleSampleRate + 1.0;
}

/** Texts returned by the intake operations; an empty text always means success. */
namespace IntakeMessages
{
inline const char* const wrongRate = "only 44100hz sample rate files are supported";
inline const char* const wrongChannels = "only mono/sereo files are supported";
inline const char* const tooDeep = "only samples of up to 32 bits are supported";
inline const char* const noFreeCells = "No More Free Cells For This Instrument Type";
inline const char* const unreadable = "cannot read this file as audio";
} // namespace IntakeMessages

/** A sample decoded and accepted, with its loudness figures and envelope, not yet placed in
    any cell. */
struct DecodedSample
{
    juce::HeapBlock<float> samples; ///< interleaved left, right for stereo
    float sampleRate = 0.0f;
    int numChannels = 0;
    int numFrames = 0;
    LoudnessFigures loudness;
    WaveEnvelope envelope;
};

/** Computes what a cell keeps about its samples besides the samples themselves (loudness
    figures and envelope) from the samples, frames and channels of `decoded`; on whatever
    thread decoded them. */
void analyseDecodedSample (DecodedSample& decoded);

/** Decodes an audio file with the standard readers (WAV, AIFF, FLAC, Ogg Vorbis; the first
    format that claims the extension and opens it decides) and analyses it. Accepts 44100 Hz,
    one or two channels, up to 32 bits; keeps at most 20 seconds. Fails with the reason when the
    file is refused (it is then left out of `out`). Takes no lock. */
juce::Result decodeAudioFile (const juce::String& path, DecodedSample& out);

/** The reader of the first standard format that claims the file by its extension and opens it,
    reading through a buffer; nullptr when none does. A WAV file that declares more than
    maxSampleChannels channels gets a reader that only describes its declared format; one with
    a chunk that runs past the end of the file is refused, as is such an AIFF file (JUCE's
    readers would trust the chunk's size). */
std::unique_ptr<juce::AudioFormatReader> openAudioReader (const juce::File& file);

/** Whether the reader decodes samples of its file's depth. JUCE's WAV and AIFF readers decode
    8, 16, 24 and 32 bits only: at other depths they leave the samples unwritten, and below a
    byte per frame they divide by zero. */
bool decodesItsDepth (const juce::AudioFormatReader& reader);

/** decodeAudioFile without the analysis: `out` gets the samples, rate, channels and frames;
    analyseDecodedSample or analyseDecodedSamples completes it. */
juce::Result readAudioSamples (const juce::String& path, DecodedSample& out);

/** analyseDecodedSample of two samples, with the same figures, in less time than two calls. */
void analyseDecodedSamples (DecodedSample& first, DecodedSample& second);

/** Reads an audio file into a cell: decoded and analysed first, then swapped in (stopped, gain
    1.0) under the cell's lock. On failure the cell is left exactly as it was. filePath and
    displayName are not touched. No budget check. */
juce::Result readAudioFile (WaveCellData& cell, const juce::String& path);

/** Loads a sample file into a cell with its path and display name, for file drops, the
    project reader and the sample browser. An empty cell is refused when the owner reports
    the instrument's cell budget as used up; an occupied cell may always take a new sample.
    On failure the cell is unchanged. The owner is notified after a load. Callers check
    isFileUsed themselves. */
juce::Result loadFileIntoCell (WaveCellData& cell, const juce::String& path);

/** Places a sample that decodeAudioFile accepted into a cell as loadFileIntoCell would (same
    budget rule, path, name and notification), for callers that decode ahead of placing, for
    instance on other threads. Once placed, `decoded` is used up. */
juce::Result placeDecodedSample (WaveCellData& cell, const juce::String& path, DecodedSample& decoded);

/** Places one wave of an imported instrument in a cell: `count` floats (interleaved when
    stereo) copied from `data`, analysed (loudness and envelope), named "ZKB wave <index + 1>", no file path. With
    null data the cell is left empty. An empty cell is left alone, and the call fails, when the
    budget is used up. */
juce::Result loadWaveData (WaveCellData& cell, const float* data, bool stereo, int count, int index);

/** loadWaveData for a wave decoded and analysed elsewhere (for instance on another thread):
    the cell takes over the samples of `wave` (count floats, interleaved when stereo), its
    loudness figures and its envelope instead of copying and analysing them. `wave` is left
    empty when placed. */
juce::Result placeWaveData (WaveCellData& cell, DecodedSample& wave, bool stereo, int count, int index);

/** Auditions a file through the project's preview cell: a folder does nothing; the file
    already in the preview cell restarts without being read again; any other file is loaded
    and played from the start. Fails as the load does. */
juce::Result previewFile (InstrumentProject& project, const juce::String& path);

/** The name a cell shows for a file: the text after the last path separator up to the last
    dot after it ("drums/Kick Hard.take2.wav" gives "Kick Hard.take2", "drums.old/kick" gives
    "kick"). */
juce::String displayNameForPath (const juce::String& path);
