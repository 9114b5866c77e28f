/*
 * Implements the fixed 256-byte text buffer. Every way of filling it goes through clear() and
 * assignBytes(), which copy at most 256 bytes and zero the rest, so the bytes after the text stay
 * zero. The length is the position of the first zero byte, or 256 when there is none.
 * Concatenation, comparison and conversion all stop at that point.
 */
#include "format/CEString.h"
#include <cstdio>
#include <cstring>

CEString::CEString() noexcept
{
    clear();
}

CEString::CEString (const char* text) noexcept
{
    clear();
    if (text != nullptr)
        assignBytes (text, std::strlen (text));
}

CEString::CEString (const juce::String& text) noexcept
{
    clear();
    const char* utf8 = text.toRawUTF8();
    assignBytes (utf8, std::strlen (utf8));
}

CEString::CEString (int32_t value) noexcept
{
    clear();
    char temp[16];
    // Sixteen bytes hold the longest result, "-2147483648", with its terminator (12 bytes).
    std::snprintf (temp, sizeof (temp), "%d", (int) value);
    assignBytes (temp, std::strlen (temp));
}

CEString CEString::cutTo (const juce::String& text, int maxBytes) noexcept
{
    const char* utf8 = text.toRawUTF8();
    size_t n = std::strlen (utf8);
    // maxBytes is clamped to 0..256 before use.
    const size_t limit = (size_t) juce::jlimit (0, (int) capacity, maxBytes);
    if (n > limit)
    {
        n = limit;
        // step back over continuation bytes so the cut falls on a character boundary
        while (n > 0 && (((unsigned char) utf8[n]) & 0xC0) == 0x80)
            --n;
    }
    CEString result;
    result.assignBytes (utf8, n);
    return result;
}

CEString::CEString (const CEString& other) noexcept
{
    // Copies the whole buffer, including the terminator and the zero padding.
    std::memcpy (buffer, other.buffer, capacity);
}

CEString& CEString::operator= (const CEString& other) noexcept
{
    if (this != &other)
        std::memcpy (buffer, other.buffer, capacity);
    return *this;
}

CEString& CEString::operator= (const char* text) noexcept
{
    clear();
    if (text != nullptr)
        assignBytes (text, std::strlen (text));
    return *this;
}

CEString& CEString::operator= (const juce::String& text) noexcept
{
    return operator= (text.toRawUTF8());
}

void CEString::assignBytes (const char* text, size_t numBytes) noexcept
{
    // Bytes beyond 256 are dropped, and a text of exactly 256 bytes is left without a terminator.
    const size_t n = numBytes < (size_t) capacity ? numBytes : (size_t) capacity;
    std::memcpy (buffer, text, n);
    if (n < (size_t) capacity)
        std::memset (buffer + n, 0, (size_t) capacity - n);
}

CEString CEString::operator+ (const CEString& other) const noexcept
{
    CEString result (*this);
    result += other;
    return result;
}

CEString& CEString::operator+= (const CEString& other) noexcept
{
    const CEString source (other); // appending a string to itself reads the original
    int pos = length();
    for (int i = 0; pos < capacity && i < capacity && source.buffer[i] != 0; ++i)
        buffer[pos++] = source.buffer[i];
    if (pos < capacity)
        buffer[pos] = 0;
    // Byte 255 is zeroed even when the text already filled 256 bytes, so a concatenation is at
    // most 255 bytes long: 250 bytes plus 10 give 255.
    buffer[capacity - 1] = 0;
    return *this;
}

void CEString::clear() noexcept
{
    std::memset (buffer, 0, capacity);
}

int CEString::length() const noexcept
{
    const void* zero = std::memchr (buffer, 0, capacity);
    // A buffer with no zero byte counts as 256 bytes long.
    return zero == nullptr ? capacity : (int) ((const char*) zero - buffer);
}

char CEString::charAt (int index) const noexcept
{
    // Negative indices also give a space.
    return (index >= 0 && index < capacity) ? buffer[index] : ' ';
}

void CEString::trimTrailingSpaces() noexcept
{
    // Zeroing from the end keeps the text terminated after its last non-space byte; an all-space
    // text becomes empty.
    for (int i = length() - 1; i >= 0 && buffer[i] == ' '; --i)
        buffer[i] = 0;
}

juce::String CEString::toString() const
{
    return juce::String::fromUTF8 (buffer, length());
}

bool CEString::operator== (const char* other) const noexcept
{
    if (other == nullptr)
        return length() == 0;
    const size_t otherLength = std::strlen (other);
    // Lengths are compared first, so memcmp never reads further than the shorter of the two texts.
    return (size_t) length() == otherLength && std::memcmp (buffer, other, otherLength) == 0;
}

bool CEString::operator== (const CEString& other) const noexcept
{
    return compare (other) == 0;
}

int CEString::compare (const CEString& other) const noexcept
{
    // Bytes after the first zero are never compared, and two full buffers with identical bytes
    // compare as equal.
    for (int i = 0; i < capacity; ++i)
    {
        const auto a = (unsigned char) buffer[i];
        const auto b = (unsigned char) other.buffer[i];
        if (a != b)
            return a < b ? -1 : 1;
        if (a == 0)
            return 0;
    }
    return 0;
}
