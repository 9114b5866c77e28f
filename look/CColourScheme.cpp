/*
 * Owns the named colour table and the button look-and-feels. The constructor links the
 * digit-highlight look to the scheme, loads the settings icon, fills the table from the built-in
 * defaults and only then copies button colours into the looks, since a key not yet set would read
 * as missingColour. getColour never inserts; setColour, setDefaultColours and loadFromFile add or
 * overwrite keys; saveToFile writes the whole map in key order through ColourSchemeFile. Later
 * table changes reach code that calls getColour, but not the colour ids already pushed into the
 * looks.
 */
#include "look/CColourScheme.h"

#include "PadsmithBinaryData.h"
#include "settings/ColourSchemeFile.h"

namespace
{
// One built-in entry: its key and its colour as 0xAARRGGBB.
struct DefaultColour
{
    const char* key;
    juce::uint32 argb;
};

// The built-in dark theme with its cyan accent. Some keys carry historic misspellings
// ("ArtEditroBkg", "WaveCell_highligth", "Knob_ledInative"); they are keys of saved scheme files.
constexpr DefaultColour defaultColours[] = {
    { "MainBkg", 0xff292929 },
    { "EditorBkg", 0xff292929 },
    { "SeparationLine", 0xff1d1e1e },
    { "SeparationLine2", 0xff353537 },
    { "BtnColour", 0xff353535 },
    { "BtnOnColour", 0xff196992 },
    { "BtnOutlineClr", 0xff1d1d1d },
    { "BtnTextColourOn", 0xffffffff },
    { "BtnTextColourOff", 0xffcacaca },
    { "Btn2Colour", 0xff2a2b2b },
    { "Btn2OnColour", 0xff196992 },
    { "Btn2TextColourOn", 0xffffffff },
    { "Btn2OutlineClr", 0xff2a2b2b },
    { "CmbBox_outlineColour", 0xff292929 },
    { "Btn2TextColourOff", 0xffcacaca },
    { "CmbBox_bkgColour", 0xff141414 },
    { "CmbBox_textColour", 0xffcacaca },
    { "CmbBox_focusedOutlineColour", 0xffffffff },
    { "CmbBox_buttonColour", 0xff555555 },
    { "CmbBox_arrowColour", 0xffcacaca },
    { "SliderThumb", 0xffffffff },
    { "SliderOn", 0xffffffff },
    { "SliderOff", 0xff808080 },
    { "ArtTabOutline", 0xff292929 },
    { "ArtTextOn", 0xff00e3ff },
    { "ArtTextOff", 0xffa1a09f },
    { "ArtTabBehindTab", 0xff232323 },
    { "ArtTabButtonClr", 0xff1c1d1d },
    { "ArtEditroBkg", 0xff292929 },
    { "ScrollBar", 0xff454545 },
    { "WaveCellsPaneBkg", 0xff1c1d1d },
    { "WaveCell_normal", 0xff363638 },
    { "WaveCell_highligth", 0xff3697ba },
    { "WaveCell_border", 0xff363638 },
    { "WaveCell_fileNameTxt", 0xffffffff },
    { "WaveCell_cellNumberTxt", 0xff090909 },
    { "WaveCell_pwrTxt", 0xffcbcbcb },
    { "WaveCell_waveFill", 0xff465661 },
    { "WaveCell_waveEdge", 0xff5b7282 },
    { "VeloBoxBkg", 0xff000000 },
    { "VeloBox_border", 0xff000000 },
    { "VeloBox_text", 0xffcacaca },
    { "AuditionPaneBkg", 0xffa2f5ff },
    { "AuditionPaneBkgBtm", 0xff00262b },
    { "AuditionPane_layerLine", 0xff1c1c1c },
    { "Knob_innerRing", 0xffc9c9c9 },
    { "Knob_ledActive", 0xff00e3ff },
    { "Knob_ledInative", 0xff474747 },
    { "Knob_valueText", 0xffc9c9c9 },
    { "Digit_highlight", 0xff00e3ff },
};

// Parses the SVG from the embedded bytes; size is their byte count.
std::unique_ptr<juce::Drawable> makeIcon (const char* svg, int size)
{
    return juce::Drawable::createFromImageData (svg, (size_t) size);
}

/** The five button colour ids and the keys that fill them, for one family of button look-and-feels. */
void setButtonColours (juce::LookAndFeel& laf, const CColourScheme& scheme, const char* buttonKey, const char* onKey,
                       const char* textOnKey, const char* textOffKey, const char* outlineKey)
{
    // Copies the keys' current colours; the look does not see later table changes unless this runs
    // again.
    laf.setColour (juce::TextButton::buttonColourId, scheme.getColour (buttonKey));
    laf.setColour (juce::TextButton::buttonOnColourId, scheme.getColour (onKey));
    laf.setColour (juce::TextButton::textColourOnId, scheme.getColour (textOnKey));
    laf.setColour (juce::TextButton::textColourOffId, scheme.getColour (textOffKey));
    laf.setColour (juce::ComboBox::outlineColourId, scheme.getColour (outlineKey));
}
} // namespace

CColourScheme::CColourScheme()
{
    // Set first so the digit look's drawButtonText finds the scheme instead of falling back to
    // missingColour.
    btnLafDigitHighlight.colourScheme = this;
    btnLafSettings.icon = makeIcon (PadsmithBinaryData::icon_settings_svg, PadsmithBinaryData::icon_settings_svgSize);

    // The defaults must be in the table before applyButtonColours reads them.
    setDefaultColours();
    applyButtonColours();
}

CColourScheme::~CColourScheme() = default;

juce::Colour CColourScheme::getColour (const juce::String& key) const
{
    const auto found = colours.find (key);
    // find rather than operator[], so an unknown key leaves the table unchanged and the method can
    // stay const.
    return found != colours.end() ? found->second : juce::Colour (missingColour);
}

juce::Colour CColourScheme::colourOf (const CColourScheme* scheme, const juce::String& key)
{
    return scheme != nullptr ? scheme->getColour (key) : juce::Colour (missingColour);
}

void CColourScheme::setColour (const juce::String& key, juce::Colour colour)
{
    // operator[] inserts a new key before the assignment, so this both adds and overwrites.
    colours[key] = colour;
}

void CColourScheme::setDefaultColours()
{
    // Overwrites only the built-in keys; any other key, such as one read from a file, stays.
    for (const auto& entry : defaultColours)
        setColour (entry.key, juce::Colour (entry.argb));
}

void CColourScheme::applyButtonColours()
{
    // The casts give the initializer list one element type. The V1 and settings looks share the
    // "Btn" keys, the V2 and digit looks the "Btn2" keys; the scroll bar look gets no colours
    // here.
    for (juce::LookAndFeel* laf :
         { static_cast<juce::LookAndFeel*> (&btnLafV1), static_cast<juce::LookAndFeel*> (&btnLafSettings) })
        setButtonColours (*laf, *this, "BtnColour", "BtnOnColour", "BtnTextColourOn", "BtnTextColourOff",
                          "BtnOutlineClr");

    for (juce::LookAndFeel* laf :
         { static_cast<juce::LookAndFeel*> (&btnLafV2), static_cast<juce::LookAndFeel*> (&btnLafDigitHighlight) })
        setButtonColours (*laf, *this, "Btn2Colour", "Btn2OnColour", "Btn2TextColourOn", "Btn2TextColourOff",
                          "Btn2OutlineClr");
}

void CColourScheme::loadFromFile (const juce::String& fullPath)
{
    // Sets each entry the file yields; applyButtonColours is not called, so the looks keep their
    // colours.
    for (const auto& [key, argb] : ColourSchemeFile::read (fullPath))
        setColour (key, juce::Colour (argb));
}

bool CColourScheme::saveToFile (const juce::String& fullPath) const
{
    std::vector<ColourSchemeFile::Entry> entries;
    // Every key in the table is written, including loaded keys that are not among the defaults.
    for (const auto& [key, colour] : colours)
        entries.emplace_back (key, colour.getARGB());
    return ColourSchemeFile::write (fullPath, entries);
}
