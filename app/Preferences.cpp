/*
 * Loads and saves the editor's settings as one XML file. readFrom turns the file into a
 * Preferences value, falling back to defaults for missing or unusable numbers. writeTo sets every
 * value on a PropertiesFile and replaces the file atomically, and only when something differs.
 * loadPreferences hands the stored values to the MainComponent and its editor pane, which opens
 * the audio device and sizes the component. savePreferences collects them back, keeps MIDI inputs
 * that were enabled but are now unplugged, and writes them.
 */
#include "app/Preferences.h"

#include "app/MainComponent.h"
#include "base/AtomicFileWriter.h"
#include "base/FilePaths.h"
#include "ui/CEditorPane.h"

#include <cmath>

namespace
{
// When it is not a default File, settingsFile returns it for both reading and writing;
// ScopedPreferencesFile sets and restores it.
juce::File overrideFile;

/** A stored size, truncated; the default when it is not a usable number. */
int readSize (const juce::PropertiesFile& props, const char* key, int fallback)
{
    const double v = props.getDoubleValue (key, fallback);

    if (! std::isfinite (v))
        return fallback;

    // The clamp to 0..1e6 comes before the cast, so a huge or negative stored size cannot overflow
    // int. For example, 1234.9 gives 1234 and -5 gives 0.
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
        // A value that parses as XML, such as the audio device state, is nested as an element; any
        // other value goes into a "val" attribute.
        if (auto xml = juce::parseXML (values.getAllValues()[i]))
            e->addChildElement (xml.release());
        else
            e->setAttribute ("val", values.getAllValues()[i]);
    }
    juce::MemoryOutputStream text;
    doc.writeTo (text, {});
    return text.getMemoryBlock();
}

juce::StringArray readLines (const juce::PropertiesFile& props, const char* key)
{
    auto lines = juce::StringArray::fromLines (props.getValue (key));
    // Blank lines are dropped, so an empty value or a trailing newline adds no empty path to a
    // recent list.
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

    // Only when reading on macOS, a missing default file falls back to the one under the
    // "Preferences" library subfolder; writing always uses the default location.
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
    // A non-finite volume reads as 0 dB and anything above maxVolumeDb is capped. Low values pass
    // through, and gainForVolume turns -100 dB and below into silence.
    p.volumeDb = std::isfinite (volume) ? (float) juce::jmin ((double) maxVolumeDb, volume) : 0.0f;

    const auto work = props.getValue (keyLastWork);
    p.lastWorkPath = work.isEmpty() ? juce::String() : FilePaths::resolve (work).getFullPathName();

    p.lastBrowserPath = props.getValue (keyBrowserPath);
    p.audioSettings = juce::parseXML (props.getValue (keyAudio));
    p.width = readSize (props, keyWidth, WindowSize::defaultWidth);
    p.height = readSize (props, keyHeight, WindowSize::defaultHeight);
    p.recentProjects = readLines (props, keyRecentProjects);
    p.recentInstruments = readLines (props, keyRecentInstruments);

    // PropertiesFile saves on destruction when it needs saving; clearing the flag keeps a read
    // from ever writing the file.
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
    // The PropertiesFile was loaded from this file, so keys not set here keep their stored values
    // and are written back unchanged.
    props.setValue (keyAudio, audioSettings.get());
    props.setValue (keyRecentProjects, recentProjects.joinIntoString ("\n"));
    props.setValue (keyRecentInstruments, recentInstruments.joinIntoString ("\n"));

    // Nothing differs: the file is not touched. JUCE's own saving is not used: it would leave
    // a truncated file behind when the disk is full.
    if (! props.needsToBeSaved())
        return true;
    // Clearing the flag stops PropertiesFile's own save on destruction; the write happens below
    // instead.
    props.setNeedsToBeSaved (false);
    // This fails for a default File or a directory, and when the parent folder neither exists nor
    // can be created.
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

    // An input is copied back only when the new state does not list its identifier and no
    // available device matches its identifier or its name. For example, an enabled keyboard that
    // is unplugged at quit stays enabled for the next start.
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

void loadPreferences (MainComponent& main)
{
    // Reading passes true, so on macOS the older library location is tried when the default file
    // is missing.
    const auto stored = Preferences::readFrom (Preferences::settingsFile (true));

    main.setListeningVolume (stored.volumeDb);
    auto& editor = *main.getEditorPane();
    editor.setLastWorkPath (stored.lastWorkPath);
    editor.setRecentFiles (CEditorPane::RecentKind::projects, stored.recentProjects);
    editor.setRecentFiles (CEditorPane::RecentKind::instruments, stored.recentInstruments);
    if (juce::File::isAbsolutePath (stored.lastBrowserPath))
        editor.setBrowserFolder (juce::File (stored.lastBrowserPath));
    // The device opens before setSize, so the first layout already has the audio settings pane's
    // device.
    main.openAudioDevice (stored.audioSettings.get());
    // The window limits the size to its own range afterwards.
    main.setSize (stored.width, stored.height);
}

void savePreferences (MainComponent& main)
{
    Preferences current;
    current.volumeDb = main.getListeningVolume();
    auto& editor = *main.getEditorPane();
    current.lastWorkPath = editor.getLastWorkPath();
    current.recentProjects = editor.getRecentFiles (CEditorPane::RecentKind::projects);
    current.recentInstruments = editor.getRecentFiles (CEditorPane::RecentKind::instruments);
    current.lastBrowserPath = editor.getBrowserFolder().getFullPathName();
    current.width = main.getWidth();
    current.height = main.getHeight();
    current.audioSettings = main.getAudioDeviceManager().createStateXml();
    const auto file = Preferences::settingsFile (false);
    // The previous state is read from the file before the new one overwrites it, and is merged
    // only when it held MIDI inputs.
    const auto previous = Preferences::readFrom (file).audioSettings;
    if (current.audioSettings != nullptr && previous != nullptr && previous->getChildByName ("MIDIINPUT") != nullptr)
        Preferences::keepUnpluggedMidiInputs (*current.audioSettings, previous.get(), juce::MidiInput::getAvailableDevices());
    current.writeTo (file);
}

ScopedPreferencesFile::ScopedPreferencesFile (const juce::File& file) : previous (overrideFile)
{
    // previous holds the override in force before this one, so nested scopes restore each other in
    // reverse order.
    overrideFile = file;
}

ScopedPreferencesFile::~ScopedPreferencesFile()
{
    overrideFile = previous;
}
