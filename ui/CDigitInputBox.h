#pragma once

#include "base/MidiVelocity.h"
#include "ui/CBoxTextEditor.h"

class CColourScheme;

/** A labelled number shown on a button ("Velocity Layers: 6"). Clicking the button opens a text field
    over it; Return sets the typed number (clamped to [minimum, maximum]) and tells the owner through an
    asynchronous change message; Escape or leaving the field changes nothing.

    Owners may write value, minimum and maximum directly (no message); they then call refreshLabel
    and repaint. */
class CDigitInputBox final : public juce::Component, public juce::ChangeBroadcaster, public juce::TextEditor::Listener
{
public:
    /** The listener (may be null) is the owner told about confirmed edits; the scheme supplies the
        digit-highlighting look of the button and must outlive the box. */
    CDigitInputBox (juce::ChangeListener* listener, const juce::String& label, CColourScheme* colourScheme);
    ~CDigitInputBox() override;

    /** Clamps v into [minimum, maximum], shows it and, when notify is true, sends a change message. */
    void setValue (float v, bool notify);

    /** Shows the label, a blank and the value rounded to a whole number on the button. */
    void refreshLabel();

    /** Opens the text field holding the value, all of it selected. */
    void showEditor();

    void paint (juce::Graphics&) override {}
    void resized() override;

    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;

    /** The in-place text field (created on first use). */
    juce::TextEditor& getEditor();
    juce::TextButton& getButton() noexcept { return button; }

    juce::String label;
    float value = 0.0f;
    float minimum = 0.0f;
    float maximum = (float) topVelocity;

private:
    juce::ChangeListener* listener;
    std::unique_ptr<CBoxTextEditor> editor;
    juce::TextButton button;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CDigitInputBox)
};
