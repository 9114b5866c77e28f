#pragma once

#include "ui/CBoxTextEditor.h"

/** A pop-up text field for a name. showEditor makes the box appear with its text selected; Return
    keeps the typed text, tells the owner through an asynchronous change message and hides the box;
    Escape or leaving the field hides it and keeps the old text.

    Owners may write text directly (no message) and then repaint. */
class CTextInputBox final : public juce::Component, public juce::ChangeBroadcaster, public juce::TextEditor::Listener
{
public:
    /** The listener (may be null) is told about confirmed edits. */
    explicit CTextInputBox (juce::ChangeListener* listener);
    ~CTextInputBox() override;

    /** Sets the text, repaints and, when notify is true, sends a change message. */
    void setText (const juce::String& newText, bool notify);

    /** Shows the box with its text field holding the text, all of it selected. */
    void showEditor();

    void paint (juce::Graphics&) override;
    void resized() override;

    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;

    /** The in-place text field (created on first use). */
    juce::TextEditor& getEditor();

    juce::String text;

private:
    juce::ChangeListener* listener;
    std::unique_ptr<CBoxTextEditor> editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CTextInputBox)
};
