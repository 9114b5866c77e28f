/*
 * Shows a name as large centred text and edits it in place through a text field attached on first
 * use. showEditor makes the box visible and opens the field on the current text. The key and focus
 * callbacks close the field and hide the box, and only Return also stores the typed text and
 * broadcasts the change.
 */
#include "ui/CTextInputBox.h"

CTextInputBox::CTextInputBox (juce::ChangeListener* listenerToUse) : listener (listenerToUse)
{
    if (listener != nullptr)
        addChangeListener (listener);
}

CTextInputBox::~CTextInputBox() = default;

juce::TextEditor& CTextInputBox::getEditor()
{
    return CBoxTextEditor::attach (editor, *this, *this);
}

void CTextInputBox::setText (const juce::String& newText, bool notify)
{
    text = newText;
    repaint();

    if (notify)
        sendChangeMessage();
}

void CTextInputBox::showEditor()
{
    setVisible (true);
    CBoxTextEditor::attach (editor, *this, *this).open (text);
}

void CTextInputBox::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (getLocalBounds().toFloat(), 2.0f, 2.0f);

    g.setColour (juce::Colour (0xffff0000));
    g.setFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), 24.0f, juce::Font::bold));
    g.drawText (text, 1, 0, getWidth() - 2, getHeight(), juce::Justification::centred, true);
}

void CTextInputBox::resized()
{
    if (editor != nullptr)
        editor->setBounds (getLocalBounds());
}

void CTextInputBox::textEditorReturnKeyPressed (juce::TextEditor&)
{
    // The text is read before the field is closed, and setText with notify set to true is what
    // reaches the registered listener.
    const auto typed = editor->getText();
    editor->close();
    setText (typed, true);
    setVisible (false);
}

void CTextInputBox::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    editor->close();
    setVisible (false);
}

void CTextInputBox::textEditorFocusLost (juce::TextEditor&)
{
    // Focus that moves into a child of the field still counts as inside it, so the field stays
    // open.
    if (editor->hasKeyboardFocus (true))
        return;

    editor->close();
    setVisible (false);
}
