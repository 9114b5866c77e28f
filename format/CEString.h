#pragma once

#include <cstdint>
#include <juce_core/juce_core.h>

/** The module's fixed-capacity text: a 256-byte buffer holding 8-bit text terminated by a
    zero byte. A source of 256 bytes or more fills the buffer and leaves no terminator;
    concatenation always keeps byte 255 zero. */
class CEString
{
public:
    static constexpr int capacity = 256;

    CEString() noexcept;
    CEString (const char* text) noexcept;
    CEString (const juce::String& text) noexcept;
    explicit CEString (int32_t value) noexcept;

    /** The text cut to at most maxBytes bytes of UTF-8 without splitting a character. */
    static CEString cutTo (const juce::String& text, int maxBytes) noexcept;
    CEString (const CEString& other) noexcept;
    virtual ~CEString() = default;

    CEString& operator= (const CEString& other) noexcept;
    CEString& operator= (const char* text) noexcept;
    CEString& operator= (const juce::String& text) noexcept;

    CEString operator+ (const CEString& other) const noexcept;
    CEString& operator+= (const CEString& other) noexcept;

    void clear() noexcept;
    int length() const noexcept;

    /** The byte at index, or a space at index 256 and beyond. */
    char charAt (int index) const noexcept;

    const char* text() const noexcept { return buffer; }
    char* data() noexcept { return buffer; }

    /** Replaces trailing spaces with zeros. */
    void trimTrailingSpaces() noexcept;

    /** The text as UTF-8 (at most 256 bytes, even without a terminator). */
    juce::String toString() const;

    bool operator== (const char* other) const noexcept;
    bool operator!= (const char* other) const noexcept { return ! operator== (other); }
    bool operator== (const CEString& other) const noexcept;

    /** Byte-wise comparison of unsigned bytes up to the first difference or terminator. */
    int compare (const CEString& other) const noexcept;
    bool operator<(const CEString& other) const noexcept { return compare (other) < 0; }

private:
    void assignBytes (const char* text, size_t maxBytes) noexcept;

    char buffer[capacity];
};
