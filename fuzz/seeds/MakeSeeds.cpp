// Writes the seed corpora of the fuzz harnesses: small valid inputs of every kind, so that
// fuzzing starts from files that reach deep into each reader.
#include "device/InstrumentFileWriter.h"
#include "format/KeyValueStorage.h"
#include "format/WaveBlockCodec.h"
#include "intake/SampleIntake.h"
#include "midi/StandardMidiFile.h"
#include <cmath>
#include <cstdlib>
#include <iostream>

namespace
{
/** Every step must succeed: a seed that is silently missing or broken weakens the fuzzing. */
void require (bool ok, const juce::String& what)
{
    if (ok)
        return;
    std::cerr << "padsmith_fuzz_seeds: " << what << std::endl;
    std::exit (1);
}

void save (const juce::File& folder, const juce::String& name, const void* data, size_t size, uint8_t modeByte, bool withMode)
{
    juce::MemoryOutputStream out;
    if (withMode)
        out.writeByte ((char) modeByte);
    out.write (data, size);
    require (folder.createDirectory().wasOk(), "cannot create " + folder.getFullPathName());
    require (folder.getChildFile (name).replaceWithData (out.getData(), out.getDataSize()),
             "cannot write " + folder.getChildFile (name).getFullPathName());
}

std::vector<float> hit (int frames, int channels, float peak, int seed)
{
    std::vector<float> v ((size_t) (frames * channels));
    juce::Random random (seed);
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            v[(size_t) (f * channels + c)] = peak * std::exp (-5.0f * (float) f / (float) frames) * (random.nextFloat() * 2.0f - 1.0f);
    return v;
}

void storageSeeds (const juce::File& folder)
{
    KeyValueStorage s;
    s.setInt ("INST0numart", 2);
    s.setFloat ("INST0artic0vol", 1.0f);
    s.setBool ("INSTedtr", true);
    s.setString ("INST0insnam", "Seed");
    const int32_t ints[] = { 1, -2, 3 };
    s.setIntArray ("INST0pool0dlen", ints, 3);
    const float floats[] = { 0.5f, 2.0f };
    s.setFloatArray ("INST0pool0svol", floats, 2);
    const bool bools[] = { true, false };
    s.setBoolArray ("flags", bools, 2);
    s.setBlob ("blob", 4);

    const auto payload = s.serialisePayload();
    require (payload.wasOk(), "storage seed: " + payload.getErrorMessage());
    save (folder, "payload", payload.value.data(), payload.value.size(), 0, true);

    juce::MemoryOutputStream file;
    auto written = s.writeToStream (file);
    require (written.wasOk(), "storage seed: " + written.getErrorMessage());
    file.write ("data after the head", 19);
    save (folder, "file", file.getData(), file.getDataSize(), 1, true);

    KeyValueStorage empty;
    juce::MemoryOutputStream emptyFile;
    written = empty.writeToStream (emptyFile);
    require (written.wasOk(), "empty storage seed: " + written.getErrorMessage());
    save (folder, "empty", emptyFile.getData(), emptyFile.getDataSize(), 1, true);
}

void codecSeeds (const juce::File& folder)
{
    const auto samples = hit (3000, 2, 0.8f, 1);
    std::vector<int32_t> values;
    for (float x : samples)
        values.push_back ((int32_t) (x * 8388607.0f));
    std::vector<int32_t> blocks;
    WaveBlockCodec::compressValues (values.data(), (int) values.size(), blocks);
    save (folder, "blocks", blocks.data(), blocks.size() * 4, 0, true);
    save (folder, "blocks-portable", blocks.data(), juce::jmin ((size_t) 2048, blocks.size() * 4), 2, true);

    std::vector<uint8_t> raw;
    for (size_t i = 0; i < 600; ++i)
        for (int b = 0; b < 3; ++b)
            raw.push_back ((uint8_t) (values[i] >> (8 * b)));
    save (folder, "values", raw.data(), raw.size(), 1, true);
    const std::vector<uint8_t> silence (2032 * 3, 0);
    save (folder, "silence", silence.data(), silence.size(), 3, true);
}

void instrumentSeeds (const juce::File& folder)
{
    require (folder.createDirectory().wasOk(), "cannot create " + folder.getFullPathName());
    InstrumentProject project (nullptr);

    // a Kick of two layers, mono
    project.setInstrumentType (project.catalogue[0]);
    project.instrumentName = "Seed Kick";
    project.libraryName = "Seeds";
    project.customImage = juce::Image (juce::Image::ARGB, 4, 3, true);
    auto& kick = *project.articulations[0];
    kick.setLayerCount (2);
    kick.setRoundRobinCount (2);
    for (int l = 0; l < 2; ++l)
        for (int r = 0; r < 2; ++r)
        {
            const auto v = hit (300 + 50 * r, 1, 0.3f + 0.3f * (float) l, l * 2 + r);
            loadWaveData (*kick.cell (l, r), v.data(), false, (int) v.size(), 0);
        }
    juce::String message;
    require (InstrumentFileWriter::exportInstrument (project, folder.getChildFile ("kick.zkb"), project.currentType(), message),
             "kick seed: " + message);

    // a Ride with a borrowed and a choke articulation, stereo
    project.resetProject();
    project.setInstrumentType (project.catalogue[4]);
    project.instrumentName = "Seed Ride";
    project.libraryName = "Seeds";
    const auto v = hit (1200, 2, 0.5f, 9);
    loadWaveData (*project.articulations[0]->cell (0, 0), v.data(), true, (int) v.size(), 0);
    loadWaveData (*project.articulations[2]->cell (0, 0), v.data(), true, 200, 0);
    require (InstrumentFileWriter::exportInstrument (project, folder.getChildFile ("ride.zkb"), project.currentType(), message),
             "ride seed: " + message);
}
/** MIDI files of both formats written by JUCE's own writer (tempo changes, notes on several
    channels), and a few made byte by byte for what that writer never writes: running status
    across note-ons, system exclusive, an SMPTE time division and an unknown chunk. */
void midiSeeds (const juce::File& folder)
{
    require (folder.createDirectory().wasOk(), "cannot create " + folder.getFullPathName());

    juce::MidiMessageSequence tempo, drums, melody;
    tempo.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    tempo.addEvent (juce::MidiMessage::tempoMetaEvent (375000), 960.0);
    tempo.addEvent (juce::MidiMessage::timeSignatureMetaEvent (7, 8), 960.0);
    for (int i = 0; i < 16; ++i)
    {
        drums.addEvent (juce::MidiMessage::noteOn (10, i % 2 == 0 ? 36 : 38, (juce::uint8) (40 + 5 * i)), 240.0 * i);
        drums.addEvent (juce::MidiMessage::noteOff (10, i % 2 == 0 ? 36 : 38), 240.0 * i + 100.0);
    }
    melody.addEvent (juce::MidiMessage::programChange (2, 12), 0.0);
    melody.addEvent (juce::MidiMessage::controllerEvent (2, 7, 90), 0.0);
    melody.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100), 480.0);
    melody.addEvent (juce::MidiMessage::pitchWheel (2, 9000), 500.0);
    melody.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 0), 700.0);

    const auto write = [&folder] (const juce::String& name, int format, std::initializer_list<const juce::MidiMessageSequence*> tracks)
    {
        juce::MidiFile file;
        file.setTicksPerQuarterNote (480);
        for (auto* t : tracks)
            file.addTrack (*t);
        juce::MemoryOutputStream out;
        require (file.writeTo (out, format), "midi seed " + name);
        save (folder, name, out.getData(), out.getDataSize(), 0, false);
    };
    write ("format1.mid", 1, { &tempo, &drums, &melody });
    juce::MidiMessageSequence all (tempo);
    all.addSequence (drums, 0.0);
    all.addSequence (melody, 0.0);
    all.sort();
    write ("format0.mid", 0, { &all });

    const uint8_t handMade[] = {
        'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 0xe7, 0x28,        // format 1, one track, 25 fps x 40
        'X', 'T', 'R', 'A', 0, 0, 0, 2, 0x12, 0x34,                    // a chunk of another kind
        'M', 'T', 'r', 'k', 0, 0, 0, 31,
        0x00, 0x99, 36, 100, 0x10, 38, 90, 0x10, 36, 0,                // running status note-ons
        0x00, 0xf0, 0x03, 0x7e, 0x09, 0xf7,                            // system exclusive
        0x81, 0x00, 0xc9, 3, 0x00, 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20, // program change, a tempo
        0x00, 0xff, 0x2f, 0x00 };
    static_assert (sizeof (handMade) == 14 + 10 + 8 + 31, "the track chunk's length above");
    save (folder, "handmade.mid", handMade, sizeof (handMade), 0, false);

    for (const auto& name : { "format1.mid", "format0.mid", "handmade.mid" })
    {
        const auto read = StandardMidiFile::read (folder.getChildFile (name));
        require (read.ok() && ! read.notes.empty(), juce::String ("midi seed ") + name + " does not read: " + read.error);
    }
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
        return 1;
    const juce::File root (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    storageSeeds (root.getChildFile ("storage_reader"));
    codecSeeds (root.getChildFile ("block_decoder"));
    instrumentSeeds (root.getChildFile ("instrument_reader"));
    midiSeeds (root.getChildFile ("midi_file"));
    return 0;
}
