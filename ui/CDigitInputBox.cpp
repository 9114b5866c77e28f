/*
 * Shows a labelled value on a button and edits it in a lazily created CBoxTextEditor laid over the
 * box. A click opens the field. Return parses the text, clamps it and broadcasts a change, while
 * Escape or losing focus just hides the field. The box is both the field's parent and its
 * listener, so all three key and focus callbacks come back here.
 */
#include "ui/CDigitInputBox.h"
#include "look/CColourScheme.h"
#include "ui/InputBoxValues.h"

CDigitInputBox::CDigitInputBox (juce::ChangeListener* listenerToUse, const juce::String& labelText,
                                CColourScheme* colourScheme)
    : label (labelText),
      listener (listenerToUse)
{
    if (listener != nullptr)
        addChangeListener (listener);

    if (colourScheme != nullptr)
        button.setLookAndFeel (&colourScheme->getBtnLafDigitHighlight());

    // A click only opens the field; the value changes only when Return confirms.
    button.onClick = [this] { showEditor(); };
    addAndMakeVisible (button);
    refreshLabel();
}

CDigitInputBox::~CDigitInputBox()
{
    button.setLookAndFeel (nullptr);
}

juce::TextEditor& CDigitInputBox::getEditor()
{
    // Calling this creates the field if it does not exist yet, so getEditor never returns a
    // missing field.
    return CBoxTextEditor::attach (editor, *this, *this);
}

void CDigitInputBox::setValue (float v, bool notify)
{
    // Clamping keeps typed or assigned values in range; for example, 200 with maximum 127 becomes
    // 127.
    value = InputBoxValues::clamp (v, minimum, maximum);
    refreshLabel();
    repaint();

    if (notify)
        sendChangeMessage();
}

void CDigitInputBox::refreshLabel()
{
    button.setButtonText (label + " " + InputBoxValues::toWholeNumberText (value));
}

void CDigitInputBox::showEditor()
{
    CBoxTextEditor::attach (editor, *this, *this).open (InputBoxValues::toWholeNumberText (value));
}

void CDigitInputBox::resized()
{
    // The field exists only after its first use, so there may be nothing to lay out yet.
    if (editor != nullptr)
        editor->setBounds (getLocalBounds());

    button.setBounds (getLocalBounds());
}

void CDigitInputBox::textEditorReturnKeyPressed (juce::TextEditor&)
{
    // The typed text is read before the field hides. setValue then clamps it and sends the change
    // message.
    const auto typed = InputBoxValues::parse (editor->getText());
    editor->close();
    setValue (typed, true);
    refreshLabel();
}

void CDigitInputBox::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    editor->close();
}

void CDigitInputBox::textEditorFocusLost (juce::TextEditor&)
{
    // The focus-loss report arrives later through the message queue, so the field closes only if
    // it has not been reopened and focused since.
    CBoxTextEditor::closeAfterFocusLoss (editor.get());
}
