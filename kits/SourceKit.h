#pragma once

#include "base/MidiVelocity.h"
#include <juce_core/juce_core.h>
#include <vector>

/** One sample file a source instrument names. */
struct SourceSample
{
    juce::File file; ///< where the source says it is; it may be missing
};

/** One velocity layer of a source instrument: its upper velocity (1 ... 127) and its
    samples, the round robins of the layer in their playing order. */
struct SourceLayer
{
    int velocity = topVelocity;
    std::vector<SourceSample> samples;
};

/** One instrument of a drum kit or sample instrument, as the module would play it: layers
    from the softest up, the loudest at velocity 127. */
struct SourceInstrument
{
    /** What names the instrument in a listing and on the command line: its position in the
        kit ("3") or, for an SFZ key, the key number ("36", or "36-40" for a range of keys
        that play the same regions). */
    juce::String label;
    juce::String name;
    /** SFZ: the lowest and highest key that play these regions; -1 for a kit. */
    int lowKey = -1, highKey = -1;
    std::vector<SourceLayer> layers;
    /** What the module cannot hold of this instrument, one line each. */
    juce::StringArray warnings;

    int sampleCount() const noexcept
    {
        int n = 0;
        for (const auto& layer : layers)
            n += (int) layer.samples.size();
        return n;
    }
};

/** A parsed drum kit or SFZ file: its name and the instruments that have samples. */
struct SourceKit
{
    juce::String name;
    std::vector<SourceInstrument> instruments;
    /** About the source as a whole, one line each. */
    juce::StringArray warnings;
};

/** What reading a source gives: the kit, or the one-line reason it could not be read
    ("drumkit.xml:12: ..."), in which case the kit is empty. */
struct SourceReadResult
{
    SourceKit kit;
    juce::String error;

    bool ok() const noexcept { return error.isEmpty(); }
};
