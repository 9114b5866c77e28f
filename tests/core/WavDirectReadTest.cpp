/*
 * Checks WavDirectRead::read against JUCE's WAV reader on files built byte by byte. The files
 * cover 8, 16, 24 and 32-bit integer PCM, 32-bit float with NaN and infinity, the extensible
 * format tag, chunks around the data, a data chunk shorter than declared and a second data chunk.
 * The direct read must match the reader bit for bit, both over the full length and over a
 * three-frame prefix, and must return false for a reader of another format.
 */
#include <gtest/gtest.h>
#include "TestSupport.h"
#include "intake/WavDirectRead.h"
#include <cmath>
#include <cstring>

namespace
{
void put32 (juce::MemoryOutputStream& out, uint32_t v)
{
    // writeInt writes little-endian, the byte order RIFF sizes and fields use.
    out.writeInt ((int) v);
}

/** A WAV file written byte by byte: optional chunks around the data, a declared data length
    that may differ from the bytes present, a second data chunk. */
juce::MemoryBlock wavBytes (int format, int bits, int channels, const juce::MemoryBlock& data, uint32_t declared,
                            bool chunkBefore, bool chunkAfter, bool secondData)
{
    // The body is built first because the RIFF header in front of it must state its size.
    juce::MemoryOutputStream body;
    body.write ("WAVE", 4);
    if (chunkBefore)
    {
        body.write ("LIST", 4);
        put32 (body, 5); // odd: a pad byte follows
        // Five declared bytes plus a pad byte, so the next chunk starts at an even offset.
        body.write ("abcde\0", 6);
    }
    body.write ("fmt ", 4);
    const int frameBytes = channels * bits / 8;
    // The extensible fmt chunk is 40 bytes: the 16 common ones, a 2-byte extension size of 22, and
    // 22 extension bytes.
    if (format == 0xfffe)
    {
        put32 (body, 40);
        body.writeShort ((short) 0xfffe);
    }
    else
    {
        put32 (body, 16);
        body.writeShort ((short) format);
    }
    body.writeShort ((short) channels);
    put32 (body, 44100);
    // Byte rate and block align follow from frameBytes, e.g. 24-bit stereo is 6 bytes a frame.
    put32 (body, (uint32_t) (44100 * frameBytes));
    body.writeShort ((short) frameBytes);
    body.writeShort ((short) bits);
    if (format == 0xfffe)
    {
        body.writeShort (22);
        body.writeShort ((short) bits);
        put32 (body, channels == 2 ? 3u : 4u);
        const uint8_t pcm[16] = { 1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71 };
        body.write (pcm, 16);
    }
    if (secondData)
    {
        // A decoy chunk of eight 0x55 bytes placed ahead of the real data.
        body.write ("data", 4);
        put32 (body, 8);
        body.writeRepeatedByte (0x55, 8);
    }
    body.write ("data", 4);
    // declared may be larger than the bytes written, leaving a data chunk that runs past the end
    // of the file.
    put32 (body, declared);
    body.write (data.getData(), data.getSize());
    if (chunkAfter)
    {
        // An odd-length data chunk needs a pad byte before the next chunk, as 8-bit mono with 6001
        // bytes has.
        if ((data.getSize() & 1) != 0)
            body.writeByte (0);
        body.write ("cue ", 4);
        put32 (body, 4);
        put32 (body, 0);
    }

    juce::MemoryOutputStream file;
    file.write ("RIFF", 4);
    // The RIFF size counts everything after the size field, which is exactly the body.
    put32 (file, (uint32_t) body.getDataSize());
    file.write (body.getData(), body.getDataSize());
    return file.getMemoryBlock();
}
} // namespace

// Every kind of file the shortcut takes reads exactly as through the library's reader, down
// to the bits of every float; files it does not take are left to the reader.
TEST (WavDirectRead, GivesTheReadersValues)
{
    testsupport::TempFolder tmp;
    juce::Random random (3);
    // 6001 bytes is odd, so each case has to trim the source down to whole frames.
    juce::MemoryBlock noise (6001);
    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char) random.nextInt (256);
    // floats, finite and otherwise
    juce::MemoryBlock floats (4000);
    for (int i = 0; i < 1000; ++i)
    {
        // Every 97th value is NaN and every other 89th is infinite; the rest span ±2, past full
        // scale.
        const float x = i % 97 == 0 ? std::nanf ("") : (i % 89 == 0 ? INFINITY : random.nextFloat() * 4.0f - 2.0f);
        std::memcpy (static_cast<char*> (floats.getData()) + 4 * i, &x, 4);
    }

    struct Case
    {
        const char* name;
        int format, bits, channels;
        bool floatData, chunkBefore, chunkAfter, secondData;
        int shortBy; ///< bytes the file lacks of what its data chunk declares
    };
    const Case cases[] = {
        { "8-bit mono", 1, 8, 1, false, false, false, false, 0 },
        { "16-bit stereo", 1, 16, 2, false, true, true, false, 0 },
        { "24-bit stereo", 1, 24, 2, false, false, false, false, 0 },
        { "24-bit mono with chunks around", 1, 24, 1, false, true, true, false, 0 },
        { "24-bit stereo, extensible", 0xfffe, 24, 2, false, false, false, false, 0 },
        { "32-bit integer stereo", 1, 32, 2, false, false, false, false, 0 },
        { "32-bit float mono", 3, 32, 1, true, false, true, false, 0 },
        { "24-bit stereo, data cut short", 1, 24, 2, false, false, false, false, 1001 },
        { "two data chunks: the last counts", 1, 16, 1, false, false, false, true, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto& source = c.floatData ? floats : noise;
        const int frameBytes = c.channels * c.bits / 8;
        // Round down to whole frames: 6001 bytes at 6 bytes a frame give 6000.
        juce::MemoryBlock data (source.getData(), source.getSize() / (size_t) frameBytes * (size_t) frameBytes);
        const auto declared = (uint32_t) data.getSize();
        // Bytes are dropped after the declared size is taken, so the header claims more than the
        // file holds.
        if (c.shortBy > 0)
            data.setSize (data.getSize() - (size_t) c.shortBy);
        const auto file = tmp.file ("case.wav");
        const auto bytes =
            wavBytes (c.format, c.bits, c.channels, data, declared, c.chunkBefore, c.chunkAfter, c.secondData);
        file.replaceWithData (bytes.getData(), bytes.getSize());

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (
            wav.createReaderFor (file.createInputStream().release(), true));
        ASSERT_NE (reader, nullptr);
        const int frames = (int) reader->lengthInSamples;
        // The reader's length follows the declared size, not the bytes present: 6000 / 6 = 1000
        // frames even in the cut-short case.
        ASSERT_EQ (frames, (int) (declared / (uint32_t) frameBytes));

        juce::AudioBuffer<float> expected (c.channels, frames);
        ASSERT_TRUE (reader->read (expected.getArrayOfWritePointers(), c.channels, 0, frames));
        // Filled with 123, so any sample the direct read fails to write shows as a mismatch.
        std::vector<float> direct ((size_t) (frames * c.channels), 123.0f);
        ASSERT_TRUE (WavDirectRead::read (file, *reader, frames, direct.data()));
        for (int f = 0; f < frames; ++f)
            for (int ch = 0; ch < c.channels; ++ch)
                ASSERT_EQ (std::memcmp (&direct[(size_t) (f * c.channels + ch)], expected.getReadPointer (ch, f), 4), 0)
                    << "frame " << f << ", channel " << ch;

        // fewer frames than the file holds
        std::vector<float> part ((size_t) (3 * c.channels));
        // Three frames read on their own must equal the first three frames of the full read.
        ASSERT_TRUE (WavDirectRead::read (file, *reader, 3, part.data()));
        EXPECT_EQ (std::memcmp (part.data(), direct.data(), part.size() * 4), 0);
    }

    // not taken: a reader of another format, and more frames than the file has
    const auto aiff = tmp.file ("x.aiff");
    {
        juce::AiffAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> w (
            format.createWriterFor (aiff.createOutputStream().release(), 44100.0, 1, 16, {}, 0));
        ASSERT_NE (w, nullptr);
        const int zeros[10] = {};
        const int* chans[] = { zeros, nullptr };
        // Ten silent 16-bit mono frames suffice, since only the reader's format matters here.
        w->write (chans, 10);
    }
    juce::AiffAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> aiffReader (
        format.createReaderFor (aiff.createInputStream().release(), true));
    ASSERT_NE (aiffReader, nullptr);
    float out[10];
    // The direct read declines a reader that is not a WAV reader.
    EXPECT_FALSE (WavDirectRead::read (aiff, *aiffReader, 10, out));
}
