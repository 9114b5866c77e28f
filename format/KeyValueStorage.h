#pragma once

#include "base/ValueOrError.h"
#include "format/CEString.h"
#include <map>
#include <vector>

/** The module's "zelko_storage" container: seven typed maps from text keys to values and one
    optional binary blob, serialised into one payload and compressed with zlib. Keys are kept in
    byte-wise order, the order in which they are written. */
class KeyValueStorage final
{
public:
    static constexpr int formatVersion = 3;
    /** Size of the payload buffer; no field may end beyond lastPayloadPosition. */
    static constexpr int payloadCapacity = 0x200000;
    static constexpr int lastPayloadPosition = 0x1FFFFF;
    static constexpr uint32_t maxBlobSize = 0xFC3FFF;
    /** Longest key or string value, terminator included, that the reader accepts. */
    static constexpr int maxTextField = 255;
    /** The most characters a key or string value can hold and still be read back. */
    static constexpr int maxTextChars = maxTextField - 1;
    /** Bytes in front of the zlib stream: magic, version and payload size. */
    static constexpr int headerBytes = 22;

    /** The limits of the format, shared by the writer and the reader: the reader refuses
        exactly what breaks them, and the writer refuses to produce it. */
    struct Limits
    {
        /** The length word of a key or string value (text bytes + terminator). */
        static constexpr bool textLength (int64_t lengthWord) noexcept
        {
            return lengthWord >= 0 && lengthWord <= maxTextField;
        }
        /** Where a payload field (count, length, value, text or blob bytes) ends. */
        static constexpr bool fieldEnd (uint64_t end) noexcept { return end <= (uint64_t) lastPayloadPosition; }
        static constexpr bool blobSize (uint64_t bytes) noexcept { return bytes <= maxBlobSize; }
        static constexpr bool payloadSize (int64_t bytes) noexcept { return bytes > 0 && bytes <= payloadCapacity; }
    };

    KeyValueStorage() = default;

    //==========================================================================
    void setInt (const CEString& key, int32_t value);
    void setFloat (const CEString& key, float value);
    void setBool (const CEString& key, bool value);
    void setString (const CEString& key, const CEString& value);
    void setIntArray (const CEString& key, const int32_t* values, int count);
    void setFloatArray (const CEString& key, const float* values, int count);
    void setBoolArray (const CEString& key, const bool* values, int count);
    /** Replaces any previous blob with a copy of the bytes. */
    void setBlob (const void* bytes, size_t size);

    /** Each getter returns false and leaves the output untouched when the key is absent. */
    bool getInt (const CEString& key, int32_t& out) const;
    bool getFloat (const CEString& key, float& out) const;
    bool getBool (const CEString& key, bool& out) const;
    bool getString (const CEString& key, CEString& out) const;
    /** Copies min (stored length, capacity) values. */
    bool getIntArray (const CEString& key, int32_t* out, int capacity) const;
    bool getFloatArray (const CEString& key, float* out, int capacity) const;
    /** The stored array itself, or null when the key is absent. */
    const std::vector<int32_t>* findIntArray (const CEString& key) const;
    const std::vector<float>* findFloatArray (const CEString& key) const;
    /** False when there is no blob or it is empty. */
    bool getBlob (const uint8_t*& data, size_t& size) const;

    //==========================================================================
    /** The uncompressed payload; fails, saying why, when an entry breaks a limit of the format
        (a text too long to be read back, a payload or blob too large). */
    ValueOrError<std::vector<uint8_t>> serialisePayload() const;

    /** Writes magic, version, payload size and the zlib stream (level 1) to the stream.
        Fails, saying why, on a broken limit (then nothing at all is written) or a failing
        stream. */
    juce::Result writeToStream (juce::OutputStream& out) const;

    /** Replaces the file by a new storage file; a storage that breaks a limit leaves an
        existing file alone. Fails, saying why, when the file was not written completely. */
    juce::Result writeToFile (const juce::File& file) const;

    /** Reads a storage file starting at the stream's current position; fails, saying why, on
        anything that is not an intact storage head. On success dataEnd is the stream position
        just past the zlib stream. Entries parsed before a failure stay. */
    juce::Result readFromStream (juce::InputStream& in);
    juce::Result readFromFile (const juce::File& file);

    /** Parses an uncompressed payload of n bytes (sections 1 to 8) into the maps; fails, saying
        where, on a payload that breaks the format. */
    juce::Result parsePayload (const uint8_t* payload, size_t n);

    /** Position just past the zlib stream after a successful read; 0 otherwise. */
    int64_t dataEnd = 0;

    std::map<CEString, int32_t> ints;
    std::map<CEString, std::vector<int32_t>> intArrays;
    std::map<CEString, float> floats;
    std::map<CEString, std::vector<float>> floatArrays;
    std::map<CEString, bool> bools;
    std::map<CEString, std::vector<bool>> boolArrays;
    std::map<CEString, CEString> strings;
    std::vector<uint8_t> blob;

private:
    /** Magic, version, payload size and the payload compressed. */
    static bool writeFile (juce::OutputStream& out, const std::vector<uint8_t>& payload);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyValueStorage)
};
