/*
 * Holds the drawing the flat text-button looks share: a rounded background whose connected sides
 * square off, and the text colour and text rectangle their drawButtonText methods use.
 */
#include "look/ButtonPainting.h"

namespace ButtonPainting
{
void drawFlatBackground (juce::Graphics& g, juce::Button& button, juce::Colour background, bool isHighlighted,
                         bool isDown)
{
    // Inset by half a pixel so the 1-pixel outline, centred on the edge, stays inside the button.
    const auto area = button.getLocalBounds().toFloat().reduced (0.5f);

    // Saturation rises while the button or one of its children has keyboard focus and falls
    // otherwise.
    auto fill = background.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.3f : 0.9f);

    if (! button.isEnabled())
        fill = fill.withMultipliedAlpha (0.5f);

    // Pressed wins over hovered, and shifts the fill further toward a contrasting colour.
    if (isDown)
        fill = fill.contrasting (0.2f);
    else if (isHighlighted)
        fill = fill.contrasting (0.05f);

    const bool left = button.isConnectedOnLeft();
    const bool right = button.isConnectedOnRight();
    const bool top = button.isConnectedOnTop();
    const bool bottom = button.isConnectedOnBottom();
    const auto outline = button.findColour (juce::ComboBox::outlineColourId);

    if (! (left || right || top || bottom))
    {
        g.setColour (fill);
        g.fillRoundedRectangle (area, flatCornerSize);
        g.setColour (outline);
        g.drawRoundedRectangle (area, flatCornerSize, 1.0f);
        return;
    }

    juce::Path shape;
    // A corner stays round only when neither side it touches is connected: a button connected on
    // its left gets square top-left and bottom-left corners.
    shape.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), flatCornerSize,
                               flatCornerSize, ! (left || top), ! (right || top), ! (left || bottom),
                               ! (right || bottom));
    g.setColour (fill);
    g.fillPath (shape);
    g.setColour (outline);
    g.strokePath (shape, juce::PathStrokeType (1.0f));
}

juce::Colour textColour (const juce::TextButton& button)
{
    const auto id = button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId;
    return button.findColour (id).withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);
}

// Example, a 100 × 24 button with font height 14.4: yIndent min(4, 7) = 4, corner 12, fontTerm 9,
// a free side min(9, 2 + 6) = 8, a connected side min(9, 2 + 3) = 5; two free sides give {8, 4,
// 84, 16}.
juce::Rectangle<int> textArea (const juce::TextButton& button, float fontHeight)
{
    const int width = button.getWidth();
    const int height = button.getHeight();
    const int yIndent = juce::jmin (4, button.proportionOfHeight (0.3f));
    const int corner = juce::jmin (width, height) / 2;
    const int fontTerm = juce::roundToInt (fontHeight * 0.6f);

    const auto sideIndent = [&] (bool connected) { return juce::jmin (fontTerm, 2 + corner / (connected ? 4 : 2)); };
    const int leftIndent = sideIndent (button.isConnectedOnLeft());
    const int rightIndent = sideIndent (button.isConnectedOnRight());

    return { leftIndent, yIndent, width - leftIndent - rightIndent, height - 2 * yIndent };
}
} // namespace ButtonPainting
