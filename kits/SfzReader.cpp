/*
 * Turns SFZ text into a SourceReadResult that holds one instrument for each key or run of keys.
 * Parser reads the main file through the loader. It strips comments, applies #define and #include,
 * and sorts opcodes into the global, master, group and region scopes; each closed region merges
 * those scopes into a Region. read then reduces every Region to a Playable, files them under each
 * key they cover, and joins neighbouring keys with identical lists into one instrument.
 * instrumentFor then builds that instrument's velocity layers and warnings. A Fault thrown at any
 * point stops the read, so no partial kit is returned.
 */
#include "kits/SfzReader.h"
#include <algorithm>
#include <map>
#include <set>

namespace
{
/** The highest MIDI key. */
constexpr int topKey = 127;

// Thrown by parsing and by opcode checks, and caught in read, where it becomes "where: reason".
// where is a file and line, or only the file name when the main file cannot be read.
struct Fault
{
    juce::String where; ///< "file.sfz:12"
    juce::String reason;
};

using Opcodes = std::map<juce::String, juce::String>;

// opcodes holds the merged global, master, group and region values, with inner scopes winning;
// where is the line of its <region> header; order is its index in Parser::regions.
struct Region
{
    Opcodes opcodes;
    juce::String where;
    int order = 0;
};

// The scope that receives the next opcodes. none (before any header) is handled like global, and
// ignored drops the opcodes of <curve>, <effect>, <midi> and <sample>.
enum class Section
{
    none,
    control,
    global,
    master,
    group,
    region,
    ignored
};

/** Opcodes the conversion reads or that do not change the sound of a hit. */
bool isUnderstood (const juce::String& name)
{
    // Names outside this set that are not a neutral zero are listed in the instrument's
    // unsupported-opcodes warning.
    static const std::set<juce::String> names {
        "sample",     "key",          "lokey",          "hikey",       "lovel",        "hivel",
        "seq_length", "seq_position", "lorand",         "hirand",      "trigger",      "pitch_keycenter",
        "sw_last",    "sw_down",      "sw_up",          "sw_previous", "sw_lokey",     "sw_hikey",
        "sw_default", "sw_label",     "region_label",   "group_label", "master_label", "global_label",
        "loop_mode",  "default_path", "hint_ram_based",
    };
    return names.count (name) > 0;
}

/** Opcodes whose value 0 leaves the sound alone. */
bool isNeutralZero (const juce::String& name, const juce::String& value)
{
    static const std::set<juce::String> names { "volume", "tune", "transpose", "offset", "pan", "delay", "pitch" };
    // The character check keeps text such as "0dB" or "x" from counting as zero, even though
    // getDoubleValue gives 0 for both; "0", "0.0" and "-0" count as zero.
    return names.count (name) > 0 && value.trim().getDoubleValue() == 0.0
           && value.trim().containsOnly ("0123456789.-+");
}

// Defines, scopes and section live in the parser, not per file, so an included file's opcodes fall
// into the section open at the #include. A header inside it also changes the section for the rest
// of the including file.
class Parser
{
public:
    // The loader is kept by reference, so it has to outlive the parser.
    Parser (const juce::File& mainFile, const SfzReader::TextLoader& textLoader)
        : sfzFolder (mainFile.getParentDirectory()),
          loader (textLoader)
    {
    }

    // depth counts #include nesting (0 for the main file). includedFrom is the line of the
    // #include and is empty for the main file; it picks which read fault is reported.
    void readFile (const juce::File& file, int depth, const juce::String& includedFrom)
    {
        juce::String text;
        if (! loader (file, text))
        {
            if (includedFrom.isEmpty())
                throw Fault { file.getFileName(), "cannot be read" };
            throw Fault { includedFrom, "cannot read the included file \"" + file.getFullPathName() + "\"" };
        }

        const auto lines = juce::StringArray::fromLines (text);
        bool inBlockComment = false;
        int blockCommentStart = 0;
        for (int i = 0; i < lines.size(); ++i)
        {
            const auto where = file.getFileName() + ":" + juce::String (i + 1);
            auto line = withoutComments (lines[i], inBlockComment);
            if (inBlockComment && blockCommentStart == 0)
                blockCommentStart = i + 1;
            if (! inBlockComment)
                blockCommentStart = 0;

            // Directives are recognised only at the start of a trimmed line and are not
            // $-expanded; the #define value and #include name are taken literally.
            const auto trimmed = line.trim();
            if (trimmed.startsWith ("#define"))
            {
                define (trimmed.substring (7).trim(), where);
                continue;
            }
            if (trimmed.startsWith ("#include"))
            {
                include (trimmed.substring (8).trim(), file, depth, where);
                continue;
            }
            // Ordinary lines are expanded first, so a $NAME applies only on lines after its
            // #define.
            tokenise (expand (line), where);
        }
        // inBlockComment is local to each file, so a comment left open at the end of an included
        // file is reported against that file.
        if (inBlockComment)
            throw Fault { file.getFileName() + ":" + juce::String (blockCommentStart), "comment /* not closed" };
    }

    // The last region has no following header to close it, so read calls this after readFile.
    void finish() { closeRegion(); }

    // regions are in file order. control holds <control> opcodes, with later values overwriting
    // earlier ones. hadEffects is set by any <effect> header.
    std::vector<Region> regions;
    Opcodes control;
    bool hadEffects = false;

private:
    /** The line without its comments (from // to the end, and block comments); keeps track of
        a block comment that goes on past the line. */
    static juce::String withoutComments (const juce::String& line, bool& inBlockComment)
    {
        juce::String out;
        int pos = 0;
        while (pos < line.length())
        {
            if (inBlockComment)
            {
                const int close = line.indexOf (pos, "*/");
                if (close < 0)
                    return out;
                inBlockComment = false;
                pos = close + 2;
                out << " ";
                continue;
            }
            const int open = line.indexOf (pos, "/*");
            const int slashes = line.indexOf (pos, "//");
            if (slashes >= 0 && (open < 0 || slashes < open))
                return out + line.substring (pos, slashes);
            if (open < 0)
                return out + line.substring (pos);
            out << line.substring (pos, open) << " ";
            inBlockComment = true;
            pos = open + 2;
        }
        return out;
    }

    void define (const juce::String& rest, const juce::String& where)
    {
        // The name ends at the first blank or tab and the rest, trimmed, is the value. "#define
        // $KICK 36" gives $KICK = 36. Defining a name again overwrites it.
        const auto name = rest.upToFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf ("\t", false, false);
        const auto value = rest.substring (name.length()).trim();
        if (! name.startsWithChar ('$') || name.length() < 2
            || ! name.substring (1).containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_"))
            throw Fault { where, "#define needs a $NAME and a value" };
        if (value.isEmpty())
            throw Fault { where, "#define " + name + " has no value" };
        defines[name] = value;
    }

    void include (const juce::String& rest, const juce::File& file, int depth, const juce::String& where)
    {
        const auto quoted = rest.trim();
        // The file name is the text between the first two double quotes; anything after the
        // closing quote is ignored.
        if (! quoted.startsWithChar ('"') || quoted.indexOfChar (1, '"') < 0)
            throw Fault { where, "#include needs a file name in double quotes" };
        const auto name = quoted.substring (1, quoted.indexOfChar (1, '"'));
        // The main file is depth 0, so includes may nest 16 files deep and an #include inside the
        // 16th level fails.
        if (depth + 1 > SfzReader::maxIncludeDepth)
            throw Fault { where, "#include nested more than " + juce::String (SfzReader::maxIncludeDepth) + " deep" };
        // The path is resolved against the including file's folder, with backslashes turned into
        // slashes.
        readFile (file.getParentDirectory().getChildFile (name.replaceCharacter ('\\', '/')), depth + 1, where);
    }

    /** The line with every $NAME defined so far replaced by its value (longest names first). */
    juce::String expand (const juce::String& line) const
    {
        // Longest names go first so $AB is not cut by $A. With $A=1 and $AB=2, "$AB" becomes "2",
        // not "1B". The stable sort keeps the map's alphabetical order among names of equal
        // length.
        if (defines.empty() || ! line.containsChar ('$'))
            return line;
        std::vector<std::pair<juce::String, juce::String>> byLength (defines.begin(), defines.end());
        std::stable_sort (byLength.begin(), byLength.end(),
                          [] (const auto& a, const auto& b) { return a.first.length() > b.first.length(); });
        auto out = line;
        for (const auto& [name, value] : byLength)
            out = out.replace (name, value);
        return out;
    }

    static bool isOpcodeChar (juce::juce_wchar c) noexcept
    {
        return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_';
    }

    /** Length of "name=" at `pos`; 0 when no opcode starts there. */
    static int opcodeStartLength (const juce::String& line, int pos)
    {
        int k = pos;
        while (k < line.length() && isOpcodeChar (line[k]))
            ++k;
        // Needs at least one letter, digit or underscore directly followed by '='. "lokey=36" at 0
        // gives 6, while "1.wav" gives 0 because '.' stops the name without an '='.
        return (k > pos && k < line.length() && line[k] == '=') ? k - pos + 1 : 0;
    }

    // Headers and opcodes may share a line, e.g. "<region> sample=kick 1.wav key=36"; a header is
    // read up to its '>' and handed to header.
    void tokenise (const juce::String& line, const juce::String& where)
    {
        int pos = 0;
        const int length = line.length();
        while (pos < length)
        {
            if (juce::CharacterFunctions::isWhitespace (line[pos]))
            {
                ++pos;
                continue;
            }
            if (line[pos] == '<')
            {
                const int close = line.indexOfChar (pos, '>');
                if (close < 0)
                    throw Fault { where, "header " + line.substring (pos).trim() + " not closed by '>'" };
                header (line.substring (pos + 1, close).trim(), where);
                pos = close + 1;
                continue;
            }

            const int nameLength = opcodeStartLength (line, pos);
            if (nameLength == 0)
                throw Fault { where, "expected opcode=value, found \"" + line.substring (pos).trim() + "\"" };
            const auto name = line.substring (pos, pos + nameLength - 1);

            // A value runs up to the next "name=" or header after a blank: file names may hold blanks.
            int end = pos + nameLength;
            // Trace "sample=kick 1.wav lokey=36": at the blank before "1.wav" no opcode starts, so
            // the value goes on; at the blank before "lokey=" one does, so the value is "kick
            // 1.wav". A value can be empty.
            while (end < length)
            {
                if (juce::CharacterFunctions::isWhitespace (line[end]))
                {
                    int next = end;
                    while (next < length && juce::CharacterFunctions::isWhitespace (line[next]))
                        ++next;
                    if (next >= length || line[next] == '<' || opcodeStartLength (line, next) > 0)
                        break;
                    end = next;
                    continue;
                }
                ++end;
            }
            opcode (name, line.substring (pos + nameLength, end).trim(), where);
            pos = end;
        }
    }

    // Only an open region is recorded. Scopes merge from outer to inner, so group lovel=64 with
    // region lovel=100 gives 100.
    void closeRegion()
    {
        if (section != Section::region)
            return;
        Region region;
        for (const auto* scope : { &global, &master, &group, &current })
            for (const auto& [name, value] : *scope)
                region.opcodes[name] = value;
        region.where = regionWhere;
        region.order = (int) regions.size();
        regions.push_back (std::move (region));
    }

    // Every header ends the open region and clears the region scope. <global> clears master and
    // group, <master> clears group, and <region> keeps them all. <control> does not clear earlier
    // control values.
    void header (const juce::String& name, const juce::String& where)
    {
        closeRegion();
        current.clear();
        if (name == "control")
            section = Section::control;
        else if (name == "global")
        {
            section = Section::global;
            global.clear();
            master.clear();
            group.clear();
        }
        else if (name == "master")
        {
            section = Section::master;
            master.clear();
            group.clear();
        }
        else if (name == "group")
        {
            section = Section::group;
            group.clear();
        }
        else if (name == "region")
        {
            section = Section::region;
            regionWhere = where;
        }
        else if (name == "curve" || name == "effect" || name == "midi" || name == "sample")
        {
            section = Section::ignored;
            hadEffects = hadEffects || name == "effect";
        }
        else
            throw Fault { where, "unknown header <" + name + ">" };
    }

    // Opcodes before any header go to global. Control opcodes are never checked against
    // isUnderstood, so only the ones read later matter there.
    void opcode (const juce::String& name, const juce::String& value, const juce::String& where)
    {
        switch (section)
        {
            case Section::control: control[name] = value; break;
            case Section::global:
            case Section::none: global[name] = value; break;
            case Section::master: master[name] = value; break;
            case Section::group: group[name] = value; break;
            case Section::region: current[name] = value; break;
            case Section::ignored: break;
        }
        juce::ignoreUnused (where);
    }

    const juce::File sfzFolder;
    const SfzReader::TextLoader& loader;
    std::map<juce::String, juce::String> defines;
    Section section = Section::none;
    Opcodes global, master, group, current;
    juce::String regionWhere;
};

//==============================================================================
/** A region reduced to what the conversion uses. */
struct Playable
{
    // The defaults cover every key and velocity. region points into Parser::regions, so the parser
    // must stay alive and unchanged while Playables are in use, as it does inside read's try
    // block.
    int lowKey = 0, highKey = topKey, lowVelocity = 0, highVelocity = topVelocity;
    double sequence = 1, randomLow = 0;
    juce::File file;
    juce::String sampleText;
    bool release = false, keyswitched = false, generated = false;
    const Region* region = nullptr;
};

// An absent opcode gives the fallback, and a present one that is not a key throws with the
// region's line.
int keyOpcode (const Opcodes& opcodes, const char* name, int fallback, const juce::String& where)
{
    const auto found = opcodes.find (name);
    if (found == opcodes.end())
        return fallback;
    const int key = SfzReader::keyNumber (found->second);
    if (key < 0)
        throw Fault { where, juce::String (name) + "=" + found->second + " is not a key (0 ... 127 or a note name)" };
    return key;
}

int velocityOpcode (const Opcodes& opcodes, const char* name, int fallback, const juce::String& where)
{
    const auto found = opcodes.find (name);
    if (found == opcodes.end())
        return fallback;
    const auto text = found->second.trim();
    // Only up to three digits are accepted, with a value of at most 127, so "-1", "64.5" and
    // "0127" are faults.
    if (text.isEmpty() || ! text.containsOnly ("0123456789") || text.length() > 3 || text.getIntValue() > topVelocity)
        throw Fault { where, juce::String (name) + "=" + found->second + " is not a velocity (0 ... 127)" };
    return text.getIntValue();
}

double numberOpcode (const Opcodes& opcodes, const char* name, double fallback, const juce::String& where)
{
    const auto found = opcodes.find (name);
    if (found == opcodes.end())
        return fallback;
    const auto text = found->second.trim();
    // Only the characters are checked; getDoubleValue then decides the value of text such as "1e".
    if (text.isEmpty() || ! text.containsOnly ("0123456789.-+eE"))
        throw Fault { where, juce::String (name) + "=" + found->second + " is not a number" };
    return text.getDoubleValue();
}

Playable playableOf (const Region& region, const juce::File& sfzFolder, const Opcodes& control)
{
    Playable p;
    p.region = &region;
    const auto& o = region.opcodes;
    const auto& where = region.where;
    // key sets both bounds first and lokey/hikey override them, so key=36 hikey=38 covers 36 ...
    // 38. A range with lokey above hikey covers no key in read.
    if (o.count ("key") > 0)
        p.lowKey = p.highKey = keyOpcode (o, "key", 0, where);
    p.lowKey = keyOpcode (o, "lokey", p.lowKey, where);
    p.highKey = keyOpcode (o, "hikey", p.highKey, where);
    p.lowVelocity = velocityOpcode (o, "lovel", 0, where);
    p.highVelocity = velocityOpcode (o, "hivel", topVelocity, where);
    p.sequence = numberOpcode (o, "seq_position", 1, where);
    p.randomLow = numberOpcode (o, "lorand", 0, where);
    // seq_length and hirand are only checked, so a malformed value still fails the read; their
    // values are not kept.
    numberOpcode (o, "seq_length", 1, where);
    numberOpcode (o, "hirand", 1, where);

    const auto trigger = o.count ("trigger") > 0 ? o.at ("trigger").trim() : juce::String();
    // Only "release" and "release_key" count as release triggers; any other trigger value plays as
    // a normal region.
    p.release = trigger == "release" || trigger == "release_key";
    for (const auto* sw : { "sw_last", "sw_down", "sw_up", "sw_previous" })
        p.keyswitched = p.keyswitched || o.count (sw) > 0;

    if (o.count ("sample") > 0)
    {
        p.sampleText = o.at ("sample").trim();
        // A sample starting with '*' counts as generated. default_path is joined as plain text, so
        // it needs its own trailing slash: default_path=samples/ with sample=kick.wav gives
        // samples/kick.wav, relative to the SFZ folder, not to an included file.
        p.generated = p.sampleText.startsWithChar ('*');
        const auto defaultPath =
            control.count ("default_path") > 0 ? control.at ("default_path").trim() : juce::String();
        p.file = sfzFolder.getChildFile ((defaultPath + p.sampleText).replaceCharacter ('\\', '/'));
    }
    return p;
}

juce::String labelOf (const std::vector<const Playable*>& playables)
{
    // Label levels come first and regions second: a region_label on any region beats a group_label
    // on the first one. Blank labels are passed over.
    for (const auto* label : { "region_label", "group_label", "master_label", "global_label" })
        for (const auto* p : playables)
            if (p->region->opcodes.count (label) > 0 && p->region->opcodes.at (label).trim().isNotEmpty())
                return p->region->opcodes.at (label).trim();
    return {};
}

/** A name from the samples: their common beginning when it says something, otherwise their
    common folder, otherwise the first sample's name. */
juce::String nameFromSamples (const std::vector<const Playable*>& playables, const juce::File& sfzFolder)
{
    // The caller passes a non-empty list. Example: "Kick_01" and "Kick_02" share "Kick_0", which
    // trims to "Kick". A result shorter than three characters falls back to a shared folder other
    // than the SFZ folder, then to the first file name.
    auto prefix = playables.front()->file.getFileNameWithoutExtension();
    bool oneFolder = true;
    for (const auto* p : playables)
    {
        const auto name = p->file.getFileNameWithoutExtension();
        int n = 0;
        while (n < prefix.length() && n < name.length() && prefix[n] == name[n])
            ++n;
        prefix = prefix.substring (0, n);
        oneFolder = oneFolder && p->file.getParentDirectory() == playables.front()->file.getParentDirectory();
    }
    prefix = prefix.trimCharactersAtEnd (" _-.0123456789").trim();
    if (prefix.length() >= 3)
        return prefix;
    const auto folder = playables.front()->file.getParentDirectory();
    if (oneFolder && folder != sfzFolder)
        return folder.getFileName();
    return playables.front()->file.getFileNameWithoutExtension();
}

SourceInstrument instrumentFor (int lowKey, int highKey, const std::vector<const Playable*>& playables, int released,
                                int keyswitched, const juce::File& sfzFolder)
{
    SourceInstrument instrument;
    instrument.lowKey = lowKey;
    instrument.highKey = highKey;
    // One key gives a label such as "36", and a run gives one such as "36-38".
    instrument.label = lowKey == highKey ? juce::String (lowKey) : juce::String (lowKey) + "-" + juce::String (highKey);
    instrument.name = labelOf (playables);
    if (instrument.name.isEmpty())
        instrument.name = nameFromSamples (playables, sfzFolder);

    std::vector<const Playable*> sorted (playables);
    // The order is hivel, then seq_position, then lorand; the stable sort keeps file order among
    // ties. lovel plays no part in the layers.
    std::stable_sort (sorted.begin(), sorted.end(), [] (const Playable* a, const Playable* b) {
        if (a->highVelocity != b->highVelocity)
            return a->highVelocity < b->highVelocity;
        if (a->sequence != b->sequence)
            return a->sequence < b->sequence;
        return a->randomLow < b->randomLow;
    });

    juce::StringArray stacked;
    for (size_t i = 0; i < sorted.size();)
    {
        size_t j = i;
        bool choice = false; // whether the regions of the layer take turns rather than sound together
        // Regions with the same hivel make one layer. choice becomes true if any of them differs
        // from the first in seq_position or lorand.
        while (j < sorted.size() && sorted[j]->highVelocity == sorted[i]->highVelocity)
        {
            choice =
                choice || sorted[j]->sequence != sorted[i]->sequence || sorted[j]->randomLow != sorted[i]->randomLow;
            ++j;
        }
        SourceLayer layer;
        // A hivel of 0 becomes layer velocity 1.
        layer.velocity = juce::jlimit (1, topVelocity, sorted[i]->highVelocity);
        for (size_t k = i; k < j; ++k)
            layer.samples.push_back ({ sorted[k]->file });
        // Several regions with equal sequence and lorand were meant to sound together, but they
        // become round robins too, so their velocity is recorded for a warning.
        if (j - i > 1 && ! choice)
            stacked.add (juce::String (layer.velocity));
        instrument.layers.push_back (std::move (layer));
        i = j;
    }
    // Layers hivel 40 and 90 end up as 40 and 127; the list is never empty because playables is
    // not.
    instrument.layers.back().velocity = topVelocity; // the loudest layer plays up to the hardest hit

    std::set<juce::String> unsupported;
    // Unknown opcodes are collected across all regions of the instrument and named once, in sorted
    // order.
    for (const auto* p : playables)
        for (const auto& [name, value] : p->region->opcodes)
            if (! isUnderstood (name) && ! isNeutralZero (name, value))
                unsupported.insert (name);
    if (! unsupported.empty())
    {
        juce::StringArray names;
        for (const auto& name : unsupported)
            names.add (name);
        instrument.warnings.add ("opcodes the module cannot hold are not converted: " + names.joinIntoString (", "));
    }
    if (! stacked.isEmpty())
        instrument.warnings.add ("regions that sound together at velocity " + stacked.joinIntoString (", ")
                                 + " become round robins");
    if (released > 0)
        instrument.warnings.add (juce::String (released) + " release-trigger region(s) left out");
    if (keyswitched > 0)
        instrument.warnings.add (juce::String (keyswitched) + " keyswitched region(s) left out");
    return instrument;
}
} // namespace

int SfzReader::keyNumber (const juce::String& text) noexcept
{
    // Numbers need at most three digits and a value of at most 127. Note letters give a semitone
    // within the octave from C, with an optional # or b, then an octave of one or two characters.
    // "db4" gives (4 + 1) x 12 + 1 = 61.
    const auto t = text.trim().toLowerCase();
    if (t.isEmpty())
        return -1;
    if (t.containsOnly ("0123456789"))
        return t.length() <= 3 && t.getIntValue() <= topKey ? t.getIntValue() : -1;

    static const int offsets[] = { 9, 11, 0, 2, 4, 5, 7 }; // a b c d e f g
    const auto letter = t[0];
    if (letter < 'a' || letter > 'g')
        return -1;
    int semitone = offsets[letter - 'a'];
    int pos = 1;
    // A 'b' counts as a flat only when more text follows. In "bb" the second 'b' is left as the
    // octave and fails.
    if (t[pos] == '#')
        ++semitone, ++pos;
    else if (t[pos] == 'b' && pos + 1 < t.length())
        --semitone, ++pos;

    const auto octave = t.substring (pos);
    // A '-' is allowed only in front, and "-" alone is rejected. "c-1" gives 0, while "c-2" gives
    // -12 and is rejected by the range check, as is "b#9", which gives 132.
    if (octave.isEmpty() || octave.length() > 2 || ! octave.containsOnly ("-0123456789")
        || octave.lastIndexOfChar ('-') > 0 || octave == "-")
        return -1;
    const int key = (octave.getIntValue() + 1) * 12 + semitone;
    return key >= 0 && key <= topKey ? key : -1;
}

juce::String SfzReader::noteName (int key)
{
    static const char* const names[] = { "c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b" };
    // The key is held to 0 ... 127 first: 61 gives "c#4", 0 gives "c-1", and 200 is named as 127,
    // "g9".
    return names[juce::jlimit (0, topKey, key) % 12] + juce::String (juce::jlimit (0, topKey, key) / 12 - 1);
}

SourceReadResult SfzReader::read (const juce::File& sfzFile)
{
    // The disk loader reports a missing or unreadable file as false and turns the bytes into text
    // with createStringFromData.
    return read (sfzFile, [] (const juce::File& file, juce::String& text) {
        if (! file.existsAsFile())
            return false;
        juce::MemoryBlock bytes;
        if (! file.loadFileAsData (bytes))
            return false;
        text = juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize());
        return true;
    });
}

SourceReadResult SfzReader::read (const juce::File& sfzFile, const TextLoader& loader)
{
    SourceReadResult result;
    // The kit is named after the SFZ file without its extension.
    result.kit.name = sfzFile.getFileNameWithoutExtension();
    const auto sfzFolder = sfzFile.getParentDirectory();

    try
    {
        Parser parser (sfzFile, loader);
        parser.readFile (sfzFile, 0, {});
        parser.finish();

        std::vector<Playable> playables;
        for (const auto& region : parser.regions)
            playables.push_back (playableOf (region, sfzFolder, parser.control));

        // For every key, the regions it plays and the ones left out.
        std::vector<std::vector<const Playable*>> byKey (topKey + 1);
        std::vector<int> released (topKey + 1), keyswitched (topKey + 1), generated (topKey + 1);
        // Each region is counted on every key of its range, held to 0 ... 127. The checks go in
        // order release, keyswitch, generated, playable, so a region counts in only one of them.
        // Regions without a sample are dropped without a warning.
        for (const auto& p : playables)
            for (int k = juce::jmax (0, p.lowKey); k <= juce::jmin (topKey, p.highKey); ++k)
            {
                if (p.release)
                    ++released[(size_t) k];
                else if (p.keyswitched)
                    ++keyswitched[(size_t) k];
                else if (p.generated)
                    ++generated[(size_t) k];
                else if (p.sampleText.isNotEmpty())
                    byKey[(size_t) k].push_back (&p);
            }

        // Neighbouring keys whose lists match pointer for pointer become one instrument. A region
        // alone on 36 ... 38 gives instrument "36-38"; a second region on 37 alone splits this
        // into 36, 37 and 38.
        for (int k = 0; k <= topKey;)
        {
            if (byKey[(size_t) k].empty())
            {
                ++k;
                continue;
            }
            int last = k;
            while (last + 1 <= topKey && byKey[(size_t) last + 1] == byKey[(size_t) k])
                ++last;
            // The release and keyswitch counts are the most found on any one key of the run, so a
            // release region spanning 36 ... 38 is counted once, not three times.
            int rel = 0, sw = 0;
            for (int i = k; i <= last; ++i)
                rel = juce::jmax (rel, released[(size_t) i]), sw = juce::jmax (sw, keyswitched[(size_t) i]);
            result.kit.instruments.push_back (instrumentFor (k, last, byKey[(size_t) k], rel, sw, sfzFolder));
            k = last + 1;
        }

        // Generated regions are reported once for the whole kit, not per instrument.
        if (std::any_of (generated.begin(), generated.end(), [] (int n) { return n > 0; }))
            result.kit.warnings.add ("regions that play a generated sound (sample=*...) are left out");
        if (parser.hadEffects)
            result.kit.warnings.add ("<effect> sections are not converted");
        for (const auto* shift : { "octave_offset", "note_offset" })
            if (parser.control.count (shift) > 0)
                result.kit.warnings.add (juce::String (shift) + " is not applied: keys are taken as written");
    }
    catch (const Fault& fault)
    {
        // Any fault leaves an empty kit whose only content is the error text.
        result.kit = {};
        result.error = fault.where + ": " + fault.reason;
    }
    return result;
}
