/*
 * Paints text buttons with the shared flat background and a bold caption sized to the button, both
 * through ButtonPainting.
 */
#include "look/BtnLaf_V1.h"
#include "look/ButtonPainting.h"

void BtnLaf_V1::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                      bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    ButtonPainting::drawFlatBackground (g, button, backgroundColour, shouldDrawButtonAsHighlighted,
                                        shouldDrawButtonAsDown);
}

juce::Font BtnLaf_V1::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // A 20-pixel button gets 12; from about 27 pixels up the size stays at 16.
    return { juce::Font::getDefaultSansSerifFontName(), "Bold", juce::jmin (16.0f, (float) buttonHeight * 0.6f) };
}

void BtnLaf_V1::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto font = getTextButtonFont (button, button.getHeight());
    const auto area = ButtonPainting::textArea (button, font.getHeight());

    // A button too narrow for its two side indents draws no text; otherwise the caption is fitted
    // into at most two lines.
    if (area.getWidth() <= 0)
        return;

    g.setFont (font);
    g.setColour (ButtonPainting::textColour (button));
    g.drawFittedText (button.getButtonText(), area, juce::Justification::centred, 2);
}
