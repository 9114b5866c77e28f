#include "intake/DeclaredWavFormat.h"
#include "intake/WavChunks.h"

DeclaredWavFormat::DeclaredWavFormat() : juce::AudioFormatReader (nullptr, "WAV file (format only)") {}

bool DeclaredWavFormat::declaresTooManyChannels (juce::InputStream& in, int maxChannels,
                                                 std::unique_ptr<juce::AudioFormatReader>& standIn)
{
    bool tooMany = false;
    standIn.reset();
    WavChunks::walk (in, [&] (const WavChunks::Chunk& chunk) {
        if (! WavChunks::is (chunk, "fmt ") || ! in.setPosition (chunk.bodyStart))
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
            std::unique_ptr<DeclaredWavFormat> declared (new DeclaredWavFormat());
            declared->sampleRate = rate;
            declared->numChannels = (unsigned int) channels;
            declared->bitsPerSample = (unsigned int) bits;
            declared->usesFloatingPointData = format == 3;
            standIn = std::move (declared);
        }
        return false;
    });
    return tooMany;
}
