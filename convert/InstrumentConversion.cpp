/*
 * Converts one source instrument into a project in three calls: prepare decodes and resamples
 * every sample on a pool of threads, applyTo places the usable ones into one articulation of the
 * chosen type, and writeResampledSamples writes the files that applyTo planned. The constructor
 * flattens the instrument's layers into parallel vectors (samples, layerOfSample, converted,
 * conversions) that share one sample index, and every later step uses that index. applyTo reads
 * what prepare stored, and each call rebuilds notes and planned. writeResampledSamples only walks
 * planned, so it has to follow applyTo.
 */
#include "convert/InstrumentConversion.h"
#include "analysis/LoudnessArrangement.h"
#include "analysis/VelocityCalculation.h"
#include "base/AtomicFileWriter.h"
#include "convert/InstrumentTypeGuess.h"
#include "project/ProjectFile.h"
#include <thread>

namespace
{
/** The files' names, for a warning. */
juce::String fileNames (const std::vector<juce::File>& files)
{
    juce::StringArray names;
    for (const auto& f : files)
        names.add (f.getFileName());
    // Gives the names joined by ", ", e.g. "a.wav, b.wav".
    return names.joinIntoString (", ");
}

/** "<name>.wav" in the folder, numbered when the name is taken (letter case ignored). */
juce::File uniqueWaveFile (const juce::File& folder, const juce::String& sourceName, juce::StringArray& taken)
{
    // createLegalFileName drops characters a file name cannot hold; a name left empty falls back
    // to "sample".
    auto base = juce::File::createLegalFileName (sourceName).trim();
    if (base.isEmpty())
        base = "sample";
    auto name = base + ".wav";
    // The comparison ignores letter case, so with "kick.wav" and "Kick (2).wav" taken, "Kick" gets
    // "Kick (3).wav".
    for (int n = 2; taken.contains (name, true); ++n)
        name = base + " (" + juce::String (n) + ").wav";
    // Only names in `taken` count, so later calls in the same applyTo avoid this one; files
    // already in the folder are not looked at.
    taken.add (name);
    return folder.getChildFile (name);
}
} // namespace

// at() throws std::out_of_range for an index outside the kit's instruments.
InstrumentConversion::InstrumentConversion (const SourceKit& sourceKit, int instrumentIndex, ConversionOptions chosen)
    : kit (sourceKit),
      instrument (sourceKit.instruments.at ((size_t) instrumentIndex)),
      options (std::move (chosen))
{
    for (int l = 0; l < (int) instrument.layers.size(); ++l)
        for (const auto& s : instrument.layers[(size_t) l].samples)
        {
            // Pointers into the kit's layer vectors; they stay valid only while the kit lives
            // unchanged.
            samples.push_back (&s);
            layerOfSample.push_back (l);
        }
    for (size_t i = 0; i < samples.size(); ++i)
        converted.push_back (std::make_unique<ConvertedSample>());
    // Every result starts as ok, so before prepare runs every sample counts as ready.
    conversions.resize (samples.size(), juce::Result::ok());
}

InstrumentConversion::~InstrumentConversion() = default;

bool InstrumentConversion::prepare (const std::function<void (int, int)>& progress, const std::atomic<bool>* cancel)
{
    const int total = (int) samples.size();
    // `next` hands out sample indices atomically, so exactly one thread converts each sample;
    // `done` counts the finished ones for progress.
    std::atomic<int> next { 0 }, done { 0 };
    const auto cancelled = [cancel] { return cancel != nullptr && cancel->load(); };
    const auto work = [&] {
        // Each thread claims indices with next++ until they run past total or a cancel is seen;
        // distinct indices mean no two threads write the same conversions or converted slot.
        for (int k = next++; k < total && ! cancelled(); k = next++)
        {
            conversions[(size_t) k] = SampleConversion::convert (samples[(size_t) k]->file, options.encodeResampled,
                                                                 *converted[(size_t) k], cancel);
            ++done;
        }
    };

    // The count is clamped to 1..total: 3 samples on 8 processors gives 3 threads (the caller plus
    // 2 workers), and 0 samples gives 1.
    const int threads = juce::jlimit (1, juce::jmax (1, total),
                                      options.threads > 0 ? options.threads : juce::SystemStats::getNumCpus());
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t)
        workers.emplace_back (work);

    // The calling thread works too, and reports progress whenever it finishes a sample; once
    // nothing is left to start it reports while the others finish.
    int reported = -1;
    for (int k = next++; k < total && ! cancelled(); k = next++)
    {
        conversions[(size_t) k] = SampleConversion::convert (samples[(size_t) k]->file, options.encodeResampled,
                                                             *converted[(size_t) k], cancel);
        ++done;
        if (progress && done.load() != reported)
            progress (reported = done.load(), total);
    }
    // Once no index is left, the caller polls every 10 ms and reports progress until the workers
    // finish or a cancel is seen.
    while (done.load() < total && ! cancelled())
    {
        if (progress && done.load() != reported)
            progress (reported = done.load(), total);
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    // Workers are joined on every path, including cancellation, so none is still writing results
    // once prepare returns.
    for (auto& w : workers)
        w.join();

    // After a cancel, prepared stays false and some results may still be the initial ok.
    if (cancelled())
        return false;
    // Makes sure the last report is (total, total), sent once.
    if (progress && reported != total)
        progress (total, total);
    prepared = true;
    return true;
}

// Collects an Entry for each sample whose conversion succeeded, in sample (layer) order; each
// failure becomes a note of the form "<full path>: <error>".
std::vector<InstrumentConversion::Entry> InstrumentConversion::readyEntries()
{
    std::vector<Entry> ready;
    for (size_t k = 0; k < samples.size(); ++k)
    {
        if (conversions[k].wasOk())
            ready.push_back ({ layerOfSample[k], samples[k], converted[k].get() });
        else
            notes.add (samples[k]->file.getFullPathName() + ": " + conversions[k].getErrorMessage());
    }
    return ready;
}

// The walk assumes `kept` is ascending and without repeats; each index of `entries` not in it is
// reported. E.g. 5 entries, kept {0, 2, 4}: entries 1 and 3 give "2 sample(s) left out <why>: …".
void InstrumentConversion::leaveOut (const std::vector<Entry>& entries, const std::vector<int>& kept,
                                     const juce::String& why)
{
    std::vector<juce::File> left;
    size_t next = 0;
    for (int i = 0; i < (int) entries.size(); ++i)
    {
        if (next < kept.size() && kept[next] == i)
            ++next;
        else
            left.push_back (entries[(size_t) i].sample->file);
    }
    if (! left.empty())
        notes.add (juce::String ((int) left.size()) + " sample(s) left out " + why + ": " + fileNames (left));
}

juce::Result InstrumentConversion::applyTo (InstrumentProject& project, const juce::File& samplesFolder)
{
    jassert (prepared);
    // Notes restart from the kit's and instrument's warnings on each call, so a repeated applyTo
    // does not pile them up.
    notes = kit.warnings;
    notes.addArray (instrument.warnings);
    planned.clear();

    // An explicit type name is looked up and may give null; otherwise the type comes from the
    // short name guessed from the instrument's name.
    const auto* type = options.typeName.isNotEmpty()
                           ? project.typeNamed (options.typeName)
                           : &project.typeForShortName (InstrumentTypeGuess::shortNameFor (instrument.name));
    if (type == nullptr)
        return juce::Result::fail ("unknown instrument type \"" + options.typeName + "\"");
    if (! juce::isPositiveAndBelow (options.articulation, type->articulations.size()))
        return juce::Result::fail ("a " + type->typeName + " has no articulation "
                                   + juce::String (options.articulation + 1));

    // Remembers where the sample notes begin, so a failure can quote the first problem: with 3
    // failed samples the message is "(<first note>, and 2 more)".
    const int noted = notes.size();
    auto ready = readyEntries();
    // This return and the ones above come before any change to the project.
    if (ready.empty())
    {
        const int problems = notes.size() - noted;
        return juce::Result::fail ("\"" + instrument.name + "\" has no sample that can be converted ("
                                   + (problems > 0 ? notes[noted] : juce::String ("no samples"))
                                   + (problems > 1 ? ", and " + juce::String (problems - 1) + " more" : juce::String())
                                   + ")");
    }

    // A choke articulation plays one velocity layer only, as in the editor's grid.
    const bool choke = type->articulations[options.articulation].zoneCode == chokeZoneCode;
    const auto budgetReason =
        "to keep within the " + type->typeName + "'s " + juce::String (type->cellBudget) + " cells";

    std::vector<Entry> placed;              // in rank order (arranged) or layer order
    std::vector<std::vector<Entry>> layers; // when the source's layers are kept
    LoudnessArrangement::Size size;
    if (options.arrange)
    {
        // A choke articulation keeps to a single layer, so its room is also capped at the
        // round-robin limit.
        const int room = juce::jmin (type->cellBudget, choke ? ArticulationData::maxRoundRobins : type->cellBudget);
        std::vector<float> loudness;
        for (const auto& e : ready)
            loudness.push_back (e.converted->decoded.loudness.pwr);
        // Ready entries are reordered by the loudness power that prepare analysed; keptEvenly then
        // picks which of them fit in the room, and leaveOut notes the others.
        const auto order = LoudnessArrangement::softestFirst (loudness);
        std::vector<Entry> sorted;
        for (int i : order)
            sorted.push_back (ready[(size_t) i]);
        const auto kept = LoudnessArrangement::keptEvenly ((int) sorted.size(), room);
        leaveOut (sorted, kept, budgetReason);
        for (int i : kept)
            placed.push_back (sorted[(size_t) i]);
        size = LoudnessArrangement::chooseSize ((int) placed.size(), choke ? 1 : 0, 0);
    }
    else
    {
        // With a choke articulation, every entry is put in layer 0, so the source's layers merge
        // into one layer of round robins.
        if (choke && instrument.layers.size() > 1)
        {
            notes.add ("\"" + type->articulations[options.articulation].name
                       + "\" plays one velocity layer: the source's layers become its round robins");
            for (auto& e : ready)
                e.layer = 0;
        }
        // The cell budget limits the total sample count before any grouping into layers.
        const auto kept = LoudnessArrangement::keptEvenly ((int) ready.size(), type->cellBudget);
        leaveOut (ready, kept, budgetReason);

        std::vector<Entry> overflow;
        for (int i : kept)
        {
            const auto& e = ready[(size_t) i];
            // A new group starts whenever the source layer changes; this relies on `ready` being
            // in layer order, as the constructor built it.
            if (layers.empty() || layers.back().front().layer != e.layer)
                layers.emplace_back();
            // Each group holds at most maxRoundRobins; the extra entries are only noted.
            if ((int) layers.back().size() < ArticulationData::maxRoundRobins)
                layers.back().push_back (e);
            else
                overflow.push_back (e);
        }
        if (! overflow.empty())
        {
            std::vector<juce::File> files;
            for (const auto& e : overflow)
                files.push_back (e.sample->file);
            notes.add (juce::String ((int) files.size()) + " sample(s) left out beyond "
                       + juce::String (ArticulationData::maxRoundRobins) + " round robins: " + fileNames (files));
        }
        // The size comes from the groups: groups of 3, 5 and 2 give 3 layers with 5 round robins.
        size.layers = (int) layers.size();
        for (const auto& l : layers)
            size.roundRobins = juce::jmax (size.roundRobins, (int) l.size());
        for (const auto& l : layers)
            placed.insert (placed.end(), l.begin(), l.end());
    }

    // From here on the project becomes the converted instrument.
    project.setInstrumentType (*type);
    project.instrumentName = options.instrumentName.isNotEmpty() ? options.instrumentName : instrument.name;
    // With both names empty, the project's library name is left as it was.
    if (options.libraryName.isNotEmpty() || kit.name.isNotEmpty())
        project.libraryName = options.libraryName.isNotEmpty() ? options.libraryName : kit.name;
    auto& articulation = *project.articulations[(size_t) options.articulation];
    // The counts are set before any cell is filled, so every cell index used below exists.
    articulation.setLayerCount (size.layers);
    articulation.setRoundRobinCount (size.roundRobins);

    juce::StringArray takenNames;
    const auto place = [&] (const Entry& e, int layer, int roundRobin) {
        auto& cell = *articulation.cell (layer, roundRobin);
        auto& c = *e.converted;
        juce::String path = e.sample->file.getFullPathName();
        // A resampled sample loses its source path; with a folder it gets a unique target, which
        // is recorded in planned for writeResampledSamples; without a folder the path stays empty.
        if (c.resampled)
        {
            path.clear();
            if (samplesFolder != juce::File())
            {
                const auto target =
                    uniqueWaveFile (samplesFolder, e.sample->file.getFileNameWithoutExtension(), takenNames);
                planned.emplace_back (target, &c);
                path = target.getFullPathName();
            }
        }
        const auto placing = placeDecodedSample (cell, path, c.decoded);
        jassert (placing.wasOk()); // the counts were kept within the budget
        juce::ignoreUnused (placing);
        // A sample with no file is relabelled through withSource with its source file's base name.
        if (path.isEmpty() && cell.isLoaded())
        {
            // Kept in memory only, but named after its source file.
            auto contents = cell.getContents();
            contents.sample = contents.sample->withSource ({}, e.sample->file.getFileNameWithoutExtension());
            cell.setContents (contents);
        }
    };

    if (options.arrange)
    {
        // The position k in the loudness order decides the layer and round robin of each cell.
        for (int k = 0; k < (int) placed.size(); ++k)
            place (placed[(size_t) k], LoudnessArrangement::layerOf (k, size),
                   LoudnessArrangement::roundRobinOf (k, size));
        juce::StringArray messages;
        // A false return from arrange only adds a "Calc Velo" note; the conversion still succeeds.
        if (! LoudnessArrangement::arrange (articulation, size, (int) placed.size(), messages))
            notes.add (
                "Calc Velo: "
                + (messages.isEmpty() ? juce::String ("the loudest layer is silent") : messages.joinIntoString (" ")));
    }
    else
    {
        for (int l = 0; l < (int) layers.size(); ++l)
        {
            const auto& layer = layers[(size_t) l];
            for (int r = 0; r < (int) layer.size(); ++r)
                place (layer[(size_t) r], l, r);
            // Each layer takes the velocity of the source layer its first sample came from.
            articulation.velocities[(size_t) l] = instrument.layers[(size_t) layer.front().layer].velocity;
        }
        // A choke articulation has a single layer, which is given the top velocity.
        if (choke)
            articulation.velocities[0] = topVelocity;
        // The loudest layer left plays up to the hardest hit, whatever happened to the ones above it.
        articulation.velocities[(size_t) layers.size() - 1] = topVelocity;
        // Runs only once every layer and its velocity are in place.
        updateLayerGains (articulation);
    }
    return juce::Result::ok();
}

juce::Result InstrumentConversion::writeResampledSamples() const
{
    // Files are written in placement order; at the first failure it stops, and the files written
    // before it remain.
    for (const auto& [file, sample] : planned)
    {
        // With encodeResampled off no image is kept, so any planned file fails here.
        if (sample->wavFile.empty())
            return juce::Result::fail ("\"" + file.getFullPathName() + "\" was not encoded");
        const auto folder = file.getParentDirectory();
        if (! folder.isDirectory())
        {
            const auto made = folder.createDirectory();
            // The folder is checked again after createDirectory, not only through its result.
            if (made.failed() || ! folder.isDirectory())
                return juce::Result::fail ("Could not create the folder \"" + folder.getFullPathName()
                                           + "\": " + made.getErrorMessage());
        }
        const auto written = AtomicFileWriter::replace (file, sample->wavFile.data(), sample->wavFile.size(), true);
        if (written.failed())
            return written;
    }
    return juce::Result::ok();
}
