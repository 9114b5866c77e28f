#include "intake/DeclaredWavFormat.h"
#include "intake/WavChunks.h"

DeclaredWavFormat::DeclaredWavFormat() : juce::AudioFormatReader (nullptr, "WAV file (format only)") {}

bool DeclaredWavFormat::keepFromReader (juce::InputStream& in, int maxChannels,
                                        std::unique_ptr<juce::AudioFormatReader>& standIn)
{
    const auto total = in.getTotalLength();
    bool overlong = false;
    std::unique_ptr<DeclaredWavFormat> declared;
    bool tooMany = false;
    WavChunks::walk (in, [&] (const WavChunks::Chunk& chunk) {
        // sample data cut short is common and harmless: the reader reads what is there
        if (! WavChunks::is (chunk, "data") && chunk.bodyStart + chunk.bodySize > total)
        {
            overlong = true;
            return false;
        }
        if (tooMany || ! WavChunks::is (chunk, "fmt ") || ! in.setPosition (chunk.bodyStart))
            return true;

        // the fields the reader takes first; missing bytes read as zeros, as with the reader
        const int format = (juce::uint16) in.readShort();
        const int channels = (juce::uint16) in.readShort();
        const int rate = in.readInt();
        in.skipNextBytes (6);
        const int bits = in.readShort();
        if (channels <= maxChannels)
            return true;

        tooMany = true;
        if (rate > 0 && bits >= 1 && bits <= 32 && (format == 1 || format == 3 || format == 0xfffe))
        {
            declared.reset (new DeclaredWavFormat());
            declared->sampleRate = rate;
            declared->numChannels = (unsigned int) channels;
            declared->bitsPerSample = (unsigned int) bits;
            declared->usesFloatingPointData = format == 3;
        }
        return true; // on to the end: a later chunk may still run past it
    });

    standIn.reset();
    if (! overlong)
        standIn = std::move (declared);
    return overlong || tooMany;
}
