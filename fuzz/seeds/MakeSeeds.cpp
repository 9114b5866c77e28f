// Writes the seed corpora of the fuzz harnesses: small valid inputs of every kind, so that
// fuzzing starts from files that reach deep into each reader.
#include "device/InstrumentFileWriter.h"
#include "format/KeyValueStorage.h"
#include "format/WaveBlockCodec.h"
#include "intake/SampleIntake.h"
#include "midi/StandardMidiFile.h"
#include "project/ProjectFile.h"
#include "project/RecoveryCopy.h"
#include "settings/ColourSchemeFile.h"
#include "settings/Preferences.h"
#include "../TinyWaves.h"
#include <cmath>
#include <cstdlib>
#include <iostream>

namespace
{
/** Every step must succeed: a seed that is silently missing or broken weakens the fuzzing. */
void require (bool ok, const juce::String& what)
{
    // Each step either succeeds or ends the whole tool: a failing condition writes the reason to
    // standard error and exits with status 1, so main only returns 0 once every seed has been
    // written.
    if (ok)
        return;
    std::cerr << "padsmith_fuzz_seeds: " << what << std::endl;
    std::exit (1);
}

// Builds the seed in memory: when withMode is set, the first byte is the chooser byte the harness
// reads before the rest, then the data follows. The folder is created for every seed, so creating
// it must also succeed when it already exists.
void save (const juce::File& folder, const juce::String& name, const void* data, size_t size, uint8_t modeByte,
           bool withMode)
{
    juce::MemoryOutputStream out;
    if (withMode)
        out.writeByte ((char) modeByte);
    out.write (data, size);
    require (folder.createDirectory().wasOk(), "cannot create " + folder.getFullPathName());
    require (folder.getChildFile (name).replaceWithData (out.getData(), out.getDataSize()),
             "cannot write " + folder.getChildFile (name).getFullPathName());
}

// Interleaved frames x channels floats of noise under a falling envelope, peak x e^(-5 f / frames)
// x a random value in -1 ... 1. At the last frame the envelope is about 0.0067 x peak. The Random
// is seeded, so every run writes the same bytes.
std::vector<float> hit (int frames, int channels, float peak, int seed)
{
    std::vector<float> v ((size_t) (frames * channels));
    juce::Random random (seed);
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            v[(size_t) (f * channels + c)] =
                peak * std::exp (-5.0f * (float) f / (float) frames) * (random.nextFloat() * 2.0f - 1.0f);
    return v;
}

// Sets one value through each setter the storage offers, so the seeds hold every kind of entry.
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
    // The bare payload gets chooser byte 0; the written file and the empty file below get 1.
    save (folder, "payload", payload.value.data(), payload.value.size(), 0, true);

    juce::MemoryOutputStream file;
    auto written = s.writeToStream (file);
    require (written.wasOk(), "storage seed: " + written.getErrorMessage());
    // Bytes after what writeToStream wrote; the literal is 19 characters, matching the count.
    file.write ("data after the head", 19);
    save (folder, "file", file.getData(), file.getDataSize(), 1, true);

    KeyValueStorage empty;
    juce::MemoryOutputStream emptyFile;
    written = empty.writeToStream (emptyFile);
    require (written.wasOk(), "empty storage seed: " + written.getErrorMessage());
    save (folder, "empty", emptyFile.getData(), emptyFile.getDataSize(), 1, true);
}

// In the block decoder harness, bit 0 of the first byte picks raw decoding (0) or the round trip
// (1), and bit 1 switches the vector decoder off. So 0, 2, 1 and 3 below give raw/vector,
// raw/portable, round trip/vector and round trip/portable.
void codecSeeds (const juce::File& folder)
{
    const auto samples = hit (3000, 2, 0.8f, 1);
    std::vector<int32_t> values;
    for (float x : samples)
        values.push_back ((int32_t) (x * 8388607.0f));
    std::vector<int32_t> blocks;
    WaveBlockCodec::compressValues (values.data(), (int) values.size(), blocks);
    save (folder, "blocks", blocks.data(), blocks.size() * 4, 0, true);
    // Only the first 2048 bytes, that is two whole blocks, for the portable decoder.
    save (folder, "blocks-portable", blocks.data(), juce::jmin ((size_t) 2048, blocks.size() * 4), 2, true);

    std::vector<uint8_t> raw;
    for (size_t i = 0; i < 600; ++i)
        for (int b = 0; b < 3; ++b)
            raw.push_back ((uint8_t) (values[i] >> (8 * b)));
    save (folder, "values", raw.data(), raw.size(), 1, true);
    // 2032 zero values is maxValuesPerBlock; at the smallest width, 4 x 2032 = 8128 bits fill a
    // block's bit area exactly.
    const std::vector<uint8_t> silence (2032 * 3, 0);
    save (folder, "silence", silence.data(), silence.size(), 3, true);
}

void instrumentSeeds (const juce::File& folder)
{
    require (folder.createDirectory().wasOk(), "cannot create " + folder.getFullPathName());
    // One project is reused for both instruments; resetProject clears it between them.
    InstrumentProject project (nullptr);

    // a Kick of two layers, mono
    project.setInstrumentType (project.catalogue[0]);
    project.instrumentName = "Seed Kick";
    project.libraryName = "Seeds";
    // A small picture, so the written instrument carries one.
    project.customImage = juce::Image (juce::Image::ARGB, 4, 3, true);
    auto& kick = *project.articulations[0];
    kick.setLayerCount (2);
    kick.setRoundRobinCount (2);
    for (int l = 0; l < 2; ++l)
        for (int r = 0; r < 2; ++r)
        {
            // Each of the four cells gets a different length (300 or 350 frames), peak (0.3 or
            // 0.6) and random seed (0 ... 3).
            const auto v = hit (300 + 50 * r, 1, 0.3f + 0.3f * (float) l, l * 2 + r);
            loadWaveData (*kick.cell (l, r), v.data(), false, (int) v.size(), 0);
        }
    const auto kickWritten =
        InstrumentFileWriter::exportInstrument (project, folder.getChildFile ("kick.zkb"), project.currentType());
    require (kickWritten.wasOk(), "kick seed: " + kickWritten.getErrorMessage());

    // a Ride with a borrowed and a choke articulation, stereo
    project.resetProject();
    project.setInstrumentType (project.catalogue[4]);
    project.instrumentName = "Seed Ride";
    project.libraryName = "Seeds";
    const auto v = hit (1200, 2, 0.5f, 9);
    loadWaveData (*project.articulations[0]->cell (0, 0), v.data(), true, (int) v.size(), 0);
    // The same stereo floats as articulation 0, but only 200 of them, counted in the unit that
    // v.size() gives above.
    loadWaveData (*project.articulations[2]->cell (0, 0), v.data(), true, 200, 0);
    const auto rideWritten =
        InstrumentFileWriter::exportInstrument (project, folder.getChildFile ("ride.zkb"), project.currentType());
    require (rideWritten.wasOk(), "ride seed: " + rideWritten.getErrorMessage());
}

void saveText (const juce::File& folder, const juce::String& name, const juce::String& text)
{
    // No chooser byte: the harnesses that read these texts take the whole input as the file.
    save (folder, name, text.toRawUTF8(), text.getNumBytesAsUTF8(), 0, false);
}

/** Projects whose samples are the harness's tiny WAVs, named relative to the project. */
void projectSeeds (const juce::File& folder)
{
    // createTempFile only names a free path; createDirectory turns it into the folder that holds
    // the tiny waves.
    const auto scratch = juce::File::createTempFile ("padsmith-seeds");
    require (scratch.createDirectory().wasOk() && tinywaves::writeAll (scratch), "cannot write the tiny waves");
    InstrumentProject project (nullptr);
    const auto fill = [&] (int articulation, int layer, int roundRobin, const char* wave) {
        auto& cell = *project.articulations[(size_t) articulation]->cell (layer, roundRobin);
        // The samples go through the file intake, so the saved project names them by their files
        // in the scratch folder.
        const auto loaded = loadFileIntoCell (cell, scratch.getChildFile (wave).getFullPathName());
        require (loaded.wasOk(), juce::String ("project seed: ") + wave + ": " + loaded.getErrorMessage());
    };
    const auto keep = [&] (const char* name) {
        const auto file = scratch.getChildFile (name);
        // Saved beside the waves first and then copied, so the project's sample paths lead to the
        // tiny waves the project harness writes beside its input.
        const auto saved = saveProjectFile (project, file.getFullPathName());
        require (saved.wasOk(), "project seed: " + saved.getErrorMessage());
        juce::MemoryBlock bytes;
        require (file.loadFileAsData (bytes), "project seed: cannot read " + file.getFullPathName());
        save (folder, name, bytes.getData(), bytes.getSize(), 0, false);
    };

    // a Kick of two layers with round robins, mono and float stereo
    project.setInstrumentType (project.catalogue[0]);
    project.instrumentName = "Seed Kick";
    project.libraryName = "Seeds";
    auto& kick = *project.articulations[0];
    kick.setLayerCount (2);
    kick.setRoundRobinCount (2);
    fill (0, 0, 0, "soft.wav");
    fill (0, 0, 1, "hard.wav");
    fill (0, 1, 0, "wide.wav");
    fill (0, 1, 1, "float.wav");
    keep ("kick.zkprj");

    // a Ride with samples in several articulations
    project.resetProject();
    project.setInstrumentType (project.catalogue[4]);
    project.instrumentName = "Seed Ride";
    fill (0, 0, 0, "wide.wav");
    fill (1, 0, 0, "soft.wav");
    fill (2, 0, 0, "hard.wav");
    keep ("ride.zkprj");
    // Both projects are saved by now; the text below is read back from the seed folder's copy.
    require (scratch.deleteRecursively(), "cannot remove " + scratch.getFullPathName());

    // the Kick again, naming a sample at a refused rate, a missing one and a missing picture
    const auto kickText = folder.getChildFile ("kick.zkprj").loadFileAsString();
    // slow.wav is the tiny wave at 48000 Hz, which the intake refuses. gone.wav is never written
    // anywhere, and none.png names a picture that does not exist.
    const auto odd = kickText.replace ("float.wav", "slow.wav")
                         .replace ("wide.wav", "gone.wav")
                         .replace ("m_customImagePath=\"\"", "m_customImagePath=\"none.png\"");
    // Stops the tool when the saved text no longer holds the empty picture attribute in that exact
    // form; otherwise an unchanged copy would be saved under the odd name.
    require (odd != kickText && odd.contains ("none.png"),
             "project seed: the Kick does not name its samples as expected");
    saveText (folder, "refused.zkprj", odd);
}

/** Recovery copies as the editor writes them, each as its index, the line "--project--" and its
    project file (see fuzz/recovery_reader.cpp). Their samples exist only in memory, so that the
    copy names them as its own waves/1.wav, waves/2.wav, ... */
void recoverySeeds (const juce::File& folder)
{
    const auto scratch = juce::File::createTempFile ("padsmith-seeds");
    InstrumentProject project (nullptr);
    // Counts the waves loaded so far. It gives each sample its own peak and random seed, and it is
    // passed on to loadWaveData. It is reset to 0 for each copy.
    int waves = 0;
    const auto fill = [&] (int articulation, int layer, int roundRobin, bool stereo) {
        const auto samples = hit (300, stereo ? 2 : 1, 0.3f + 0.1f * (float) waves, waves + 1);
        const auto loaded = loadWaveData (*project.articulations[(size_t) articulation]->cell (layer, roundRobin),
                                          samples.data(), stereo, (int) samples.size(), waves++);
        require (loaded.wasOk(), "recovery seed: " + loaded.getErrorMessage());
    };
    const auto keep = [&] (const char* name, const juce::File& projectFile) {
        // A fixed time, so each run writes the same index.
        auto snapshot = RecoveryCopy::take (project, scratch, projectFile, juce::Time (1765620000000));
        // The harness writes the project part under recovery/copy-seed, so the copy is renamed to
        // match.
        snapshot.copyName = "copy-seed";
        const auto written = RecoveryCopy::write (snapshot, scratch);
        require (written.wasOk(), "recovery seed: " + written.getErrorMessage());
        const auto index = scratch.getChildFile (RecoveryCopy::indexName).loadFileAsString();
        const auto text =
            scratch.getChildFile ("copy-seed").getChildFile (RecoveryCopy::projectName).loadFileAsString();
        // Joined with the same separator the recovery harness searches for, which splits the seed
        // back into its index and its project file.
        const auto seed = index + "\n--project--\n" + text;
        save (folder, name, seed.toRawUTF8(), seed.getNumBytesAsUTF8(), 0, false);
        // Removing the scratch folder lets the next copy be written into the same path from empty.
        require (scratch.deleteRecursively(), "cannot remove " + scratch.getFullPathName());
    };

    // a Kick of two layers with round robins, never saved
    project.setInstrumentType (project.catalogue[0]);
    project.instrumentName = "Seed Kick";
    project.changeLayerCount (0, 2);
    project.changeRoundRobinCount (0, 2);
    fill (0, 0, 0, false);
    fill (0, 0, 1, true);
    fill (0, 1, 0, false);
    fill (0, 1, 1, true);
    project.updateLayerGainsInUse();
    // An empty File for the Kick and a path for the Snare, the two cases the comments above it
    // describe.
    keep ("kick.recovery", {});

    // a Snare in several articulations, saved before as a project file
    project.resetProject();
    waves = 0;
    project.setInstrumentType (project.catalogue[1]);
    project.instrumentName = "Seed Snare";
    fill (0, 0, 0, true);
    fill (1, 0, 0, false);
    fill (2, 0, 0, false);
    project.updateLayerGainsInUse();
    keep ("snare.recovery", juce::File ("/seeds/snare.zkprj"));
}

void colourSchemeSeeds (const juce::File& folder)
{
    require (folder.createDirectory().wasOk(), "cannot create " + folder.getFullPathName());
    const auto file = folder.getChildFile ("dark.pdclr");
    // Written with the editor's own writer, including a colour whose alpha is zero.
    require (ColourSchemeFile::write (file.getFullPathName(), { { "MainBkg", 0xff292929 },
                                                                { "BtnOnColour", 0xff196992 },
                                                                { "WaveCell_highligth", 0x80ffffff },
                                                                { "Knob_ledInative", 0x00000000 } }),
             "cannot write " + file.getFullPathName());
    // Hand-made cases the writer never produces: a six-digit colour, a negative one, an element
    // without the attribute, a repeated name, and a value longer than 32 bits with text inside.
    saveText (folder, "odd.pdclr",
              juce::String ("<") + ColourSchemeFile::rootName
                  + ">\n <MainBkg Colour=\"FF00ff\"/>\n"
                    " <EditorBkg Colour=\"-1\"/>\n <EditorBkg/>\n <x Colour=\"0x12345678ab\">text</x>\n</"
                  + ColourSchemeFile::rootName + ">\n");
}

void preferencesSeeds (const juce::File& folder)
{
    require (folder.createDirectory().wasOk(), "cannot create " + folder.getFullPathName());
    Preferences p;
    p.volumeDb = -6.5f;
    p.lastWorkPath = "/home/me/kits/kick.zkprj";
    p.lastBrowserPath = "/home/me/samples";
    p.audioSettings = juce::parseXML ("<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"default\"/>");
    p.width = 1300;
    p.height = 800;
    p.recentProjects = { "/home/me/kits/kick.zkprj", "/home/me/kits/snare.zkprj" };
    p.recentInstruments = { "/home/me/out/kick.zkb" };
    // The XML form goes through the editor's own writer; the two binary forms below are built with
    // JUCE's PropertiesFile directly.
    require (p.writeTo (folder.getChildFile ("xml.ini")), "cannot write the preferences seed");

    // the same values in JUCE's binary settings formats, which the reader also accepts
    const std::pair<const char*, juce::PropertiesFile::StorageFormat> binaries[] = {
        { "binary.ini", juce::PropertiesFile::storeAsBinary },
        { "compressed.ini", juce::PropertiesFile::storeAsCompressedBinary },
    };
    for (const auto& [name, format] : binaries)
    {
        // The editor's own file options with only the storage format changed, so the binary files
        // differ from the XML seed in format alone.
        auto options = Preferences::fileOptions();
        options.storageFormat = format;
        juce::PropertiesFile props (folder.getChildFile (name), options);
        props.setValue (Preferences::keyVolume, 3.0);
        props.setValue (Preferences::keyWidth, 900);
        // The empty line between the two paths is a blank recent entry; the preferences harness
        // traps if one survives reading.
        props.setValue (Preferences::keyRecentProjects, "/a.zkprj\n\n/b.zkprj");
        require (props.save(), juce::String ("cannot write the preferences seed ") + name);
    }
}

/** Sample files as a drop brings them: the first byte chooses .wav (0) or .aiff (1). */
void intakeSeeds (const juce::File& folder)
{
    struct Seed
    {
        const char* name;
        bool aiff;
        int channels, bits, frames;
        double rate;
    };
    // Besides the usual depths and channel counts, there are an 8-bit file, one at 48000 Hz and a
    // three-channel AIFF. The last two fall outside what the intake harness allows an accepted
    // sample to have.
    const Seed seeds[] = {
        { "mono16.wav", false, 1, 16, 300, 44100.0 },   { "stereo24.wav", false, 2, 24, 200, 44100.0 },
        { "float32.wav", false, 2, 32, 150, 44100.0 },  { "mono8.wav", false, 1, 8, 100, 44100.0 },
        { "rate48k.wav", false, 1, 16, 50, 48000.0 },   { "mono16.aiff", true, 1, 16, 300, 44100.0 },
        { "stereo24.aiff", true, 2, 24, 200, 44100.0 }, { "three.aiff", true, 3, 16, 40, 44100.0 },
    };
    for (const auto& seed : seeds)
    {
        const auto v = hit (seed.frames, seed.channels, 0.6f, seed.frames);
        juce::AudioBuffer<float> buffer (seed.channels, seed.frames);
        // hit returns interleaved floats, and the buffer wants them per channel.
        for (int f = 0; f < seed.frames; ++f)
            for (int c = 0; c < seed.channels; ++c)
                buffer.setSample (c, f, v[(size_t) (f * seed.channels + c)]);

        juce::MemoryBlock bytes;
        {
            juce::WavAudioFormat wav;
            juce::AiffAudioFormat aiff;
            juce::AudioFormat& format = seed.aiff ? static_cast<juce::AudioFormat&> (aiff) : wav;
            // The writer takes over the stream. Its bytes are complete only once the writer is
            // destroyed at the end of the inner block, which is why save comes after that block.
            auto* stream = new juce::MemoryOutputStream (bytes, false);
            std::unique_ptr<juce::AudioFormatWriter> writer (
                format.createWriterFor (stream, seed.rate, (unsigned int) seed.channels, seed.bits, {}, 0));
            require (writer != nullptr, juce::String ("intake seed ") + seed.name + ": no writer");
            require (writer->writeFromAudioSampleBuffer (buffer, 0, seed.frames),
                     juce::String ("intake seed ") + seed.name);
        }
        // The chooser byte matches the sample intake harness: 0 for .wav, 1 for .aiff.
        save (folder, seed.name, bytes.getData(), bytes.getSize(), seed.aiff ? 1 : 0, true);
    }
}

void hydrogenSeeds (const juce::File& folder)
{
    // One layer element: the sample file, the velocity range as fractions, and gain and pitch.
    const auto layer = [] (const char* file, const char* min, const char* max) {
        return juce::String ("<layer><filename>") + file + "</filename><min>" + min + "</min><max>" + max
               + "</max><gain>1</gain><pitch>0</pitch></layer>\n";
    };
    // The older layout: a namespace, layers listed loudest first, an instrument naming one file
    // directly, and an instrument with no samples.
    saveText (
        folder, "older.xml",
        "<?xml version='1.0' encoding='UTF-8'?>\n<drumkit_info xmlns=\"http://www.hydrogen-music.org/drumkit\">\n"
        " <name>Seed Kit</name><author>seeds</author>\n <instrumentList>\n"
        "  <instrument><id>0</id><name>Kick</name><volume>1</volume>\n"
            + layer ("kick/hard.wav", "0.5", "1") + layer ("kick/soft.wav", "0", "0.5")
            + "  </instrument>\n  <instrument><id>1</id><name>Old</name><filename>old.flac</filename></instrument>\n"
              "  <instrument><id>2</id><name>Empty</name></instrument>\n </instrumentList>\n</drumkit_info>\n");
    // The newer layout: an escaped ampersand, components, a backslash in a path, two layers over
    // the same range and a second component. The harness requires accepted layers to rise
    // strictly, each with samples.
    saveText (folder, "newer.xml",
              "<?xml version='1.0' encoding='UTF-8'?>\n<drumkit_info>\n <name>Seed &amp; Kit</name>\n"
              " <componentList><drumkitComponent><id>0</id><name>Close</name></drumkitComponent></componentList>\n"
              " <instrumentList>\n  <instrument><id>0</id><name>Snare</name>\n"
              "   <instrumentComponent><component_id>0</component_id><gain>1</gain>\n"
                  + layer ("sn\\v3.wav", "0.7", "1") + layer ("sn/v1a.wav", "0", "0.3")
                  + layer ("sn/v1b.wav", "0", "0.3")
                  + "   </instrumentComponent>\n   <instrumentComponent><component_id>1</component_id>\n"
                  + layer ("room.wav", "0", "1")
                  + "   </instrumentComponent>\n  </instrument>\n </instrumentList>\n</drumkit_info>\n");
}

/** SFZ texts; after a zero byte comes the text of every included file. */
void sfzSeeds (const juce::File& folder)
{
    saveText (
        folder, "plain.sfz",
        "// a kick and a snare\n<control> default_path=samples/\n<global> seq_length=2\n"
        "<group> key=36 lovel=1 hivel=64\n<region> sample=kick_soft1.wav seq_position=1\n"
        "<region> sample=kick_soft2.wav seq_position=2\n<group> key=c2 lovel=65 hivel=127\n"
        "<region> sample=kick_hard.wav\n/* snare */\n<region> lokey=d2 hikey=e2 sample=sn.wav lorand=0 hirand=0.5\n"
        "<region> lokey=d2 hikey=e2 sample=sn2.wav lorand=0.5 hirand=1 volume=-3\n"
        "<region> key=40 trigger=release sample=rel.wav\n");
    // The embedded zero separates the main text from part.sfz. The main text uses $NAME, which
    // only the included part defines.
    const char defines[] = "#define $KEY 38\n#include \"part.sfz\"\n<region> key=$KEY sample=$NAME.wav\0"
                           "#define $NAME snare\n<master> lovel=1\n<region> key=37 sample=rim.wav hivel=90\n";
    // sizeof - 1 drops only the closing zero and keeps the inner one; saveText would stop at that
    // inner zero.
    save (folder, "include.sfz", defines, sizeof (defines) - 1, 0, false);
}

/** MIDI files of both formats written by JUCE's own writer (tempo changes, notes on several
    channels), and a few made byte by byte for what that writer never writes: running status
    across note-ons, system exclusive, an SMPTE time division and an unknown chunk. */
void midiSeeds (const juce::File& folder)
{
    require (folder.createDirectory().wasOk(), "cannot create " + folder.getFullPathName());

    juce::MidiMessageSequence tempo, drums, melody;
    // At 480 ticks per quarter, tick 960 is two quarters in, where the tempo and time signature
    // change.
    tempo.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    tempo.addEvent (juce::MidiMessage::tempoMetaEvent (375000), 960.0);
    tempo.addEvent (juce::MidiMessage::timeSignatureMetaEvent (7, 8), 960.0);
    for (int i = 0; i < 16; ++i)
    {
        // Sixteen hits on channel 10, 240 ticks apart, alternating notes 36 and 38, with
        // velocities rising from 40 to 115; each is followed by a note-off 100 ticks later.
        drums.addEvent (juce::MidiMessage::noteOn (10, i % 2 == 0 ? 36 : 38, (juce::uint8) (40 + 5 * i)), 240.0 * i);
        drums.addEvent (juce::MidiMessage::noteOff (10, i % 2 == 0 ? 36 : 38), 240.0 * i + 100.0);
    }
    melody.addEvent (juce::MidiMessage::programChange (2, 12), 0.0);
    melody.addEvent (juce::MidiMessage::controllerEvent (2, 7, 90), 0.0);
    melody.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100), 480.0);
    melody.addEvent (juce::MidiMessage::pitchWheel (2, 9000), 500.0);
    // A note-on with velocity 0, the MIDI form of a note-off; the harness requires every note
    // listed to have a velocity of at least 1.
    melody.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 0), 700.0);

    const auto write = [&folder] (const juce::String& name, int format,
                                  std::initializer_list<const juce::MidiMessageSequence*> tracks) {
        juce::MidiFile file;
        file.setTicksPerQuarterNote (480);
        for (auto* t : tracks)
            file.addTrack (*t);
        juce::MemoryOutputStream out;
        require (file.writeTo (out, format), "midi seed " + name);
        save (folder, name, out.getData(), out.getDataSize(), 0, false);
    };
    write ("format1.mid", 1, { &tempo, &drums, &melody });
    // Format 0 needs all events in one track, so the three sequences are merged and sorted by
    // time.
    juce::MidiMessageSequence all (tempo);
    all.addSequence (drums, 0.0);
    all.addSequence (melody, 0.0);
    all.sort();
    write ("format0.mid", 0, { &all });

    const uint8_t handMade[] = {
        'M',  'T',  'h',  'd',  0,    0,    0,    6,    0,    1,    0,    1,   0xe7, 0x28, // format 1, one track, 25 fps x 40
        'X',  'T',  'R',  'A',  0,    0,    0,    2,    0x12, 0x34,                        // a chunk of another kind
        'M',  'T',  'r',  'k',  0,    0,    0,    31,   0x00, 0x99, 36,   100, 0x10, 38,   90,
        0x10, 36,   0,                                                    // running status note-ons
        0x00, 0xf0, 0x03, 0x7e, 0x09, 0xf7,                               // system exclusive
        0x81, 0x00, 0xc9, 3,    0x00, 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20, // program change, a tempo
        0x00, 0xff, 0x2f, 0x00
    };
    // Header 14 + the other chunk 10 + track head 8 + the 31 bytes its length field states; a
    // changed track body that breaks that length breaks the build.
    static_assert (sizeof (handMade) == 14 + 10 + 8 + 31, "the track chunk's length above");
    save (folder, "handmade.mid", handMade, sizeof (handMade), 0, false);

    for (const auto& name : { "format1.mid", "format0.mid", "handmade.mid" })
    {
        // Each MIDI seed is read back with the project's own reader and must give notes, so a seed
        // it would reject stops the tool.
        const auto read = StandardMidiFile::read (folder.getChildFile (name));
        require (read.ok() && ! read.notes.empty(),
                 juce::String ("midi seed ") + name + " does not read: " + read.error);
    }
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
        return 1;
    // argv[1] is the corpus root, taken relative to the working directory; each harness gets the
    // subfolder named after it.
    const juce::File root (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    storageSeeds (root.getChildFile ("storage_reader"));
    codecSeeds (root.getChildFile ("block_decoder"));
    instrumentSeeds (root.getChildFile ("instrument_reader"));
    projectSeeds (root.getChildFile ("project_reader"));
    recoverySeeds (root.getChildFile ("recovery_reader"));
    colourSchemeSeeds (root.getChildFile ("colour_scheme_reader"));
    preferencesSeeds (root.getChildFile ("preferences_reader"));
    intakeSeeds (root.getChildFile ("sample_intake"));
    hydrogenSeeds (root.getChildFile ("hydrogen_kit_reader"));
    sfzSeeds (root.getChildFile ("sfz_reader"));
    midiSeeds (root.getChildFile ("midi_file"));
    return 0;
}
