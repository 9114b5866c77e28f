#include "ui/CDigitInputBox.h"
#include "look/CColourScheme.h"
#include "ui/InputBoxValues.h"

CDigitInputBox::CDigitInputBox (juce::ChangeListener* listenerToUse, const juce::String& labelText,
                                CColourScheme* colourScheme)
    : label (labelText), listener (listenerToUse)
{
    if (listener != nullptr)
        addChangeListener (listener);

    addChildComponent (editor);
    editor.addListener (this);

    if (colourScheme != nullptr)
        button.setLookAndFeel (&colourScheme->getBtnLafDigitHighlight());

    button.onClick = [this] { showEditor(); };
    addAndMakeVisible (button);
    refreshLabel();
}

CDigitInputBox::~CDigitInputBox()
{
    editor.removeListener (this);
    button.setLookAndFeel (nullptr);
}

void CDigitInputBox::setValue (float v, bool notify)
{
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
    editor.open (InputBoxValues::toWholeNumberText (value));
}

void CDigitInputBox::resized()
{
    editor.setBounds (getLocalBounds());
    button.setBounds (getLocalBounds());
}

void CDigitInputBox::textEditorReturnKeyPressed (juce::TextEditor&)
{
    const auto typed = InputBoxValues::parse (editor.getText());
    editor.close();
    setValue (typed, true);
    refreshLabel();
}

void CDigitInputBox::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    editor.close();
}

void CDigitInputBox::textEditorFocusLost (juce::TextEditor&)
{
    if (! editor.hasKeyboardFocus (true))
        editor.close();
}
