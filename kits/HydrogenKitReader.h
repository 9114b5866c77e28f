#pragma once

#include "kits/SourceKit.h"

/** Reads a Hydrogen drum kit description (drumkit.xml) into instruments the module can play.
    Both layouts are read: layers directly inside <instrument> (older kits) and layers inside
    <instrumentComponent> (newer kits, of which only the first component is used), and the
    single <filename> of the oldest kits. Layers are
    sorted by their upper bound ("max", 0 ... 1); layers that land on the same velocity become
    round robins of one layer. Elements it does not know are passed over. Needs only juce_core:
    it reads text and names files, it opens none. */
class HydrogenKitReader final
{
public:
    /** Parses the text of a drumkit.xml whose sample file names are relative to `kitFolder`.
        `sourceName` prefixes the line of a fault ("drumkit.xml:12: ..."). */
    static SourceReadResult read (const char* data, size_t size, const juce::File& kitFolder,
                                  const juce::String& sourceName);

    /** The module velocity of a layer's upper bound: round (max x 127) held to 1 ... 127. */
    static int velocityOf (double max) noexcept;
};
