#pragma once

#include <juce_core/juce_core.h>
#include <memory>
#include <vector>

/** A small non-validating XML reader that remembers the line of every element and names the
    line of the first fault, for files a user hands over (a drum kit's drumkit.xml). Reads
    elements, attributes, character data with the predefined and numeric entities, CDATA,
    comments, processing instructions and a DOCTYPE (skipped). Needs nothing but juce_core. */
class XmlLineReader final
{
public:
    struct Element
    {
        juce::String tag;
        int line = 0;
        std::vector<std::pair<juce::String, juce::String>> attributes;
        /** The character data directly inside the element, pieces joined as they come. */
        juce::String text;
        std::vector<std::unique_ptr<Element>> children;

        /** The first child with this tag; null when there is none. */
        const Element* child (const juce::String& childTag) const noexcept;
        /** The trimmed text of the first child with this tag; empty when there is none. */
        juce::String childText (const juce::String& childTag) const;
    };

    struct Result
    {
        std::unique_ptr<Element> root;
        /** "line N: reason" for the first fault; empty when the document was read. */
        juce::String error;
    };

    /** Reads a whole document from its UTF-8 bytes. */
    static Result parse (const char* data, size_t size);

    /** Elements nested deeper than this are refused rather than followed. */
    static constexpr int maxDepth = 200;
};
