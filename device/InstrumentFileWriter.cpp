/*
 * Turns a project into a module instrument file. exportInstrument first has convertWithSources
 * fill a DeviceInstrument, giving each loaded cell the next wave slot and collecting one
 * WaveSource per wave, and encodeWaves plan every wave's blocks on all cores. fillStorage then
 * writes the head's keys, and the head, the sample data area and an MD5 trailer go out through
 * SealedFileStream to an AtomicFileWriter that is committed at the end. The order matters:
 * sources[k] must describe wave k, the preload list is built before the head is filled, and the
 * plans are moved out of the sources only after the head is stored.
 */
#include "device/InstrumentFileWriter.h"
#include "analysis/VelocityCalculation.h"
#include "base/AtomicFileWriter.h"
#include "device/BackgroundDigest.h"
#include "format/ChecksumTrailer.h"
#include "device/ExportChecks.h"
#include "device/InstrumentKeys.h"
#include "device/SampleDataArea.h"
#include "model/OrderedJobs.h"

namespace InstrumentFileWriter
{
namespace
{
using namespace InstrumentKeys;

// The number is 1-based for messages: index 0 named "Snare" gives Articulation "Snare" (#1).
juce::String articulationLabel (const ArticulationData& a, int index)
{
    return "Articulation \"" + a.name + "\" (#" + juce::String (index + 1) + ")";
}

// Uses the raw layer and round robin counts, unlike convertLayers, which clamps them. It stops at
// the first loaded cell.
bool hasLoadedCellInUse (const ArticulationData& a)
{
    for (int j = 0; j < a.layerCount; ++j)
        for (int r = 0; r < a.roundRobinCount; ++r)
            if (a.cell (j, r)->isLoaded())
                return true;
    return false;
}

/** Release times of the layers: the bottom layer gets the type's bottom bounds, the top layer
    its top bounds, linear in between. */
void setReleaseTimes (DeviceArticulation& d, const InstrumentTypeInfo& type, int micCount)
{
    // The bounds are read as top min, top max, bottom min, bottom max.
    const auto& x = type.releaseTimeBounds;
    // The divisor is layerCount - 1 but at least 1, so a single layer does not divide by zero and
    // keeps the bottom bounds. For example, bottom min 0.2, top min 1.0 and 3 layers give r = 2
    // and minima 0.2, 0.6, 1.0.
    const int r = d.layerCount - 1 >= 1 ? d.layerCount - 1 : 1;
    // Mics beyond the articulation's maxMics slots are skipped.
    for (int m = 0; m < micCount && m < DeviceArticulation::maxMics; ++m)
    {
        d.releaseTimeTopMin[(size_t) m] = x[0];
        d.releaseTimeTopMax[(size_t) m] = x[1];
        d.releaseTimeBottomMin[(size_t) m] = x[2];
        d.releaseTimeBottomMax[(size_t) m] = x[3];
        for (int q = 0; q < d.layerCount; ++q)
        {
            auto& layer = d.layers[(size_t) q];
            layer.releaseTimeMin[(size_t) m] = x[2] + (float) q * ((x[0] - x[2]) / (float) r);
            layer.releaseTimeMax[(size_t) m] = x[3] + (float) q * ((x[1] - x[3]) / (float) r);
        }
    }
}

/** A wave of the instrument, the cell its samples come from and how they split into blocks. */
struct WaveSource
{
    // Points into the project, so the project's cells must stay in place until the sample data
    // area has been written.
    WaveCellData* cell;
    juce::String place; ///< for messages: "Articulation ..., velocity layer #j: the sample in round robin #r"
    // Filled by encodeWaves and moved out by exportInstrument before the file is written.
    SampleDataArea::BlockPlan plan {};
};

/** Converts the layers of one articulation that has samples, giving every loaded cell the next
    wave slot; the waves are encoded later, all at once. */
juce::Result convertLayers (DeviceInstrument& instrument, int index, ArticulationData& a,
                            std::vector<WaveSource>& sources)
{
    auto& d = instrument.articulations[(size_t) index];
    // Clamped to the array bounds, so a corrupt count cannot index past the cells.
    const int layers = juce::jlimit (0, ArticulationData::maxLayers, (int) a.layerCount);
    const int roundRobins = juce::jlimit (0, ArticulationData::maxRoundRobins, (int) a.roundRobinCount);
    for (int j = 0; j < layers; ++j)
    {
        // Loaded cells are counted first, so an overfull layer fails before any wave slot is taken
        // for it.
        int loaded = 0;
        for (int r = 0; r < roundRobins; ++r)
            loaded += a.cell (j, r)->isLoaded() ? 1 : 0;
        if (loaded > DeviceLayer::maxSamples)
            return juce::Result::fail (articulationLabel (a, index) + ", velocity layer #" + juce::String (j + 1)
                                       + " holds " + juce::String (loaded) + " samples; the module plays at most "
                                       + juce::String (DeviceLayer::maxSamples) + " per layer.");

        auto& layer = d.layers[(size_t) j];
        // Layer 0 always starts at velocity 0, and layer j starts at velocities[j - 1]. For
        // example, velocities {40, 90} give minima 0, 40, 90.
        layer.minVelocity = j == 0 ? 0 : (int32_t) a.velocities[(size_t) j - 1];
        // Grows with each visited layer, so trailing layers without samples still count.
        d.layerCount = j + 1;
        layer.minVolume = a.lowEdgeVolume[(size_t) j];
        layer.maxVolume = a.highEdgeVolume[(size_t) j];

        for (int r = 0; r < roundRobins; ++r)
        {
            auto& cell = *a.cell (j, r);
            if (! cell.isLoaded())
                continue;
            const auto place = articulationLabel (a, index) + ", velocity layer #" + juce::String (j + 1)
                               + ": the sample in round robin #" + juce::String (r + 1);
            const int wave = instrument.firstFreeWave();
            if (wave < 0 || ! instrument.addWaveToLayer (index, j, wave))
                return juce::Result::fail (place + " could not be stored.");
            // hasData is set at once so the slot counts as taken before its samples exist.
            instrument.resetWave (wave).hasData = true; // taken; filled when the waves are encoded
            // encodeWaves pairs sources[k] with instrument.wave (k), so waves must be handed out
            // in order from an empty wave table.
            jassert ((size_t) wave == sources.size());
            sources.push_back ({ &cell, place });
        }
    }
    return juce::Result::ok();
}

/** Plans the blocks of every wave on all cores, for the figures the head needs; the
    compressed data is packed from the plans while the file is written. */
juce::Result encodeWaves (DeviceInstrument& instrument, std::vector<WaveSource>& sources, float waveVolume)
{
    // Uses char rather than vector<bool>, so workers writing different entries never share a byte.
    std::vector<char> encoded (sources.size(), 0);
    const int workers = OrderedJobs::defaultWorkerThreads();
    // One scratch buffer per thread index; there is one more than the worker count, so index
    // `workers` also has its own buffer.
    std::vector<SampleDataArea::EncodeScratch> scratch ((size_t) workers + 1);
    OrderedJobs jobs (
        (int) sources.size(),
        [&] (int k, int thread) {
        auto& source = sources[(size_t) k];
        encoded[(size_t) k] = SampleDataArea::encodeInto (*instrument.wave (k), *source.cell, waveVolume,
                                                          scratch[(size_t) thread], source.plan);
        },
        workers);
    // Every job must finish before the results are read below.
    jobs.waitForAll();

    // Reports only the first failed wave, in wave order.
    for (size_t k = 0; k < sources.size(); ++k)
        if (! encoded[k])
            return juce::Result::fail (sources[k].place + " could not be stored.");
    return juce::Result::ok();
}

void putMic (KeyValueStorage& s, const DeviceMic& mic, int index)
{
    // Ints, bools and floats come from member-pointer tables, with the name written last under
    // "micn".
    const auto m = InstrumentKeys::mic (index);
    for (const auto& f : micInts)
        s.setInt (key (m, f.word), mic.*(f.field));
    for (const auto& f : micBools)
        s.setBool (key (m, f.word), mic.*(f.field));
    for (const auto& f : micFloats)
        s.setFloat (key (m, f.word), mic.*(f.field));
    s.setString (key (m, "micn"), mic.micName);
}

void putArticulation (KeyValueStorage& s, const DeviceArticulation& d, int index)
{
    const auto a = articulation (index);
    s.setString (key (a, "artn"), d.name);
    s.setInt (key (a, "numlay"), d.layerCount);
    s.setInt (key (a, "noteon"), d.noteOn);
    s.setInt (key (a, "artid"), d.articulationId);
    s.setFloat (key (a, "vol"), d.volume);
    s.setBool (key (a, "mut"), d.mute);
    s.setBool (key (a, "chk"), d.choke);
    s.setBool (key (a, "fak"), d.borrowed);
    // The release arrays are always stored at full maxMics length, whatever micCount is.
    s.setFloatArray (key (a, "minrtt"), d.releaseTimeTopMin.data(), DeviceArticulation::maxMics);
    s.setFloatArray (key (a, "maxrtt"), d.releaseTimeTopMax.data(), DeviceArticulation::maxMics);
    s.setFloatArray (key (a, "minrtb"), d.releaseTimeBottomMin.data(), DeviceArticulation::maxMics);
    s.setFloatArray (key (a, "maxrtb"), d.releaseTimeBottomMax.data(), DeviceArticulation::maxMics);

    // Layers are capped at ArticulationData::maxLayers, the size the layer keys allow.
    for (int j = 0; j < juce::jmin (d.layerCount, ArticulationData::maxLayers); ++j)
    {
        const auto& layer = d.layers[(size_t) j];
        const auto l = InstrumentKeys::layer (index, j);
        // The whole index array is stored; nums says how many entries are used.
        s.setIntArray (key (l, "smpidx"), layer.sampleIndices.data(), DeviceLayer::maxSamples);
        s.setInt (key (l, "nums"), layer.sampleCount);
        s.setInt (key (l, "minvel"), layer.minVelocity);
        s.setFloat (key (l, "minvol"), layer.minVolume);
        s.setFloat (key (l, "maxvol"), layer.maxVolume);
        s.setFloatArray (key (l, "maxrtl"), layer.releaseTimeMax.data(), DeviceLayer::maxMics);
        s.setFloatArray (key (l, "minrtl"), layer.releaseTimeMin.data(), DeviceLayer::maxMics);
    }
}

} // namespace

//==============================================================================
namespace
{
/** Fills the device instrument from the project for the given type entry: microphones,
    names, articulations with their layers and waves, zones and release times, and gives the
    cell of every wave. The waves are encoded here, on every core, for all the figures the head
    needs; their compressed data is not kept (the export makes it again while it writes the
    file). Fails, saying why, when the project cannot become a module instrument (more loaded
    cells than the type's budget, a layer of more than 16 samples, an articulation the type has
    no zone for, a full wave table). */
juce::Result convertWithSources (InstrumentProject& project, const InstrumentTypeInfo& type,
                                 DeviceInstrument& instrument, std::vector<WaveSource>& sources)
{
    // The type's cell budget is checked before anything is written into the instrument.
    if (const auto budget = project.checkCellBudget (type); budget.failed())
        return budget;

    // Scales every wave so the project's peak maps to 0.52. For example, a peak of 0.26 gives 2.0,
    // and the 0.001 floor keeps a silent project from dividing by zero.
    const float waveVolume = 0.52f / juce::jmax (project.instrumentPeak(), 0.001f);

    // Rejects negative counts and counts above the mic array before anything is copied.
    if (type.micCount < 0 || type.micCount > DeviceInstrument::maxMics)
        return juce::Result::fail ("The instrument type has " + juce::String (type.micCount)
                                   + " microphones; the module takes at most 8.");
    instrument.micCount = type.micCount;
    for (int m = 0; m < type.micCount; ++m)
        instrument.mics[(size_t) m] = type.mics[(size_t) m];
    if (type.micCount > 0)
        instrument.mics[0].isStereo = exportChannelCount (project) == 2;

    instrument.libraryName = CEString::cutTo (project.libraryName, maxNameBytes);
    instrument.instrumentName = CEString::cutTo (project.instrumentName, maxNameBytes);
    instrument.instrumentVersion = 1;
    instrument.image = project.effectiveImage();
    instrument.instrumentType = CEString::cutTo (type.shortName, maxNameBytes);

    const int count = project.articulationCount;
    if (count < 0 || count > InstrumentProject::maxArticulations)
        return juce::Result::fail ("The instrument has " + juce::String (count) + " articulations; at most "
                                   + juce::String (InstrumentProject::maxArticulations) + " can be exported.");
    instrument.articulationCount = count;

    for (int i = 0; i < count; ++i)
    {
        auto& a = *project.articulations[(size_t) i];
        // Must run before convertLayers, which reads lowEdgeVolume and highEdgeVolume.
        updateEdgeVolumes (a);

        auto& d = instrument.articulations[(size_t) i];
        // Resets whatever an earlier use of this slot left behind.
        d = DeviceArticulation();
        d.name = CEString::cutTo (a.name, maxNameBytes);
        d.volume = 1.0f;
        d.articulationId = i;

        // The type must list a zone for every articulation index; the instrument is left half
        // filled when it does not.
        if (i >= type.articulations.size())
            return juce::Result::fail (articulationLabel (a, i) + " has no zone on a " + type.typeName
                                       + " instrument of the module.");
        const int32_t zoneCode = type.articulations[i].zoneCode;
        if (! instrument.addZone (zoneCode, i))
            return juce::Result::fail (articulationLabel (a, i) + ": the module's zone list is full.");
        // A choke zone is stored both muted and choking.
        if (zoneCode == chokeZoneCode)
            d.mute = d.choke = true;
        instrument.hasArticulations = true;

        // There are three cases: with samples it gets its own layers and release times; without
        // samples a non-choke articulation borrows articulation 0's layers; a choke articulation
        // without samples gets no layers.
        if (hasLoadedCellInUse (a))
        {
            if (const auto converted = convertLayers (instrument, i, a, sources); converted.failed())
                return converted;
            setReleaseTimes (d, type, instrument.micCount);
            DeviceInstrument::buildVelocityMap (d);
        }
        else if (zoneCode != chokeZoneCode)
        {
            // no samples of its own: the module plays articulation 0's layers here
            instrument.copyLayersFromFirst (i);
        }
    }
    // Encoding waits until every articulation has added its sources, so all waves are planned in
    // one parallel pass.
    return encodeWaves (instrument, sources, waveVolume);
}

/** The stream of the instrument file: every byte goes to the file and into its checksum. */
class SealedFileStream final : public juce::OutputStream
{
public:
    explicit SealedFileStream (juce::OutputStream& file) : out (file) {}

    // Bytes enter the digest only after the file accepted them, so the checksum covers exactly
    // what was written.
    bool write (const void* data, size_t size) override
    {
        if (! out.write (data, size))
            return false;
        digest.add (data, size);
        return true;
    }

    void flush() override {}
    juce::int64 getPosition() override { return out.getPosition(); }
    // Seeking is refused because the digest depends on the bytes arriving in file order.
    bool setPosition (juce::int64) override { return false; }

    /** Appends the trailer with the digest of everything written before. */
    bool writeTrailer()
    {
        // Finishes the digest over everything written so far.
        const auto md5 = digest.finish();
        const auto trailer = ChecksumTrailer::makeTrailer (md5.data());
        // The trailer goes straight to the file and bypasses write(), so it is not part of its own
        // checksum.
        return out.write (trailer.getData(), trailer.getSize());
    }

private:
    juce::OutputStream& out;
    BackgroundDigest digest;
};
} // namespace

juce::Result fillStorage (const DeviceInstrument& instrument, KeyValueStorage& s)
{
    const auto b = base();
    s.setBool (key (b, "dav2"), true);
    s.setInt (key (b, "micnt"), instrument.micCount);
    s.setInt (key (b, "numart"), instrument.articulationCount);
    s.setInt (key (b, "nznctrl"), instrument.controlZoneCount);
    s.setInt (key (b, "zonecnt"), instrument.zoneCount);
    // The zone count is stored as is, but only zones inside the array are written.
    for (int i = 0; i < juce::jmin (instrument.zoneCount, DeviceInstrument::maxZones); ++i)
    {
        s.setInt (key (b, "zoneType", i), instrument.zones[(size_t) i].zoneType);
        s.setInt (key (b, "zoneArtId", i), instrument.zones[(size_t) i].articulationId);
    }
    s.setString (key (b, "libnam"), instrument.libraryName);
    s.setString (key (b, "insnam"), instrument.instrumentName);
    s.setString (key (b, "insdat"), instrument.instrumentData);
    s.setString (key (b, "instyp"), instrument.instrumentType);
    s.setString (key (b, "insimj"), instrument.instrumentImageName);
    s.setInt (key (b, "ecov"), instrument.ecov);
    s.setInt (key (b, "insv"), instrument.instrumentVersion);
    s.setInt (key (b, "chkn"), instrument.chkn);
    s.setBool (key (b, "tmr"), instrument.hasArticulations);

    // The picture is optional; the blob is stored only for a valid image.
    if (instrument.image.isValid())
    {
        juce::MemoryOutputStream png;
        juce::PNGImageFormat format;
        if (! format.writeImageToStream (instrument.image, png))
            return juce::Result::fail ("The instrument picture could not be stored as PNG.");
        s.setBlob (png.getData(), png.getDataSize());
    }

    for (int i = 0; i < juce::jmin (instrument.controlZoneCount, DeviceInstrument::maxControlZones); ++i)
    {
        const auto& zone = instrument.controlZones[(size_t) i];
        const auto z = controlZone (i);
        // The trigger array's length is clamped to the zone's capacity.
        const int n = juce::jlimit (0, DeviceControlZone::maxTriggerZones, zone.triggerZoneCount);
        s.setInt (key (z, "ctrzone"), zone.zone);
        s.setInt (key (z, "stznsz"), zone.triggerZoneCount);
        s.setIntArray (key (z, "trzone"), zone.triggerZones.data(), n);
    }

    for (int m = 0; m < juce::jmin (instrument.micCount, DeviceInstrument::maxMics); ++m)
        putMic (s, instrument.mics[(size_t) m], m);

    for (int i = 0; i < juce::jmin (instrument.articulationCount, DeviceInstrument::maxArticulations); ++i)
        putArticulation (s, instrument.articulations[(size_t) i], i);

    // Only the leading run of waves goes into the pool; every pool array below is n long and
    // indexed by wave.
    const int n = instrument.countLeadingWaves();
    std::vector<int32_t> preloadOffsets, dataOffsets;
    // Offsets are 32-bit, so an area past that range is refused, reported as the module's 2 GB
    // limit.
    if (! SampleDataArea::computeOffsets (instrument, n, preloadOffsets, dataOffsets))
        return juce::Result::fail ("The instrument's sample data is larger than the module's 2 GB limit.");

    std::vector<int32_t> dlen, fcnt, nchn, desc, nobu;
    std::vector<float> svol;
    for (int k = 0; k < n; ++k)
    {
        const auto& w = *instrument.wave (k);
        dlen.push_back (w.compressedBytes);
        fcnt.push_back (w.sampleCount);
        nchn.push_back (w.channelCount);
        desc.push_back (w.preloadCount);
        nobu.push_back (w.preloadBlocks);
        svol.push_back (w.volume);

        const auto v = wave (k);
        s.setInt (key (v, "rmsl"), w.envelopeLength);
        // The envelope length is clamped to the stored envelope's size.
        s.setIntArray (key (v, "rmse"), w.envelope.data(), juce::jmin (w.envelopeLength, (int) w.envelope.size()));
        s.setFloat (key (v, "mrms"), w.envelopeMax);
    }

    const auto p = pool();
    s.setInt (key (p, "psz"), n);
    s.setIntArray (key (p, "dlen"), dlen.data(), n);
    s.setIntArray (key (p, "fcnt"), fcnt.data(), n);
    s.setIntArray (key (p, "nchn"), nchn.data(), n);
    s.setIntArray (key (p, "dofs"), dataOffsets.data(), n);
    s.setIntArray (key (p, "dedo"), preloadOffsets.data(), n);
    s.setIntArray (key (p, "desc"), desc.data(), n);
    s.setIntArray (key (p, "nobu"), nobu.data(), n);
    s.setFloatArray (key (p, "svol"), svol.data(), n);
    return juce::Result::ok();
}

juce::File instrumentFileFor (const juce::File& exportPath)
{
    // Keeps the folder and base name and swaps the extension. For example, /x/kit.wav becomes
    // /x/kit.zkb.
    return exportPath.getParentDirectory().getChildFile (exportPath.getFileNameWithoutExtension() + ".zkb");
}

juce::Result exportInstrument (InstrumentProject& project, const juce::File& exportPath, const InstrumentTypeInfo& type)
{
    const auto target = instrumentFileFor (exportPath);

    auto instrument = std::make_unique<DeviceInstrument>();
    std::vector<WaveSource> sources;
    if (const auto converted = convertWithSources (project, type, *instrument, sources); converted.failed())
        return converted;
    // Built after conversion and before fillStorage writes the head.
    instrument->buildPreloadList();

    KeyValueStorage storage;
    if (const auto filled = fillStorage (*instrument, storage); filled.failed())
        return filled;
    // The two markers are added after the instrument's keys, in the prefix section.
    storage.setBool (key (prefix(), "mnlth"), true);
    storage.setBool (key (prefix(), "edtr"), true);
    juce::MemoryOutputStream head;
    // The head is serialised fully into memory first, so an oversized head fails before any file
    // is created.
    const auto written = storage.writeToStream (head);
    if (written.failed())
        return juce::Result::fail (
            "The instrument's settings cannot be stored in the module's head: " + written.getErrorMessage() + ".");

    // Split into parallel vectors for writeArea. The plans are moved, so the sources' plans are
    // empty afterwards.
    std::vector<WaveCellData*> cells;
    std::vector<SampleDataArea::BlockPlan> plans;
    for (auto& s : sources)
    {
        cells.push_back (s.cell);
        plans.push_back (std::move (s.plan));
    }

    // Head, sample data area and trailer go out in one pass, in large pieces; the checksum is
    // computed on a thread of its own while the file is written. The file is not forced to
    // the disk: the rename only ever shows a complete file.
    AtomicFileWriter file (target);
    if (! file.openedOk())
        return juce::Result::fail ("The instrument file could not be created in "
                                   + target.getParentDirectory().getFullPathName() + ".");
    // Prefers the operating system's error text when the writer has one.
    const auto fileError = [&] {
        return file.getSystemError().isNotEmpty()
                   ? "The instrument file could not be written: " + file.getSystemError()
                   : juce::String ("The instrument file could not be written completely.");
    };
    {
        // Scoped so the stream is gone before the file is committed.
        SealedFileStream out (file.getStream());
        if (! out.write (head.getData(), head.getDataSize()))
            return juce::Result::fail (fileError());
        const auto area = SampleDataArea::writeArea (out, *instrument, cells, plans);
        if (area.failed())
            return file.getSystemError().isNotEmpty() ? juce::Result::fail (fileError()) : area;
        if (! out.writeTrailer())
            return juce::Result::fail (fileError());
    }

    // False means no forced flush to disk; the writer's rename shows only a complete file.
    switch (file.commit (false))
    {
        case AtomicFileWriter::Failure::none: return juce::Result::ok();
        case AtomicFileWriter::Failure::notCreated:
        case AtomicFileWriter::Failure::notWritten:
        case AtomicFileWriter::Failure::incomplete: return juce::Result::fail (fileError());
        // Falls through to a message naming the target that could not be replaced.
        case AtomicFileWriter::Failure::notReplaced: break;
    }
    return juce::Result::fail ("The instrument file " + target.getFullPathName() + " could not be replaced.");
}
} // namespace InstrumentFileWriter
