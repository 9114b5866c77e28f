/*
 * Draws the velocity number and turns vertical drags and typed text into value changes. Both paths
 * end in setValue, which clamps and, when asked, notifies the listener.
 */
#include "ui/ScrollBoxSlider.h"
#include "look/CColourScheme.h"
#include "ui/InputBoxValues.h"

ScrollBoxSlider::ScrollBoxSlider (juce::ChangeListener* listenerToUse, CColourScheme* scheme)
    : listener (listenerToUse),
      colourScheme (scheme)
{
    if (listener != nullptr)
        addChangeListener (listener);
}

ScrollBoxSlider::~ScrollBoxSlider() = default;

juce::TextEditor& ScrollBoxSlider::getEditor()
{
    return CBoxTextEditor::attach (editor, *this, *this);
}

void ScrollBoxSlider::setValue (float v, bool notify)
{
    // Clamped before repainting; a message goes out even when clamping leaves the value unchanged.
    value = InputBoxValues::clamp (v, minimum, maximum);
    repaint();

    if (notify)
        sendChangeMessage();
}

void ScrollBoxSlider::showEditor()
{
    CBoxTextEditor::attach (editor, *this, *this).open (InputBoxValues::toWholeNumberText (value));
}

void ScrollBoxSlider::mouseDown (const juce::MouseEvent& e)
{
    lastDragOffset = 0;
    dragAccumulator = 0;
    // Lets a drag keep counting past the screen edge.
    e.source.enableUnboundedMouseMovement (true, true);
}

void ScrollBoxSlider::mouseDrag (const juce::MouseEvent& e)
{
    // Measured from the drag start; the difference from lastDragOffset gives the movement since
    // the previous event.
    const int offset = e.getDistanceFromDragStartY();

    if (offset == lastDragOffset)
        return;

    // Screen y grows downwards, so upward movement adds. With dragStep 15, a net 16 pixels up
    // gives 16 > 15 and a step of +1.
    dragAccumulator += lastDragOffset - offset;
    lastDragOffset = offset;

    if (dragAccumulator < -dragStep)
    {
        // Resetting to 0 discards any remainder, so one event makes at most one step even after a
        // large jump, and the second check below cannot fire too.
        dragAccumulator = 0;
        setValue (value - 1.0f, true);
    }

    if (dragAccumulator > dragStep)
    {
        dragAccumulator = 0;
        setValue (value + 1.0f, true);
    }

    repaint();
}

void ScrollBoxSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    showEditor();
}

void ScrollBoxSlider::paint (juce::Graphics& g)
{
    const auto colour = [this] (const char* key) { return CColourScheme::colourOf (colourScheme, key); };

    const int w = getWidth();
    const int h = getHeight();

    g.setColour (colour ("VeloBoxBkg"));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 2.0f);

    g.setColour (colour ("VeloBox_border"));
    g.drawRoundedRectangle (1.0f, 1.0f, (float) w - 2.0f, (float) h - 2.0f, 2.0f, 1.0f);

    g.setColour (colour ("VeloBox_text"));
    g.setFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), 24.0f, juce::Font::bold));
    g.drawText (InputBoxValues::toWholeNumberText (value), 1, 0, w - 2, h,
                juce::Justification::horizontallyCentred | juce::Justification::verticallyCentred, false);
}

void ScrollBoxSlider::resized()
{
    // The editor exists only after its first use.
    if (editor != nullptr)
        editor->setBounds (getLocalBounds());
}

void ScrollBoxSlider::textEditorReturnKeyPressed (juce::TextEditor&)
{
    // Read before closing; text that is no number becomes 0 and is then clamped to minimum.
    const auto typed = InputBoxValues::parse (editor->getText());
    editor->close();
    setValue (typed, true);
}

void ScrollBoxSlider::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    // Escape drops the typed text and sends no message.
    editor->close();
}

void ScrollBoxSlider::textEditorFocusLost (juce::TextEditor&)
{
    CBoxTextEditor::closeAfterFocusLoss (editor.get());
}
