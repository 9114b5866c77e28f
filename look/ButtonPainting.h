#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Drawing shared by the flat text-button look-and-feels. */
namespace ButtonPainting
{
/** Corner size of the flat buttons. */
constexpr float flatCornerSize = 2.0f;

/** Fills the button with a flat rounded shape (square corners on connected sides) and outlines it in
    the button's ComboBox::outlineColourId. The fill is dimmed when disabled and shifted while the
    mouse is over the button or holds it down. */
void drawFlatBackground (juce::Graphics&, juce::Button&, juce::Colour background, bool isHighlighted, bool isDown);

/** The button's text colour for its toggle state, at half alpha when the button is disabled. */
juce::Colour textColour (const juce::TextButton&);

/** The area the button's text is fitted into, for a font of the given height. */
juce::Rectangle<int> textArea (const juce::TextButton&, float fontHeight);
} // namespace ButtonPainting
