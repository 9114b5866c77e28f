/*
 * Each press is either a normal click passed to TextButton or a menu gesture that calls
 * onMenuRequest, whose drag and release are swallowed.
 */
#include "ui/CMenuButton.h"

void CMenuButton::mouseDown (const juce::MouseEvent& e)
{
    menuGesture = e.mods.isPopupMenu();
    if (! menuGesture)
    {
        juce::TextButton::mouseDown (e);
        return;
    }
    if (onMenuRequest != nullptr)
        onMenuRequest();
}

void CMenuButton::mouseDrag (const juce::MouseEvent& e)
{
    if (! menuGesture)
        juce::TextButton::mouseDrag (e);
}

void CMenuButton::mouseUp (const juce::MouseEvent& e)
{
    // std::exchange also clears the flag for the next press.
    if (std::exchange (menuGesture, false))
        return;
    juce::TextButton::mouseUp (e);
}
