#include "settings/Preferences.h"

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
    // A file that is neither JUCE's XML nor its binary settings format reads as empty.
    juce::PropertiesFile props (file, fileOptions());
    Preferences p;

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

bool Preferences::writeTo (const juce::File& file) const
{
    juce::PropertiesFile props (file, fileOptions());

    props.setValue (keyVolume, (double) volumeDb);
    props.setValue (keyLastWork, lastWorkPath);
    props.setValue (keyBrowserPath, lastBrowserPath);
    props.setValue (keyWidth, width);
    props.setValue (keyHeight, height);
    props.setValue (keyAudio, audioSettings.get());
    props.setValue (keyRecentProjects, recentProjects.joinIntoString ("\n"));
    props.setValue (keyRecentInstruments, recentInstruments.joinIntoString ("\n"));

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
