#pragma once

#include "settings/WindowSize.h"
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_data_structures/juce_data_structures.h>

/** What the editor remembers between runs: listening volume, last work file, the sample
    browser's folder, the audio device state, the size of the main component and the recent
    projects and instrument files.

    They live in one per-user settings file (JUCE's PropertiesFile, XML format; its binary
    formats are not read). On Linux that is ~/qrv_padsmith2/qrv_padsmith2.ini. A missing, unreadable or corrupt file gives the
    defaults; the file is replaced as a whole (written to a temporary file, then renamed), and
    only when a value differs from what it holds. */
class Preferences final
{
public:
    static constexpr const char* keyVolume = "volDb";
    static constexpr const char* keyLastWork = "last_work_dir";
    static constexpr const char* keyBrowserPath = "last_browser_path";
    static constexpr const char* keyAudio = "audioSettings";
    static constexpr const char* keyWidth = "currSize_w";
    static constexpr const char* keyHeight = "currSize_h";
    /** The recent files: full paths, newest first, one a line. */
    static constexpr const char* keyRecentProjects = "recent_projects";
    static constexpr const char* keyRecentInstruments = "recent_instruments";

    /** The loudest listening volume the knob offers; a stored value above it is lowered to it. */
    static constexpr float maxVolumeDb = 12.0f;

    float volumeDb = 0.0f;
    /** Full path of the last project or instrument file chosen (a file, despite its key). */
    juce::String lastWorkPath;
    /** Empty: the browser stays in its starting folder. */
    juce::String lastBrowserPath;
    /** The device manager's saved state; null when there is none (or the stored text is not XML). */
    std::unique_ptr<juce::XmlElement> audioSettings;
    int width = WindowSize::defaultWidth;
    int height = WindowSize::defaultHeight;
    /** Full paths, newest first; empty lines dropped. */
    juce::StringArray recentProjects, recentInstruments;

    /** The values in the file; defaults for whatever is missing or unusable. */
    static Preferences readFrom (const juce::File& settingsFile);

    /** Stores the values, rewriting the file only when one of them differs from what it holds.
        False when the file could not be written (the old one then stays as it was). */
    bool writeTo (const juce::File& settingsFile) const;

    /** Adds to a device manager's state the MIDI inputs of the previously stored state that are
        neither in it nor available now: inputs the user chose that are unplugged during this run
        (the device manager forgets those unless the settings change) stay chosen. */
    static void keepUnpluggedMidiInputs (juce::XmlElement& state, const juce::XmlElement* previous,
                                         const juce::Array<juce::MidiDeviceInfo>& available);

    /** The settings file's options (the macOS library folder as given). */
    static juce::PropertiesFile::Options fileOptions (const juce::String& macLibrarySubFolder = "Application Support");

    /** The settings file in use: JUCE's per-user file for the options above, unless a
        ScopedPreferencesFile says otherwise. When reading on macOS, an older file under
        "Preferences" is used if none exists under "Application Support". */
    static juce::File settingsFile (bool forReading);
};

/** Puts the settings file somewhere else for its lifetime, so that tests never touch the
    user's own file. */
class ScopedPreferencesFile final
{
public:
    explicit ScopedPreferencesFile (const juce::File& file);
    ~ScopedPreferencesFile();

private:
    juce::File previous;
    JUCE_DECLARE_NON_COPYABLE (ScopedPreferencesFile)
};
