#include "app/MainComponent.h"

MainComponent::MainComponent()
{
    // The colour scheme is created here.

    project = std::make_unique<InstrumentProject> (this);
    setListeningVolume (0.0f);

    // The colour scheme is applied to the default look-and-feel here.

    project->applyDefaultArticulation();

    // The editor pane is created here (with the project, this component and the colour
    // scheme) and added as a visible child; its construction applies the first instrument type.

    // The audio settings pane is created here (with the device manager and the colour
    // scheme), added as a child and hidden.

    addAndMakeVisible (shadeOverlay); // added last, so it lies above both panes

    // The editor pane's articulation editor rebuilds its tabs from the project here.

    setSize (defaultWidth, defaultHeight);

    // No inputs, two outputs. Without a sound card no device opens and the editor works silently.
    setAudioChannels (0, 2);

    // The preferences are loaded here (volume, last work file, browser folder, audio device
    // state, size), then the editor pane's volume knob is set without a notification.
}

MainComponent::~MainComponent()
{
    // The preferences are saved here, before the audio device closes.

    shutdownAudio(); // no audio callback runs from here on
    cancelPendingUpdate();

    // The editor pane and the audio settings pane are released here: they point into the
    // project and the colour scheme.

    project.reset();

    // The colour scheme is released here.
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
    // The colour scheme's "MainBkg" colour replaces this plain dark background.
    g.fillAll (juce::Colour (0xff202226));
}

void MainComponent::resized()
{
    // The editor pane covers (0, 0, width, height); the audio settings pane (0, 100, width, height - 100).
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
    return project->countLoadedCells() >= project->currentType().cellBudget;
}
