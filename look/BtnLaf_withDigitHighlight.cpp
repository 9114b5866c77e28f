#include "look/BtnLaf_withDigitHighlight.h"
#include "look/ButtonPainting.h"
#include "look/CColourScheme.h"

#include <cwctype>

void BtnLaf_withDigitHighlight::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto font = getTextButtonFont (button, button.getHeight());
    const auto digitFont = font.boldened();
    const auto digitColour = CColourScheme::colourOf (colourScheme, "Digit_highlight");
    const auto plainColour = ButtonPainting::textColour (button);

    // Characters other than digits carry only a colour, so they keep the font of the run before
    // them (the framework's default font when they open the text).
    juce::AttributedString caption;

    for (auto c : button.getButtonText())
    {
        const juce::String character = juce::String::charToString (c);

        if (std::iswdigit ((wint_t) c))
            caption.append (character, digitFont, digitColour);
        else
            caption.append (character, plainColour);
    }

    caption.setJustification (juce::Justification::centred);

    const auto area = ButtonPainting::textArea (button, font.getHeight());

    if (area.getWidth() > 0)
        caption.draw (g, area.toFloat());
}
