#pragma once

#include <juce_core/juce_core.h>

/** The seal at the end of an instrument file: "ZKVSIG", a zero byte and the MD5 digest of
    every byte in front of it. */
namespace ChecksumTrailer
{
constexpr int trailerBytes = 23;
constexpr int digestBytes = 16;

enum class Status
{
    missing,  ///< the file is too short or does not end with the magic
    mismatch, ///< the magic is there but the digest does not match the content
    matches
};

/** The 23 trailer bytes for the given digest. */
juce::MemoryBlock makeTrailer (const uint8_t* digest);

/** Appends a trailer sealing the file's current content. An unreadable file is sealed with
    a digest of zeros. False when the content could not be read or the trailer not written. */
bool appendChecksumTrailer (const juce::File& file);

/** Whether a stream of the given total length ends with a trailer's magic (intact or not). */
bool endsWithTrailer (juce::InputStream& in, int64_t totalLength);

/** Checks the trailer at the end of a stream of the given total length. */
Status verify (juce::InputStream& in, int64_t totalLength);
Status verify (const juce::File& file);

const char* describe (Status status) noexcept;
} // namespace ChecksumTrailer
