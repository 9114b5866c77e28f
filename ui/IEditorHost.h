#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What the editor pane needs of the window content it sits in: the audio settings behind the
    gear button, the listening volume behind the knob, the colour scheme pushed into the
    framework's widgets, and the component its message boxes belong to. The main component is
    the editor's host; tests give a pane a host of their own. */
class IEditorHost
{
public:
    virtual ~IEditorHost() = default;

    /** Shows or hides the audio settings, as the gear button's toggle says. */
    virtual void showAudioSettings (bool shouldBeShown) = 0;

    /** The volume knob's value, in dB. */
    virtual void setListeningVolume (float dB) = 0;

    /** Makes every framework widget follow the colour scheme, after it was loaded from a file. */
    virtual void applyColourScheme() = 0;

    /** The component the pane's questions and message boxes belong to; null for none. */
    virtual juce::Component* getDialogOwner() noexcept = 0;
};
