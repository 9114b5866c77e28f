#pragma once

#include "kits/SourceKit.h"
#include <functional>

/** Reads an SFZ instrument into instruments the module can play: one per key (keys that play
    exactly the same regions are one instrument), a velocity layer per distinct hivel, the
    regions of a layer as its round robins (in seq_position, then lorand order).
    Understands #define and #include (relative to the including file), <control> default_path,
    <global>/<master>/<group>/<region> inheritance, sample, key/lokey/hikey as numbers or note
    names (c4 = 60), lovel/hivel, seq_length/seq_position and lorand/hirand. Release triggers and
    keyswitched regions are left out; opcodes that change the sound are named in a warning.
    Needs only juce_core: it names sample files, it opens none. */
class SfzReader final
{
public:
    /** Gives the text of a file (the SFZ itself and every file it includes); false when the
        file cannot be read. */
    using TextLoader = std::function<bool (const juce::File& file, juce::String& text)>;

    /** Reads the SFZ file through the loader; sample paths are relative to its folder. */
    static SourceReadResult read (const juce::File& sfzFile, const TextLoader& loader);

    /** Reads the SFZ file and what it includes from disk. */
    static SourceReadResult read (const juce::File& sfzFile);

    /** The MIDI key a text names: a number 0 ... 127 or a note name (c4 = 60, c#4 and db4 = 61,
        c-1 = 0, g9 = 127; letter case does not matter). -1 when it names no key. */
    static int keyNumber (const juce::String& text) noexcept;

    /** The key as a note name ("c4", "c#4"). */
    static juce::String noteName (int key);

    /** How deep #include may nest. */
    static constexpr int maxIncludeDepth = 16;
};
