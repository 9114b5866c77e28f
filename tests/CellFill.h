#pragma once

#include "model/WaveCellData.h"
#include <vector>

namespace testsupport
{
/** Loads interleaved samples into a cell the way sample intake does: the array is prepared
    outside the cell's lock and swapped in under it; the cell ends stopped and loaded. */
inline void fillCell (WaveCellData& cell, const std::vector<float>& interleaved, int numChannels,
                      const juce::String& path = {}, float peakAbs = 0.0f)
{
    juce::HeapBlock<float> data (interleaved.size());
    std::copy (interleaved.begin(), interleaved.end(), data.get());

    juce::HeapBlock<float> old;
    {
        const juce::ScopedLock sl (cell.lock);
        old.swapWith (cell.samples);
        cell.samples.swapWith (data);
        cell.filePath = path;
        cell.displayName = juce::File (path).getFileNameWithoutExtension();
        cell.sampleRate = 44100.0f;
        cell.numChannels = numChannels;
        cell.numSamples = (int32_t) interleaved.size();
        cell.numFrames = (int32_t) interleaved.size() / numChannels;
        cell.isStereo = numChannels == 2;
        cell.peakAbs = peakAbs;
        cell.isLoaded = true;
        cell.isPlaying = false;
        cell.playPosition = 0;
        cell.notifyChanged();
    }
}
} // namespace testsupport
