#include "app/MainComponent.h"

#include "app/EditorPreferences.h"
#include "model/LivePlayer.h"
#include "ui/CArtEditorPane.h"
#include "ui/CAuditionPane.h"
#include "ui/CEditorPane.h"
#include "ui/CWaveCellPane.h"

namespace
{
/** Bytes of MIDI held for one block, and by the collector between blocks: far more than a
    drummer's notes, so that neither list grows (allocates) while the audio runs. */
constexpr int midiStorageBytes = 32768;
} // namespace

MainComponent::MainComponent (std::unique_ptr<juce::AudioIODeviceType> onlyDeviceType)
{
    // Before anything asks the manager for its device types (the settings pane does).
    if (onlyDeviceType != nullptr)
        deviceManager.addAudioDeviceType (std::move (onlyDeviceType));

    // Every enabled MIDI input delivers to the collector; the rate is set again when a device starts.
    midiCollector.reset (44100.0);
    midiCollector.ensureStorageAllocated ((size_t) midiStorageBytes);
    midiBlock.ensureSize ((size_t) midiStorageBytes);
    deviceManager.addMidiInputDeviceCallback ({}, &midiCollector);
    deviceManager.addChangeListener (this);

    colourScheme = std::make_unique<CColourScheme>();

    project = std::make_unique<InstrumentProject> (this);
    setListeningVolume (0.0f);

    applyColourScheme();

    project->applyDefaultArticulation();

    // Applies the first instrument type: the project becomes a Kick.
    editorPane = std::make_unique<CEditorPane> (project.get(), this, colourScheme.get());
    addAndMakeVisible (*editorPane);

    audioSettingsPane = std::make_unique<CAudioSettnigsPane> (deviceManager, colourScheme.get());
    addChildComponent (*audioSettingsPane);

    // Shows the tooltips of the cells and buttons, on the desktop beside the pointer.
    tooltipWindow = std::make_unique<juce::TooltipWindow>();

    addAndMakeVisible (shadeOverlay); // added last, so it lies above both panes

    // Also opens the audio device, once, with the stored device state when there is one, and
    // gives the component its size (the default one when none is stored).
    loadPreferences (*this);
    editorPane->getVolumeKnob().setValue (listeningVolumeDb, juce::dontSendNotification);
    parentHierarchyChanged(); // on its own it is its own window
}

MainComponent::~MainComponent()
{
    savePreferences (*this);

    deviceManager.removeMidiInputDeviceCallback ({}, &midiCollector);
    deviceManager.removeChangeListener (this);
    shutdownAudio(); // no audio callback runs from here on
    cancelPendingUpdate();
    stopTimer();

    // The panes point into the project and the colour scheme.
    releaseKeyWindow();
    tooltipWindow.reset();
    editorPane.reset();
    audioSettingsPane.reset();

    project.reset();

    colourScheme.reset();
}

void MainComponent::startUp (const juce::File& commandLineFile)
{
    editorPane->keepRecoveryCopies (recoveryFolder());
    editorPane->offerRecovery();
    if (commandLineFile != juce::File())
        editorPane->openWorkFile (commandLineFile);
}

juce::File MainComponent::recoveryFolder()
{
    return Preferences::settingsFile (false).getSiblingFile ("recovery");
}

void MainComponent::openAudioDevice (const juce::XmlElement* storedState)
{
    // Errors are not shown: a device that cannot be opened leaves the default one, or none.
    setAudioChannels (0, 2, storedState != nullptr && storedState->hasTagName ("DEVICESETUP") ? storedState : nullptr);
}

//==============================================================================
float MainComponent::gainForVolume (float dB) noexcept
{
    return dB > -100.0f ? std::pow (10.0f, dB * 0.05f) : 0.0f;
}

void MainComponent::setListeningVolume (float dB)
{
    listeningVolumeDb = dB;
    outputGain.store (gainForVolume (dB), std::memory_order_relaxed);
}

//==============================================================================
void MainComponent::paint (juce::Graphics& g)
{
    g.fillAll (colourScheme->getColour ("MainBkg"));
}

void MainComponent::applyColourScheme()
{
    struct Assignment
    {
        int colourId;
        const char* key;
    };

    static constexpr Assignment assignments[] = {
        { juce::ComboBox::backgroundColourId, "CmbBox_bkgColour" },
        { juce::ComboBox::textColourId, "CmbBox_textColour" },
        { juce::ComboBox::outlineColourId, "CmbBox_outlineColour" },
        { juce::ComboBox::buttonColourId, "CmbBox_buttonColour" },
        { juce::ComboBox::arrowColourId, "CmbBox_arrowColour" },
        { juce::ComboBox::focusedOutlineColourId, "CmbBox_focusedOutlineColour" },
        { juce::TabbedButtonBar::tabOutlineColourId, "ArtTabOutline" },
        { juce::TabbedComponent::outlineColourId, "ArtTabOutline" },
        { juce::TabbedButtonBar::tabTextColourId, "ArtTextOff" },
        { juce::TabbedComponent::backgroundColourId, "ArtTabBehindTab" },
        { juce::TabbedButtonBar::frontTextColourId, "ArtTextOn" },
        { juce::Slider::thumbColourId, "SliderThumb" },
        { juce::Slider::trackColourId, "SliderOn" },
        { juce::Slider::backgroundColourId, "SliderOff" },
        { juce::DirectoryContentsDisplayComponent::highlightedTextColourId, "Knob_ledActive" },
        { juce::ListBox::backgroundColourId, "WaveCellsPaneBkg" },
    };

    auto& laf = getLookAndFeel();

    for (const auto& a : assignments)
        laf.setColour (a.colourId, colourScheme->getColour (a.key));

    sendLookAndFeelChange();
}

void MainComponent::showAudioSettings (bool shouldBeShown)
{
    if (audioSettingsPane != nullptr)
        audioSettingsPane->setVisible (shouldBeShown);
}

void MainComponent::resized()
{
    editorPane->setBounds (getLocalBounds());
    audioSettingsPane->setBounds (0, 100, getWidth(), getHeight() - 100);
    shadeOverlay.setBounds (getLocalBounds());
}

//==============================================================================
void MainComponent::prepareToPlay (int, double sampleRate)
{
    if (sampleRate > 0.0)
        midiCollector.reset (sampleRate);
}

void MainComponent::releaseResources() {}

void MainComponent::getNextAudioBlock (const juce::AudioSourceChannelInfo& bufferToFill)
{
    if (bufferToFill.buffer == nullptr)
        return;

    bufferToFill.clearActiveBufferRegion();

    auto& buffer = *bufferToFill.buffer;
    const int start = bufferToFill.startSample;
    const int numSamples = bufferToFill.numSamples;
    auto& live = project->getLivePlayer();
    live.startPending();

    // Each note-on starts its cell where it falls in the block: the mix runs up to it first.
    midiBlock.clear();
    if (numSamples > 0)
        midiCollector.removeNextBlockOfMessages (midiBlock, numSamples);
    int done = 0;
    for (const auto event : midiBlock)
    {
        // A note-on of velocity 0 is a note-off; note-offs and everything else are ignored.
        if (event.numBytes < 3 || (event.data[0] & 0xf0) != 0x90 || event.data[2] == 0)
            continue;
        const int at = juce::jlimit (0, numSamples, event.samplePosition);
        if (at > done)
        {
            project->mixPlayingCells (buffer, start + done, at - done);
            done = at;
        }
        live.hit (event.data[2]);
    }
    if (done < numSamples)
        project->mixPlayingCells (buffer, start + done, numSamples - done);

    // Only the block's region: samples of the buffer outside it belong to the caller.
    const float gain = outputGain.load (std::memory_order_relaxed);
    if (gain != 1.0f)
        bufferToFill.buffer->applyGain (bufferToFill.startSample, bufferToFill.numSamples, gain);
}

//==============================================================================
void MainComponent::waveCellChanged()
{
    triggerAsyncUpdate();
}

void MainComponent::handleAsyncUpdate()
{
    repaint();
}

int MainComponent::showPlayedNotes()
{
    int shown = 0;
    project->getLivePlayer().takePlayed ([this, &shown] (const LivePlayer::Played& played) {
        auto& pane = editorPane->getArtEditor().getCellPane (played.articulation);
        pane.flashCell (played.layer, played.roundRobin);
        pane.getAuditionPane().showPlayedVelocity (played.velocity);
        ++shown;
    });
    return shown;
}

void MainComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The manager's state lists the chosen MIDI inputs (and remembers unplugged ones).
    const auto state = deviceManager.createStateXml();
    const bool anyInput = state != nullptr && state->getChildByName ("MIDIINPUT") != nullptr;

    if (anyInput && ! isTimerRunning())
        startTimer (playedNotesIntervalMs);
    else if (! anyInput && isTimerRunning())
        stopTimer();
}

bool MainComponent::isCellBudgetExhausted()
{
    return project->isCellBudgetUsedUp();
}

void MainComponent::parentHierarchyChanged()
{
    auto* top = getTopLevelComponent();
    if (top == keyWindow.getComponent() || editorPane == nullptr)
        return;
    releaseKeyWindow();
    keyWindow = top;
    top->addKeyListener (editorPane->getCommandManager().getKeyMappings());
}

void MainComponent::releaseKeyWindow()
{
    if (keyWindow != nullptr && editorPane != nullptr)
        keyWindow->removeKeyListener (editorPane->getCommandManager().getKeyMappings());
    keyWindow = nullptr;
}
