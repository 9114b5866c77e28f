#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CColourScheme;
class WaveCellData;
class WaveEnvelope;

/** A sample's waveform as the wave cells draw it, here for the sample browser's preview: the
    envelope of the cell it shows, on the cells' fill, with the red mark of a clipped sample.
    It shows whatever that cell holds when it paints; its owner repaints it after a change.
    Its drawing of a sample (drawSample) is shared with the wave cells. */
class CWaveThumbnail final : public juce::Component, public juce::TooltipClient
{
public:
    /** Colour of the mark of a clipped sample. */
    static constexpr juce::uint32 clipMarkColour = 0xffff2a2a;
    /** Width and height of the mark, in the corner of the cell. */
    static constexpr int clipMarkSize = 11;

    /** @param cell  the cell whose sample it shows (not owned; must outlive the thumbnail) */
    CWaveThumbnail (CColourScheme* colourScheme, const WaveCellData* cell);
    ~CWaveThumbnail() override;

    /** A cell's sample as a cell draws it within `cellBounds`: its envelope in the waveform
        area and, for a clipped sample, the clip mark; nothing for an empty cell. */
    static void drawSample (juce::Graphics& g, const WaveCellData& cell, juce::Rectangle<int> cellBounds,
                            const CColourScheme* colourScheme);

    /** The waveform area of a cell of these bounds: inside its 2-pixel border. */
    static juce::Rectangle<int> waveArea (juce::Rectangle<int> cellBounds) noexcept { return cellBounds.reduced (2); }

    void paint (juce::Graphics& g) override;
    /** The file's name, and "clipped" for a clipped sample; empty when nothing is shown. */
    juce::String getTooltip() override;

private:
    /** The envelope across the area: for each pixel column the lowest and highest level of the
        envelope columns it covers, around the area's middle on the fixed scale (full scale
        reaches the area's edges), at least one pixel high. The column's outer pixels in `edge`,
        the rest in `fill`. Nothing for an empty envelope. */
    static void drawEnvelope (juce::Graphics& g, const WaveEnvelope& envelope, juce::Rectangle<int> area,
                              juce::Colour fill, juce::Colour edge);

    /** The clipped mark: a small red triangle in the top-left corner of the cell's bounds. */
    static void drawClipMark (juce::Graphics& g, juce::Rectangle<int> cellBounds);

    CColourScheme* colourScheme;
    const WaveCellData* cell;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CWaveThumbnail)
};
