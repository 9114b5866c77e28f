#pragma once

#include "side/CWaveThumbnail.h"
#include "side/MyFileBrowserComponent.h"

/** The sample browser on the left of the editor pane: lists the WAV and AIFF files of a folder,
    plays a file when it is clicked and shows its waveform under the list, and lets the
    selection be dragged onto wave cells. */
class CBrowserPane final : public juce::Component
{
public:
    /** The patterns of the files the browser lists. */
    static constexpr const char* filePatterns = "*.wav;*.aiff;*.WAV;*.AIFF";
    /** Height of the waveform of the file last played, as high as a wave cell, and its margin. */
    static constexpr int previewHeight = 80;
    static constexpr int previewMargin = 3;

    /** @param editorPane  the owner of the browser's error boxes */
    CBrowserPane (CColourScheme* colourScheme, InstrumentProject* project, juce::Component* editorPane);
    ~CBrowserPane() override;

    myjuce::MyFileBrowserComponent& getBrowser() noexcept { return *browser; }
    /** The waveform of the file last played (the project's preview cell). */
    CWaveThumbnail& getPreview() noexcept { return *preview; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    // Declared before the browser, whose scanning thread reads it until the browser is gone.
    juce::WildcardFileFilter audioFileFilter;
    std::unique_ptr<myjuce::MyFileBrowserComponent> browser;
    std::unique_ptr<CWaveThumbnail> preview;
    CColourScheme* colourScheme = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CBrowserPane)
};
