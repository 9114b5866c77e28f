/*
 * Paints icon-only buttons: a slightly brighter rounded fill under the mouse, the "on" colour over
 * it while toggled, and then the icon centred and only shrunk to fit.
 */
#include "look/IconButtonLaf.h"

void IconButtonLaf::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                          bool shouldDrawButtonAsHighlighted, bool)
{
    constexpr float corner = 5.0f;
    const auto area = button.getLocalBounds().toFloat();

    if (shouldDrawButtonAsHighlighted)
    {
        g.setColour (button.findColour (juce::TextButton::buttonColourId).brighter (0.1f));
        g.fillRoundedRectangle (area, corner);
    }

    // This is painted after the highlight, so a toggled button under the mouse shows the "on"
    // colour on top.
    if (button.getToggleState())
    {
        g.setColour (button.findColour (juce::TextButton::buttonOnColourId));
        g.fillRoundedRectangle (area, corner);
    }

    if (icon != nullptr)
        icon->drawWithin (g, area, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                          1.0f);
}
