/*
 * Paints text buttons with the shared flat background and a plain caption of height min(16, 0.6 ×
 * button height); text drawing stays with LookAndFeel_V4.
 */
#include "look/BtnLaf_V2.h"
#include "look/ButtonPainting.h"

void BtnLaf_V2::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                      bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    ButtonPainting::drawFlatBackground (g, button, backgroundColour, shouldDrawButtonAsHighlighted,
                                        shouldDrawButtonAsDown);
}

juce::Font BtnLaf_V2::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return juce::Font (juce::jmin (16.0f, (float) buttonHeight * 0.6f));
}
