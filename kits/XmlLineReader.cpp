/*
 * Turns a byte buffer into a tree of XmlLineReader::Element nodes, recording the line each element
 * opens on and stopping at the first fault with that fault's line. parse builds a Parser, whose
 * constructor first checks that every line is shortest-form UTF-8 with no zero byte. document then
 * walks the Cursor over the bytes, skipping markup and handing the root to the recursive element,
 * which reads attributes, text, entities, CDATA and children. Each fault is thrown as a Fault
 * where it is found and caught only in parse, which turns it into the "line N: reason" error and
 * leaves the root null.
 */
#include "kits/XmlLineReader.h"
#include <cstring>

namespace
{
/** A fault found while reading: its line and what is wrong. */
struct Fault
{
    // Counted from 1, as Cursor counts; for an unclosed construct it is the line the construct
    // opened on, not where the bytes ran out.
    int line;
    juce::String reason;
};

// A copyable read position that counts line breaks as it passes them; peek past the end yields a
// zero byte, and since the UTF-8 check refuses zero bytes in the data, a zero from peek can only
// mean the end.
class Cursor
{
public:
    Cursor (const char* data, size_t size) : p (data), end (data + size) {}

    bool atEnd() const noexcept { return p >= end; }
    char peek (size_t ahead = 0) const noexcept { return p + ahead < end ? p[ahead] : '\0'; }
    int line() const noexcept { return lineNumber; }

    // Has no bounds check of its own: every call site first makes sure a byte is left, through
    // atEnd or a peek that matched.
    char next() noexcept
    {
        const char c = *p++;
        if (c == '\n')
            ++lineNumber;
        return c;
    }

    // Compares through peek, so a text that would run past the end simply does not match.
    bool startsWith (const char* text) const noexcept
    {
        for (size_t i = 0; text[i] != 0; ++i)
            if (peek (i) != text[i])
                return false;
        return true;
    }

    void skip (size_t count) noexcept
    {
        while (count-- > 0 && ! atEnd())
            next();
    }

    void skipBlanks() noexcept
    {
        while (! atEnd() && isBlank (*p))
            next();
    }

    /** Moves past the next occurrence of `terminator`; false (at the end) when there is none. */
    bool skipPast (const char* terminator) noexcept
    {
        // Moves one byte at a time through next so line breaks inside a comment or processing
        // instruction are still counted.
        while (! atEnd())
        {
            if (startsWith (terminator))
            {
                skip (std::strlen (terminator));
                return true;
            }
            next();
        }
        return false;
    }

    static bool isBlank (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    static bool isNameChar (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
               || c == '.' || c == ':' || (unsigned char) c >= 0x80;
    }

    // Stops at the first byte that is no name character and may return an empty string, which
    // callers treat as a fault; bytes from 0x80 up count as name characters, so a multi-byte UTF-8
    // name is read whole.
    juce::String readName()
    {
        const char* start = p;
        while (! atEnd() && isNameChar (*p))
            ++p; // names hold no line breaks
        return juce::String::fromUTF8 (start, (int) (p - start));
    }

private:
    const char* p;
    const char* end;
    int lineNumber = 1;
};

/** Whether the bytes are UTF-8 in its shortest form. JUCE's own check lets overlong sequences
    (such as C0 A2 for a quote) through, and its strings then count bytes one way and copy them
    another: writing past their end. */
bool isShortestFormUtf8 (const unsigned char* p, size_t length) noexcept
{
    // Example: for E2 82 AC the lead E2 asks for two continuation bytes, both match 10xxxxxx, no
    // special case applies and i advances by 3; C0 A2 fails at the lead, since C0 and C1 only
    // start overlong forms.
    for (size_t i = 0; i < length;)
    {
        const unsigned char c = p[i];
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        // Leads C2 to DF, E0 to EF and F0 to F4 start sequences of 2, 3 and 4 bytes.
        const size_t extra = c >= 0xc2 && c <= 0xdf ? 1 : c >= 0xe0 && c <= 0xef ? 2 : c >= 0xf0 && c <= 0xf4 ? 3 : 0;
        if (extra == 0)
            return false; // a continuation byte first, or a lead byte of an overlong or too long form
        // The i + k >= length test catches a sequence cut off by the end of the line.
        for (size_t k = 1; k <= extra; ++k)
            if (i + k >= length || (p[i + k] & 0xc0) != 0x80)
                return false;
        // Only the second byte separates the remaining cases: E0 80 80 is overlong, ED A0 80
        // encodes a surrogate, F0 8F BF BF is overlong and F4 90 80 80 lies past U+10FFFF.
        const unsigned char second = p[i + 1];
        if ((c == 0xe0 && second < 0xa0) || (c == 0xed && second >= 0xa0) || (c == 0xf0 && second < 0x90)
            || (c == 0xf4 && second >= 0x90))
            return false; // overlong, a surrogate, or beyond U+10FFFF
        i += 1 + extra;
    }
    return true;
}

/** The first line that is no UTF-8 text (a zero byte, a stray, cut-off or overlong byte
    sequence), or 0. Names and text are made into strings straight from their bytes, which must
    be UTF-8 for that. */
int firstLineNotUtf8 (const char* data, size_t size)
{
    // Checks one line at a time so the fault can name its line; the last line runs to the end of
    // the data even without a '\n'.
    int line = 1;
    for (const char* p = data; p < data + size; ++line)
    {
        const auto* newline = static_cast<const char*> (std::memchr (p, '\n', (size_t) (data + size - p)));
        const auto* lineEnd = newline != nullptr ? newline : data + size;
        const auto length = (size_t) (lineEnd - p);
        // a byte sequence never holds a line break, so each line is valid on its own
        if (std::memchr (p, 0, length) != nullptr
            || ! isShortestFormUtf8 (reinterpret_cast<const unsigned char*> (p), length))
            return line;
        p = lineEnd + 1;
    }
    return 0;
}

class Parser
{
public:
    // The check runs before any parsing, so later code may build strings straight from byte
    // ranges.
    Parser (const char* data, size_t size) : in (data, size)
    {
        if (const int line = firstLineNotUtf8 (data, size))
            throw Fault { line, "the text is not UTF-8" };
    }

    std::unique_ptr<XmlLineReader::Element> document()
    {
        // Skips a UTF-8 byte order mark at the very start; anywhere else those bytes would be text
        // outside the root.
        if (in.startsWith ("\xEF\xBB\xBF"))
            in.skip (3);

        std::unique_ptr<XmlLineReader::Element> root;
        // Comments, processing instructions and a DOCTYPE may stand before or after the root; any
        // other text, or a second element, is a fault.
        for (;;)
        {
            in.skipBlanks();
            if (in.atEnd())
                break;
            if (in.peek() != '<')
                fail ("text outside the root element");
            if (skipMarkup())
                continue;
            if (root != nullptr)
                fail ("a second root element <" + peekTag() + ">");
            root = element (1);
        }
        if (root == nullptr)
            fail ("the document has no root element");
        return root;
    }

private:
    [[noreturn]] void fail (const juce::String& reason) { throw Fault { in.line(), reason }; }

    // Reads ahead on a copy of the cursor so the error can name the tag without moving the real
    // position.
    juce::String peekTag()
    {
        Cursor copy = in;
        copy.next();
        return copy.readName();
    }

    /** Skips a comment, processing instruction or DOCTYPE at the cursor; false when there is
        none there. */
    bool skipMarkup()
    {
        // Taken before skipping so an unclosed construct is reported on the line where it opened.
        const int start = in.line();
        if (in.startsWith ("<!--"))
        {
            if (! in.skipPast ("-->"))
                throw Fault { start, "comment not closed" };
            return true;
        }
        if (in.startsWith ("<?"))
        {
            if (! in.skipPast ("?>"))
                throw Fault { start, "processing instruction not closed" };
            return true;
        }
        // Counts square brackets so a '>' inside an internal subset does not end the DOCTYPE; the
        // first '>' at bracket depth 0 or below closes it.
        if (in.startsWith ("<!DOCTYPE"))
        {
            int brackets = 0;
            while (! in.atEnd())
            {
                const char c = in.next();
                if (c == '[')
                    ++brackets;
                else if (c == ']')
                    --brackets;
                else if (c == '>' && brackets <= 0)
                    return true;
            }
            throw Fault { start, "DOCTYPE not closed" };
        }
        // Anything else at '<', including "<![CDATA[", is left to the caller.
        return false;
    }

    // Reads "&name;" and appends the character as UTF-8 to out. Blanks and a 12-character limit
    // stop the scan, so a stray '&' is reported there rather than at the next ';'. Example:
    // "&#x41;" gives name "#x41", hex digits "41", value 65, and "A" is written.
    void appendEntity (juce::MemoryOutputStream& out)
    {
        in.next(); // '&'
        juce::String name;
        while (! in.atEnd() && in.peek() != ';' && name.length() < 12 && ! Cursor::isBlank (in.peek()))
            name += juce::String::charToString ((juce::juce_wchar) (unsigned char) in.next());
        if (in.peek() != ';')
            fail ("'&' that starts no entity");
        in.next();

        juce::juce_wchar c = 0;
        if (name == "amp")
            c = '&';
        else if (name == "lt")
            c = '<';
        else if (name == "gt")
            c = '>';
        else if (name == "quot")
            c = '"';
        else if (name == "apos")
            c = '\'';
        else if (name.startsWithChar ('#'))
        {
            const auto digits = name.substring (1);
            const bool hex = digits.startsWithIgnoreCase ("x");
            const auto number = hex ? digits.substring (1) : digits;
            if (number.isEmpty() || ! number.containsOnly (hex ? "0123456789abcdefABCDEF" : "0123456789"))
                fail ("malformed character reference &" + name + ";");
            const auto value = hex ? number.getHexValue64() : number.getLargeIntValue();
            // Digits were checked above, so the conversion sees a plain number; zero and anything
            // above U+10FFFF are refused.
            if (value <= 0 || value > 0x10FFFF)
                fail ("character reference &" + name + "; out of range");
            c = (juce::juce_wchar) value;
        }
        else
        {
            fail ("unknown entity &" + name + ";");
        }
        out << juce::String::charToString (c);
    }

    // Reads name="value" pairs until '>' or "/>", leaving the cursor on it so element can tell an
    // empty element from one with content; repeated names are all kept, in order.
    void readAttributes (XmlLineReader::Element& element)
    {
        for (;;)
        {
            in.skipBlanks();
            if (in.atEnd())
                fail ("<" + element.tag + "> not finished");
            if (in.peek() == '>' || in.startsWith ("/>"))
                return;

            const auto name = in.readName();
            if (name.isEmpty())
                fail ("unexpected character '"
                      + juce::String::charToString ((juce::juce_wchar) (unsigned char) in.peek()) + "' in <"
                      + element.tag + ">");
            in.skipBlanks();
            if (in.peek() != '=')
                fail ("attribute " + name + " has no value");
            in.next();
            in.skipBlanks();
            // Either quote may be used, and the other kind may then appear inside the value.
            const char quote = in.peek();
            if (quote != '"' && quote != '\'')
                fail ("the value of attribute " + name + " is not quoted");
            in.next();

            juce::MemoryOutputStream value;
            while (! in.atEnd() && in.peek() != quote)
            {
                if (in.peek() == '&')
                    appendEntity (value);
                else if (in.peek() == '<')
                    fail ("'<' in the value of attribute " + name);
                else
                    value.writeByte (in.next());
            }
            if (in.atEnd())
                fail ("the value of attribute " + name + " is not closed");
            in.next();
            element.attributes.emplace_back (name, value.toUTF8());
        }
    }

    // Reads one element from its '<', recursing with depth + 1 for each child; the depth limit
    // bounds the recursion on deeply nested input.
    std::unique_ptr<XmlLineReader::Element> element (int depth)
    {
        if (depth > XmlLineReader::maxDepth)
            fail ("elements nested too deeply");

        auto element = std::make_unique<XmlLineReader::Element>();
        // Recorded before any byte is consumed, so it is the line of the '<'.
        element->line = in.line();
        in.next(); // '<'
        element->tag = in.readName();
        if (element->tag.isEmpty())
            fail ("'<' not followed by a tag name");

        readAttributes (*element);
        if (in.startsWith ("/>"))
        {
            in.skip (2);
            return element;
        }
        // readAttributes returned only at '>' or "/>", and "/>" was handled above.
        in.next(); // '>'

        // Text around children goes into one buffer: "<a>x<b/>y</a>" gives a the text "xy".
        juce::MemoryOutputStream text;
        for (;;)
        {
            if (in.atEnd())
                throw Fault { in.line(), "the file ends inside <" + element->tag + "> (opened on line "
                                             + juce::String (element->line) + ")" };

            // "</" and "<![CDATA[" must be tried before skipMarkup and the child case, or a CDATA
            // section would be read as an element with an empty tag name and fail.
            const char c = in.peek();
            if (c == '&')
            {
                appendEntity (text);
            }
            else if (c != '<')
            {
                text.writeByte (in.next());
            }
            else if (in.startsWith ("</"))
            {
                // Taken before the closing tag is read so a mismatch is reported on the closing
                // tag's own line.
                const int line = in.line();
                in.skip (2);
                const auto closing = in.readName();
                in.skipBlanks();
                if (in.peek() != '>')
                    fail ("closing tag </" + closing + " not finished");
                in.next();
                if (closing != element->tag)
                    throw Fault { line, "<" + element->tag + "> (line " + juce::String (element->line)
                                            + ") is closed by </" + closing + ">" };
                element->text = text.toUTF8();
                return element;
            }
            else if (in.startsWith ("<![CDATA["))
            {
                const int start = in.line();
                in.skip (9);
                // Copies CDATA bytes verbatim, with no entity handling, up to the first "]]>".
                while (! in.startsWith ("]]>"))
                {
                    if (in.atEnd())
                        throw Fault { start, "CDATA section not closed" };
                    text.writeByte (in.next());
                }
                in.skip (3);
            }
            else if (! skipMarkup())
            {
                element->children.push_back (this->element (depth + 1));
            }
        }
    }

    Cursor in;
};
} // namespace

// Searches only direct children, in document order.
const XmlLineReader::Element* XmlLineReader::Element::child (const juce::String& childTag) const noexcept
{
    for (const auto& c : children)
        if (c->tag == childTag)
            return c.get();
    return nullptr;
}

juce::String XmlLineReader::Element::childText (const juce::String& childTag) const
{
    const auto* c = child (childTag);
    // Only the child's own text, trimmed; text inside its children is not included.
    return c != nullptr ? c->text.trim() : juce::String();
}

XmlLineReader::Result XmlLineReader::parse (const char* data, size_t size)
{
    Result result;
    try
    {
        Parser parser (data, size);
        result.root = parser.document();
    }
    catch (const Fault& fault)
    {
        result.root.reset();
        result.error = "line " + juce::String (fault.line) + ": " + fault.reason;
    }
    return result;
}
