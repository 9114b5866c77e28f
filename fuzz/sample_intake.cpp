// Sample intake on untrusted files, the way a dropped file goes: JUCE's WAV or AIFF reader (the
// first byte chooses the file's extension: even for .wav, odd for .aiff), the direct WAV read,
// our checks of rate, channels and depth, the conversion to floats, the loudness analysis and
// the placing into a cell. The cell is never emptied: an occupied cell may always take a sample.
#include "FuzzScratch.h"
#include "intake/SampleIntake.h"
#include "model/InstrumentProject.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static InstrumentProject project (nullptr);
    auto& cell = *project.articulations[0]->cell (0, 0);

    const auto file = fuzzscratch::write ((data[0] & 1) == 0 ? "drop.wav" : "drop.aiff", data + 1, size - 1);
    if (loadFileIntoCell (cell, file.getFullPathName()).wasOk())
    {
        DecodedSample decoded;
        if (decodeAudioFile (file.getFullPathName(), decoded).failed() || ! isModuleSampleRate (decoded.sampleRate)
            || decoded.numChannels < 1 || decoded.numChannels > 2 || decoded.numFrames < 0
            || decoded.numFrames > (int) moduleSampleRate * longestSampleSeconds)
            __builtin_trap();
    }
    return 0;
}
