#pragma once

#include "model/WaveCellData.h"
#include <vector>

namespace testsupport
{
/** A sample of interleaved values with the given file path (its name without extension is the
    display name), figures and its envelope. */
inline SampleData::Ptr makeSample (const std::vector<float>& interleaved, int numChannels,
                                   const juce::String& path = {}, const LoudnessFigures& loudness = {})
{
    juce::HeapBlock<float> data (juce::jmax ((size_t) 1, interleaved.size()));
    std::copy (interleaved.begin(), interleaved.end(), data.get());
    const int numFrames = (int) interleaved.size() / numChannels;
    auto envelope = WaveEnvelope::of (data.get(), numFrames, numChannels);
    return SampleData::create (data, numChannels, numFrames, 44100.0f, loudness, envelope, path,
                               path.isEmpty() ? juce::String() : juce::File (path).getFileNameWithoutExtension());
}

/** Loads interleaved samples into a cell the way sample intake does: the sample is made
    outside the cell's lock and swapped in under it; the cell ends stopped and loaded. */
inline void fillCell (WaveCellData& cell, const std::vector<float>& interleaved, int numChannels,
                      const juce::String& path = {}, float peakAbs = 0.0f)
{
    LoudnessFigures loudness;
    loudness.peakAbs = peakAbs;
    cell.setSample (makeSample (interleaved, numChannels, path, loudness));
}

/** Gives the cell a sample of the given PWR: the samples, file and other figures of the one it
    holds (a single silent frame for an empty cell); gain and playback stay as they are unless
    the cell was empty. */
inline void setPwr (WaveCellData& cell, float pwr)
{
    std::vector<float> data (cell.samples(), cell.samples() + cell.numSamples());
    LoudnessFigures loudness;
    if (const auto* held = cell.getSample())
        loudness = held->getLoudness();
    loudness.pwr = pwr;
    if (data.empty())
        data.push_back (0.0f);
    auto contents = cell.getContents();
    contents.sample = makeSample (data, juce::jmax (1, cell.numChannels()), cell.filePath(), loudness);
    cell.setContents (contents);
}
} // namespace testsupport
