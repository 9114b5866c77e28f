/*
 * Renders a project or instrument file to a WAV file. run first checks every option, then reads
 * the velocities, the MIDI file and the input in that order. It turns the velocities and notes
 * into timed hits on articulations and hands them to HitRenderer. Each hit is checked for whether
 * it plays a sample, and the output is then encoded into memory and written to the target in one
 * step. Every failure before that write leaves the target untouched.
 */
#include "tools/RenderCommand.h"
#include "base/AtomicFileWriter.h"
#include "base/MidiVelocity.h"
#include "device/InstrumentFileReader.h"
#include "midi/StandardMidiFile.h"
#include "model/HitRenderer.h"
#include "project/ProjectFile.h"
#include "project/WorkFileNames.h"
#include "tools/CliProject.h"
#include "tools/CommandLine.h"
#include <cmath>
#include <juce_audio_formats/juce_audio_formats.h>
#include <map>
#include <set>

namespace
{
// All hit times are turned into frames at this rate, and the WAV file is written at it.
constexpr double outputRate = 44100.0;

/** The frame a hit at this time starts on. */
int64_t frameAt (double seconds)
{
    // Rounds to the nearest frame: a hit at 1.5 s starts on frame 66150.
    return (int64_t) std::llround (seconds * outputRate);
}

/** Loads a project file, or an instrument file (by its extension), as the editor does; fails
    with the one line that says why not. */
juce::Result loadInput (InstrumentProject& project, const juce::File& file, Console& console)
{
    // Every failure message starts with the input's full path.
    const auto failure = [&file] (const juce::String& why) {
        return juce::Result::fail (file.getFullPathName() + ": " + why);
    };
    // The extension decides which reader is used; any other file is read as a project file.
    if (workfiles::isInstrumentFile (file))
    {
        const auto imported = InstrumentFileReader::importInstrument (project, file);
        if (imported.failed())
            return failure (imported.getErrorMessage());
        const auto& report = imported.value;
        // A trailer that does not match is only a warning here, so the file can still be heard.
        if (report.trailer != ChecksumTrailer::Status::matches)
            console.warn (juce::String ("the checksum trailer ") + ChecksumTrailer::describe (report.trailer));
        // Waves that found no cell fail the whole load; the message gives how many there are and
        // names the first.
        if (! report.leftOut.isEmpty())
            return failure (juce::String (report.leftOut.size())
                            + " waves found no cell, the first: " + report.leftOut[0]);
        return juce::Result::ok();
    }

    const auto loaded = loadProjectFile (project, file.getFullPathName());
    if (loaded.failed())
        return failure (loaded.getErrorMessage());
    const auto& unplaced = loaded.value.unplaced;
    // Any missing sample fails the load; the message gives the count, in singular or plural, and
    // the first path with its reason.
    if (! unplaced.empty())
    {
        const auto& first = unplaced.front();
        return failure (juce::String ((int) unplaced.size()) + (unplaced.size() == 1 ? " sample is" : " samples are")
                        + " missing, the first: " + first.path + ": " + first.reason);
    }
    return juce::Result::ok();
}

/** The articulation in use named (any letter case) or numbered (from 0) by the text; -1 for none. */
int findArticulation (const InstrumentProject& project, const juce::String& text)
{
    // The count is clamped so that a stored count larger than the number of slots cannot index
    // past them.
    const int count = juce::jlimit (0, InstrumentProject::maxArticulations, (int) project.articulationCount);
    // Names are tried before numbers, so an articulation named "2" is found by its name even when
    // slot 2 exists.
    for (int i = 0; i < count; ++i)
        if (project.articulations[(size_t) i]->name.equalsIgnoreCase (text.trim()))
            return i;
    const auto digits = text.trim();
    // Accepts at most two digits with no sign, below the articulation count: "3" gives slot 3 only
    // when there are at least four articulations.
    if (digits.isNotEmpty() && digits.length() <= 2 && digits.containsOnly ("0123456789")
        && digits.getIntValue() < count)
        return digits.getIntValue();
    return -1;
}

juce::String articulationList (const InstrumentProject& project)
{
    juce::StringArray names;
    // Each articulation is listed as its index and quoted name, such as 0 "Open", for error
    // messages.
    for (int i = 0; i < juce::jlimit (0, InstrumentProject::maxArticulations, (int) project.articulationCount); ++i)
        names.add (juce::String (i) + " \"" + project.articulations[(size_t) i]->name + "\"");
    return names.joinIntoString (", ");
}

/** The output as a WAV file image: stereo, 44.1 kHz, 32-bit float. */
bool encodeWav (HitRenderer& renderer, juce::MemoryBlock& image)
{
    // Reserves 8 bytes per frame (two channels of 4-byte floats), plus room for the header.
    image.ensureSize ((size_t) (renderer.getTotalFrames() * 8 + 128));
    std::unique_ptr<juce::AudioFormatWriter> writer (
        juce::WavAudioFormat().createWriterFor (new juce::MemoryOutputStream (image, false), outputRate, 2, 32, {}, 0));
    if (writer == nullptr)
        return false;

    // Renders 8192 frames at a time; renderNext returns how many of them hold output, and 0 at the
    // end.
    juce::AudioBuffer<float> block (2, 8192);
    for (int n; (n = renderer.renderNext (block)) > 0;)
        if (! writer->writeFromAudioSampleBuffer (block, 0, n))
            return false;
    writer.reset(); // completes the header and lets go of the stream
    return true;
}
} // namespace

// Returns the usage status for a wrong command line, the failure status for bad input or a failed
// write, and exitOk once the file is written.
int RenderCommand::run (const juce::StringArray& args, Console& console)
{
    // Every option takes a value.
    const CommandLine line (args, { { "-o", true },
                                    { "--articulation", true },
                                    { "--velocities", true },
                                    { "--interval", true },
                                    { "--midi", true },
                                    { "--map", true },
                                    { "--rr", true } });
    // Exactly one positional argument is allowed: the input file.
    const auto usable = line.usable (1, 1, "render needs one project or instrument file");
    if (usable.failed())
        return console.usage (usable.getErrorMessage(), synopsis);
    if (! line.has ("-o"))
        return console.usage ("render needs -o OUT.wav", synopsis);
    // Equal answers mean both options or neither were given; exactly one is needed.
    if (line.has ("--velocities") == line.has ("--midi"))
        return console.usage ("render needs either --velocities or --midi", synopsis);
    if (line.has ("--interval") && ! line.has ("--velocities"))
        return console.usage ("--interval goes with --velocities", synopsis);
    if (line.has ("--map") && ! line.has ("--midi"))
        return console.usage ("--map goes with --midi", synopsis);

    // Round robins default to on. The value is trimmed and lower-cased before the check, so " OFF"
    // is accepted.
    const auto rr = line.has ("--rr") ? line.value ("--rr").trim().toLowerCase() : juce::String ("on");
    if (rr != "on" && rr != "off")
        return console.usage ("--rr takes on or off (not \"" + line.value ("--rr") + "\")", synopsis);

    double interval = 1.0;
    if (line.has ("--interval"))
    {
        const auto text = line.value ("--interval").trim();
        interval = text.getDoubleValue();
        // Only digits and dots pass, so signs and exponents are refused; "0" fails the lower bound
        // and "7200" fails the one-hour limit.
        if (text.isEmpty() || ! text.containsOnly ("0123456789.") || ! (interval > 0.0) || interval > 3600.0)
            return console.usage ("--interval must be a number of seconds above 0 (not \"" + line.value ("--interval")
                                      + "\")",
                                  synopsis);
    }

    // Read everything first: a bad input fails before anything is written.
    const auto input = CommandLine::fileArgument (line.positional()[0]);
    // Only the folder is checked here; the file itself is created or replaced at the very end.
    const auto target = CommandLine::fileArgument (line.value ("-o"));
    if (! target.getParentDirectory().isDirectory())
        return console.fail ("the folder " + target.getParentDirectory().getFullPathName() + " does not exist");

    std::vector<int> velocities;
    if (line.has ("--velocities"))
        for (const auto& v : juce::StringArray::fromTokens (line.value ("--velocities"), ",", {}))
        {
            const int velocity = CommandLine::plainNumber (v);
            // Each comma-separated entry must be a whole velocity from 1 to topVelocity; the first
            // bad entry stops the command.
            if (velocity < 1 || velocity > topVelocity)
                return console.fail ("velocity \"" + v.trim() + "\" is not a whole number from 1 to 127");
            velocities.push_back (velocity);
        }

    StandardMidiFile::Result midi;
    if (line.has ("--midi"))
    {
        const auto midiFile = CommandLine::fileArgument (line.value ("--midi"));
        // The MIDI file is read before the input, so a damaged one fails before any samples are
        // loaded.
        midi = StandardMidiFile::read (midiFile);
        if (! midi.ok())
            return console.fail (midiFile.getFullPathName() + ": " + midi.error);
    }

    CliProject project;
    const auto loaded = loadInput (*project, input, console);
    if (loaded.failed())
        return console.fail (loaded.getErrorMessage());
    // Every hit needs articulation 0 to fall back on.
    if (project->articulationCount < 1)
        return console.fail (input.getFullPathName() + ": the instrument has no articulation");

    // The default articulation serves every velocity hit and every note that --map leaves out.
    int articulation = 0;
    if (line.has ("--articulation"))
    {
        articulation = findArticulation (*project, line.value ("--articulation"));
        if (articulation < 0)
            return console.fail ("no articulation \"" + line.value ("--articulation") + "\"; the articulations are "
                                 + articulationList (*project));
    }

    std::map<int, int> noteArticulations;
    if (line.has ("--map"))
        for (const auto& entry : juce::StringArray::fromTokens (line.value ("--map"), ",", {}))
        {
            const int note = CommandLine::plainNumber (entry.upToFirstOccurrenceOf ("=", false, false));
            const auto name = entry.fromFirstOccurrenceOf ("=", false, false);
            // An entry without "=", or with a note outside 0 to 127, is a wrong command line; an
            // unknown articulation name is an input failure instead.
            if (! entry.containsChar ('=') || note < 0 || note > 127)
                return console.usage ("--map takes NOTE=ARTICULATION pairs with notes from 0 to 127 (not \""
                                          + entry.trim() + "\")",
                                      synopsis);
            const int mapped = findArticulation (*project, name);
            if (mapped < 0)
                return console.fail ("no articulation \"" + name.trim() + "\" for note " + juce::String (note)
                                     + "; the articulations are " + articulationList (*project));
            // A note given twice keeps its last mapping.
            noteArticulations[note] = mapped;
        }

    // The hits, and what names each of them in a warning: the note, or the velocity.
    std::vector<HitRenderer::Hit> hits;
    // hitNames runs parallel to hits, index for index, so the warnings below can name each hit.
    std::vector<juce::String> hitNames;
    for (size_t i = 0; i < velocities.size(); ++i)
    {
        // Velocity i starts i intervals in: with --interval 0.5 the third velocity starts at 1 s,
        // which is frame 44100.
        hits.push_back ({ frameAt ((double) i * interval), articulation, velocities[i] });
        hitNames.push_back ("velocity " + juce::String (velocities[i]));
    }
    for (const auto& n : midi.notes)
    {
        const auto mapped = noteArticulations.find (n.note);
        hits.push_back (
            { frameAt (n.seconds), mapped != noteArticulations.end() ? mapped->second : articulation, n.velocity });
        hitNames.push_back ("note " + juce::String (n.note));
    }

    HitRenderer renderer (*project, hits,
                          rr == "on" ? PlaybackRule::RoundRobins::inTurn : PlaybackRule::RoundRobins::firstFilled);

    // Each hit name is warned about only once, while silent counts every hit that plays nothing:
    // three silent hits on note 38 give one warning and "(3 silent)".
    std::set<juce::String> reported;
    int silent = 0;
    for (size_t i = 0; i < hits.size(); ++i)
    {
        if (renderer.playsSample (i))
            continue;
        ++silent;
        if (reported.insert (hitNames[i]).second)
            console.warn (hitNames[i] + ": \"" + project->articulations[(size_t) hits[i].articulation]->name
                          + "\" has no filled layer for velocity " + juce::String (hits[i].velocity));
    }
    // When every hit is silent the output has no frames, so nothing is written.
    if (renderer.getTotalFrames() == 0)
        return console.fail ("no hit plays a sample; nothing written");

    juce::MemoryBlock image;
    if (! encodeWav (renderer, image))
        return console.fail ("the WAV file could not be encoded");
    // The file is written only after the whole image is encoded, so a failed encode leaves the
    // target as it was.
    const auto written = AtomicFileWriter::replace (target, image.getData(), image.getSize(), true);
    if (written.failed())
        return console.fail (written.getErrorMessage());

    // The length is shown in seconds with three decimals: 88200 frames are 2 seconds.
    console.print (target.getFullPathName() + ": " + juce::String ((double) renderer.getTotalFrames() / outputRate, 3)
                   + " s, " + juce::String ((int) hits.size()) + " hits"
                   + (silent > 0 ? " (" + juce::String (silent) + " silent)" : juce::String()));
    return Console::exitOk;
}
