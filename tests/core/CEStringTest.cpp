/*
 * Checks CEString, a fixed 256-byte string. Construction copies up to 256 bytes and keeps no
 * terminator when the text fills the buffer. Concatenation keeps at most 255 bytes plus a
 * terminator. The tests also cover integer text, trimming trailing spaces, ordering by unsigned
 * bytes, cutTo on UTF-8 character boundaries, appending a string to itself, copying a buffer with
 * no terminator, and clear zeroing the whole buffer.
 */
#include <gtest/gtest.h>
#include "format/CEString.h"

TEST (CEString, CopiesAtMost256BytesAndConcatenatesUpTo255)
{
    const std::string a (200, 'a'), b (200, 'b'), longText (300, 'x');

    // 200 + 200 = 400 bytes do not fit, so the result keeps the first 255 (all 200 a's and 55 b's)
    // and ends with a terminator.
    const CEString joined = CEString (a.c_str()) + CEString (b.c_str());
    EXPECT_EQ (joined.length(), 255);
    EXPECT_EQ (std::string (joined.text(), 255), (a + b).substr (0, 255));

    CEString appended (a.c_str());
    appended += CEString (b.c_str());
    EXPECT_EQ (appended, joined);

    const CEString full (longText.c_str());
    EXPECT_EQ (full.length(), 256); // no terminator left
    EXPECT_EQ (full.charAt (255), 'x');
    // Indexes at or past the 256-byte capacity read as a space. An index inside the buffer reads
    // the stored byte, which is '\0' after the end, as the trimming test shows.
    EXPECT_EQ (full.charAt (256), ' ');
    EXPECT_EQ (full.charAt (1000), ' ');

    // a full string gains nothing by concatenation but loses its last byte to the terminator
    const CEString fullPlus = full + CEString ("y");
    EXPECT_EQ (fullPlus.length(), 255);
}

TEST (CEString, IntegersAndTrimming)
{
    EXPECT_EQ (CEString (-45), "-45");
    EXPECT_EQ (CEString (-45).length(), 3);
    EXPECT_EQ (CEString (0), "0");
    // INT32_MIN is written as -2147483647 - 1 because the literal 2147483648 does not fit in an
    // int; its text needs all 11 characters.
    EXPECT_EQ (CEString ((int32_t) -2147483647 - 1), "-2147483648");
    EXPECT_EQ (CEString ("INST0artic") + CEString (12), "INST0artic12");

    CEString padded ("name   ");
    padded.trimTrailingSpaces();
    EXPECT_EQ (padded, "name");
    EXPECT_EQ (padded.charAt (4), '\0');
}

TEST (CEString, OrdersByUnsignedBytes)
{
    EXPECT_LT (CEString ("B"), CEString ("a"));
    // The comparison is byte by byte, not numeric: '1' (0x31) sorts before '2' (0x32), so "10"
    // comes before "2".
    EXPECT_LT (CEString ("INST0artic10"), CEString ("INST0artic2"));
    EXPECT_LT (CEString ("abc"), CEString ("abcd"));   // terminator sorts first
    // 'z' is 0x7a and the first byte of the two-byte letter is 0xc3, which sorts above it only
    // when bytes are compared as unsigned.
    EXPECT_LT (CEString ("z"), CEString ("\xc3\xa9")); // bytes above 127 sort last
    EXPECT_FALSE (CEString ("same") < CEString ("same"));
    EXPECT_TRUE (CEString ("same") == CEString ("same"));
    EXPECT_FALSE (CEString ("same") == "sam");
}

TEST (CEString, CutsNamesOnCharacterBoundaries)
{
    const juce::String ascii = juce::String::repeatedString ("n", 300);
    EXPECT_EQ (CEString::cutTo (ascii, 254).length(), 254);
    EXPECT_EQ (CEString::cutTo ("short", 254), "short");

    // 127 two-byte characters: 254 bytes fit exactly; one more must not be split
    const juce::String accents = juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 128);
    const auto cut = CEString::cutTo (accents, 254);
    EXPECT_EQ (cut.length(), 254);
    const auto odd = CEString::cutTo (accents, 253);
    // 253 bytes hold 126 two-byte characters (252 bytes) plus one byte that would split the 127th
    // character, so the cut stops at 252.
    EXPECT_EQ (odd.length(), 252);
    EXPECT_EQ (odd.toString(), juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 126));
}

TEST (CEString, AppendsToItselfAndCopiesUnterminatedBuffers)
{
    CEString twice ("ab");
    twice += twice; // reads the original, not the growing result
    EXPECT_EQ (twice, "abab");

    CEString copy;
    // The source fills all 256 bytes and has no terminator; both the assignment and toString must
    // stop at the capacity rather than read past it.
    copy = CEString (std::string (300, 'x').c_str());
    EXPECT_EQ (copy.length(), 256);
    EXPECT_EQ (copy.toString().length(), 256);

    copy.clear();
    // clear zeroes every byte of the buffer, not only the first one.
    for (int i = 0; i < CEString::capacity; ++i)
        ASSERT_EQ (copy.charAt (i), '\0');
}
