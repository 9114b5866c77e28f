/*
 * Reads one instrument file into a DeviceInstrument, without building a project, and describes it
 * either as text lines or as one JSON object. Both descriptions walk the same data: the
 * articulations with their layers and the wave indices each layer plays, then the waves. They
 * share the helpers for the catalogue type name, the zone code, frame counts, the layer sample
 * list and the checksum word. The reader's report supplies the file size and the trailer status,
 * and nothing is written anywhere but the console.
 */
#include "tools/InfoCommand.h"
#include "device/InstrumentFileReader.h"
#include "tools/CommandLine.h"
#include "tools/JsonBuilder.h"

namespace
{
/** The catalogue's name for the file's type word; empty for a word no type uses. */
juce::String typeNameFor (const juce::String& word)
{
    // A fresh catalogue is built on each call. The first entry whose short name matches the word
    // wins.
    InstrumentCatalogue catalogue;
    buildCatalogue (catalogue);
    for (const auto& entry : catalogue)
        if (entry.shortName == word)
            return entry.typeName;
    return {};
}

/** The zone code the file gives articulation index; -1 when it lists none. */
int zoneCodeOf (const DeviceInstrument& instrument, int index)
{
    // The loop is bounded by both zoneCount and maxZones, so a zoneCount larger than the zone
    // array never reads past it. The first zone naming the articulation gives the code.
    for (int i = 0; i < juce::jmin (instrument.zoneCount, DeviceInstrument::maxZones); ++i)
        if (instrument.zones[(size_t) i].articulationId == index)
            return instrument.zones[(size_t) i].zoneType;
    return -1;
}

const char* trailerWord (ChecksumTrailer::Status status)
{
    // Status::missing, and any value the switch does not list, falls through to "missing".
    switch (status)
    {
        case ChecksumTrailer::Status::matches: return "matches";
        case ChecksumTrailer::Status::mismatch: return "mismatch";
        case ChecksumTrailer::Status::missing: break;
    }
    return "missing";
}

int framesOf (const DeviceWave& wave)
{
    // Frames are the sample count divided by the channel count; for example, 2000 with 2 channels
    // gives 1000. A channel count of zero gives 0 instead of dividing by zero.
    return wave.channelCount > 0 ? wave.sampleCount / wave.channelCount : 0;
}

juce::String sampleList (const DeviceLayer& layer)
{
    juce::StringArray indices;
    // The layer's sampleCount is clamped to 0 ... maxSamples, so a negative count gives an empty
    // list and a larger one never reads past the index array.
    for (int m = 0; m < juce::jlimit (0, DeviceLayer::maxSamples, layer.sampleCount); ++m)
        indices.add (juce::String (layer.sampleIndices[(size_t) m]));
    return indices.joinIntoString (" ");
}

juce::String describeAsJson (const DeviceInstrument& instrument, const InstrumentFileReader::ReadReport& report,
                             const juce::String& path)
{
    // Each inner array or object is turned into text with toString and inserted with addJson or
    // pushJson, building the JSON from the innermost level outwards.
    auto articulations = JsonBuilder::array();
    for (int i = 0; i < instrument.articulationCount; ++i)
    {
        const auto& a = instrument.articulations[(size_t) i];
        auto layers = JsonBuilder::array();
        for (int j = 0; j < a.layerCount; ++j)
        {
            const auto& layer = a.layers[(size_t) j];
            auto samples = JsonBuilder::array();
            // The samples use the same clamp as sampleList, so the JSON and the text list the same
            // indices.
            for (int m = 0; m < juce::jlimit (0, DeviceLayer::maxSamples, layer.sampleCount); ++m)
                samples.pushInt (layer.sampleIndices[(size_t) m]);
            layers.pushJson (JsonBuilder::object()
                                 .addInt ("minVelocity", layer.minVelocity)
                                 .addInt ("maxVelocity", layer.maxVelocity)
                                 .addJson ("samples", samples.toString())
                                 .addFloat ("minVolume", layer.minVolume)
                                 .addFloat ("maxVolume", layer.maxVolume)
                                 .toString());
        }
        articulations.pushJson (JsonBuilder::object()
                                    .addString ("name", a.name.toString())
                                    .addInt ("id", a.articulationId)
                                    .addInt ("zone", zoneCodeOf (instrument, i))
                                    .addFloat ("volume", a.volume)
                                    .addBool ("mute", a.mute)
                                    .addBool ("choke", a.choke)
                                    .addBool ("borrowed", a.borrowed)
                                    .addJson ("layers", layers.toString())
                                    .toString());
    }

    auto waves = JsonBuilder::array();
    for (int k = 0; k < instrument.waveCount; ++k)
    {
        const auto& w = *instrument.wave (k);
        waves.pushJson (JsonBuilder::object()
                            .addInt ("frames", framesOf (w))
                            .addInt ("channels", w.channelCount)
                            .addInt ("bytes", w.compressedBytes)
                            .addFloat ("volume", w.volume)
                            .toString());
    }

    // The picture is the JSON literal null when the instrument has no valid image; otherwise it is
    // an object with the width and height.
    const auto picture = instrument.image.isValid() ? JsonBuilder::object()
                                                          .addInt ("width", instrument.image.getWidth())
                                                          .addInt ("height", instrument.image.getHeight())
                                                          .toString()
                                                    : juce::String ("null");

    return JsonBuilder::object()
        .addString ("path", path)
        .addInt ("fileBytes", report.fileSize)
        .addString ("instrumentName", instrument.instrumentName.toString())
        .addString ("libraryName", instrument.libraryName.toString())
        .addString ("type", instrument.instrumentType.toString())
        .addString ("typeName", typeNameFor (instrument.instrumentType.toString()))
        .addJson ("picture", picture)
        .addString ("checksum", trailerWord (report.trailer))
        .addJson ("articulations", articulations.toString())
        .addJson ("waves", waves.toString())
        .toString();
}

void describeAsText (const DeviceInstrument& instrument, const InstrumentFileReader::ReadReport& report,
                     const juce::String& path, Console& console)
{
    const auto type = instrument.instrumentType.toString();
    const auto typeName = typeNameFor (type);
    console.print ("file          " + path + " (" + juce::String (report.fileSize) + " bytes)");
    console.print ("instrument    " + instrument.instrumentName.toString());
    console.print ("library       " + instrument.libraryName.toString());
    // "(unknown)" marks a word that no catalogue entry uses. The catalogue name is added in
    // parentheses only when it differs from the word in the file.
    console.print ("type          " + type
                   + (typeName.isEmpty() ? " (unknown)"
                      : typeName != type ? " (" + typeName + ")"
                                         : ""));
    console.print ("picture       "
                   + (instrument.image.isValid() ? juce::String (instrument.image.getWidth()) + " x "
                                                       + juce::String (instrument.image.getHeight())
                                                 : juce::String ("none")));
    console.print ("checksum      " + juce::String (ChecksumTrailer::describe (report.trailer)));

    for (int i = 0; i < instrument.articulationCount; ++i)
    {
        const auto& a = instrument.articulations[(size_t) i];
        juce::StringArray flags;
        if (a.mute)
            flags.add ("mute");
        if (a.choke)
            flags.add ("choke");
        // The borrowed flag is spelled out in the text form; the JSON form gives it as the boolean
        // "borrowed".
        if (a.borrowed)
            flags.add ("plays articulation 0's layers");
        console.print ("articulation  " + juce::String (i) + " \"" + a.name.toString() + "\", zone "
                       + juce::String (zoneCodeOf (instrument, i)) + ", " + juce::String (a.layerCount) + " layers"
                       + (flags.isEmpty() ? juce::String() : ", " + flags.joinIntoString (", ")));
        for (int j = 0; j < a.layerCount; ++j)
        {
            const auto& layer = a.layers[(size_t) j];
            // Volumes are formatted with JsonBuilder::number, so the text shows the same numbers
            // as the JSON.
            console.print ("  layer " + juce::String (j) + "  velocity " + juce::String (layer.minVelocity) + " ... "
                           + juce::String (layer.maxVelocity) + "  volume " + JsonBuilder::number (layer.minVolume)
                           + " ... " + JsonBuilder::number (layer.maxVolume) + "  waves " + sampleList (layer));
        }
    }

    console.print ("waves         " + juce::String (instrument.waveCount));
    for (int k = 0; k < instrument.waveCount; ++k)
    {
        const auto& w = *instrument.wave (k);
        // "channel" is singular only for exactly one channel; 0 and 2 both print "channels".
        console.print ("  wave " + juce::String (k) + "  " + juce::String (framesOf (w)) + " frames  "
                       + juce::String (w.channelCount) + (w.channelCount == 1 ? " channel  " : " channels  ")
                       + juce::String (w.compressedBytes) + " bytes  volume " + JsonBuilder::number (w.volume));
    }
}
} // namespace

int InfoCommand::run (const juce::StringArray& args, Console& console)
{
    const CommandLine line (args, { { "--json", false } });
    const auto usable = line.usable (1, 1, "info needs one instrument file");
    if (usable.failed())
        return console.usage (usable.getErrorMessage(), synopsis);

    const auto& path = line.positional()[0];
    auto instrument = std::make_unique<DeviceInstrument>();
    const auto read = InstrumentFileReader::readInstrument (CommandLine::fileArgument (path), *instrument);
    // The error is prefixed with the path as typed, not the resolved file.
    if (read.failed())
        return console.fail (path + ": " + read.getErrorMessage());

    // With --json, the whole description goes out in a single print call; without it, each item is
    // printed separately.
    if (line.has ("--json"))
        console.print (describeAsJson (*instrument, read.value, path));
    else
        describeAsText (*instrument, read.value, path, console);
    return Console::exitOk;
}
