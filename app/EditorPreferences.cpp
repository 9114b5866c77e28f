/*
 * Copies the stored settings into the main component and its editor pane, and back.
 * loadPreferences reads the file and applies volume, paths, recent lists, browser folder, audio
 * device state and window size. savePreferences gathers the same values, keeps MIDI inputs from
 * the earlier file where it can, and writes the result.
 */
#include "app/EditorPreferences.h"

#include "app/MainComponent.h"
#include "ui/CEditorPane.h"

void loadPreferences (MainComponent& main)
{
    const auto stored = Preferences::readFrom (Preferences::settingsFile (true));

    main.setListeningVolume (stored.volumeDb);
    auto& editor = *main.getEditorPane();
    editor.setLastWorkPath (stored.lastWorkPath);
    editor.setRecentFiles (CEditorPane::RecentKind::projects, stored.recentProjects);
    editor.setRecentFiles (CEditorPane::RecentKind::instruments, stored.recentInstruments);
    // Only an absolute stored path sets the browser folder; an empty or relative one leaves the
    // pane's folder as it is.
    if (juce::File::isAbsolutePath (stored.lastBrowserPath))
        editor.setBrowserFolder (juce::File (stored.lastBrowserPath));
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
    // The earlier file is read before it is overwritten, so its MIDI input entries can be kept.
    const auto file = Preferences::settingsFile (false);
    const auto previous = Preferences::readFrom (file).audioSettings;
    // The inputs are only merged when both device states exist and the earlier one has a MIDIINPUT
    // child; otherwise the current state is written as it is.
    if (current.audioSettings != nullptr && previous != nullptr && previous->getChildByName ("MIDIINPUT") != nullptr)
        Preferences::keepUnpluggedMidiInputs (*current.audioSettings, previous.get(),
                                              juce::MidiInput::getAvailableDevices());
    current.writeTo (file);
}
