/*
 * Stores typed values under CEString keys in seven maps plus one byte blob, and turns them into a
 * file and back. serialisePayload walks the maps through PayloadWriter in a fixed order: ints, int
 * arrays, floats, float arrays, bools, bool arrays, strings, then the blob. writeFile puts a
 * header of magic, format version and payload size in front of the zlib-compressed payload.
 * readFromStream checks that header, inflates exactly the announced number of bytes and hands them
 * to parsePayload, which reads the sections back in the same order through PayloadReader. Lengths
 * read from a file are checked against the bytes left or the Limits before any bytes are copied.
 */
#include "format/KeyValueStorage.h"
#include "base/AtomicFileWriter.h"
#include <cstring>
#include <zlib.h>

namespace
{
// The reader compares all sizeof bytes, so the zero byte must match too.
const char storageMagic[] = "zelko_storage"; // written with its terminating zero: 14 bytes

/** Builds the payload. The first entry that breaks a limit of the format stops it: the
    payload is then refused as a whole. */
class PayloadWriter
{
public:
    std::vector<uint8_t> bytes;
    // Empty while the payload is valid; otherwise it holds only the first refusal.
    juce::String problem;

    void refuse (const juce::String& why)
    {
        // Later refusals are dropped, so the message names the first entry that broke a limit.
        if (problem.isEmpty())
            problem = why;
    }

    void field (const void* data, size_t n)
    {
        // Once a refusal is recorded nothing more is appended, so bytes stays a prefix of the
        // refused payload.
        if (problem.isNotEmpty())
            return;
        // The check applies to the position where the field would end, counted from the payload
        // start.
        if (! KeyValueStorage::Limits::fieldEnd ((uint64_t) bytes.size() + n))
        {
            refuse ("the payload would grow beyond " + juce::String (KeyValueStorage::lastPayloadPosition) + " bytes");
            return;
        }
        const auto* p = static_cast<const uint8_t*> (data);
        bytes.insert (bytes.end(), p, p + n);
    }

    void u32 (uint32_t v)
    {
        // Little-endian, lowest byte first: 0x01020304 becomes 04 03 02 01.
        const uint8_t b[4] = { (uint8_t) v, (uint8_t) (v >> 8), (uint8_t) (v >> 16), (uint8_t) (v >> 24) };
        field (b, 4);
    }

    void i32 (int32_t v) { u32 ((uint32_t) v); }

    void f32 (float v)
    {
        uint32_t bits;
        // The float's raw bits are stored, in the same byte order as integers.
        std::memcpy (&bits, &v, 4);
        u32 (bits);
    }

    void boolean (bool v)
    {
        const uint8_t b = v ? 1 : 0;
        field (&b, 1);
    }

    /** Length (text bytes + 1), then the text and its terminating zero as one field. A key
        is given alone; a string value comes with its key, for the message. */
    void text (const CEString& s, const CEString* keyOfValue = nullptr)
    {
        const int len = s.length();
        if (! KeyValueStorage::Limits::textLength ((int64_t) len + 1))
        {
            // The message quotes at most the first 40 bytes of the text.
            refuse ((keyOfValue != nullptr ? "the value of key \"" + keyOfValue->toString() + "\"" : "a key") + " has "
                    + juce::String (len) + " characters, more than the " + juce::String (KeyValueStorage::maxTextChars)
                    + " that can be read back: \"" + juce::String (s.text(), (size_t) juce::jmin (len, 40))
                    + (len > 40 ? "...\"" : "\""));
            return;
        }
        // One byte larger than a CEString, so a full 256-byte text still gets its zero.
        uint8_t temp[CEString::capacity + 1];
        std::memcpy (temp, s.text(), (size_t) len);
        temp[len] = 0;
        // For the key "gain" the length word is 5 and the field is "gain" plus its zero, 9 bytes
        // with the length word. An int entry then adds 4 more, 13 bytes in all.
        u32 ((uint32_t) len + 1);
        field (temp, (size_t) len + 1);
    }

    template <typename T, typename Encode>
    void array (const std::vector<T>& values, size_t bytesPerValue, Encode encode)
    {
        // The count goes first; if it was refused, the values are skipped.
        u32 ((uint32_t) values.size());
        if (problem.isNotEmpty())
            return;
        // The values are encoded into one block and appended as a single field, so one size check
        // covers the whole array.
        std::vector<uint8_t> temp (values.size() * bytesPerValue);
        for (size_t i = 0; i < values.size(); ++i)
            encode (values[i], temp.data() + i * bytesPerValue);
        field (temp.data(), temp.size());
    }
};

// Same byte order as PayloadWriter::u32; getLE32 reverses it.
void putLE32 (uint32_t v, uint8_t* dst)
{
    dst[0] = (uint8_t) v;
    dst[1] = (uint8_t) (v >> 8);
    dst[2] = (uint8_t) (v >> 16);
    dst[3] = (uint8_t) (v >> 24);
}

uint32_t getLE32 (const uint8_t* src)
{
    return (uint32_t) src[0] | ((uint32_t) src[1] << 8) | ((uint32_t) src[2] << 16) | ((uint32_t) src[3] << 24);
}

/** Reads payload fields. A field must end within the payload and within the bound; a payload
    that announces more than it holds is damaged. */
class PayloadReader
{
public:
    PayloadReader (const uint8_t* d, size_t n) : data (d), size (n) {}

    bool fits (uint64_t n) const noexcept
    {
        // Both the real payload size and the format's bound must hold. The sum is taken in 64
        // bits, so a count of 2^32-1 values of 4 bytes cannot wrap.
        return pos + n <= (uint64_t) size && KeyValueStorage::Limits::fieldEnd (pos + n);
    }

    bool read (void* dst, uint64_t n)
    {
        if (! fits (n))
            return false;
        // memcpy is skipped for n == 0, so the possibly null data pointer of an empty vector never
        // reaches it.
        if (n > 0)
            std::memcpy (dst, data + pos, (size_t) n);
        pos += n;
        return true;
    }

    bool u32 (uint32_t& v)
    {
        uint8_t b[4];
        if (! read (b, 4))
            return false;
        v = getLE32 (b);
        return true;
    }

    bool text (CEString& out)
    {
        uint32_t raw;
        if (! u32 (raw))
            return false;
        // The stored length counts the terminator too. textLength decides the accepted range
        // before any byte is copied into temp.
        const auto len = (int32_t) raw;
        if (! KeyValueStorage::Limits::textLength (len))
            return false;
        char temp[CEString::capacity + 1] = {};
        if (! read (temp, (uint64_t) len))
            return false;
        out = temp; // up to the first zero
        return true;
    }

    template <typename T, typename Decode>
    bool array (std::vector<T>& values, uint64_t bytesPerValue, Decode decode)
    {
        uint32_t count;
        if (! u32 (count))
            return false;
        // The size is computed in 64 bits and checked with fits before temp is allocated, so a
        // count far beyond the payload fails without a large allocation.
        const uint64_t n = (uint64_t) count * bytesPerValue;
        if (! fits (n))
            return false;
        std::vector<uint8_t> temp ((size_t) n);
        if (! read (temp.data(), n))
            return false;
        // values is only changed once every byte has been read, so a failed read leaves it as it
        // was.
        values.resize (count);
        for (uint32_t i = 0; i < count; ++i)
            values[i] = decode (temp.data() + (size_t) i * bytesPerValue);
        return true;
    }

    // Offset of the next unread payload byte.
    uint64_t pos = 0;

private:
    const uint8_t* data;
    size_t size;
};

float floatFromBits (uint32_t bits)
{
    float f;
    std::memcpy (&f, &bits, 4);
    return f;
}

template <typename Map, typename Value>
bool findValue (const Map& map, const CEString& key, Value& out)
{
    const auto it = map.find (key);
    if (it == map.end())
        return false;
    out = it->second;
    return true;
}

template <typename T>
bool copyArray (const std::map<CEString, std::vector<T>>& map, const CEString& key, T* out, int capacity)
{
    const auto it = map.find (key);
    if (it == map.end())
        return false;
    // At most capacity values are copied, and a negative capacity copies none. The result is true
    // whenever the key exists, even if values were cut: with 5 stored and capacity 3, three are
    // copied.
    const size_t n = juce::jmin (it->second.size(), (size_t) juce::jmax (0, capacity));
    std::copy (it->second.begin(), it->second.begin() + (std::ptrdiff_t) n, out);
    return true;
}
} // namespace

//==============================================================================
void KeyValueStorage::setInt (const CEString& key, int32_t value)
{
    // Setting an existing key replaces its value. Each type has its own map, so the same key can
    // hold one value per type.
    ints[key] = value;
}
void KeyValueStorage::setFloat (const CEString& key, float value)
{
    floats[key] = value;
}
void KeyValueStorage::setBool (const CEString& key, bool value)
{
    bools[key] = value;
}
void KeyValueStorage::setString (const CEString& key, const CEString& value)
{
    strings[key] = value;
}

void KeyValueStorage::setIntArray (const CEString& key, const int32_t* values, int count)
{
    // A negative count stores an empty array under the key.
    intArrays[key].assign (values, values + juce::jmax (0, count));
}

void KeyValueStorage::setFloatArray (const CEString& key, const float* values, int count)
{
    floatArrays[key].assign (values, values + juce::jmax (0, count));
}

void KeyValueStorage::setBoolArray (const CEString& key, const bool* values, int count)
{
    boolArrays[key].assign (values, values + juce::jmax (0, count));
}

void KeyValueStorage::setBlob (const void* bytes, size_t size)
{
    const auto* p = static_cast<const uint8_t*> (bytes);
    // A null pointer stores an empty blob, whatever size says.
    blob.assign (p, p + (p != nullptr ? size : 0));
}

bool KeyValueStorage::getInt (const CEString& key, int32_t& out) const
{
    return findValue (ints, key, out);
}
bool KeyValueStorage::getFloat (const CEString& key, float& out) const
{
    return findValue (floats, key, out);
}
bool KeyValueStorage::getBool (const CEString& key, bool& out) const
{
    return findValue (bools, key, out);
}
bool KeyValueStorage::getString (const CEString& key, CEString& out) const
{
    return findValue (strings, key, out);
}

bool KeyValueStorage::getIntArray (const CEString& key, int32_t* out, int capacity) const
{
    return copyArray (intArrays, key, out, capacity);
}

bool KeyValueStorage::getFloatArray (const CEString& key, float* out, int capacity) const
{
    return copyArray (floatArrays, key, out, capacity);
}

const std::vector<int32_t>* KeyValueStorage::findIntArray (const CEString& key) const
{
    const auto it = intArrays.find (key);
    return it == intArrays.end() ? nullptr : &it->second;
}

const std::vector<float>* KeyValueStorage::findFloatArray (const CEString& key) const
{
    const auto it = floatArrays.find (key);
    return it == floatArrays.end() ? nullptr : &it->second;
}

bool KeyValueStorage::getBlob (const uint8_t*& data, size_t& size) const
{
    // An empty blob counts as absent; data and size are then left untouched.
    if (blob.empty())
        return false;
    data = blob.data();
    size = blob.size();
    return true;
}

//==============================================================================
bool KeyValueStorage::writeFile (juce::OutputStream& out, const std::vector<uint8_t>& payload)
{
    // JUCE writes the string with its zero byte and the ints little-endian, matching what
    // readFromStream compares.
    bool ok = out.writeString (storageMagic);
    ok = out.writeInt (formatVersion) && ok;
    ok = out.writeInt ((int) payload.size()) && ok;
    {
        // Level 1 and window bits 15 give a zlib stream without a gzip header, the form that
        // inflateInit in readFromStream expects.
        juce::GZIPCompressorOutputStream zlib (out, 1, 15);
        // Each write is evaluated before ok, so every part is still written after an earlier
        // failure.
        ok = zlib.write (payload.data(), payload.size()) && ok;
        // Leaving this scope finishes the compressed stream before writeFile returns.
        zlib.flush();
    }
    return ok;
}

ValueOrError<std::vector<uint8_t>> KeyValueStorage::serialisePayload() const
{
    PayloadWriter w;
    w.bytes.reserve (4096);

    // Each section starts with its entry count. std::map iterates in key order, so equal contents
    // give equal bytes.
    w.u32 ((uint32_t) ints.size());
    for (const auto& [key, value] : ints)
    {
        w.text (key);
        w.i32 (value);
    }

    w.u32 ((uint32_t) intArrays.size());
    for (const auto& [key, values] : intArrays)
    {
        w.text (key);
        w.array (values, 4, [] (int32_t v, uint8_t* dst) { putLE32 ((uint32_t) v, dst); });
    }

    w.u32 ((uint32_t) floats.size());
    for (const auto& [key, value] : floats)
    {
        w.text (key);
        w.f32 (value);
    }

    w.u32 ((uint32_t) floatArrays.size());
    for (const auto& [key, values] : floatArrays)
    {
        w.text (key);
        w.array (values, 4, [] (float v, uint8_t* dst) {
            uint32_t bits;
            std::memcpy (&bits, &v, 4);
            putLE32 (bits, dst);
        });
    }

    w.u32 ((uint32_t) bools.size());
    for (const auto& [key, value] : bools)
    {
        w.text (key);
        w.boolean (value);
    }

    w.u32 ((uint32_t) boolArrays.size());
    for (const auto& [key, values] : boolArrays)
    {
        w.text (key);
        w.array (values, 1, [] (bool v, uint8_t* dst) { *dst = v ? 1 : 0; });
    }

    w.u32 ((uint32_t) strings.size());
    for (const auto& [key, value] : strings)
    {
        w.text (key);
        // A string entry is its key text followed by its value text; the key is passed along for
        // the refusal message.
        w.text (value, &key);
    }

    // Refusing before the size word is written stops the writer, so neither the blob's size nor
    // its bytes are added.
    if (! Limits::blobSize (blob.size()))
        w.refuse ("a blob of " + juce::String ((juce::int64) blob.size()) + " bytes is larger than "
                  + juce::String ((juce::int64) maxBlobSize) + " bytes");
    w.u32 ((uint32_t) blob.size());
    if (! blob.empty())
        w.field (blob.data(), blob.size());

    // Checked only when nothing has been refused yet, so the message stays about the first broken
    // limit.
    if (w.problem.isEmpty() && ! Limits::payloadSize ((int64_t) w.bytes.size()))
        w.refuse ("a payload of " + juce::String ((juce::int64) w.bytes.size()) + " bytes is out of range");

    if (w.problem.isNotEmpty())
        return ValueOrError<std::vector<uint8_t>>::failure (w.problem);
    return std::move (w.bytes);
}

juce::Result KeyValueStorage::writeToStream (juce::OutputStream& out) const
{
    const auto payload = serialisePayload();
    if (payload.failed())
        return payload.getResult();
    // Serialisation errors come back unchanged; only a failing write produces the stream message.
    return writeFile (out, payload.value) ? juce::Result::ok() : juce::Result::fail ("the stream could not be written");
}

juce::Result KeyValueStorage::writeToFile (const juce::File& file) const
{
    const auto payload = serialisePayload();
    if (payload.failed())
        return payload.getResult();

    AtomicFileWriter out (file);
    if (! out.openedOk())
        return juce::Result::fail ("the file cannot be created: " + out.getSystemError());
    // Success is decided by the outcome of commit alone.
    writeFile (out.getStream(), payload.value);
    switch (out.commit (true))
    {
        case AtomicFileWriter::Failure::none: return juce::Result::ok();
        case AtomicFileWriter::Failure::notReplaced: return juce::Result::fail ("the old file cannot be replaced");
        // Every failure other than notReplaced is reported with the system error text.
        case AtomicFileWriter::Failure::notCreated:
        case AtomicFileWriter::Failure::notWritten:
        case AtomicFileWriter::Failure::incomplete: break;
    }
    return juce::Result::fail ("the file could not be written: " + out.getSystemError());
}

//==============================================================================
juce::Result KeyValueStorage::readFromFile (const juce::File& file)
{
    // Reset first, so a failed read never leaves the end of an earlier read behind.
    dataEnd = 0;
    // An empty path is rejected before the file system is asked.
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return juce::Result::fail ("file not found");
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return juce::Result::fail ("file cannot be opened");
    return readFromStream (in);
}

juce::Result KeyValueStorage::readFromStream (juce::InputStream& in)
{
    dataEnd = 0;
    // Recorded so that dataEnd can be given as a position in the stream.
    const int64_t start = in.getPosition();

    char magic[sizeof (storageMagic)];
    // All 14 bytes, including the zero, must match.
    if (in.read (magic, (int) sizeof (magic)) != (int) sizeof (magic)
        || std::memcmp (magic, storageMagic, sizeof (magic)) != 0)
        return juce::Result::fail ("not a zelko_storage file");

    uint8_t word[4];
    if (in.read (word, 4) != 4 || getLE32 (word) != (uint32_t) formatVersion)
        return juce::Result::fail ("unsupported storage version");

    // A short read leaves n at 0, which payloadSize then judges.
    int32_t n = 0;
    if (in.read (word, 4) == 4)
        n = (int32_t) getLE32 (word);
    if (! Limits::payloadSize (n))
        return juce::Result::fail ("payload size " + juce::String (n) + " out of range");

    // Inflate just the zlib stream, counting the bytes it takes so that the data behind it
    // can be found. One spare output byte tells a payload longer than announced.
    std::vector<uint8_t> payload ((size_t) n + 1);
    z_stream zs {};
    if (inflateInit (&zs) != Z_OK)
        return juce::Result::fail ("zlib unavailable");

    uint8_t input[16384];
    zs.next_out = payload.data();
    // With n = 100 the buffer has 101 bytes. A stream that ends after 101 bytes fails the size
    // check below; one that goes on fills the buffer and stops as damaged.
    zs.avail_out = (uInt) payload.size();
    int rc = Z_OK;
    while (rc == Z_OK)
    {
        if (zs.avail_in == 0)
        {
            const int got = in.read (input, (int) sizeof (input));
            // Running out of input before Z_STREAM_END leaves rc at Z_OK, which is reported below
            // as damaged or truncated.
            if (got <= 0)
                break;
            zs.next_in = input;
            zs.avail_in = (uInt) got;
        }
        rc = inflate (&zs, Z_NO_FLUSH);
        // A full output buffer without the end of the stream means more data than announced, since
        // even the spare byte was used.
        if (zs.avail_out == 0 && rc != Z_STREAM_END)
            break;
    }
    // total_in counts only the bytes inflate used, not the rest of the last chunk read. It
    // therefore marks where the zlib stream ends, even though the input stream has already moved
    // further.
    const uLong consumed = zs.total_in;
    const uLong produced = zs.total_out;
    inflateEnd (&zs);

    if (rc != Z_STREAM_END)
        return juce::Result::fail ("compressed payload is damaged or truncated");
    if (produced != (uLong) n)
        return juce::Result::fail ("payload holds " + juce::String ((juce::int64) produced) + " bytes instead of "
                                   + juce::String (n));

    // Parsed entries are assigned into the existing maps: keys that are read replace the values
    // already stored, and other entries stay.
    if (const auto parsed = parsePayload (payload.data(), (size_t) n); parsed.failed())
        return parsed;

    // Set only on success, so a failed read keeps 0. The value adds headerBytes and the compressed
    // bytes inflate used to start.
    dataEnd = start + headerBytes + (int64_t) consumed;
    return juce::Result::ok();
}

juce::Result KeyValueStorage::parsePayload (const uint8_t* payload, size_t n)
{
    if (! Limits::payloadSize ((int64_t) n))
        return juce::Result::fail ("payload size " + juce::String ((juce::int64) n) + " out of range");

    PayloadReader r (payload, n);
    uint32_t count = 0;
    CEString key;
    juce::String why;
    // fail stores the message and returns false, so a section can end with a single return.
    const auto fail = [&why] (const juce::String& text) {
        why = text;
        return false;
    };

    // One loop serves all seven sections: a count, then for each entry a key and the value that
    // readValue reads. key is shared state, so the value reader stores under it and the failure
    // message can name it.
    const auto section = [&] (int number, auto&& readValue) -> bool {
        if (! r.u32 (count))
            return fail ("section " + juce::String (number) + ": count beyond the payload");
        for (uint32_t i = 0; i < count; ++i)
        {
            if (! r.text (key))
                return fail ("section " + juce::String (number) + ": bad key at entry "
                             + juce::String ((juce::int64) i));
            if (! readValue())
                return fail ("section " + juce::String (number) + ": bad value of " + key.toString());
        }
        return true;
    };

    const auto le32 = [] (const uint8_t* p) { return getLE32 (p); };

    // The && chain stops at the first failing section, and entries from earlier sections stay
    // stored.
    const bool ok = section (
                        1,
                        [&] {
        uint32_t v;
        if (! r.u32 (v))
            return false;
        // The stored bits are taken as a two's-complement int32.
        ints[key] = (int32_t) v;
        return true;
                        })
        && section (
            2,
            [&] {
        std::vector<int32_t> v;
        if (! r.array (v, 4, [&] (const uint8_t* p) { return (int32_t) le32 (p); }))
            return false;
        intArrays[key] = std::move (v);
        return true;
            })
        && section (
            3,
            [&] {
        uint32_t v;
        if (! r.u32 (v))
            return false;
        floats[key] = floatFromBits (v);
        return true;
            })
        && section (
            4,
            [&] {
        std::vector<float> v;
        if (! r.array (v, 4, [&] (const uint8_t* p) { return floatFromBits (le32 (p)); }))
            return false;
        floatArrays[key] = std::move (v);
        return true;
            })
        && section (
            5,
            [&] {
        uint8_t b;
        if (! r.read (&b, 1))
            return false;
        // Any nonzero byte reads as true, though the writer only stores 0 or 1.
        bools[key] = b != 0;
        return true;
            })
        && section (
            6,
            [&] {
        std::vector<bool> v;
        if (! r.array (v, 1, [] (const uint8_t* p) { return *p != 0; }))
            return false;
        boolArrays[key] = std::move (v);
        return true;
            })
        && section (7, [&] {
               CEString value;
               if (! r.text (value))
                   return false;
               strings[key] = value;
               return true;
           });
    if (! ok)
        return juce::Result::fail (why);

    // The blob is the last field; bytes after it within the payload are not looked at.
    uint32_t blobBytes = 0;
    if (! r.u32 (blobBytes))
        return juce::Result::fail ("blob size beyond the payload");
    // Checked against the format bound and the bytes left before resizing, so a huge announced
    // size is rejected without an allocation.
    if (! Limits::blobSize (blobBytes) || ! r.fits (blobBytes))
        return juce::Result::fail ("blob of " + juce::String ((juce::int64) blobBytes) + " bytes does not fit");
    blob.resize (blobBytes);
    // fits was checked above, so this read cannot fail.
    if (blobBytes > 0)
        r.read (blob.data(), blobBytes);
    return juce::Result::ok();
}
