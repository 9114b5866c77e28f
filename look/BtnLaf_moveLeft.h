/*
 * A tile look with no overrides; everything comes from IconButtonLaf.
 */
#pragma once

#include "look/IconButtonLaf.h"

/** A left-arrow tile button. */
struct BtnLaf_moveLeft final : public IconButtonLaf
{
    BtnLaf_moveLeft() = default;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BtnLaf_moveLeft)
};
