#include "settings/Preferences.h"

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

/** Whether JUCE's settings reader may be handed the file: missing, or text (JUCE's XML). Its
    readers take the bytes as UTF-8 unchecked and run past their end on a malformed sequence,
    so anything else (its binary formats included, which the editor never writes) is refused. */
bool isSafeToLoad (const juce::File& file)
{
    if (! file.exists())
        return true;
    juce::MemoryBlock bytes;
    return file.existsAsFile() && file.loadFileAsData (bytes) && XmlFileText::isSafeText (bytes.getData(), bytes.getSize());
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
    p.lastWorkPath = work.isEmpty() ? juce::String() : juce::File::getCurrentWorkingDirectory().getChildFile (work).getFullPathName();

    p.lastBrowserPath = props.getValue (keyBrowserPath);
    p.audioSettings = juce::parseXML (props.getValue (keyAudio));
    p.width = readSize (props, keyWidth, defaultWidth);
    p.height = readSize (props, keyHeight, defaultHeight);
    p.recentProjects = readLines (props, keyRecentProjects);
    p.recentInstruments = readLines (props, keyRecentInstruments);

    props.setNeedsToBeSaved (false);
    return p;
}

void Preferences::storeIn (juce::PropertiesFile& props) const
{
    props.setValue (keyVolume, (double) volumeDb);
    props.setValue (keyLastWork, lastWorkPath);
    props.setValue (keyBrowserPath, lastBrowserPath);
    props.setValue (keyWidth, width);
    props.setValue (keyHeight, height);
    props.setValue (keyAudio, audioSettings.get());
    props.setValue (keyRecentProjects, recentProjects.joinIntoString ("\n"));
    props.setValue (keyRecentInstruments, recentInstruments.joinIntoString ("\n"));
}

bool Preferences::writeTo (const juce::File& file) const
{
    if (! isSafeToLoad (file))
    {
        // What the file holds cannot be read, so it is replaced without being compared: the
        // values go into a file beside it first, which then takes its place.
        juce::TemporaryFile fresh (file);
        {
            juce::PropertiesFile props (fresh.getFile(), fileOptions());
            storeIn (props);
            if (! props.save())
                return false;
            props.setNeedsToBeSaved (false);
        }
        return fresh.overwriteTargetFileWithTemporary();
    }

    juce::PropertiesFile props (file, fileOptions());
    storeIn (props);

    // Nothing differs: the file is not touched. Otherwise JUCE writes a temporary file
    // beside it and renames that over the old one.
    const bool ok = props.saveIfNeeded();
    props.setNeedsToBeSaved (false);
    return ok;
}

ScopedPreferencesFile::ScopedPreferencesFile (const juce::File& file) : previous (overrideFile)
{
    overrideFile = file;
}

ScopedPreferencesFile::~ScopedPreferencesFile()
{
    overrideFile = previous;
}
