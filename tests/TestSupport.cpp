/*
 * Helpers for the tests: a uniquely named temporary folder removed with its contents, a scoped cap
 * on the size of files this process may write, a sorted listing of a folder's entries, and writers
 * of audio files, one of them building an AIFF byte by byte. The signals to write come from
 * makeHit, a decaying tone with noise, and makeSine.
 */
#include "TestSupport.h"
#include <cmath>
#include <csignal>
#include <sys/resource.h>

namespace testsupport
{
TempFolder::TempFolder()
{
    // A unique name: test processes run side by side, and two of them probing for the same
    // free name at once would share (and delete) one folder.
    folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                 .getChildFile ("padsmith_test_" + juce::Uuid().toDashedString());
    folder.createDirectory();
}

TempFolder::~TempFolder()
{
    folder.deleteRecursively();
}

ScopedFileSizeLimit::ScopedFileSizeLimit (juce::int64 bytes)
{
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process; the destructor restores the soft limit first and the previous handler after it.
    previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit limit {};
    getrlimit (RLIMIT_FSIZE, &limit);
    previousSoftLimit = (juce::int64) limit.rlim_cur;
    // Only the soft limit changes; the hard limit read back is passed on as it was.
    limit.rlim_cur = (rlim_t) bytes;
    setrlimit (RLIMIT_FSIZE, &limit);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    rlimit limit {};
    getrlimit (RLIMIT_FSIZE, &limit);
    limit.rlim_cur = (rlim_t) previousSoftLimit;
    setrlimit (RLIMIT_FSIZE, &limit);
    std::signal (SIGXFSZ, previousHandler);
}

juce::StringArray fileNamesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        names.add (entry.getFile().getFileName());
    // The case-sensitive sort makes the result independent of the order in which the directory
    // iterator returns entries.
    names.sort (false);
    return names;
}

void writeHandMadeAiff (const juce::File& file, int numChannels, int bitsPerSample, int sampleRate)
{
    constexpr int dataBytes = 800;
    juce::MemoryOutputStream aiff;
    aiff.write ("FORM", 4);
    // The FORM size counts the form type (4), the COMM chunk with its header (8 + 18 = 26), the
    // SSND header with offset and block size (16) and the sample bytes.
    aiff.writeIntBigEndian (4 + 26 + 16 + dataBytes);
    aiff.write ("AIFF", 4);
    aiff.write ("SSND", 4);
    aiff.writeIntBigEndian (8 + dataBytes);
    aiff.writeIntBigEndian (0);
    aiff.writeIntBigEndian (0);
    for (int k = 0; k < dataBytes / 8; ++k)
        aiff.writeInt64BigEndian (0x3fd0000000000000LL);
    aiff.write ("COMM", 4);
    aiff.writeIntBigEndian (18);
    aiff.writeShortBigEndian ((short) numChannels);
    // For example, 2 channels of 16 bits give 800 * 8 / 32 = 200 frames; jmax keeps a zero channel
    // or bit count from dividing by zero.
    aiff.writeIntBigEndian (dataBytes * 8 / juce::jmax (1, numChannels * bitsPerSample)); // frames
    aiff.writeShortBigEndian ((short) bitsPerSample);
    // the rate as an 80-bit extended float: exponent, then the mantissa with its leading one on top
    int exponent = 0;
    // The exponent ends as the index of the rate's highest set bit: 44100 has 32768 (2^15) as its
    // top bit, so 15 is stored as 16398 and the shift of 48 puts that bit at bit 63.
    while ((sampleRate >> (exponent + 1)) != 0)
        ++exponent;
    aiff.writeShortBigEndian ((short) (16383 + exponent));
    aiff.writeInt64BigEndian ((juce::int64) ((juce::uint64) sampleRate << (63 - exponent)));
    file.replaceWithData (aiff.getData(), aiff.getDataSize());
}

bool writeAudioFile (const juce::File& file, const std::vector<float>& interleaved, int numChannels, double sampleRate,
                     int bitsPerSample)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();

    std::unique_ptr<juce::AudioFormat> format;
    if (file.hasFileExtension ("aif;aiff"))
        format = std::make_unique<juce::AiffAudioFormat>();
    else
        format = std::make_unique<juce::WavAudioFormat>();

    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (! stream->openedOk())
        return false;

    std::unique_ptr<juce::AudioFormatWriter> writer (
        format->createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels, bitsPerSample, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns the stream now

    const int numFrames = (int) interleaved.size() / numChannels;
    // At least one frame keeps the buffer valid for empty input, while zero frames are still what
    // gets written.
    juce::AudioBuffer<float> buffer (numChannels, juce::jmax (1, numFrames));
    buffer.clear();
    for (int f = 0; f < numFrames; ++f)
        for (int c = 0; c < numChannels; ++c)
            buffer.setSample (c, f, interleaved[(size_t) (f * numChannels + c)]);

    return writer->writeFromAudioSampleBuffer (buffer, 0, numFrames);
}

std::vector<float> makeHit (int numFrames, int numChannels, float peak, juce::uint32 seed)
{
    std::vector<float> out ((size_t) numFrames * (size_t) numChannels);
    juce::uint32 state = seed * 2654435761u + 1u;
    for (int f = 0; f < numFrames; ++f)
    {
        // The envelope falls from 1 at the first frame towards e^-6, about 0.0025, at the last.
        const float env = std::exp (-6.0f * (float) f / (float) juce::jmax (1, numFrames));
        const float tone = std::sin (2.0f * juce::MathConstants<float>::pi * 90.0f * (float) f / 44100.0f);
        for (int c = 0; c < numChannels; ++c)
        {
            // Each channel of each frame advances the generator, so the channels of a multichannel
            // hit carry different noise; the same seed always gives the same hit.
            state = state * 1664525u + 1013904223u;
            // The top 24 bits of the state divided by 2^23 lie in [0, 2), so the noise lies in
            // [-1, 1).
            const float noise = ((float) (state >> 8) / 8388608.0f) - 1.0f;
            out[(size_t) (f * numChannels + c)] = peak * env * (0.6f * tone + 0.4f * noise);
        }
    }
    return out;
}

std::vector<float> makeSine (int numFrames, int numChannels, float amplitude, double frequency)
{
    std::vector<float> out ((size_t) numFrames * (size_t) numChannels);
    for (int f = 0; f < numFrames; ++f)
    {
        // The phase assumes 44.1 kHz whatever rate the file is later written at, and every channel
        // of a frame gets the same value.
        const float v = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * f / 44100.0);
        for (int c = 0; c < numChannels; ++c)
            out[(size_t) (f * numChannels + c)] = v;
    }
    return out;
}
} // namespace testsupport
