#pragma once

#include "app/CShadeOverlay.h"
#include "look/CColourScheme.h"
#include "model/InstrumentProject.h"
#include "side/CAudioSettnigsPane.h"
#include "ui/IEditorHost.h"
#include <atomic>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>

class CEditorPane;

/** The main window's content and the owner of everything else: the project, the colour
    scheme, the panes and the tint overlay. It is also the audio engine, mixing every playing
    cell and the preview cell into the output and playing the note-ons of the enabled MIDI
    inputs on the articulation whose tab is shown, the cells' change callback, the editor pane's
    host and the drag-and-drop container for cells and browser files. */
class MainComponent final : public juce::AudioAppComponent,
                            public juce::DragAndDropContainer,
                            public IWaveCellChangeCallback,
                            public IEditorHost,
                            private juce::AsyncUpdater,
                            private juce::ChangeListener,
                            private juce::Timer
{
public:
    /** Builds everything, reads the preferences and opens the audio output. With a device type
        given, the audio device manager knows only that type (tests); otherwise the system's. */
    explicit MainComponent (std::unique_ptr<juce::AudioIODeviceType> onlyDeviceType = {});
    ~MainComponent() override;

    //==========================================================================
    /** Sets the listening volume; the output gain follows (silence at -100 dB and below). */
    void setListeningVolume (float dB) override;
    float getListeningVolume() const noexcept { return listeningVolumeDb; }
    /** The linear factor applied to the mixed output. */
    float getOutputGain() const noexcept { return outputGain.load (std::memory_order_relaxed); }

    /** The linear factor for a listening volume in dB. */
    static float gainForVolume (float dB) noexcept;

    InstrumentProject* getProject() const noexcept { return project.get(); }
    CColourScheme* getColourScheme() const noexcept { return colourScheme.get(); }
    /** The editing surface covering the whole component. */
    CEditorPane* getEditorPane() const noexcept { return editorPane.get(); }

    /** Pushes the scheme's colours into the default look-and-feel, which every framework widget
        without a look-and-feel of its own uses, and repaints the whole window. */
    void applyColourScheme() override;
    juce::AudioDeviceManager& getAudioDeviceManager() noexcept { return deviceManager; }
    /** Opens the output, no inputs and two outputs, and plays the mix through it: the device of
        a stored device state ("DEVICESETUP" element) when it opens, the default device otherwise
        or when nothing is stored. Without a sound card no device opens and the editor works
        silently. */
    void openAudioDevice (const juce::XmlElement* storedState);
    /** The audio device settings with the quick guide; hidden until the gear button shows it. */
    CAudioSettnigsPane* getAudioSettingsPane() const noexcept { return audioSettingsPane.get(); }
    /** Shows or hides the audio settings pane. */
    void showAudioSettings (bool shouldBeShown) override;
    /** The editor pane's message boxes belong to the main component. */
    juce::Component* getDialogOwner() noexcept override { return this; }

    /** What the editor does once its window shows: it starts keeping recovery copies of unsaved
        work in recoveryFolder(), offers the work a previous session left unsaved back, then
        opens the file of the command line (none when a default File). */
    void startUp (const juce::File& commandLineFile);
    /** Where the recovery copies live: "recovery" beside the settings file. */
    static juce::File recoveryFolder();

    //==========================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    /** Audio thread: clears the block, takes the MIDI messages that arrived since the last
        block, mixes the playing cells into channels 0 and 1 (each note-on starting its cell at
        its place in the block, through the project's LivePlayer) and applies the output gain to
        the block. Never allocates and never waits for a cell. */
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& bufferToFill) override;

    /** Where the enabled MIDI inputs deliver their messages for the audio thread. */
    juce::MidiMessageCollector& getMidiCollector() noexcept { return midiCollector; }
    /** Flashes, for every note the audio thread played since the last call, its cell and the
        marker of its audition strip, as a mouse press on the strip does. A timer calls it while
        a MIDI input is enabled. Returns how many notes it showed. */
    int showPlayedNotes();
    /** Time between two looks for played notes while a MIDI input is enabled. */
    static constexpr int playedNotesIntervalMs = 20;

    /** Requests an asynchronous repaint; safe under a cell's lock and from any thread. */
    void waveCellChanged() override;
    bool isCellBudgetExhausted() override;

    /** The window the component sits in listens to the editor's keyboard commands, so they work
        wherever the focus is, or when nothing has it. */
    void parentHierarchyChanged() override;

private:
    void handleAsyncUpdate() override;
    /** Stops the current window from listening to the keyboard commands. */
    void releaseKeyWindow();

    juce::Component::SafePointer<juce::Component> keyWindow;
    /** The device manager changed: the played-notes timer runs while a MIDI input is enabled. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override { showPlayedNotes(); }

    std::unique_ptr<InstrumentProject> project;
    std::unique_ptr<CEditorPane> editorPane;
    float listeningVolumeDb = 0.0f;
    std::atomic<float> outputGain { 1.0f }; // written on the message thread, read by the audio thread
    std::unique_ptr<CColourScheme> colourScheme;
    CShadeOverlay shadeOverlay;
    std::unique_ptr<CAudioSettnigsPane> audioSettingsPane;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;

    juce::MidiMessageCollector midiCollector;
    juce::MidiBuffer midiBlock; // audio thread only, allocated up front

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};
