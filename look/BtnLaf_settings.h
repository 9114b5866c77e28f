#pragma once

#include "look/IconButtonLaf.h"

/** The gear button that toggles the audio settings pane. */
struct BtnLaf_settings final : public IconButtonLaf
{
    BtnLaf_settings() = default;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BtnLaf_settings)
};
