#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <memory>

/** A WAV file's format as its format chunk declares it, in a reader that reads no samples.
    JUCE's WAV reader works out a speaker for every declared channel of an extensible WAV file
    and leaves its valid range (undefined behaviour) at a few hundred channels; files that
    declare more channels than a sample may have get this stand-in instead, so that the callers'
    checks refuse them by their rate or channel count as before, without JUCE's reader parsing
    them. */
class DeclaredWavFormat final : public juce::AudioFormatReader
{
public:
    /** Whether one of the format chunks of the WAV file in `in` declares more than `maxChannels`
        channels: JUCE's reader must not see such a file. `standIn` is then the stand-in when the
        declaration is one that reader would open (a rate above zero, up to 32 bits, a PCM,
        float or extensible format), otherwise nullptr (the file is unreadable). */
    static bool declaresTooManyChannels (juce::InputStream& in, int maxChannels,
                                         std::unique_ptr<juce::AudioFormatReader>& standIn);

    bool readSamples (int* const*, int, int, juce::int64, int) override { return false; }

private:
    DeclaredWavFormat();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeclaredWavFormat)
};
