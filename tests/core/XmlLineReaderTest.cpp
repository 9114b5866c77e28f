/*
 * Tests XmlLineReader::parse on raw bytes. A valid document gives a tree of tags, attributes and
 * decoded text, with the 1-based line of each start tag. Faulty input gives a null root and an
 * error that names the line and reason of the first fault, including malformed UTF-8 and nesting
 * deeper than maxDepth.
 */
#include "TestSupport.h"
#include "kits/XmlLineReader.h"
#include <gtest/gtest.h>

namespace
{
// Passes data and length rather than a C string, so embedded zero bytes reach the parser.
XmlLineReader::Result parse (const std::string& text)
{
    return XmlLineReader::parse (text.data(), text.size());
}
} // namespace

TEST (XmlLineReaderTest, ReadsElementsAttributesTextAndTheirLines)
{
    // Combines a byte-order mark, a prolog, a DOCTYPE with an internal subset, comments, a
    // processing instruction, entity and character references, CDATA and a nested element. The
    // parser has to skip or decode each of these.
    const auto result = parse ("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n"
                               "<!DOCTYPE kit [ <!ENTITY x \"y\"> ]>\n"
                               "<!-- a kit -->\n"
                               "<kit version='2' a = \"x &amp; y\">\n"
                               "  <name>Rock &lt;&#77;&#x4b;&gt; <![CDATA[<raw & text>]]></name>\n"
                               "  <empty/>\n"
                               "  <?pi skipped?><!-- inside -->\n"
                               "  <item><name>\xc3\xbc</name></item>\n"
                               "</kit>\n<!-- after -->\n");
    ASSERT_EQ (result.error, "");
    ASSERT_NE (result.root, nullptr);
    const auto& root = *result.root;
    EXPECT_EQ (root.tag, "kit");
    EXPECT_EQ (root.line, 4);
    ASSERT_EQ (root.attributes.size(), 2u);
    EXPECT_EQ (root.attributes[0].first, "version");
    EXPECT_EQ (root.attributes[0].second, "2");
    EXPECT_EQ (root.attributes[1].second, "x & y");
    // The text of <name> joins the plain text, the decoded references (&#77; is M, &#x4b; is K)
    // and the CDATA, which stays undecoded.
    EXPECT_EQ (root.childText ("name"), "Rock <MK> <raw & text>");
    // The three children are name, empty and item. The processing instruction and the inner
    // comment add no children.
    ASSERT_EQ (root.children.size(), 3u);
    EXPECT_EQ (root.children[1]->tag, "empty");
    EXPECT_EQ (root.children[1]->line, 6);
    EXPECT_EQ (root.children[2]->line, 8);
    EXPECT_EQ (root.children[2]->childText ("name"), juce::String::fromUTF8 ("\xc3\xbc"));
    // child returns null for a tag that has no element.
    EXPECT_EQ (root.child ("missing"), nullptr);
}

TEST (XmlLineReaderTest, NamesTheLineAndReasonOfTheFirstFault)
{
    // Each input is paired with its exact error. An unclosed comment is reported on the line where
    // it opens, while an unexpected end of file is reported on the last line.
    const std::pair<const char*, const char*> cases[] = {
        { "", "line 1: the document has no root element" },
        { "<a>\n<b>\n</a>", "line 3: <b> (line 2) is closed by </a>" },
        { "<a>\n<b>text\n", "line 3: the file ends inside <b> (opened on line 2)" },
        { "<a>\n &nbsp;</a>", "line 2: unknown entity &nbsp;" },
        { "<a>\n\n <b x=1/></a>", "line 3: the value of attribute x is not quoted" },
        { "<a>\n <b x/></a>", "line 2: attribute x has no value" },
        { "<a/>\n<b/>", "line 2: a second root element <b>" },
        { "<a/>\ntext", "line 2: text outside the root element" },
        { "<a>\n<!-- open\n\n</a>", "line 2: comment not closed" },
        { "<a>< b/></a>", "line 1: '<' not followed by a tag name" },
        { "<a>&#xD800000;</a>", "line 1: character reference &#xD800000; out of range" },
        { "<a>& b</a>", "line 1: '&' that starts no entity" },
        // bytes that are no UTF-8 text, in a name, an attribute, text and at the very end
        { "<a>\n<b\xff/></a>", "line 2: the text is not UTF-8" },
        { "<a>\n\n<b x='\xc3'/></a>", "line 3: the text is not UTF-8" },
        { "<a>caf\xc3\xa9\n\x80</a>", "line 2: the text is not UTF-8" },
        { "<a/>\n\xe2\x82", "line 2: the text is not UTF-8" },
        // overlong forms (a quote as C0 A2), a surrogate and a code point beyond U+10FFFF
        { "<a>\n<\xc0\xa2n/></a>", "line 2: the text is not UTF-8" },
        { "<a>\xe0\x80\xa2</a>", "line 1: the text is not UTF-8" },
        { "<a>\xed\xa0\x80</a>", "line 1: the text is not UTF-8" },
        { "<a>\xf4\x90\x80\x80</a>", "line 1: the text is not UTF-8" },
    };
    // No fault leaves a partial tree behind: the root is null in every case.
    for (const auto& [text, error] : cases)
    {
        const auto result = parse (text);
        EXPECT_EQ (result.error, error) << text;
        EXPECT_EQ (result.root, nullptr) << text;
    }

    // The string is built with an explicit length of 9 so that the zero byte stays in. A zero byte
    // counts as text that is not UTF-8.
    EXPECT_EQ (parse (std::string ("<a>\n\n\0</a>", 9)).error, "line 3: the text is not UTF-8");
    const auto accented = parse ("<a n='\xc3\xa9'>caf\xc3\xa9</a>");
    ASSERT_NE (accented.root, nullptr) << accented.error;
    EXPECT_EQ (accented.root->text, juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")));

    std::string deep;
    // maxDepth + 1 nested opening tags give the depth error, even though the file also ends with
    // every element still open.
    for (int i = 0; i <= XmlLineReader::maxDepth; ++i)
        deep += "<a>";
    EXPECT_EQ (parse (deep).error, "line 1: elements nested too deeply");
}
