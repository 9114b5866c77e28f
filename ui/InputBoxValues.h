#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

/** Number handling shared by the numeric input boxes. */
namespace InputBoxValues
{
/** v raised to minimum if below it, then lowered to maximum if above it. */
inline float clamp (float v, float minimum, float maximum) noexcept
{
    if (v < minimum)
        v = minimum;

    if (v > maximum)
        v = maximum;

    return v;
}

/** Typed text read as a number; text that is no number (including "nan") reads as 0. */
inline float parse (const juce::String& text)
{
    const auto number = (float) text.getDoubleValue();
    return std::isnan (number) ? 0.0f : number;
}

/** The value rounded to a whole number, as shown in the boxes and their text fields. */
inline juce::String toWholeNumberText (float v)
{
    return juce::String (juce::roundToInt (v));
}
} // namespace InputBoxValues
