/*
 * Provides a single-line text field that starts hidden. open and close only show or hide it and
 * keep its text. attach creates the field lazily in the caller's slot as a child of the box.
 * closeAfterFocusLoss is the check for late focus-loss reports.
 */
#include "ui/CBoxTextEditor.h"

CBoxTextEditor::CBoxTextEditor() : juce::TextEditor ("new text editor")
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
    // Selecting all of the text means the first key typed replaces the old value.
    selectAll();
}

void CBoxTextEditor::close()
{
    setVisible (false);
}

CBoxTextEditor& CBoxTextEditor::attach (std::unique_ptr<CBoxTextEditor>& slot, juce::Component& box,
                                        juce::TextEditor::Listener& listener)
{
    // Bounds and listener are set only when the field is created. After that, the owner's resized
    // keeps it filling the box.
    if (slot == nullptr)
    {
        slot = std::make_unique<CBoxTextEditor>();
        box.addChildComponent (*slot);
        slot->setBounds (box.getLocalBounds());
        slot->addListener (&listener);
    }

    return *slot;
}

void CBoxTextEditor::closeAfterFocusLoss (CBoxTextEditor* field)
{
    if (field != nullptr && ! field->hasKeyboardFocus (true))
        field->close();
}
