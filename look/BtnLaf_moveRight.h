/*
 * A tile look with no overrides; everything comes from IconButtonLaf.
 */
#pragma once

#include "look/IconButtonLaf.h"

/** A right-arrow tile button. */
struct BtnLaf_moveRight final : public IconButtonLaf
{
    BtnLaf_moveRight() = default;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BtnLaf_moveRight)
};
