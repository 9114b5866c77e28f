#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The in-place text field of the input boxes: a single bold line without scroll bars or pop-up
    menu, in which Return confirms instead of starting a new line. It starts hidden and empty.

    The framework reports a lost focus later, through the message queue; by then the field may have
    been opened again, so the boxes close it on that report only while it really is without focus. */
class CBoxTextEditor final : public juce::TextEditor
{
public:
    CBoxTextEditor();

    /** Shows the field holding the text, in front, with keyboard focus and all of the text selected. */
    void open (const juce::String& text);

    /** Hides the field; its text stays until the next open. */
    void close();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CBoxTextEditor)
};
