#include "app/CShadeOverlay.h"

void CShadeOverlay::paint (juce::Graphics& g)
{
    // Both ends have alpha 6 of 255: the overlay only tints what lies beneath it.
    const auto h = (float) getHeight();
    g.setGradientFill (
        juce::ColourGradient (juce::Colour (0x06CF93E5u), 0.0f, 0.0f, juce::Colour (0x063A67A9u), 0.0f, h, false));
    g.fillAll();
}

bool CShadeOverlay::hitTest (int, int)
{
    return false;
}
