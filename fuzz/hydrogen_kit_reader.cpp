// The Hydrogen drumkit.xml reader on untrusted text (it opens no files).
#include "kits/HydrogenKitReader.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto result =
        HydrogenKitReader::read (reinterpret_cast<const char*> (data), size, juce::File ("/kits/fuzz"), "drumkit.xml");
    if (result.ok())
    {
        for (const auto& instrument : result.kit.instruments)
        {
            if (instrument.sampleCount() == 0)
                __builtin_trap(); // only instruments with samples are listed
            int previous = 0;
            for (const auto& layer : instrument.layers)
            {
                if (layer.velocity < 1 || layer.velocity > 127 || layer.velocity <= previous || layer.samples.empty())
                    __builtin_trap(); // layers rise from the softest, each with samples
                previous = layer.velocity;
            }
        }
    }
    else if (! result.kit.instruments.empty())
    {
        __builtin_trap();
    }
    return 0;
}
