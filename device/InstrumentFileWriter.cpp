#include "device/InstrumentFileWriter.h"
#include "analysis/VelocityCalculation.h"
#include "format/ChecksumTrailer.h"
#include "device/ExportChecks.h"
#include "device/InstrumentKeys.h"
#include "device/SampleDataArea.h"

namespace InstrumentFileWriter
{
namespace
{
using namespace InstrumentKeys;

juce::String articulationLabel (const ArticulationData& a, int index)
{
    return "Articulation \"" + a.name + "\" (#" + juce::String (index + 1) + ")";
}

bool hasLoadedCellInUse (const ArticulationData& a)
{
    for (int j = 0; j < a.layerCount; ++j)
        for (int r = 0; r < a.roundRobinCount; ++r)
            if (a.cell (j, r)->isLoaded)
                return true;
    return false;
}

/** Release times of the layers: the bottom layer gets the type's bottom bounds, the top layer
    its top bounds, linear in between. */
void setReleaseTimes (DeviceArticulation& d, const InstrumentTypeInfo& type, int micCount)
{
    const auto& x = type.releaseTimeBounds;
    const int r = d.layerCount - 1 >= 1 ? d.layerCount - 1 : 1;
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

/** Converts the layers of one articulation that has samples, encoding its waves. */
juce::String convertLayers (DeviceInstrument& instrument, int index, ArticulationData& a, float waveVolume)
{
    auto& d = instrument.articulations[(size_t) index];
    const int layers = juce::jlimit (0, DeviceArticulation::maxLayers, (int) a.layerCount);
    const int roundRobins = juce::jlimit (0, ArticulationData::maxRoundRobins, (int) a.roundRobinCount);
    for (int j = 0; j < layers; ++j)
    {
        int loaded = 0;
        for (int r = 0; r < roundRobins; ++r)
            loaded += a.cell (j, r)->isLoaded ? 1 : 0;
        if (loaded > DeviceLayer::maxSamples)
            return articulationLabel (a, index) + ", velocity layer #" + juce::String (j + 1) + " holds "
                   + juce::String (loaded) + " samples; the module plays at most "
                   + juce::String (DeviceLayer::maxSamples) + " per layer.";

        auto& layer = d.layers[(size_t) j];
        layer.minVelocity = j == 0 ? 0 : (int32_t) a.velocities[(size_t) j - 1];
        d.layerCount = j + 1;
        layer.minVolume = a.lowEdgeVolume[(size_t) j];
        layer.maxVolume = a.highEdgeVolume[(size_t) j];

        for (int r = 0; r < roundRobins; ++r)
        {
            auto& cell = *a.cell (j, r);
            if (! cell.isLoaded)
                continue;
            const int wave = SampleDataArea::encodeWave (instrument, cell, waveVolume);
            if (wave < 0 || ! instrument.addWaveToLayer (index, j, wave))
                return articulationLabel (a, index) + ", velocity layer #" + juce::String (j + 1)
                       + ": the sample in round robin #" + juce::String (r + 1) + " could not be stored.";
        }
    }
    return {};
}

void putMic (KeyValueStorage& s, const DeviceMic& mic, int index)
{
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
    s.setFloatArray (key (a, "minrtt"), d.releaseTimeTopMin.data(), DeviceArticulation::maxMics);
    s.setFloatArray (key (a, "maxrtt"), d.releaseTimeTopMax.data(), DeviceArticulation::maxMics);
    s.setFloatArray (key (a, "minrtb"), d.releaseTimeBottomMin.data(), DeviceArticulation::maxMics);
    s.setFloatArray (key (a, "maxrtb"), d.releaseTimeBottomMax.data(), DeviceArticulation::maxMics);

    for (int j = 0; j < juce::jmin (d.layerCount, DeviceArticulation::maxLayers); ++j)
    {
        const auto& layer = d.layers[(size_t) j];
        const auto l = InstrumentKeys::layer (index, j);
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
juce::String convertProject (InstrumentProject& project, const InstrumentTypeInfo& type, DeviceInstrument& instrument)
{
    const auto overBudget = project.cellBudgetProblem (type);
    if (overBudget.isNotEmpty())
        return overBudget;

    const float waveVolume = 0.52f / juce::jmax (project.instrumentPeak(), 0.001f);

    if (type.micCount < 0 || type.micCount > DeviceInstrument::maxMics)
        return "The instrument type has " + juce::String (type.micCount) + " microphones; the module takes at most 8.";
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
        return "The instrument has " + juce::String (count) + " articulations; at most "
               + juce::String (InstrumentProject::maxArticulations) + " can be exported.";
    instrument.articulationCount = count;

    for (int i = 0; i < count; ++i)
    {
        auto& a = *project.articulations[(size_t) i];
        updateEdgeVolumes (a);

        auto& d = instrument.articulations[(size_t) i];
        d = DeviceArticulation();
        d.name = CEString::cutTo (a.name, maxNameBytes);
        d.volume = 1.0f;
        d.articulationId = i;

        if (i >= type.articulations.size())
            return articulationLabel (a, i) + " has no zone on a " + type.typeName + " instrument of the module.";
        const int32_t zoneCode = type.articulations[i].zoneCode;
        if (! instrument.addZone (zoneCode, i))
            return articulationLabel (a, i) + ": the module's zone list is full.";
        if (zoneCode == chokeZoneCode)
            d.mute = d.choke = true;
        instrument.hasArticulations = true;

        if (hasLoadedCellInUse (a))
        {
            const auto problem = convertLayers (instrument, i, a, waveVolume);
            if (problem.isNotEmpty())
                return problem;
            setReleaseTimes (d, type, instrument.micCount);
            DeviceInstrument::buildVelocityMap (d);
        }
        else if (zoneCode != chokeZoneCode)
        {
            // no samples of its own: the module plays articulation 0's layers here
            instrument.copyLayersFromFirst (i);
        }
    }
    return {};
}

juce::String fillStorage (const DeviceInstrument& instrument, KeyValueStorage& s)
{
    const auto b = base();
    s.setBool (key (b, "dav2"), true);
    s.setInt (key (b, "micnt"), instrument.micCount);
    s.setInt (key (b, "numart"), instrument.articulationCount);
    s.setInt (key (b, "nznctrl"), instrument.controlZoneCount);
    s.setInt (key (b, "zonecnt"), instrument.zoneCount);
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

    if (instrument.image.isValid())
    {
        juce::MemoryOutputStream png;
        juce::PNGImageFormat format;
        if (! format.writeImageToStream (instrument.image, png))
            return "The instrument picture could not be stored as PNG.";
        s.setBlob (png.getData(), png.getDataSize());
    }

    for (int i = 0; i < juce::jmin (instrument.controlZoneCount, DeviceInstrument::maxControlZones); ++i)
    {
        const auto& zone = instrument.controlZones[(size_t) i];
        const auto z = controlZone (i);
        const int n = juce::jlimit (0, DeviceControlZone::maxTriggerZones, zone.triggerZoneCount);
        s.setInt (key (z, "ctrzone"), zone.zone);
        s.setInt (key (z, "stznsz"), zone.triggerZoneCount);
        s.setIntArray (key (z, "trzone"), zone.triggerZones.data(), n);
    }

    for (int m = 0; m < juce::jmin (instrument.micCount, DeviceInstrument::maxMics); ++m)
        putMic (s, instrument.mics[(size_t) m], m);

    for (int i = 0; i < juce::jmin (instrument.articulationCount, DeviceInstrument::maxArticulations); ++i)
        putArticulation (s, instrument.articulations[(size_t) i], i);

    const int n = instrument.countLeadingWaves();
    std::vector<int32_t> preloadOffsets, dataOffsets;
    if (! SampleDataArea::computeOffsets (instrument, n, preloadOffsets, dataOffsets))
        return "The instrument's sample data is larger than the module's 2 GB limit.";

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
    return {};
}

juce::File instrumentFileFor (const juce::File& exportPath)
{
    return exportPath.getParentDirectory().getChildFile (exportPath.getFileNameWithoutExtension() + ".zkb");
}

bool exportInstrument (InstrumentProject& project, const juce::File& exportPath,
                       const InstrumentTypeInfo& type, juce::String& message)
{
    message.clear();
    const auto target = instrumentFileFor (exportPath);
    const auto fail = [&] (const juce::String& why) {
        message = why;
        return false;
    };

    auto instrument = std::make_unique<DeviceInstrument>();
    const auto problem = convertProject (project, type, *instrument);
    if (problem.isNotEmpty())
        return fail (problem);
    instrument->buildPreloadList();

    // A private file of its own in the target's folder: a file the user keeps there under
    // the instrument's name is never touched. It goes when this function returns.
    const juce::TemporaryFile sampleData (target.withFileExtension ("drd"), juce::TemporaryFile::useHiddenFile);
    if (! SampleDataArea::writeSampleDataFile (sampleData.getFile(), *instrument))
        return fail ("The sample data could not be written in " + target.getParentDirectory().getFullPathName() + ".");

    KeyValueStorage storage;
    const auto headProblem = fillStorage (*instrument, storage);
    if (headProblem.isNotEmpty())
        return fail (headProblem);
    storage.setBool (key (prefix(), "mnlth"), true);
    storage.setBool (key (prefix(), "edtr"), true);
    instrument.reset();

    juce::TemporaryFile temp (target);
    {
        juce::FileOutputStream out (temp.getFile(), 16384);
        if (! out.openedOk())
            return fail ("The instrument file could not be created in " + target.getParentDirectory().getFullPathName() + ".");
        const auto writeProblem = storage.writeToStream (out);
        if (writeProblem.isNotEmpty())
            return fail (out.getStatus().wasOk() ? "The instrument's settings cannot be stored in the module's head: " + writeProblem + "."
                                                 : "The instrument file could not be written: " + out.getStatus().getErrorMessage());

        juce::FileInputStream area (sampleData.getFile());
        if (! area.openedOk())
            return fail ("The sample data could not be read back from " + sampleData.getFile().getFullPathName() + ".");
        const auto areaSize = area.getTotalLength();
        if (out.writeFromInputStream (area, -1) != areaSize)
            return fail ("The sample data could not be copied into the instrument file.");
        out.flush();
        if (! out.getStatus().wasOk())
            return fail ("The instrument file could not be written: " + out.getStatus().getErrorMessage());
    }

    if (! ChecksumTrailer::appendChecksumTrailer (temp.getFile()))
        return fail ("The instrument file could not be sealed with its checksum.");
    if (! temp.overwriteTargetFileWithTemporary())
        return fail ("The instrument file " + target.getFullPathName() + " could not be replaced.");
    return true;
}
} // namespace InstrumentFileWriter
