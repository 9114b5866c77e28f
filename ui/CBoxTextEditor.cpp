#include "ui/CBoxTextEditor.h"

CBoxTextEditor::CBoxTextEditor()
    : juce::TextEditor ("new text editor")
{
    setMultiLine (false, false);
    setReturnKeyStartsNewLine (false);
    setReadOnly (false);
    setCaretVisible (true);
    setScrollbarsShown (false);
    setPopupMenuEnabled (false);
    setFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), 24.0f, juce::Font::bold));
    setVisible (false);
}

void CBoxTextEditor::open (const juce::String& text)
{
    setText (text, false);
    setVisible (true);
    toFront (true);
    selectAll();
}

void CBoxTextEditor::close()
{
    setVisible (false);
}
