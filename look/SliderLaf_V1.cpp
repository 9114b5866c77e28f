/*
 * Paints the rotary knob from the scheme's colours. It draws a thin inner ring with a dot marking
 * the value, then an LED arc split at the value into an unlit part and a lit part, and finally the
 * value text centred over it all.
 */
#include "look/SliderLaf_V1.h"
#include "look/CColourScheme.h"

void SliderLaf_V1::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                     float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                                     juce::Slider& slider)
{
    // Each colour is looked up by key in colourScheme while painting, so changes to the scheme
    // show on the next repaint.
    const auto colour = [this] (const char* key) { return CColourScheme::colourOf (colourScheme, key); };

    const auto centreX = (float) (x + width / 2);
    const auto centreY = (float) (y + height / 2);
    // Both radii follow the width alone, not the height. They are 0.65 and 0.9 of half the width,
    // so a 100 px knob gives 32.5 and 45.
    const float innerRadius = (float) width * 0.5f * 0.65f;
    const float ledRadius = (float) width * 0.5f * 0.9f;
    // Maps the position linearly onto the rotary range. For example, position 0.5 between -2.4 and
    // 2.4 rad gives 0, the top.
    const float valueAngle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);

    const juce::PathStrokeType ringStroke (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    const juce::PathStrokeType ledStroke (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path ring;
    ring.addEllipse (centreX - innerRadius, centreY - innerRadius, 2.0f * innerRadius, 2.0f * innerRadius);
    g.setColour (colour ("Knob_innerRing"));
    g.strokePath (ring, ringStroke);

    // The rotary angles count clockwise from twelve o'clock, as addCentredArc uses them. A quarter
    // turn is taken off to get the angle from the x axis that cos and sin expect.
    const auto pointerAngle = valueAngle - juce::MathConstants<float>::halfPi;
    const juce::Point<float> pointer (centreX + innerRadius * std::cos (pointerAngle),
                                      centreY + innerRadius * std::sin (pointerAngle));
    // Draws a 10 px dot on the inner ring at the value angle, in the ring's colour.
    g.fillEllipse (juce::Rectangle<float> (10.0f, 10.0f).withCentre (pointer));

    // A zero-length arc would still leave a round cap behind, so an arc is only drawn when the
    // value leaves some of it to show.
    const auto strokeArc = [&] (float from, float to, const char* key) {
        juce::Path arc;
        arc.addCentredArc (centreX, centreY, ledRadius, ledRadius, 0.0f, from, to, true);
        g.setColour (colour (key));
        g.strokePath (arc, ledStroke);
    };

    if (sliderPosProportional < 1.0f)
        strokeArc (valueAngle, rotaryEndAngle, "Knob_ledInative");

    if (sliderPosProportional > 0.0f)
        strokeArc (rotaryStartAngle, valueAngle, "Knob_ledActive");

    g.setColour (colour ("Knob_valueText"));
    // Uses a fixed 15 pt bold sans-serif font; drawFittedText may squash the text to fit the knob
    // on one line.
    g.setFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), "Bold", 15.0f));
    g.drawFittedText (slider.getTextFromValue (slider.getValue()), x, y, width, height, juce::Justification::centred,
                      1);
}
