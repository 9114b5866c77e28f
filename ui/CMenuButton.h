#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A text button with a menu behind it: a click runs the button's command as usual, a
    popup-menu click (the right button, or Ctrl with the left one on a Mac) calls
    `onMenuRequest` instead and never counts as a click. */
class CMenuButton final : public juce::TextButton
{
public:
    explicit CMenuButton (const juce::String& buttonText) : juce::TextButton (buttonText) {}

    /** Called on the press of a popup-menu click. */
    std::function<void()> onMenuRequest;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    bool menuGesture = false; // the press under way asked for the menu

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CMenuButton)
};
