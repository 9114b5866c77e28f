#include "format/XmlFileText.h"
#include <cstring>
#include <string_view>

namespace
{
/** Whether a processing instruction ("<?") follows the start of the root element. JUCE's parser
    loops for ever on one inside an element that text follows; the editor's files hold none. */
bool hasInnerProcessingInstruction (std::string_view text)
{
    size_t at = 0;
    // the prolog: the declaration, comments and a DOCTYPE before the root's "<"
    while ((at = text.find ('<', at)) != std::string_view::npos && at + 1 < text.size()
           && (text[at + 1] == '?' || text[at + 1] == '!'))
        ++at;
    return at != std::string_view::npos && text.find ("<?", at) != std::string_view::npos;
}
} // namespace

std::unique_ptr<juce::XmlElement> XmlFileText::parse (const juce::File& file, juce::String& error)
{
    error.clear();
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return {};
    return parseText (juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize()), error);
}

std::unique_ptr<juce::XmlElement> XmlFileText::parseText (const juce::String& text, juce::String& error)
{
    error.clear();
    if (hasInnerProcessingInstruction ({ text.toRawUTF8(), text.getNumBytesAsUTF8() }))
    {
        error = "a processing instruction inside the document";
        return {};
    }
    juce::XmlDocument document (text);
    auto root = document.getDocumentElement();
    if (root == nullptr)
        error = document.getLastParseError();
    return root;
}

bool XmlFileText::isSafeText (const void* data, size_t size)
{
    if (size == 0)
        return true; // (the bytes of an empty file may be null)
    const auto* bytes = static_cast<const char*> (data);
    if (size >= 2
        && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes)
            || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes)))
    {
        const juce::MemoryBlock aligned (bytes, juce::jmin (size, (size_t) std::numeric_limits<int>::max()));
        const auto text = juce::String::createStringFromData (aligned.getData(), (int) aligned.getSize());
        return ! hasInnerProcessingInstruction ({ text.toRawUTF8(), text.getNumBytesAsUTF8() });
    }
    return size <= (size_t) std::numeric_limits<int>::max() && std::memchr (bytes, 0, size) == nullptr
           && juce::CharPointer_UTF8::isValidString (bytes, (int) size)
           && ! hasInnerProcessingInstruction ({ bytes, size });
}
