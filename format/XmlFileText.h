#pragma once

#include <juce_core/juce_core.h>

/** XML documents from files a user hands over. JUCE's XmlDocument, given a file, parses its
    bytes as UTF-8 without checking them and runs past their end (or loops) on a malformed byte
    sequence. These read the bytes into text first, the way JUCE reads any text file (UTF-16 with
    its byte-order mark, else UTF-8 when valid, else Windows-1252), so that the parser only ever
    sees well-formed text. Documents with a processing instruction after the start of the root
    element are refused (JUCE's parser can loop for ever on one). External entities are not
    followed. */
class XmlFileText final
{
public:
    /** The document element of the file; null when it cannot be read (`error` then empty) or is
        no XML (`error` then holds the parser's complaint, which may be empty). */
    static std::unique_ptr<juce::XmlElement> parse (const juce::File& file, juce::String& error);

    /** The document element of a text (a value stored in another file, say); null when it is
        no XML, or holds a processing instruction inside, with the reason in `error`. */
    static std::unique_ptr<juce::XmlElement> parseText (const juce::String& text, juce::String& error);

    /** Whether bytes can be handed to a JUCE reader that takes them as UTF-8 unchecked: text
        with a UTF-16 byte-order mark, or valid UTF-8 without zero bytes, and in either case
        without a processing instruction after the start of the root element. */
    static bool isSafeText (const void* data, size_t size);
};
