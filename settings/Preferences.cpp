#include "settings/Preferences.h"

#include "base/AtomicFileWriter.h"
#include "base/FilePaths.h"
#include "format/XmlFileText.h"

#include <cmath>

namespace
{
juce::File overrideFile;

/** A stored size, truncated; the default when it is not a usable number. */
int readSize (const juce::PropertiesFile& props, const char* key, int fallback)
{
    const double v = props.getDoubleValue (key, fallback);

    if (! std::isfinite (v))
        return fallback;

    return (int) juce::jlimit (0.0, 1.0e6, v);
}

/** The settings file's text as JUCE's PropertiesFile writes it in its XML format: one element per
    value, which holds a value that is itself XML as a child element. */
juce::MemoryBlock settingsDocument (const juce::StringPairArray& values)
{
    juce::XmlElement doc ("PROPERTIES");
    for (int i = 0; i < values.size(); ++i)
    {
        auto* e = doc.createNewChildElement ("VALUE");
        e->setAttribute ("name", values.getAllKeys()[i]);
        juce::String notXml;
        if (auto xml = XmlFileText::parseText (values.getAllValues()[i], notXml))
            e->addChildElement (xml.release());
        else
            e->setAttribute ("val", values.getAllValues()[i]);
    }
    juce::MemoryOutputStream text;
    doc.writeTo (text, {});
    return text.getMemoryBlock();
}

/** Whether JUCE's settings reader may be handed the file: missing, or text (JUCE's XML). Its
    readers take the bytes as UTF-8 unchecked and run past their end on a malformed sequence,
    so anything else (its binary formats included, which the editor never writes) is refused. */
bool isSafeToLoad (const juce::File& file)
{
    if (! file.exists())
        return true;
    juce::MemoryBlock bytes;
    return file.existsAsFile() && file.loadFileAsData (bytes)
           && XmlFileText::isSafeText (bytes.getData(), bytes.getSize());
}

juce::StringArray readLines (const juce::PropertiesFile& props, const char* key)
{
    auto lines = juce::StringArray::fromLines (props.getValue (key));
    lines.removeEmptyStrings();
    return lines;
}
} // namespace

juce::PropertiesFile::Options Preferences::fileOptions (const juce::String& macLibrarySubFolder)
{
    juce::PropertiesFile::Options o;
    o.applicationName = "qrv_padsmith2";
    o.filenameSuffix = "ini";
    o.folderName = "qrv_padsmith2";
    o.osxLibrarySubFolder = macLibrarySubFolder;
    o.commonToAllUsers = false;
    o.ignoreCaseOfKeyNames = false;
    // Values are set together and written once, as one file (see writeTo).
    o.millisecondsBeforeSaving = -1;
    o.storageFormat = juce::PropertiesFile::storeAsXML;
    return o;
}

juce::File Preferences::settingsFile (bool forReading)
{
    if (overrideFile != juce::File())
        return overrideFile;

    auto file = fileOptions().getDefaultFile();

    if (forReading && (file == juce::File() || ! file.existsAsFile()))
    {
#if JUCE_MAC
        file = fileOptions ("Preferences").getDefaultFile();
#endif
    }

    return file;
}

Preferences Preferences::readFrom (const juce::File& file)
{
    Preferences p;
    if (! isSafeToLoad (file))
        return p;
    // A file that is not JUCE's settings XML reads as empty.
    juce::PropertiesFile props (file, fileOptions());

    const double volume = props.getDoubleValue (keyVolume, 0.0);
    p.volumeDb = std::isfinite (volume) ? (float) juce::jmin ((double) maxVolumeDb, volume) : 0.0f;

    const auto work = props.getValue (keyLastWork);
    p.lastWorkPath = work.isEmpty() ? juce::String() : FilePaths::resolve (work).getFullPathName();

    p.lastBrowserPath = props.getValue (keyBrowserPath);
    juce::String notXml;
    p.audioSettings = XmlFileText::parseText (props.getValue (keyAudio), notXml);
    p.width = readSize (props, keyWidth, WindowSize::defaultWidth);
    p.height = readSize (props, keyHeight, WindowSize::defaultHeight);
    p.recentProjects = readLines (props, keyRecentProjects);
    p.recentInstruments = readLines (props, keyRecentInstruments);

    props.setNeedsToBeSaved (false);
    return p;
}

bool Preferences::writeTo (const juce::File& file) const
{
    // What a file that cannot be read holds is not compared: it is replaced.
    juce::PropertiesFile props (isSafeToLoad (file) ? file : juce::File(), fileOptions());

    props.setValue (keyVolume, (double) volumeDb);
    props.setValue (keyLastWork, lastWorkPath);
    props.setValue (keyBrowserPath, lastBrowserPath);
    props.setValue (keyWidth, width);
    props.setValue (keyHeight, height);
    props.setValue (keyAudio, audioSettings.get());
    props.setValue (keyRecentProjects, recentProjects.joinIntoString ("\n"));
    props.setValue (keyRecentInstruments, recentInstruments.joinIntoString ("\n"));

    // Nothing differs: the file is not touched. JUCE's own saving is not used: it would leave
    // a truncated file behind when the disk is full.
    if (! props.needsToBeSaved())
        return true;
    props.setNeedsToBeSaved (false);
    if (file == juce::File() || file.isDirectory() || ! file.getParentDirectory().createDirectory())
        return false;
    const auto text = settingsDocument (props.getAllProperties());
    return AtomicFileWriter::replace (file, text.getData(), text.getSize(), true).wasOk();
}

void Preferences::keepUnpluggedMidiInputs (juce::XmlElement& state, const juce::XmlElement* previous,
                                           const juce::Array<juce::MidiDeviceInfo>& available)
{
    if (previous == nullptr || ! previous->hasTagName ("DEVICESETUP"))
        return;

    for (const auto* input : previous->getChildWithTagNameIterator ("MIDIINPUT"))
    {
        const auto identifier = input->getStringAttribute ("identifier");
        bool listed = false;
        for (const auto* kept : state.getChildWithTagNameIterator ("MIDIINPUT"))
            listed = listed || kept->getStringAttribute ("identifier") == identifier;
        bool plugged = false;
        for (const auto& device : available)
            plugged = plugged || device.identifier == identifier || device.name == input->getStringAttribute ("name");

        if (! listed && ! plugged)
            state.addChildElement (new juce::XmlElement (*input));
    }
}

ScopedPreferencesFile::ScopedPreferencesFile (const juce::File& file) : previous (overrideFile)
{
    overrideFile = file;
}

ScopedPreferencesFile::~ScopedPreferencesFile()
{
    overrideFile = previous;
}
