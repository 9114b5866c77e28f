#pragma once

#include "side/MyFileBrowserComponent.h"

/** The sample browser on the left of the editor pane: lists the WAV and AIFF files of a folder,
    plays a file when it is clicked and lets the selection be dragged onto wave cells. */
class CBrowserPane final : public juce::Component
{
public:
    /** The patterns of the files the browser lists. */
    static constexpr const char* filePatterns = "*.wav;*.aiff;*.WAV;*.AIFF";

    /** @param editorPane  the owner of the browser's error boxes */
    CBrowserPane (CColourScheme* colourScheme, InstrumentProject* project, juce::Component* editorPane);
    ~CBrowserPane() override;

    myjuce::MyFileBrowserComponent& getBrowser() noexcept { return *browser; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    // Declared before the browser, whose scanning thread reads it until the browser is gone.
    juce::WildcardFileFilter audioFileFilter;
    std::unique_ptr<myjuce::MyFileBrowserComponent> browser;
    CColourScheme* colourScheme = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CBrowserPane)
};
