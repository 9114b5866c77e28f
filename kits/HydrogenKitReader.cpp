/*
 * Turns a kit description (XML with a drumkit_info root) into a list of instruments, each holding
 * velocity layers of sample files found relative to the kit folder. readInstrument gathers each
 * instrument's layers from one of three layouts, sorts them by their upper bound, and turns each
 * bound into a velocity with velocityOf. Layers that map to the same velocity are merged. Gain,
 * pitch and extra components are not carried over; they are reported as warnings instead. Any
 * structural problem ends the read with an error that names the source and a line.
 */
#include "kits/HydrogenKitReader.h"
#include "base/MidiVelocity.h"
#include "kits/XmlLineReader.h"
#include <algorithm>
#include <map>

namespace
{
using Element = XmlLineReader::Element;

/** A number of the file; a missing or unreadable text gives the fallback. */
double numberOf (const Element& parent, const char* tag, double fallback)
{
    const auto text = parent.childText (tag);
    // Text that uses any other character falls back: "0.5" is read as 0.5, while "high" gives the
    // fallback.
    if (text.isEmpty() || ! text.containsOnly ("0123456789.-+eE"))
        return fallback;
    return text.getDoubleValue();
}

// One layer as written in the file: max is the upper bound that velocityOf scales, and gain and
// pitch are only reported. The filename is relative to the kit folder.
struct Layer
{
    double max = 1.0;
    double gain = 1.0;
    double pitch = 0.0;
    juce::String filename;
    int order = 0;
};

/** The names of the kit's components by their id (newer kits list them at the top). */
std::map<juce::String, juce::String> componentNames (const Element& root)
{
    std::map<juce::String, juce::String> names;
    // With no componentList the map is empty; when an id appears twice, the later name wins.
    if (const auto* list = root.child ("componentList"))
        for (const auto& c : list->children)
            if (c->tag == "drumkitComponent")
                names[c->childText ("id")] = c->childText ("name");
    return names;
}

juce::String componentName (const std::map<juce::String, juce::String>& names, const Element& component)
{
    const auto id = component.childText ("component_id");
    const auto found = names.find (id);
    if (found != names.end() && found->second.isNotEmpty())
        return "\"" + found->second + "\"";
    // Falls back to the id when the name is unknown or empty, as in "component 3", or "component
    // ?" when there is no id either.
    return "component " + (id.isNotEmpty() ? id : juce::String ("?"));
}

juce::String formatFigure (double value)
{
    // Trailing zeros are trimmed, then a trailing dot: 0.5 gives "0.500" and then "0.5", and 2
    // gives "2.000", then "2.", then "2".
    return juce::String (value, 3).trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
}

SourceInstrument readInstrument (const Element& instrument, const juce::File& kitFolder,
                                 const std::map<juce::String, juce::String>& components)
{
    SourceInstrument result;
    result.name = instrument.childText ("name");

    // Older kits hold the layers directly; newer ones in components, of which the first is used.
    std::vector<const Element*> layerElements;
    const Element* firstComponent = nullptr;
    juce::StringArray otherComponents;
    for (const auto& child : instrument.children)
    {
        if (child->tag == "layer")
            layerElements.push_back (child.get());
        else if (child->tag == "instrumentComponent")
        {
            if (firstComponent == nullptr)
                firstComponent = child.get();
            else
                otherComponents.add (componentName (components, *child));
        }
    }
    // A component's layers are used only when the instrument holds no layer of its own.
    if (layerElements.empty() && firstComponent != nullptr)
        for (const auto& child : firstComponent->children)
            if (child->tag == "layer")
                layerElements.push_back (child.get());
    if (! otherComponents.isEmpty())
        result.warnings.add ("the first component (" + componentName (components, *firstComponent)
                             + ") is converted; left out: " + otherComponents.joinIntoString (", "));

    // The oldest kits name one sample directly in the instrument.
    if (layerElements.empty() && firstComponent == nullptr && instrument.child ("filename") != nullptr)
        layerElements.push_back (&instrument);

    std::vector<Layer> layers;
    for (const auto* element : layerElements)
    {
        Layer layer;
        layer.filename = element->childText ("filename");
        // A layer without a filename is skipped and takes no order number.
        if (layer.filename.isEmpty())
            continue;
        layer.max = numberOf (*element, "max", 1.0);
        layer.gain = numberOf (*element, "gain", 1.0);
        layer.pitch = numberOf (*element, "pitch", 0.0);
        layer.order = (int) layers.size();
        layers.push_back (layer);
    }
    // The sort is stable, so layers with equal bounds keep their file order.
    std::stable_sort (layers.begin(), layers.end(), [] (const Layer& a, const Layer& b) { return a.max < b.max; });

    juce::StringArray altered;
    for (const auto& layer : layers)
    {
        const int velocity = HydrogenKitReader::velocityOf (layer.max);
        // Neighbouring layers that give the same velocity share one output layer with several
        // samples; two layers with max 0.5 both land in one layer.
        if (result.layers.empty() || result.layers.back().velocity != velocity)
            result.layers.push_back ({ velocity, {} });
        result.layers.back().samples.push_back (
            { kitFolder.getChildFile (layer.filename.replaceCharacter ('\\', '/')) });

        juce::StringArray changes;
        if (layer.gain != 1.0)
            changes.add ("gain " + formatFigure (layer.gain));
        if (layer.pitch != 0.0)
            changes.add ("pitch " + formatFigure (layer.pitch));
        if (! changes.isEmpty())
            altered.add (layer.filename + " (" + changes.joinIntoString (", ") + ")");
    }
    if (! result.layers.empty())
        result.layers.back().velocity = topVelocity; // the loudest layer plays up to the hardest hit

    if (! altered.isEmpty())
        result.warnings.add ("layer gain and pitch are not applied (the samples are kept as they are): "
                             + altered.joinIntoString ("; "));
    return result;
}
} // namespace

int HydrogenKitReader::velocityOf (double max) noexcept
{
    // Only NaN is unequal to itself; jlimit cannot order a NaN, so it is handled first.
    if (! (max == max)) // NaN
        return topVelocity;
    // max is clamped to -1 ... 2 before scaling so the int cast stays in range; the result is then
    // clamped to 1 ... topVelocity, so max 0 or below gives 1.
    return juce::jlimit (1, topVelocity, (int) std::lround (juce::jlimit (-1.0, 2.0, max) * (double) topVelocity));
}

SourceReadResult HydrogenKitReader::read (const char* data, size_t size, const juce::File& kitFolder,
                                          const juce::String& sourceName)
{
    SourceReadResult result;
    const auto parsed = XmlLineReader::parse (data, size);
    if (parsed.root == nullptr)
    {
        // The parser's message is kept from after its first "line ", appended to "sourceName:".
        result.error = sourceName + ":" + parsed.error.fromFirstOccurrenceOf ("line ", false, false);
        return result;
    }

    const auto& root = *parsed.root;
    if (root.tag != "drumkit_info")
    {
        result.error = sourceName + ":" + juce::String (root.line) + ": the root element is <" + root.tag
                       + ">, not <drumkit_info>";
        return result;
    }

    result.kit.name = root.childText ("name");
    const auto* list = root.child ("instrumentList");
    if (list == nullptr)
    {
        result.error = sourceName + ":" + juce::String (root.line) + ": <drumkit_info> has no <instrumentList>";
        return result;
    }

    const auto components = componentNames (root);
    for (const auto& element : list->children)
    {
        if (element->tag != "instrument")
            continue;
        auto instrument = readInstrument (*element, kitFolder, components);
        // Instruments with no usable layer are dropped and use up no label number.
        if (instrument.layers.empty())
            continue;
        if (instrument.name.isEmpty())
            instrument.name = "Instrument " + element->childText ("id");
        // The label is the 1-based position among the instruments that were kept.
        instrument.label = juce::String ((int) result.kit.instruments.size() + 1);
        result.kit.instruments.push_back (std::move (instrument));
    }
    return result;
}
