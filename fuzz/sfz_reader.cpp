// The SFZ reader on untrusted text. The input up to its first zero byte is the SFZ file; what
// follows is the text of every file it includes (none can be read without a zero byte), so
// that #include, nesting and its limits are reached without touching the disk. The bytes become
// text as the reader's own file loader makes them (UTF-8 when valid, else Windows-1252).
#include "kits/SfzReader.h"
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto* text = reinterpret_cast<const char*> (data);
    const auto* zero = static_cast<const char*> (std::memchr (text, 0, size));
    // each file's bytes lie in a block of their own, aligned as the loader's are
    const auto textOf = [] (const char* start, const char* end) {
        const juce::MemoryBlock bytes (start, (size_t) (end - start));
        return juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize());
    };
    const auto mainText = textOf (text, zero != nullptr ? zero : text + size);
    const auto includedText = zero != nullptr ? textOf (zero + 1, text + size) : juce::String();

    const juce::File sfzFile ("/kits/fuzz/instrument.sfz");
    const auto result = SfzReader::read (sfzFile, [&] (const juce::File& file, juce::String& out) {
        if (file == sfzFile)
            out = mainText;
        else if (zero != nullptr)
            out = includedText;
        else
            return false;
        return true;
    });
    if (result.ok())
    {
        for (const auto& instrument : result.kit.instruments)
            if (instrument.sampleCount() == 0 || instrument.lowKey < 0 || instrument.highKey > 127
                || instrument.lowKey > instrument.highKey)
                __builtin_trap();
    }
    else if (! result.kit.instruments.empty())
    {
        __builtin_trap();
    }
    return 0;
}
