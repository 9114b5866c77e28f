/*
 * Exercises KeyValueStorage, which keeps typed key maps for ints, floats, bools, strings and
 * arrays of the first three, plus one blob, and stores them as a payload compressed with zlib
 * behind a 22-byte head. The helpers write heads and zlib streams by hand and inflate with zlib
 * directly, so byte layouts are checked apart from the class's own reader. Tests cover exact
 * bytes, round trips, byte-wise key order, the text limit shared by writer and reader, where
 * dataEnd points, and the refusal of damaged heads, damaged payloads and payloads past the 2 MiB
 * bound.
 */
#include <gtest/gtest.h>
#include "TestSupport.h"
#include "format/KeyValueStorage.h"
#include <functional>
#include <zlib.h>

namespace
{
juce::MemoryBlock readAll (const juce::File& f)
{
    juce::MemoryBlock mb;
    f.loadFileAsData (mb);
    return mb;
}

std::string hex (const void* data, size_t n)
{
    // With a group size of 0 the hex digits run together without separators, in the same form as
    // the expected strings.
    return juce::String::toHexString (data, (int) n, 0).toStdString();
}

/** Inflates the zlib stream behind the 22-byte head independently of the reader. */
std::vector<uint8_t> inflatePayload (const juce::MemoryBlock& file, size_t expected)
{
    std::vector<uint8_t> out (expected);
    uLongf outLen = (uLongf) expected;
    // Skips the head as handMadeFile lays it out: 14 magic bytes, the version word and the
    // declared payload size.
    const auto* src = static_cast<const Bytef*> (file.getData()) + 22;
    uLong srcLen = (uLong) file.getSize() - 22;
    EXPECT_EQ (uncompress2 (out.data(), &outLen, src, &srcLen), Z_OK);
    EXPECT_EQ (outLen, expected);
    return out;
}

/** A storage file built by hand: head, then the payload compressed by zlib itself. */
constexpr int32_t actualSize = std::numeric_limits<int32_t>::min();

juce::MemoryBlock handMadeFile (const std::vector<uint8_t>& payload, int32_t version = 3, int32_t declared = actualSize)
{
    juce::MemoryOutputStream out;
    out.write ("zelko_storage", 14);
    out.writeInt (version);
    // The INT32_MIN marker means use the real payload size; any other value, including 0 and
    // negatives, is written as given.
    out.writeInt (declared != actualSize ? declared : (int32_t) payload.size());
    std::vector<uint8_t> z (compressBound ((uLong) payload.size()));
    uLongf zLen = (uLongf) z.size();
    // Level 1 gives the same zlib header the class is expected to write for an empty storage.
    compress2 (z.data(), &zLen, payload.data(), (uLong) payload.size(), 1);
    out.write (z.data(), zLen);
    return out.getMemoryBlock();
}

juce::Result readBytes (KeyValueStorage& s, const juce::MemoryBlock& bytes)
{
    // The stream reads the bytes in place (second argument false), so they must outlive it; here
    // both end with the call.
    juce::MemoryInputStream in (bytes, false);
    return s.readFromStream (in);
}

std::vector<uint8_t> le32 (uint32_t v)
{
    // Little-endian, lowest byte first: le32 (0x200000) gives 00 00 20 00.
    return { (uint8_t) v, (uint8_t) (v >> 8), (uint8_t) (v >> 16), (uint8_t) (v >> 24) };
}

void append (std::vector<uint8_t>& dst, const std::vector<uint8_t>& src)
{
    dst.insert (dst.end(), src.begin(), src.end());
}

/** Payload with sections 1 ... 7 given (the rest empty) and no blob. */
std::vector<uint8_t> payloadWithInts (const std::vector<uint8_t>& section1)
{
    // The seven zero words appended after section 1 are the counts of the six other sections and a
    // blob size of 0.
    std::vector<uint8_t> p = section1;
    for (int i = 0; i < 7; ++i)
        append (p, le32 (0));
    return p;
}

// Expected payload of the sample storage, built by an independent script.
const char* const samplePayloadHex =
    "0200000002000000420001000000020000006100feffffff01000000020000006b00030000000100000002000000fdffffff"
    "010000000200000066000000003f0100000003000000666100010000000000c03f010000000200000074000101000000030000"
    "00626100020000000100010000000200000073000300000068690003000000010203";

// Sets one entry through each setter and a three-byte blob; samplePayloadHex holds the payload
// these exact values must produce, so any change here needs a new expected string.
void fillSample (KeyValueStorage& s)
{
    s.setInt ("a", -2);
    s.setInt ("B", 1);
    const int32_t ints[] = { 1, 2, -3 };
    s.setIntArray ("k", ints, 3);
    s.setFloat ("f", 0.5f);
    const float fl[] = { 1.5f };
    s.setFloatArray ("fa", fl, 1);
    s.setBool ("t", true);
    const bool bl[] = { true, false };
    s.setBoolArray ("ba", bl, 2);
    s.setString ("s", "hi");
    const uint8_t blob[] = { 1, 2, 3 };
    s.setBlob (blob, 3);
}
} // namespace

TEST (KeyValueStorage, EmptyStorageFileBytes)
{
    testsupport::TempFolder tmp;
    const auto f = tmp.file ("empty.kvs");
    // Writing over a file that already holds text checks that none of the old bytes survive.
    ASSERT_TRUE (f.replaceWithText ("old content that must go"));
    KeyValueStorage s;
    ASSERT_EQ (s.writeToFile (f).getErrorMessage(), juce::String());

    const auto bytes = readAll (f);
    ASSERT_GT (bytes.getSize(), 22u);
    // The head of an empty storage in handMadeFile's layout: magic, version word and the declared
    // payload size.
    EXPECT_EQ (hex (bytes.getData(), 22), "7a656c6b6f5f73746f72616765000300000020000000");
    EXPECT_EQ (hex (static_cast<const char*> (bytes.getData()) + 22, 2), "7801"); // zlib, fastest level
    // An empty storage still has a 32-byte payload: seven zero section counts and a zero blob
    // size.
    EXPECT_EQ (inflatePayload (bytes, 32), std::vector<uint8_t> (32, 0));

    KeyValueStorage back;
    ASSERT_TRUE (back.readFromFile (f).wasOk());
    // Nothing follows the zlib stream in the file, so dataEnd equals the file size.
    EXPECT_EQ (back.dataEnd, (int64_t) bytes.getSize());
}

TEST (KeyValueStorage, PayloadLayoutAndRoundTrip)
{
    KeyValueStorage s;
    fillSample (s);
    const auto payload = s.serialisePayload();
    EXPECT_EQ (payload.getErrorMessage(), juce::String());
    EXPECT_EQ (hex (payload.value.data(), payload.value.size()), samplePayloadHex);

    juce::MemoryOutputStream out;
    ASSERT_EQ (s.writeToStream (out).getErrorMessage(), juce::String());
    KeyValueStorage back;
    const auto read = readBytes (back, out.getMemoryBlock());
    ASSERT_TRUE (read.wasOk()) << read.getErrorMessage();
    EXPECT_EQ (back.ints, s.ints);
    EXPECT_EQ (back.intArrays, s.intArrays);
    EXPECT_EQ (back.floats, s.floats);
    EXPECT_EQ (back.floatArrays, s.floatArrays);
    EXPECT_EQ (back.bools, s.bools);
    EXPECT_EQ (back.boolArrays, s.boolArrays);
    EXPECT_EQ (back.strings, s.strings);
    EXPECT_EQ (back.blob, s.blob);

    int32_t i = 0;
    EXPECT_TRUE (back.getInt ("a", i));
    EXPECT_EQ (i, -2);
    // A failed lookup returns false and leaves the output as it was, here still -2.
    EXPECT_FALSE (back.getInt ("missing", i));
    EXPECT_EQ (i, -2);
    // With room for 2 of the 3 stored values, arr becomes { 1, 2 } and the -3 is left out.
    int32_t arr[2] = { 9, 9 };
    EXPECT_TRUE (back.getIntArray ("k", arr, 2)); // copies only what fits
    EXPECT_EQ (arr[1], 2);
    // Only one value is stored, so fa ends as { 1.5, 7, 7 }.
    float fa[3] = { 7, 7, 7 };
    EXPECT_TRUE (back.getFloatArray ("fa", fa, 3)); // copies only what is stored
    EXPECT_EQ (fa[0], 1.5f);
    EXPECT_EQ (fa[1], 7.0f);
}

TEST (KeyValueStorage, KeysSortByteWiseAndMapsAreIndependent)
{
    KeyValueStorage s;
    s.setInt ("INST0artic2numlay", 2);
    s.setInt ("INST0artic10numlay", 10);
    s.setInt ("a", 0);
    s.setInt ("B", 0);
    // The same key in the float map does not touch the int entry of that key, and both survive the
    // round trip.
    s.setFloat ("a", 1.25f);

    // Byte-wise order puts uppercase B before lowercase a, and since '1' sorts before '2', artic10
    // precedes artic2 whatever the numbers mean.
    const std::vector<std::string> expectedOrder = { "B", "INST0artic10numlay", "INST0artic2numlay", "a" };
    std::vector<std::string> order;
    for (const auto& [k, v] : s.ints)
        order.push_back (k.text());
    EXPECT_EQ (order, expectedOrder);

    juce::MemoryOutputStream out;
    ASSERT_EQ (s.writeToStream (out).getErrorMessage(), juce::String());
    KeyValueStorage back;
    ASSERT_TRUE (readBytes (back, out.getMemoryBlock()).wasOk());
    int32_t i = -1;
    float f = 0;
    EXPECT_TRUE (back.getInt ("a", i));
    EXPECT_TRUE (back.getFloat ("a", f));
    EXPECT_EQ (i, 0);
    EXPECT_EQ (f, 1.25f);
}

TEST (KeyValueStorage, WriterAndReaderAgreeOnTheTextLimit)
{
    // Every kind of text field at the edge of the limit: 254 characters (length word 255)
    // are written and read back; 255 and 256 (a full CEString without terminator) are
    // refused by the reader, so the writer refuses them too and writes nothing at all.
    struct Case
    {
        const char* what;
        std::function<void (KeyValueStorage&, const CEString&)> put;
    };
    const Case cases[] = {
        { "int key", [] (KeyValueStorage& s, const CEString& t) { s.setInt (t, 1); } },
        { "int array key", [] (KeyValueStorage& s, const CEString& t) { const int32_t v[] = { 1 }; s.setIntArray (t, v, 1); } },
        { "float key", [] (KeyValueStorage& s, const CEString& t) { s.setFloat (t, 1.0f); } },
        { "float array key", [] (KeyValueStorage& s, const CEString& t) { const float v[] = { 1.0f }; s.setFloatArray (t, v, 1); } },
        { "bool key", [] (KeyValueStorage& s, const CEString& t) { s.setBool (t, true); } },
        { "bool array key", [] (KeyValueStorage& s, const CEString& t) { const bool v[] = { true }; s.setBoolArray (t, v, 1); } },
        { "string key", [] (KeyValueStorage& s, const CEString& t) { s.setString (t, "v"); } },
        { "string value", [] (KeyValueStorage& s, const CEString& t) { s.setString ("k", t); } },
    };
    for (const auto& c : cases)
        for (const int chars : { 254, 255, 256 })
        {
            SCOPED_TRACE (juce::String (c.what) + ", " + juce::String (chars) + " characters");
            const std::string text ((size_t) chars, 'x');
            CEString field (text.c_str()); // 256 characters fill the buffer without a terminator
            ASSERT_EQ (field.length(), chars);

            // The sample fills every other section, so a refusal must drop an otherwise valid
            // storage and a success must keep all of it.
            KeyValueStorage s;
            fillSample (s);
            c.put (s, field);
            juce::MemoryOutputStream out;
            const auto problem = s.writeToStream (out).getErrorMessage();
            KeyValueStorage back;
            const auto read = readBytes (back, out.getMemoryBlock());

            if (chars == 254)
            {
                EXPECT_EQ (problem, juce::String());
                ASSERT_TRUE (read.wasOk()) << read.getErrorMessage();
                EXPECT_TRUE (back.ints == s.ints && back.intArrays == s.intArrays && back.floats == s.floats
                             && back.floatArrays == s.floatArrays && back.bools == s.bools
                             && back.boolArrays == s.boolArrays && back.strings == s.strings);
            }
            else
            {
                // The error names the refused length, for example "255 characters".
                EXPECT_TRUE (problem.contains (juce::String (chars) + " characters")) << problem;
                // A refusal writes no bytes at all, so reading the empty output fails as well.
                EXPECT_EQ (out.getDataSize(), 0u);
                EXPECT_FALSE (read);
            }
        }

    // a refused storage leaves an existing file alone
    testsupport::TempFolder tmp;
    const auto f = tmp.file ("kept.kvs");
    ASSERT_TRUE (f.replaceWithText ("kept"));
    KeyValueStorage s;
    s.setString ("name", std::string (255, 'n').c_str());
    // A 255-character string value is refused, and the existing file keeps its four bytes of text.
    EXPECT_FALSE (s.writeToFile (f).wasOk());
    EXPECT_EQ (f.loadFileAsString(), "kept");
}

TEST (KeyValueStorage, DataEndPointsPastTheZlibStream)
{
    KeyValueStorage s;
    fillSample (s);
    juce::MemoryOutputStream out;
    ASSERT_EQ (s.writeToStream (out).getErrorMessage(), juce::String());
    // headSize marks the end of the zlib stream, since nothing else has been written yet.
    const auto headSize = (int64_t) out.getDataSize();
    // Thirty bytes of text and 40000 patterned bytes follow; the reader must stop at the end of
    // the zlib stream and leave them out of dataEnd.
    out.write ("TRAILING DATA THAT IS NOT ZLIB", 30);
    for (int i = 0; i < 40000; ++i)
        out.writeByte ((char) (i * 7));

    KeyValueStorage back;
    const auto read = readBytes (back, out.getMemoryBlock());
    ASSERT_TRUE (read.wasOk()) << read.getErrorMessage();
    EXPECT_EQ (back.dataEnd, headSize);

    // the same behind a prefix: positions count from the stream's start
    juce::MemoryOutputStream prefixed;
    prefixed.write ("1234", 4);
    prefixed.write (out.getData(), out.getDataSize());
    const auto prefixedBytes = prefixed.getMemoryBlock();
    juce::MemoryInputStream in (prefixedBytes, false);
    // Reading starts at 4, yet dataEnd is an absolute position: the head size plus the 4 prefix
    // bytes.
    in.setPosition (4);
    KeyValueStorage shifted;
    ASSERT_TRUE (shifted.readFromStream (in).wasOk());
    EXPECT_EQ (shifted.dataEnd, headSize + 4);
}

TEST (KeyValueStorage, RefusesDamagedHeads)
{
    KeyValueStorage sample;
    fillSample (sample);
    juce::MemoryOutputStream good;
    ASSERT_EQ (sample.writeToStream (good).getErrorMessage(), juce::String());
    const auto goodBytes = good.getMemoryBlock();
    const auto payload = sample.serialisePayload().value;

    // Returns a copy of the good file with the byte at the given offset replaced.
    const auto patched = [&] (size_t at, uint8_t value) {
        auto copy = goodBytes;
        static_cast<uint8_t*> (copy.getData())[at] = value;
        return copy;
    };
    // The first n bytes of the good file.
    const auto truncated = [&] (size_t n) { return juce::MemoryBlock (goodBytes.getData(), n); };

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
    };
    // Each case breaks one thing: the first magic byte; the version, 2 or 4 beside the accepted 3;
    // a declared size of 0, a negative one, 0x200001 (one byte past 2 MiB) or one off the real
    // payload; a head cut at 20 of its 22 bytes; a stream missing its last 3 bytes; byte 30, eight
    // bytes into the zlib stream, set to 0xff; or the last byte, part of zlib's trailing Adler-32
    // checksum, with its low bit flipped.
    const Case cases[] = {
        { "empty", {} },
        { "wrong magic", patched (0, 'Z') },
        { "version 2", handMadeFile (payload, 2) },
        { "version 4", handMadeFile (payload, 4) },
        { "size zero", handMadeFile (payload, 3, 0) },
        { "size above 2 MiB", handMadeFile (payload, 3, 0x200001) },
        { "size larger than the stream", handMadeFile (payload, 3, (int32_t) payload.size() + 1) },
        { "size smaller than the stream", handMadeFile (payload, 3, (int32_t) payload.size() - 1) },
        { "negative size", handMadeFile (payload, 3, -5) },
        { "truncated head", truncated (20) },
        { "truncated stream", truncated (goodBytes.getSize() - 3) },
        { "damaged stream", patched (30, 0xff) },
        { "damaged checksum",
          patched (goodBytes.getSize() - 1,
                   (uint8_t) (static_cast<const uint8_t*> (goodBytes.getData())[goodBytes.getSize() - 1] ^ 1)) },
    };
    for (const auto& c : cases)
    {
        KeyValueStorage s;
        const auto read = readBytes (s, c.bytes);
        EXPECT_TRUE (read.failed()) << c.name;
        // A failed read leaves dataEnd at 0.
        EXPECT_EQ (s.dataEnd, 0) << c.name;
        EXPECT_FALSE (read.getErrorMessage().isEmpty()) << c.name;
    }
}

TEST (KeyValueStorage, RefusesPayloadsBreakingTheLimits)
{
    // Section 1 holds one entry whose key length word is 0xffffffff, -1 as a signed 32-bit value.
    std::vector<uint8_t> negativeKey = le32 (1);
    append (negativeKey, le32 (0xffffffffu));

    std::vector<uint8_t> hugeIntCount = le32 (0xffffffffu); // entries run beyond the bound

    // Section 1 is empty; section 2 has one entry keyed k, whose length word 2 counts the
    // terminator, followed by an oversized value count.
    std::vector<uint8_t> hugeArray = le32 (0);
    append (hugeArray, le32 (1));
    append (hugeArray, le32 (2));
    append (hugeArray, { 'k', 0 });
    append (hugeArray, le32 (0x40000000u)); // 4 GiB of values

    // The 28 zero bytes are the seven section counts; the blob size 0xFC4000 is 16,531,456 bytes,
    // far above the 2 MiB bound.
    std::vector<uint8_t> bigBlob (28, 0);
    append (bigBlob, le32 (0xFC4000u));

    // A blob size of 0x200000 bytes while the payload ends right after this word.
    std::vector<uint8_t> blobPastBound (28, 0);
    append (blobPastBound, le32 (0x200000u));

    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        { "negative key length", payloadWithInts (negativeKey) },
        { "count beyond the payload", hugeIntCount },
        { "array beyond the payload", hugeArray },
        { "blob above the size limit", bigBlob },
        { "blob beyond the payload", blobPastBound },
    };
    for (const auto& [name, p] : cases)
    {
        KeyValueStorage s;
        // Each payload must fail both when parsed directly and inside a hand-made file whose
        // declared size matches it.
        EXPECT_TRUE (s.parsePayload (p.data(), p.size()).failed()) << name;
        EXPECT_TRUE (readBytes (s, handMadeFile (p)).failed()) << name;
    }

    // a payload that ends before its sections do is damaged, as is one cut inside a field
    std::vector<uint8_t> shortPayload = le32 (1);
    // shortPayload is 14 bytes: count 1, key length 2, the x and its terminator, value 7; the
    // section 2 count is missing.
    append (shortPayload, le32 (2));
    append (shortPayload, { 'x', 0 });
    append (shortPayload, le32 (7));
    KeyValueStorage s;
    EXPECT_EQ (s.parsePayload (shortPayload.data(), shortPayload.size()).getErrorMessage(),
               "section 2: count beyond the payload");
    // Cut at 9 bytes the payload holds the count, the length word and only the x of the key, so
    // the key is reported rather than a count.
    EXPECT_EQ (s.parsePayload (shortPayload.data(), 9).getErrorMessage(), "section 1: bad key at entry 0");

    // Appending the six remaining section counts and a zero blob size completes the payload.
    auto complete = payloadWithInts (shortPayload);
    ASSERT_TRUE (s.parsePayload (complete.data(), complete.size()).wasOk());
    int32_t v = 0;
    EXPECT_TRUE (s.getInt ("x", v));
    EXPECT_EQ (v, 7);

    // bytes after the blob are ignored
    complete.push_back (0xAB);
    EXPECT_TRUE (s.parsePayload (complete.data(), complete.size()).wasOk());
}

TEST (KeyValueStorage, RefusesPayloadsBeyondTheBound)
{
    KeyValueStorage s;
    std::vector<int32_t> big (600000, 1); // 2.4 MB of values
    s.setIntArray ("big", big.data(), (int) big.size());
    s.setInt ("small", 3);
    const auto payload = s.serialisePayload();
    // Serialising refuses the whole payload, not just the oversized array, and returns no bytes.
    EXPECT_TRUE (payload.failed());
    EXPECT_TRUE (payload.value.empty());
    juce::MemoryOutputStream out;
    EXPECT_FALSE (s.writeToStream (out).wasOk());
    EXPECT_EQ (out.getDataSize(), 0u);

    // at the bound: 32 bytes of section counts and blob size, 12 for "big" (length word, text,
    // value count), then the values; the last field must end at 0x1FFFFF or before
    s.ints.clear();
    // (0x1FFFFF - 44) / 4 = 524276 values give a 2097148-byte payload, within the bound; 524277
    // give 2097152 = 0x200000, one byte too many.
    const size_t most = (0x1FFFFF - 32 - 12) / 4;
    for (const size_t n : { most + 1, most })
    {
        big.assign (n, 1);
        s.setIntArray ("big", big.data(), (int) n);
        juce::MemoryOutputStream atBound;
        const auto written = s.writeToStream (atBound).getErrorMessage();
        KeyValueStorage back;
        // Only the count at the bound writes, reads back and matches; one value more fails at
        // every step.
        EXPECT_EQ (written.isEmpty(), n == most) << written;
        const auto read = readBytes (back, atBound.getMemoryBlock());
        EXPECT_EQ (read.wasOk(), n == most) << read.getErrorMessage();
        EXPECT_EQ (back.intArrays == s.intArrays, n == most);
    }
}
