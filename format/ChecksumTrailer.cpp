/*
 * Writes and checks the 23-byte seal. makeTrailer lays out the magic with its zero byte, followed
 * by the 16-byte digest. appendChecksumTrailer hashes the file and appends that trailer. verify
 * reads the last 23 bytes back and rehashes everything in front of them. readTail is shared by
 * endsWithTrailer and verify, so both judge the magic the same way.
 */
#include "format/ChecksumTrailer.h"
#include <cstring>
#include <juce_cryptography/juce_cryptography.h>

namespace ChecksumTrailer
{
namespace
{
const char magic[] = "ZKVSIG"; // with its terminating zero: 7 bytes
}

juce::MemoryBlock makeTrailer (const uint8_t* digest)
{
    juce::MemoryBlock trailer (trailerBytes, true);
    // Bytes 0..6 hold the magic and bytes 7..22 the digest (7 + 16 = 23).
    std::memcpy (trailer.getData(), magic, sizeof (magic));
    std::memcpy (static_cast<char*> (trailer.getData()) + sizeof (magic), digest, digestBytes);
    return trailer;
}

bool appendChecksumTrailer (const juce::File& file)
{
    uint8_t digest[digestBytes] = {};
    bool readOk = false;
    {
        // The scope closes the reading stream before the file is opened for writing.
        auto fileIn = std::make_unique<juce::FileInputStream> (file);
        if (fileIn->openedOk())
        {
            const auto length = fileIn->getTotalLength();
            // The buffered stream takes ownership of the file stream, hence release().
            juce::BufferedInputStream in (fileIn.release(), 1 << 16, true);
            const juce::MD5 md5 (in, length);
            std::memcpy (digest, md5.getChecksumDataArray(), digestBytes);
            // A short read means the digest covers only part of the file. The trailer is still
            // appended, but the function then reports failure.
            readOk = in.getPosition() == length;
        }
    }

    // A JUCE FileOutputStream opens an existing file with its write position at the end, so the
    // trailer lands right after the content that was just hashed.
    juce::FileOutputStream out (file, 16384);
    if (! out.openedOk())
        return false;
    const auto trailer = makeTrailer (digest);
    const bool written = out.write (trailer.getData(), trailer.getSize());
    out.flush();
    return readOk && written && out.getStatus().wasOk();
}

namespace
{
/** Reads the trailer's place at the end of the stream; false when it does not hold the magic. */
bool readTail (juce::InputStream& in, int64_t totalLength, uint8_t* tail)
{
    // A stream shorter than 23 bytes cannot hold a trailer. Only the 7 magic bytes are compared
    // here; the digest is left to the caller.
    return totalLength >= trailerBytes && in.setPosition (totalLength - trailerBytes)
           && in.read (tail, trailerBytes) == trailerBytes && std::memcmp (tail, magic, sizeof (magic)) == 0;
}
} // namespace

bool endsWithTrailer (juce::InputStream& in, int64_t totalLength)
{
    uint8_t tail[trailerBytes];
    return readTail (in, totalLength, tail);
}

Status verify (juce::InputStream& in, int64_t totalLength)
{
    uint8_t tail[trailerBytes];
    if (! readTail (in, totalLength, tail))
        return Status::missing;

    // A stream that cannot rewind is reported as a mismatch rather than as missing, since the
    // magic was found.
    if (! in.setPosition (0))
        return Status::mismatch;
    // The digest covers every byte before the trailer: for a 1023-byte file, bytes 0..999.
    const juce::MD5 md5 (in, totalLength - trailerBytes);
    return std::memcmp (md5.getChecksumDataArray(), tail + sizeof (magic), digestBytes) == 0 ? Status::matches
                                                                                             : Status::mismatch;
}

Status verify (const juce::File& file)
{
    auto fileIn = std::make_unique<juce::FileInputStream> (file);
    if (! fileIn->openedOk())
        return Status::missing;
    const auto length = fileIn->getTotalLength();
    juce::BufferedInputStream in (fileIn.release(), 1 << 16, true);
    return verify (in, length);
}

const char* describe (Status status) noexcept
{
    switch (status)
    {
        case Status::matches: return "matches";
        case Status::mismatch: return "does not match";
        // Falls through to the shared return, so every enum value yields a text.
        case Status::missing: break;
    }
    return "missing";
}
} // namespace ChecksumTrailer
