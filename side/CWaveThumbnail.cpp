/*
 * Paints a sample the way wave cells do: a rounded background and border, then, for a loaded
 * sample, its envelope inside the border and a red corner triangle if it clipped. The envelope
 * becomes one vertical span per pixel column, drawn in an edge pass and then a fill pass.
 */
#include "side/CWaveThumbnail.h"

#include "look/CColourScheme.h"
#include "model/WaveCellData.h"

CWaveThumbnail::CWaveThumbnail (CColourScheme* scheme, const WaveCellData* cellToShow)
    : colourScheme (scheme),
      cell (cellToShow)
{
    setInterceptsMouseClicks (true, false);
}

CWaveThumbnail::~CWaveThumbnail() = default;

void CWaveThumbnail::drawEnvelope (juce::Graphics& g, const WaveEnvelope& envelope, juce::Rectangle<int> area,
                                   juce::Colour fill, juce::Colour edge)
{
    const int width = area.getWidth(), height = area.getHeight();
    const int columns = envelope.getNumColumns();
    if (columns == 0 || width <= 0 || height <= 0)
        return;

    // Pixel rows of a level: full scale up (+127) at the area's top, down (-127) at its bottom.
    const float middle = (float) area.getY() + (float) height * 0.5f;
    const float pixelsPerLevel = (float) height * 0.5f / (float) WaveEnvelope::fullScaleLevel;

    struct Span
    {
        int top, bottom;
    };
    // The spans are worked out once, so both colour passes draw exactly the same pixels.
    juce::HeapBlock<Span> spans ((size_t) width);
    for (int x = 0; x < width; ++x)
    {
        // Pixel x covers envelope columns [first, end), using 64-bit maths against overflow. With
        // 1000 columns over 400 pixels, x = 1 covers columns 2 to 4. With 100 columns over 400
        // pixels, end is raised to first + 1, so each column fills four pixels.
        const int first = (int) ((juce::int64) x * columns / width);
        const int end = juce::jmax (first + 1, (int) ((juce::int64) (x + 1) * columns / width));
        int low = 0, high = 0;
        envelope.levelsOver (first, end, low, high);
        const int top = juce::roundToInt (middle - (float) high * pixelsPerLevel);
        const int bottom = juce::roundToInt (middle - (float) low * pixelsPerLevel);
        // Keeps the span inside the area and at least one pixel high: a silent stretch (low and
        // high both 0) in an area 76 high gives top 38 and bottom 39.
        spans[x] = { juce::jlimit (area.getY(), area.getBottom() - 1, top),
                     juce::jlimit (area.getY() + 1, area.getBottom(), juce::jmax (bottom, top + 1)) };
    }

    g.setColour (edge);
    for (int x = 0; x < width; ++x)
        g.fillRect (area.getX() + x, spans[x].top, 1, spans[x].bottom - spans[x].top);

    // The fill overdraws the inside of spans more than two pixels high, leaving their top and
    // bottom pixels in the edge colour; thinner spans stay all edge.
    g.setColour (fill);
    for (int x = 0; x < width; ++x)
        if (spans[x].bottom - spans[x].top > 2)
            g.fillRect (area.getX() + x, spans[x].top + 1, 1, spans[x].bottom - spans[x].top - 2);
}

void CWaveThumbnail::drawClipMark (juce::Graphics& g, juce::Rectangle<int> cellBounds)
{
    const auto corner = cellBounds.getTopLeft().toFloat() + juce::Point<float> (2.0f, 2.0f);
    const auto size = (float) clipMarkSize;
    juce::Path mark;
    // A right-angled triangle clipMarkSize wide and high, set 2 pixels in from the corner to clear
    // the border.
    mark.addTriangle (corner, corner.translated (size, 0.0f), corner.translated (0.0f, size));
    g.setColour (juce::Colour (clipMarkColour));
    g.fillPath (mark);
}

void CWaveThumbnail::drawSample (juce::Graphics& g, const WaveCellData& cell, juce::Rectangle<int> cellBounds,
                                 const CColourScheme* scheme)
{
    if (! cell.isLoaded())
        return;

    drawEnvelope (g, cell.envelope(), waveArea (cellBounds), CColourScheme::colourOf (scheme, "WaveCell_waveFill"),
                  CColourScheme::colourOf (scheme, "WaveCell_waveEdge"));
    if (cell.envelope().isClipped())
        drawClipMark (g, cellBounds);
}

void CWaveThumbnail::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    g.setColour (CColourScheme::colourOf (colourScheme, "WaveCell_normal"));
    g.fillRoundedRectangle (bounds.toFloat(), 2.0f);
    g.setColour (CColourScheme::colourOf (colourScheme, "WaveCell_border"));
    g.drawRoundedRectangle (bounds.toFloat(), 2.0f, 2.0f);

    if (cell != nullptr)
        drawSample (g, *cell, bounds, colourScheme);
}

juce::String CWaveThumbnail::getTooltip()
{
    if (cell == nullptr || ! cell->isLoaded())
        return {};
    return cell->envelope().isClipped() ? cell->displayName() + "\nclipped" : cell->displayName();
}
