#include "TestSupport.h"
#include "format/XmlFileText.h"
#include <gtest/gtest.h>

namespace
{
using testsupport::TempFolder;

std::unique_ptr<juce::XmlElement> parseBytes (const TempFolder& tmp, const std::string& bytes, juce::String& error)
{
    const auto file = tmp.file ("doc.xml");
    EXPECT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
    return XmlFileText::parse (file, error);
}

/** The bytes of a literal, zero bytes included. */
template <size_t N>
std::string bytesOf (const char (&literal)[N])
{
    return std::string (literal, N - 1);
}
} // namespace

TEST (XmlFileTextTest, ReadsTextOfAnyEncodingAndRefusesWhatJucesParserCannotTake)
{
    TempFolder tmp;
    juce::String error;

    // UTF-8 as it is; bytes that are no UTF-8 as Windows-1252 (JUCE's parser ran past the end of them)
    auto root = parseBytes (tmp, "<?xml version=\"1.0\"?>\n<a n=\"caf\xc3\xa9\"/>", error);
    ASSERT_NE (root, nullptr) << error;
    EXPECT_EQ (root->getStringAttribute ("n"), juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")));
    root = parseBytes (tmp, "<a n=\"caf\xe9\xff\"/>", error);
    ASSERT_NE (root, nullptr) << error;
    EXPECT_EQ (root->getStringAttribute ("n"), juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9\xc3\xbf")));

    // a processing instruction inside an element that text follows (JUCE's parser looped for ever)
    for (const char* text : { "<a><?x?>b</a>", "<a>\n <b/><?x y?>\r\n z</a>" })
    {
        EXPECT_EQ (parseBytes (tmp, text, error), nullptr) << text;
        EXPECT_EQ (error, "a processing instruction inside the document") << text;
    }

    EXPECT_EQ (parseBytes (tmp, "<a>", error), nullptr);
    EXPECT_TRUE (error.isNotEmpty());
    EXPECT_EQ (XmlFileText::parse (tmp.file ("missing.xml"), error), nullptr);
    EXPECT_TRUE (error.isEmpty());
}

TEST (XmlFileTextTest, SafeTextIsUtf8WithoutZerosOrUtf16AndHasNoInnerProcessingInstruction)
{
    const std::pair<std::string, bool> cases[] = {
        { "<?xml version=\"1.0\"?>\n<!-- c --><a x='\xc3\xa9'>b</a>", true },
        { "", true },
        { "<a>\xff</a>", false },
        { "<a>\xc3</a>", false },
        { bytesOf ("<a>\0</a>"), false },
        { "<a><?x?>b</a>", false },
        { bytesOf ("\xff\xfe<\0a\0/\0>\0"), true },        // UTF-16 little-endian with its mark
        { bytesOf ("\xff\xfe<\0a\0>\0<\0?\0>\0"), false }, // the same, with a processing instruction inside
        { bytesOf ("PROP\x01\0\0\0"), false },             // JUCE's binary settings format
    };
    EXPECT_TRUE (XmlFileText::isSafeText (nullptr, 0)); // the bytes of an empty file
    for (const auto& [bytes, safe] : cases)
        EXPECT_EQ (XmlFileText::isSafeText (bytes.data(), bytes.size()), safe) << juce::String (bytes.c_str()).quoted();
}
