#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The in-place text field of the input boxes: a single bold line without scroll bars or pop-up
    menu, in which Return confirms instead of starting a new line. It starts hidden and empty.

    The framework reports a lost focus later, through the message queue; by then the field may have
    been opened again, so the boxes close it on that report only while it really is without focus.

    A grid holds thousands of boxes of which at most one is edited at a time, so each box creates its
    field when it is first needed (see attach). */
class CBoxTextEditor final : public juce::TextEditor
{
public:
    CBoxTextEditor();

    /** Shows the field holding the text, in front, with keyboard focus and all of the text selected. */
    void open (const juce::String& text);

    /** Hides the field; its text stays until the next open. */
    void close();

    /** The box's field, created in the slot on first use: a hidden child filling the box, reporting
        to the listener. */
    static CBoxTextEditor& attach (std::unique_ptr<CBoxTextEditor>& slot, juce::Component& box,
                                   juce::TextEditor::Listener& listener);

    /** Closes the field unless it has the keyboard focus again (a late focus-loss report). */
    static void closeAfterFocusLoss (CBoxTextEditor* field);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CBoxTextEditor)
};
