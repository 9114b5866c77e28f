#include "settings/ColourSchemeFile.h"

#include "base/AtomicFileWriter.h"
#include "format/XmlFileText.h"

const char* const ColourSchemeFile::rootName = "PadsmithColourScheme_r_g_b_a";

std::vector<ColourSchemeFile::Entry> ColourSchemeFile::read (const juce::String& fullPath)
{
    std::vector<Entry> entries;
    if (fullPath.isEmpty() || ! juce::File::isAbsolutePath (fullPath))
        return entries;

    const juce::File file (fullPath);
    if (! file.existsAsFile())
        return entries;

    juce::String notXml;
    const auto root = XmlFileText::parse (file, notXml);
    if (root == nullptr)
        return entries;

    for (const auto* child : root->getChildIterator())
        if (! child->isTextElement()) // text between the elements names no key
            entries.emplace_back (child->getTagName(),
                                  (juce::uint32) child->getStringAttribute ("Colour").getHexValue32());
    return entries;
}

bool ColourSchemeFile::write (const juce::String& fullPath, const std::vector<Entry>& entries)
{
    if (fullPath.isEmpty() || ! juce::File::isAbsolutePath (fullPath) || juce::File (fullPath).isDirectory())
        return false;

    juce::XmlElement root (rootName);
    for (const auto& [key, argb] : entries)
    {
        // A key that is no valid element name could never be read back; it is left out.
        if (! juce::XmlElement::isValidXmlName (key))
            continue;
        root.createNewChildElement (key)->setAttribute ("Colour", juce::String::toHexString (argb));
    }

    // A failed write never leaves a truncated scheme behind.
    juce::MemoryOutputStream text;
    root.writeTo (text);
    return AtomicFileWriter::replace (juce::File (fullPath), text.getData(), text.getDataSize(), true).wasOk();
}
