#include "app/MainComponent.h"

#include "app/EditorPreferences.h"
#include "ui/CArtEditorPane.h"
#include "ui/CEditorPane.h"

MainComponent::MainComponent (std::unique_ptr<juce::AudioIODeviceType> onlyDeviceType)
{
    // Before anything asks the manager for its device types (the settings pane does).
    if (onlyDeviceType != nullptr)
        deviceManager.addAudioDeviceType (std::move (onlyDeviceType));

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

    addAndMakeVisible (shadeOverlay); // added last, so it lies above both panes

    editorPane->getArtEditor().rebuildTabs();

    setSize (defaultWidth, defaultHeight);

    // Also opens the audio device, once, with the stored device state when there is one.
    loadPreferences (*this);
    editorPane->getVolumeKnob().setValue (listeningVolumeDb, juce::dontSendNotification);
}

MainComponent::~MainComponent()
{
    savePreferences (*this);

    shutdownAudio(); // no audio callback runs from here on
    cancelPendingUpdate();

    // The panes point into the project and the colour scheme.
    editorPane.reset();
    audioSettingsPane.reset();

    project.reset();

    colourScheme.reset();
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
void MainComponent::prepareToPlay (int, double) {}

void MainComponent::releaseResources() {}

void MainComponent::getNextAudioBlock (const juce::AudioSourceChannelInfo& bufferToFill)
{
    if (bufferToFill.buffer == nullptr)
        return;

    bufferToFill.clearActiveBufferRegion();
    project->mixPlayingCells (*bufferToFill.buffer, bufferToFill.startSample, bufferToFill.numSamples);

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

bool MainComponent::isCellBudgetExhausted()
{
    return project->isCellBudgetUsedUp();
}
