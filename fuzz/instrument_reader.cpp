// The whole instrument file reader: head, markers, every key, the wave table and the decoding
// of every wave, as the import runs it before the project is touched.
#include "device/InstrumentFileReader.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::MemoryInputStream in (data, size, false);
    auto instrument = std::make_unique<DeviceInstrument>();
    const auto read = InstrumentFileReader::readInstrument (in, *instrument);
    if (read.wasOk())
    {
        // a file that reads must describe an instrument the records can hold
        if (instrument->articulationCount > DeviceInstrument::maxArticulations
            || instrument->waveCount > DeviceInstrument::maxWaves)
            __builtin_trap();
        for (int k = 0; k < instrument->waveCount; ++k)
        {
            const auto* w = instrument->wave (k);
            if (w == nullptr || (size_t) w->sampleCount != w->decodedSamples.size())
                __builtin_trap();
        }
        // and the conversion into a project must cope with whatever the file says (the project
        // is not reset between runs: that would dominate the time, and every cell the
        // conversion touches is emptied first anyway)
        if (InstrumentFileReader::checkConvertible (*instrument).wasOk())
        {
            static InstrumentProject project (nullptr);
            InstrumentFileReader::convertToProject (*instrument, project);
        }
    }
    else if (read.getErrorMessage().isEmpty())
    {
        __builtin_trap();
    }
    return 0;
}
