#pragma once

#include "look/BtnLaf_V1.h"
#include "look/BtnLaf_V2.h"
#include "look/BtnLaf_settings.h"
#include "look/BtnLaf_withDigitHighlight.h"
#include "look/ScrollBar_LookAndFeel.h"

#include <map>

/** The table of named colours every pane paints with, and the look-and-feel objects the panes share.

    Keys are case-sensitive and kept in code-point order. The table starts with the built-in dark
    theme and can be saved to and loaded from a .pdclr file (see ColourSchemeFile). The scheme must
    outlive every component that uses one of its look-and-feels. */
class CColourScheme final
{
public:
    /** Builds the look-and-feels with their icons, sets the defaults and gives the buttons their colours. */
    CColourScheme();
    ~CColourScheme();

    /** Painted for a key the table does not hold. */
    static constexpr juce::uint32 missingColour = 0xffff0000;

    /** The colour stored under the key, or opaque red when the key is unknown (the table is not changed). */
    juce::Colour getColour (const juce::String& key) const;

    /** getColour of the scheme, or opaque red when there is no scheme. */
    static juce::Colour colourOf (const CColourScheme* scheme, const juce::String& key);

    /** Inserts the key or overwrites its colour. */
    void setColour (const juce::String& key, juce::Colour colour);

    /** Sets all 50 built-in keys to their defaults. */
    void setDefaultColours();

    /** Pushes the button colours of the table into the button look-and-feels. Runs once, at construction:
        a scheme loaded later does not recolour the buttons. */
    void applyButtonColours();

    /** Reads a scheme file and sets every key it names; keys it does not name keep their colours.
        An empty path, a missing file or a file that is not XML changes nothing. */
    void loadFromFile (const juce::String& fullPath);

    /** Writes the whole table to the file, replacing it only once the new contents are complete.
        Returns false when the file could not be written; the old file, if any, is then left as it was. */
    bool saveToFile (const juce::String& fullPath) const;

    /** The whole table in key order. */
    const std::map<juce::String, juce::Colour>& getColours() const noexcept { return colours; }

    BtnLaf_V1& getBtnLafV1() noexcept { return btnLafV1; }
    BtnLaf_V2& getBtnLafV2() noexcept { return btnLafV2; }
    BtnLaf_withDigitHighlight& getBtnLafDigitHighlight() noexcept { return btnLafDigitHighlight; }
    BtnLaf_settings& getBtnLafSettings() noexcept { return btnLafSettings; }
    ScrollBar_LookAndFeel& getScrollBarLaf() noexcept { return scrollBarLaf; }

private:
    std::map<juce::String, juce::Colour> colours;
    BtnLaf_V1 btnLafV1;
    BtnLaf_V2 btnLafV2;
    BtnLaf_withDigitHighlight btnLafDigitHighlight;
    BtnLaf_settings btnLafSettings;
    ScrollBar_LookAndFeel scrollBarLaf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CColourScheme)
};
