#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <ostream>
#include <vector>

namespace juce
{
/** Shows string lists as text in failed test expectations. */
inline void PrintTo (const StringArray& strings, std::ostream* os)
{
    *os << "{ \"" << strings.joinIntoString ("\", \"") << "\" }";
}
} // namespace juce

namespace testsupport
{
/** A fresh folder under the system temp folder, deleted with everything in it on destruction. */
class TempFolder final
{
public:
    TempFolder();
    ~TempFolder();

    const juce::File& get() const noexcept { return folder; }
    juce::File file (const juce::String& relativePath) const { return folder.getChildFile (relativePath); }

private:
    juce::File folder;
    JUCE_DECLARE_NON_COPYABLE (TempFolder)
};

/** Lets this process write files of at most `bytes` bytes for its lifetime (RLIMIT_FSIZE), as a
    full disk would: a write beyond the limit falls short or fails with EFBIG. SIGXFSZ is ignored
    meanwhile, so that the process is not killed. */
class ScopedFileSizeLimit final
{
public:
    explicit ScopedFileSizeLimit (juce::int64 bytes);
    ~ScopedFileSizeLimit();

private:
    juce::int64 previousSoftLimit = 0;
    void (*previousHandler) (int) = nullptr;
    JUCE_DECLARE_NON_COPYABLE (ScopedFileSizeLimit)
};

/** The files in `folder` (hidden ones included), by name: shows temporary files left behind. */
juce::StringArray fileNamesIn (const juce::File& folder);

/** Writes interleaved float frames as a WAV (or AIFF when the name ends in .aif/.aiff) file.
    Returns false when the writer could not be created. */
bool writeAudioFile (const juce::File& file, const std::vector<float>& interleaved, int numChannels,
                     double sampleRate = 44100.0, int bitsPerSample = 24);

/** Writes an AIFF file by hand with any depth in its header (JUCE's writer takes only the depths
    it can write) and 800 bytes of sample data, whatever the depth; the sample data comes first,
    before the format chunk (the order is free in AIFF). */
void writeHandMadeAiff (const juce::File& file, int numChannels, int bitsPerSample, int sampleRate = 44100);

/** A decaying noisy drum-like hit: deterministic for a given seed. */
std::vector<float> makeHit (int numFrames, int numChannels, float peak, juce::uint32 seed);

/** A sine burst of the given frequency and amplitude. */
std::vector<float> makeSine (int numFrames, int numChannels, float amplitude, double frequency);
} // namespace testsupport
