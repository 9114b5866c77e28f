/*
 * Draws scroll bars with no arrow buttons, as a thin rounded pill with an outline. The pill
 * becomes more opaque and its outline stronger while the mouse is over the bar or pressing it.
 */
#include "look/ScrollBar_LookAndFeel.h"

void ScrollBar_LookAndFeel::drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int, int, int, bool, bool, bool) {}

void ScrollBar_LookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                           bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                                           bool isMouseOver, bool isMouseDown)
{
    juce::Path thumb;

    // A thumb size of zero leaves the path empty, so the fill and stroke below draw nothing.
    if (thumbSize > 0)
    {
        const float thickness = (float) (isScrollbarVertical ? width : height);
        // A quarter of the bar's thickness is left free on each side and at both ends. For
        // example, a 12 px bar gives a 6 px pill that is 6 px shorter than the thumb.
        const float indent = thickness * 0.25f;
        const float pillThickness = thickness - 2.0f * indent;
        const float pillLength = (float) thumbSize - 2.0f * indent;
        const float along = (float) thumbStartPosition + indent;

        if (isScrollbarVertical)
            thumb.addRoundedRectangle ((float) x + indent, along, pillThickness, pillLength, pillThickness * 0.5f);
        else
            thumb.addRoundedRectangle (along, (float) y + indent, pillLength, pillThickness, pillThickness * 0.5f);
    }

    const bool active = isMouseOver || isMouseDown;
    auto colour = bar.findColour (juce::ScrollBar::thumbColourId, true);

    // Doubling the alpha makes the hovered thumb more opaque, and the outline's contrast rises
    // from 0.2 to 0.4.
    if (active)
        colour = colour.withMultipliedAlpha (2.0f);

    g.setColour (colour);
    g.fillPath (thumb);
    g.setColour (colour.contrasting (active ? 0.4f : 0.2f));
    g.strokePath (thumb, juce::PathStrokeType (1.0f));
}
