/*
 * Checks ChecksumTrailer. appendChecksumTrailer adds a 23-byte trailer (a 7-byte marker, then the
 * 16-byte MD5 of every byte before the trailer), and verify reports matches, mismatch or missing.
 * The tests check the byte layout, that a second trailer digests the first one along with the
 * content, that a flipped content bit gives a mismatch, and that an absent file, a file with no
 * trailer, or one too short to hold a trailer gives missing.
 */
#include <gtest/gtest.h>
#include "TestSupport.h"
#include "format/ChecksumTrailer.h"
#include <juce_cryptography/juce_cryptography.h>

namespace
{
juce::MemoryBlock readAll (const juce::File& f)
{
    juce::MemoryBlock mb;
    f.loadFileAsData (mb);
    return mb;
}

std::string hex (const juce::MemoryBlock& mb, size_t from, size_t n)
{
    return juce::String::toHexString (static_cast<const char*> (mb.getData()) + from, (int) n, 0).toStdString();
}
} // namespace

TEST (ChecksumTrailer, SealsTheContentAndVerifies)
{
    testsupport::TempFolder tmp;
    const auto f = tmp.file ("x.zkb");
    ASSERT_TRUE (f.replaceWithText ("abc"));

    ASSERT_TRUE (ChecksumTrailer::appendChecksumTrailer (f));
    auto bytes = readAll (f);
    // 3 content bytes plus a trailer of 7 marker bytes and 16 digest bytes.
    ASSERT_EQ (bytes.getSize(), 3u + 23u);
    EXPECT_EQ (hex (bytes, 3, 7), "5a4b5653494700");                     // "ZKVSIG" and a zero byte
    EXPECT_EQ (hex (bytes, 10, 16), "900150983cd24fb0d6963f7d28e17f72"); // MD5 ("abc")
    EXPECT_EQ (ChecksumTrailer::verify (f), ChecksumTrailer::Status::matches);

    // a second trailer covers the first one
    ASSERT_TRUE (ChecksumTrailer::appendChecksumTrailer (f));
    bytes = readAll (f);
    // 26 bytes from the first seal plus a 23-byte second trailer make 49, and its digest starts at
    // 49 - 16 = 33.
    ASSERT_EQ (bytes.getSize(), 49u);
    // The second digest covers the 26 bytes that were in the file before it: the content and the
    // whole first trailer.
    const juce::MD5 firstSealed (bytes.getData(), 26);
    EXPECT_EQ (hex (bytes, 33, 16), firstSealed.toHexString().toStdString());
    EXPECT_EQ (ChecksumTrailer::verify (f), ChecksumTrailer::Status::matches);
}

TEST (ChecksumTrailer, ReportsDamageAndAbsence)
{
    testsupport::TempFolder tmp;
    const auto f = tmp.file ("x.zkb");
    ASSERT_TRUE (f.replaceWithText ("some instrument bytes"));
    // A file with no trailer and a file that does not exist both report missing, not mismatch.
    EXPECT_EQ (ChecksumTrailer::verify (f), ChecksumTrailer::Status::missing);
    EXPECT_EQ (ChecksumTrailer::verify (tmp.file ("absent.zkb")), ChecksumTrailer::Status::missing);

    ASSERT_TRUE (ChecksumTrailer::appendChecksumTrailer (f));
    auto bytes = readAll (f);
    // Flips the lowest bit of the third content byte and leaves the trailer as it was, so the
    // stored digest no longer matches.
    static_cast<char*> (bytes.getData())[2] ^= 0x01;
    ASSERT_TRUE (f.replaceWithData (bytes.getData(), bytes.getSize()));
    EXPECT_EQ (ChecksumTrailer::verify (f), ChecksumTrailer::Status::mismatch);

    const auto tiny = tmp.file ("tiny.zkb");
    // Six bytes are fewer than the 23 a trailer needs, so the file counts as missing even though
    // it starts with the marker's letters.
    ASSERT_TRUE (tiny.replaceWithText ("ZKVSIG"));
    EXPECT_EQ (ChecksumTrailer::verify (tiny), ChecksumTrailer::Status::missing);
}
