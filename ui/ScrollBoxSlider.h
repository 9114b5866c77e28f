#pragma once

#include "base/MidiVelocity.h"
#include "ui/CBoxTextEditor.h"

class CColourScheme;

/** The velocity box of a layer: a bare number changed by dragging up (more) or down (less), one step
    for every more than dragStep pixels of net movement and at most one step per mouse event, or typed
    after a double-click. Every drag step and every confirmed edit sends an asynchronous change message,
    even when clamping to [minimum, maximum] leaves the value as it was.

    Owners may write value, minimum and maximum directly (no message) and then repaint. */
class ScrollBoxSlider final : public juce::Component, public juce::ChangeBroadcaster, public juce::TextEditor::Listener
{
public:
    /** The listener (may be null) is told about changes; the scheme supplies the colours and must
        outlive the box. */
    ScrollBoxSlider (juce::ChangeListener* listener, CColourScheme* colourScheme);
    ~ScrollBoxSlider() override;

    /** Clamps v into [minimum, maximum], repaints and, when notify is true, sends a change message. */
    void setValue (float v, bool notify);

    /** Opens the text field holding the value, all of it selected. */
    void showEditor();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    void paint (juce::Graphics&) override;
    void resized() override;

    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;

    /** The in-place text field (created on first use). */
    juce::TextEditor& getEditor();

    float value = 0.0f;
    /** Vertical drag distance not yet turned into steps, in pixels (upwards positive). */
    int dragAccumulator = 0;
    /** Pixels of net vertical drag that must be exceeded for a step of 1. */
    int dragStep = 15;
    float minimum = 0.0f;
    float maximum = (float) topVelocity;

private:
    juce::ChangeListener* listener;
    std::unique_ptr<CBoxTextEditor> editor;
    CColourScheme* colourScheme;
    int lastDragOffset = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScrollBoxSlider)
};
