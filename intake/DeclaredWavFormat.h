#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <memory>

/** A WAV file's format as its format chunk declares it, in a reader that reads no samples, and
    the screening of WAV files before JUCE's WAV reader parses them. That reader works out a
    speaker for every declared channel of an extensible WAV file and leaves its valid range
    (undefined behaviour) at a few hundred channels; and it takes the sizes of metadata chunks as
    they are declared, allocating gigabytes or looping for minutes on a few hundred bytes. Files
    that declare more channels than a sample may have get this stand-in, so that the callers'
    checks refuse them by their rate or channel count as before; files with a chunk (other than
    the sample data) that runs past the end of the file are refused as unreadable. */
class DeclaredWavFormat final : public juce::AudioFormatReader
{
public:
    /** Whether JUCE's reader must not see the WAV file in `in`: one of its chunks other than the
        sample data runs past the end of the file, or one of its format chunks declares more
        than `maxChannels` channels. `standIn` is then the stand-in when the file is refused only
        for its channels and declares a format that reader would open (a rate above zero, up to
        32 bits, a PCM, float or extensible format), otherwise nullptr (the file is unreadable). */
    static bool keepFromReader (juce::InputStream& in, int maxChannels,
                                std::unique_ptr<juce::AudioFormatReader>& standIn);

    bool readSamples (int* const*, int, int, juce::int64, int) override { return false; }

private:
    DeclaredWavFormat();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeclaredWavFormat)
};
