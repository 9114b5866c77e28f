/*
 * Loads an instrument file written by this editor. The key-value head is parsed first and must
 * carry both editor markers. Then the instrument's keys and the wave table are read and checked,
 * and every wave's blocks are validated in parallel over one shared stream. When a file is given,
 * its checksum trailer is verified on a separate thread meanwhile. importInstrument makes a
 * checking pass without decoding and then fills the project, decoding waves again a bounded window
 * ahead of the cell being filled.
 */
#include "device/InstrumentFileReader.h"
#include "analysis/VelocityCalculation.h"
#include "device/InstrumentKeys.h"
#include "device/SampleDataArea.h"
#include "format/WaveBlockCodec.h"
#include "intake/SampleIntake.h"
#include "model/OrderedJobs.h"
#include <cstring>
#include <future>

namespace InstrumentFileReader
{
namespace
{
using namespace InstrumentKeys;

/** Reads a count and checks it against its capacity. */
juce::Result readCount (const KeyValueStorage& s, const CEString& k, int capacity, int32_t& out,
                        const juce::String& what)
{
    // The value is checked only after it is stored, so on failure `out` still holds the rejected
    // number. With numart at 40 and a capacity of 32, the message reads "(40) is outside 0 ...
    // 32". Callers stop reading at once instead of using it.
    s.getInt (k, out);
    if (out < 0 || out > capacity)
        return juce::Result::fail ("The file's " + what + " (" + juce::String (out) + ") is outside 0 ... "
                                   + juce::String (capacity) + ".");
    return juce::Result::ok();
}

template <size_t N>
void readFloats (const KeyValueStorage& s, const CEString& k, std::array<float, N>& out)
{
    // The array's fixed size N is the limit passed to the storage, so no more than N floats are
    // written into it.
    s.getFloatArray (k, out.data(), (int) N);
}

/** The picture, decoded only when its PNG header declares a sensible size. */
juce::Image decodePicture (const uint8_t* data, size_t size)
{
    static const uint8_t signature[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
    // At least 24 bytes are needed before the width (bytes 16 to 19) and height (bytes 20 to 23)
    // of the IHDR chunk can be read.
    if (size < 24 || std::memcmp (data, signature, 8) != 0 || std::memcmp (data + 12, "IHDR", 4) != 0)
        return {};
    const auto width = juce::ByteOrder::bigEndianInt (data + 16);
    const auto height = juce::ByteOrder::bigEndianInt (data + 20);
    // Dimensions are checked before decoding, so a header that declares an enormous image is never
    // handed to the decoder.
    if (width == 0 || height == 0 || width > (juce::uint32) maxPictureSide || height > (juce::uint32) maxPictureSide)
        return {};
    // The stream wraps the blob without copying it; the storage that owns the bytes outlives this
    // call.
    juce::MemoryInputStream in (data, size, false);
    juce::PNGImageFormat png;
    return png.decodeImage (in);
}

juce::Result readMics (const KeyValueStorage& s, DeviceInstrument& inst)
{
    if (const auto counted =
            readCount (s, key (base(), "micnt"), DeviceInstrument::maxMics, inst.micCount, "microphone count");
        counted.failed())
        return counted;
    // micCount has just been checked against maxMics, so every index here lies inside the mics
    // array.
    for (int i = 0; i < inst.micCount; ++i)
    {
        auto& mic = inst.mics[(size_t) i];
        const auto m = InstrumentKeys::mic (i);
        // Each table entry pairs a key word with a pointer to a DeviceMic member, and the value is
        // read straight into that member. Booleans are read back only when their entry is marked
        // readBack.
        for (const auto& f : micInts)
            s.getInt (key (m, f.word), mic.*(f.field));
        for (const auto& f : micBools)
            if (f.readBack)
                s.getBool (key (m, f.word), mic.*(f.field));
        for (const auto& f : micFloats)
            s.getFloat (key (m, f.word), mic.*(f.field));
        s.getString (key (m, "micn"), mic.micName);
    }
    return juce::Result::ok();
}

juce::Result readArticulations (const KeyValueStorage& s, DeviceInstrument& inst)
{
    if (const auto counted = readCount (s, key (base(), "numart"), DeviceInstrument::maxArticulations,
                                        inst.articulationCount, "articulation count");
        counted.failed())
        return counted;

    for (int i = 0; i < inst.articulationCount; ++i)
    {
        // The articulations vector holds maxArticulations records, and the count was checked
        // against that capacity.
        auto& d = inst.articulations[(size_t) i];
        const auto a = articulation (i);
        const juce::String label = "articulation #" + juce::String (i + 1);
        s.getString (key (a, "artn"), d.name);
        if (const auto counted =
                readCount (s, key (a, "numlay"), ArticulationData::maxLayers, d.layerCount, label + " layer count");
            counted.failed())
            return counted;

        for (int j = 0; j < d.layerCount; ++j)
        {
            auto& layer = d.layers[(size_t) j];
            const auto l = InstrumentKeys::layer (i, j);
            // Up to maxSamples indices are read before the count. The count is checked next, so a
            // bad nums fails even though its indices are already stored.
            s.getIntArray (key (l, "smpidx"), layer.sampleIndices.data(), DeviceLayer::maxSamples);
            if (const auto counted = readCount (s, key (l, "nums"), DeviceLayer::maxSamples, layer.sampleCount,
                                                label + ", layer #" + juce::String (j + 1) + " sample count");
                counted.failed())
                return counted;
            s.getInt (key (l, "minvel"), layer.minVelocity);
            s.getFloat (key (l, "minvol"), layer.minVolume);
            s.getFloat (key (l, "maxvol"), layer.maxVolume);
            readFloats (s, key (l, "maxrtl"), layer.releaseTimeMax);
            readFloats (s, key (l, "minrtl"), layer.releaseTimeMin);
        }

        s.getInt (key (a, "noteon"), d.noteOn);
        s.getInt (key (a, "artid"), d.articulationId);
        s.getBool (key (a, "mut"), d.mute);
        s.getBool (key (a, "fak"), d.borrowed);
        s.getBool (key (a, "chk"), d.choke);
        s.getFloat (key (a, "vol"), d.volume);
        readFloats (s, key (a, "minrtt"), d.releaseTimeTopMin);
        readFloats (s, key (a, "maxrtt"), d.releaseTimeTopMax);
        readFloats (s, key (a, "minrtb"), d.releaseTimeBottomMin);
        readFloats (s, key (a, "maxrtb"), d.releaseTimeBottomMax);

        // Derived values come last, after every layer's minVelocity and count have been read.
        // buildVelocityMap walks the layers from the top and needs all of them.
        for (int j = 0; j < d.layerCount; ++j)
            d.layers[(size_t) j].deriveRoundRobinOrder();
        DeviceInstrument::buildVelocityMap (d);
    }
    return juce::Result::ok();
}

juce::Result readInstrumentKeys (const KeyValueStorage& s, DeviceInstrument& inst)
{
    const auto b = base();
    bool dav2 = false;
    s.getBool (key (b, "dav2"), dav2); // present in every file, meaningless to the editor

    if (const auto mics = readMics (s, inst); mics.failed())
        return mics;
    if (const auto articulations = readArticulations (s, inst); articulations.failed())
        return articulations;

    if (const auto counted = readCount (s, key (b, "nznctrl"), DeviceInstrument::maxControlZones, inst.controlZoneCount,
                                        "control zone count");
        counted.failed())
        return counted;
    for (int i = 0; i < inst.controlZoneCount; ++i)
    {
        auto& zone = inst.controlZones[(size_t) i];
        const auto z = controlZone (i);
        s.getInt (key (z, "ctrzone"), zone.zone);
        if (const auto counted =
                readCount (s, key (z, "stznsz"), DeviceControlZone::maxTriggerZones, zone.triggerZoneCount,
                           "control zone #" + juce::String (i + 1) + " trigger count");
            counted.failed())
            return counted;
        // Only as many trigger zones as the checked count are read, and that count is at most 32,
        // the array's size.
        s.getIntArray (key (z, "trzone"), zone.triggerZones.data(), zone.triggerZoneCount);
    }

    s.getString (key (b, "libnam"), inst.libraryName);
    if (const auto counted =
            readCount (s, key (b, "zonecnt"), DeviceInstrument::maxZones, inst.zoneCount, "zone count");
        counted.failed())
        return counted;
    for (int i = 0; i < inst.zoneCount; ++i)
    {
        // Zone keys carry the entry index, so each entry has its own zoneType and zoneArtId key.
        s.getInt (key (b, "zoneType", i), inst.zones[(size_t) i].zoneType);
        s.getInt (key (b, "zoneArtId", i), inst.zones[(size_t) i].articulationId);
    }
    s.getString (key (b, "insnam"), inst.instrumentName);
    s.getString (key (b, "insdat"), inst.instrumentData);
    s.getString (key (b, "instyp"), inst.instrumentType);
    s.getString (key (b, "insimj"), inst.instrumentImageName);

    const uint8_t* blob = nullptr;
    size_t blobSize = 0;
    // The picture is optional: when there is no blob, or its header is rejected, the image stays
    // empty.
    if (s.getBlob (blob, blobSize))
        inst.image = decodePicture (blob, blobSize);

    s.getInt (key (b, "ecov"), inst.ecov);
    s.getInt (key (b, "insv"), inst.instrumentVersion);
    s.getInt (key (b, "chkn"), inst.chkn);
    s.getBool (key (b, "tmr"), inst.hasArticulations);

    // Derived from the articulations read above, so it has to come after them.
    inst.buildPreloadList();
    return juce::Result::ok();
}

/** Entry k of a per-wave array, or the fallback when the array is absent or shorter. */
template <typename T>
T entry (const std::vector<T>* values, int k, T fallback)
{
    // Fallback example: with no svol array, every wave gets volume 2.0. Present arrays that are
    // too short are refused in readWaves before this is used, so the fallback only covers absent
    // arrays.
    return values != nullptr && (size_t) k < values->size() ? (*values)[(size_t) k] : fallback;
}

/** What readWaves does with the waves' blocks once they are checked. */
enum class WaveDecoding
{
    intoRecords, ///< into the records' decodedSamples
    checkOnly    ///< nothing: every wave is read and its blocks counted, then let go of
};

/** Reads a wave's compressed blocks at its file position into `data` (grown, never shrunk),
    under the stream's lock; false when the stream cannot give them. */
bool readBlocks (juce::InputStream& in, std::mutex& streamLock, const DeviceWave& w, std::vector<int32_t>& data)
{
    // The buffer only grows, so a thread reusing it across waves reallocates only when a larger
    // wave comes along.
    const size_t words = (size_t) w.compressedBytes / 4;
    if (data.size() < words)
        data.resize (words);
    {
        const std::lock_guard<std::mutex> lock (streamLock);
        // Seek and read happen under one lock, because all threads share the stream's position.
        if (! in.setPosition (w.filePosition) || in.read (data.data(), w.compressedBytes) != w.compressedBytes)
            return false;
    }
#if JUCE_BIG_ENDIAN
    // The words are stored little-endian in the file, so on a big-endian machine each one is
    // byte-swapped after reading.
    for (size_t i = 0; i < words; ++i)
        data[i] = (int32_t) juce::ByteOrder::swap ((juce::uint32) data[i]);
#endif
    return true;
}

/** Decodes the blocks of a checked wave, read again, into `out` and analyses them; false when
    they no longer hold the w.sampleCount values the check found (the file changed meanwhile). */
bool decodeChecked (const DeviceWave& w, const int32_t* blocks, DecodedSample& out)
{
    const int numBlocks = w.compressedBytes / WaveBlockCodec::blockBytes;
    const int64_t total = w.sampleCount;
    // The values are counted again on the second read. A count that differs from the one the
    // checking pass stored means the blocks on disk are no longer the ones that were checked.
    if (WaveBlockCodec::countValues (blocks, numBlocks) != total)
        return false;
    // At least one value is allocated, so a wave with no values still gets a buffer.
    out.samples.malloc ((size_t) juce::jmax ((int64_t) 1, total));
    WaveBlockCodec::decodeBlocks (blocks, numBlocks, out.samples.get());
    out.sampleRate = (float) moduleSampleRate;
    out.numChannels = w.channelCount == 2 ? 2 : 1;
    // Example: 2000 values in a stereo wave give 1000 frames.
    out.numFrames = (int) (total / out.numChannels);
    analyseDecodedSample (out);
    return true;
}

/** Reads, checks and (as `decoding` says) decodes the waves. */
juce::Result readWaves (const KeyValueStorage& s, juce::InputStream& in, DeviceInstrument& inst,
                        const ReadReport& report, bool trailerPresent, WaveDecoding decoding)
{
    const auto p = pool();
    int32_t n = 0;
    if (const auto counted = readCount (s, key (p, "psz"), DeviceInstrument::maxWaves, n, "wave count");
        counted.failed())
        return counted;
    // The wave count is stored before the table is checked, so it stays set even when a later
    // check fails.
    inst.waveCount = n;

    const auto* dlen = s.findIntArray (key (p, "dlen"));
    const auto* fcnt = s.findIntArray (key (p, "fcnt"));
    const auto* nchn = s.findIntArray (key (p, "nchn"));
    const auto* dofs = s.findIntArray (key (p, "dofs"));
    const auto* svol = s.findFloatArray (key (p, "svol"));

    // An absent array stands for default values; one that is present but shorter than the
    // wave count means the head is damaged.
    const auto shorter = [n] (const auto* values) { return values != nullptr && values->size() < (size_t) n; };
    // Every present per-wave array must have at least n entries; entry() then only falls back for
    // arrays that are absent.
    if (shorter (dlen) || shorter (fcnt) || shorter (nchn) || shorter (dofs) || shorter (svol))
        return juce::Result::fail ("The wave table holds fewer entries than its " + juce::String (n) + " waves.");

    for (int k = 0; k < n; ++k)
    {
        // resetWave replaces any earlier record, so no decoded samples or flags carry over into
        // this read.
        auto& w = inst.resetWave (k);
        const auto v = InstrumentKeys::wave (k);
        const juce::String label = "Wave " + juce::String (k);

        s.getInt (key (v, "rmsl"), w.envelopeLength);
        const auto* envelope = s.findIntArray (key (v, "rmse"));
        const size_t stored = envelope != nullptr ? envelope->size() : 0;
        // The declared envelope length may not exceed the stored entries; stored entries beyond it
        // are dropped by the assign below.
        if (w.envelopeLength < 0 || (size_t) w.envelopeLength > stored)
            return juce::Result::fail (label + " declares " + juce::String (w.envelopeLength)
                                       + " envelope entries but holds " + juce::String ((juce::int64) stored) + ".");
        if (envelope != nullptr)
            w.envelope.assign (envelope->begin(), envelope->begin() + w.envelopeLength);
        s.getFloat (key (v, "mrms"), w.envelopeMax);

        w.compressedBytes = entry (dlen, k, 0);
        w.sampleCount = entry (fcnt, k, 0);
        w.channelCount = entry (nchn, k, 0);
        w.volume = entry (svol, k, 2.0f);
    }

    // A file that ends with a trailer (intact or not) keeps its last 23 bytes for it.
    const int64_t areaEnd = report.fileSize - (trailerPresent ? ChecksumTrailer::trailerBytes : 0);

    // Every wave is checked, read and decoded on its own, on every core; the stream is read
    // by one of them at a time. The first wave that fails (in wave order) refuses the file.
    inst.sampleDataRead = true;
    // Each wave writes only its own problem string, so threads never share one. The scan after all
    // jobs are done reports the lowest failing wave, whatever order the threads finished in.
    std::vector<juce::String> problems ((size_t) n);
    const int workers = OrderedJobs::defaultWorkerThreads();
    // One reusable block buffer per thread index, with room for workers + 1 indices.
    std::vector<std::vector<int32_t>> blocks ((size_t) workers + 1);
    std::mutex streamLock;

    const auto readWave = [&] (int k, int thread) {
        auto& w = *inst.wave (k);
        auto& problem = problems[(size_t) k];
        const juce::String label = "Wave " + juce::String (k);
        const int32_t offset = entry (dofs, k, 0);
        // Length and offset are checked before any byte is read. The length must be a whole number
        // of blocks, and the offset must not be negative.
        if (w.compressedBytes < 0 || w.compressedBytes % WaveBlockCodec::blockBytes != 0 || offset < 0)
        {
            problem = label + " has an impossible length (" + juce::String (w.compressedBytes) + ") or offset ("
                      + juce::String (offset) + ").";
            return;
        }
        // A wave with no values passes whatever its channel count; one with values must be mono or
        // stereo.
        if (w.sampleCount < 0 || (w.sampleCount > 0 && w.channelCount != 1 && w.channelCount != 2))
        {
            problem = label + " has " + juce::String (w.sampleCount) + " values in " + juce::String (w.channelCount)
                      + " channels.";
            return;
        }
        // Offsets are relative to the end of the key-value head. The wave must end inside the
        // file, and its start may not exceed the int32 maximum.
        const int64_t position = report.dataEnd + offset;
        if (position + w.compressedBytes > report.fileSize || position > std::numeric_limits<int32_t>::max())
        {
            problem = label + " lies outside the file.";
            return;
        }
        if (position + w.compressedBytes > areaEnd)
        {
            problem = label + " reaches into the checksum trailer.";
            return;
        }

        // The blocks are read into memory of this thread, kept from wave to wave.
        auto& data = blocks[(size_t) thread];
        w.filePosition = position;
        if (! readBlocks (in, streamLock, w, data))
        {
            problem = label + " could not be read.";
            return;
        }

        const int numBlocks = w.compressedBytes / WaveBlockCodec::blockBytes;
        // A negative count marks a damaged block header. Any other count must match the head's
        // fcnt value exactly.
        const int64_t total = WaveBlockCodec::countValues (data.data(), numBlocks);
        if (total < 0)
        {
            problem = label + " has a damaged block header.";
            return;
        }
        if (total != w.sampleCount)
        {
            problem = label + " holds " + juce::String (total) + " values; the head says "
                      + juce::String (w.sampleCount) + ".";
            return;
        }

        // After countValues every header is valid, so decoding cannot fail.
        if (decoding == WaveDecoding::intoRecords)
        {
            w.decodedSamples.resize ((size_t) total);
            WaveBlockCodec::decodeBlocks (data.data(), numBlocks, w.decodedSamples.data());
        }
        // hasData is set only after every check has passed. With checkOnly, the blocks stay in the
        // thread's buffer and are overwritten by the next wave.
        w.hasData = true;
    };

    {
        // The jobs object lives in its own block, so it is gone before the problems are scanned.
        OrderedJobs jobs (n, readWave, workers);
        jobs.waitForAll();
    }

    for (int k = 0; k < n; ++k)
        if (problems[(size_t) k].isNotEmpty())
            return juce::Result::fail (problems[(size_t) k]);
    return juce::Result::ok();
}
} // namespace

//==============================================================================
namespace
{
/** readInstrument, with the file itself when there is one (its checksum is then computed on a
    thread of its own while the waves are read), decoding the waves as `decoding` says. */
ValueOrError<ReadReport> readFrom (juce::InputStream& in, const juce::File* file, DeviceInstrument& instrument,
                                   WaveDecoding decoding, bool checkTrailer)
{
    using Read = ValueOrError<ReadReport>;
    ReadReport report;
    report.fileSize = in.getTotalLength();

    KeyValueStorage storage;
    // The head is parsed from the start of the stream. dataEnd records where it ends, and the wave
    // offsets count from there.
    const auto head = in.setPosition (0) ? storage.readFromStream (in) : juce::Result::fail ("cannot seek");
    if (head.failed())
        return Read::failure ("The file is not an instrument file of this editor (" + head.getErrorMessage() + ").");
    report.dataEnd = storage.dataEnd;

    bool edited = false, monolith = false;
    storage.getBool (key (prefix(), "edtr"), edited);
    storage.getBool (key (prefix(), "mnlth"), monolith);
    // Both markers must be present and true; a file lacking either is refused before anything else
    // is read.
    if (! edited || ! monolith)
        return Read::failure ("The file was not written by this editor.");

    // With a file and a trailer, verification runs on its own thread from the file itself while
    // the waves are read. Otherwise it runs on the shared stream before the waves, since nothing
    // locks the stream at that point.
    const bool trailerPresent = ChecksumTrailer::endsWithTrailer (in, report.fileSize);
    std::future<ChecksumTrailer::Status> trailer;
    if (! checkTrailer)
        report.trailer = ChecksumTrailer::Status::missing;
    else if (file != nullptr && trailerPresent)
        trailer = std::async (std::launch::async, [f = *file] { return ChecksumTrailer::verify (f); });
    else
        report.trailer = ChecksumTrailer::verify (in, report.fileSize);

    auto read = readInstrumentKeys (storage, instrument);
    if (read.wasOk())
        read = readWaves (storage, in, instrument, report, trailerPresent, decoding);
    // Waits for the asynchronous verification even when reading failed, so the thread has finished
    // before returning.
    if (trailer.valid())
        report.trailer = trailer.get();
    if (read.failed())
        return Read::failure (read.getErrorMessage());
    return report;
}

ValueOrError<ReadReport> readFile (const juce::File& file, DeviceInstrument& instrument, WaveDecoding decoding,
                                   bool checkTrailer)
{
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return ValueOrError<ReadReport>::failure ("The file " + file.getFullPathName() + " cannot be opened.");
    auto read = readFrom (in, &file, instrument, decoding, checkTrailer);
    // The source path is recorded even when reading failed.
    instrument.sourcePath = file.getFullPathName();
    return read;
}

/** Fills the project from the instrument; `place` puts wave `index` into a cell as
    "ZKB wave <number + 1>" and returns loadWaveData's result, or says that the wave has no data. */
template <typename PlaceWave>
juce::StringArray convertWith (const DeviceInstrument& instrument, InstrumentProject& project, PlaceWave&& place)
{
    juce::StringArray leftOut;
    project.libraryName = instrument.libraryName.toString();
    project.instrumentName = instrument.instrumentName.toString();
    project.instrumentType = project.typeForShortName (instrument.instrumentType.toString()).typeName;
    project.setCustomImage (instrument.image);

    // The count is clamped to the project's capacity. importInstrument refuses larger counts
    // beforehand through checkConvertible.
    const int count = juce::jlimit (0, InstrumentProject::maxArticulations, instrument.articulationCount);
    project.articulationCount = count;

    // waveNumber counts placements in visiting order and advances even when a placement fails, so
    // each message names the same wave number that `place` labels the cell with.
    int waveNumber = 0;
    for (int i = 0; i < count; ++i)
    {
        auto& slot = *project.articulations[(size_t) i];
        const auto& d = instrument.articulations[(size_t) i];
        slot.name = d.name.toString();

        // A borrowed articulation gets one full-range layer with one round robin, and no wave is
        // placed for it.
        if (d.borrowed)
        {
            // its samples stay with articulation 0
            slot.layerCount = 1;
            slot.velocities[0] = topVelocity;
            slot.roundRobinCount = 1;
        }
        else
        {
            const int layers = juce::jlimit (0, ArticulationData::maxLayers, d.layerCount);
            int roundRobins = 0;
            for (int l = 0; l < layers; ++l)
                roundRobins = juce::jmax (roundRobins, (int) d.layers[(size_t) l].sampleCount);
            slot.layerCount = layers;
            slot.roundRobinCount = roundRobins;

            for (int l = 0; l < layers; ++l)
            {
                const auto& layer = d.layers[(size_t) l];
                // maxVelocity was derived by buildVelocityMap when the file was read.
                slot.velocities[(size_t) l] = layer.maxVelocity;
                for (int m = 0; m < juce::jlimit (0, DeviceLayer::maxSamples, layer.sampleCount); ++m)
                {
                    const auto placed = place (*slot.cell (l, m), layer.sampleIndices[(size_t) m], waveNumber);
                    if (placed.failed())
                        leftOut.add ("ZKB wave " + juce::String (waveNumber + 1) + " (\"" + slot.name
                                     + "\", velocity layer #" + juce::String (l + 1) + ", round robin #"
                                     + juce::String (m + 1) + "): " + placed.getErrorMessage());
                    ++waveNumber;
                }
            }
        }
        // Runs for every articulation, borrowed ones included.
        updateLayerGains (slot);
    }
    return leftOut;
}

const char* const noSampleData = "the file holds no sample data for it";
} // namespace

ValueOrError<ReadReport> readInstrument (juce::InputStream& in, DeviceInstrument& instrument)
{
    // Without a file, the trailer is verified synchronously on the same stream.
    return readFrom (in, nullptr, instrument, WaveDecoding::intoRecords, true);
}

ValueOrError<ReadReport> readInstrument (const juce::File& file, DeviceInstrument& instrument)
{
    return readFile (file, instrument, WaveDecoding::intoRecords, true);
}

juce::Result checkConvertible (const DeviceInstrument& instrument)
{
    // Only the articulation count can make an instrument too large for the project; everything
    // else is clamped during conversion.
    if (instrument.articulationCount > InstrumentProject::maxArticulations)
        return juce::Result::fail ("The instrument has " + juce::String (instrument.articulationCount)
                                   + " articulations; the editor holds at most "
                                   + juce::String (InstrumentProject::maxArticulations) + ".");
    return juce::Result::ok();
}

juce::StringArray convertToProject (const DeviceInstrument& instrument, InstrumentProject& project)
{
    return convertWith (instrument, project, [&] (WaveCellData& cell, int index, int waveNumber) {
        // An index outside the wave table, an empty slot, or a wave without decoded samples all
        // count as unusable.
        const auto* w = index >= 0 && index < instrument.waveCount ? instrument.wave (index) : nullptr;
        const bool usable = w != nullptr && w->hasData && ! w->decodedSamples.empty();
        const auto placed = loadWaveData (cell, usable ? w->decodedSamples.data() : nullptr,
                                          usable && w->channelCount == 2, usable ? w->sampleCount : 0, waveNumber);
        // An unusable wave still empties the cell through loadWaveData. If emptying succeeds, the
        // result reports missing data; if loadWaveData itself fails, its error is returned
        // instead.
        return placed.wasOk() && ! usable ? juce::Result::fail (noSampleData) : placed;
    });
}

ValueOrError<ReadReport> importInstrument (InstrumentProject& project, const juce::File& file, bool checkTrailer,
                                           const std::function<void (WaveCellData&)>& placed)
{
    auto instrument = std::make_unique<DeviceInstrument>();
    // The first pass validates every wave without keeping decoded samples, so the memory in use
    // does not grow with the file.
    auto read = readFile (file, *instrument, WaveDecoding::checkOnly, checkTrailer);
    if (read.failed())
        return read;
    if (const auto fits = checkConvertible (*instrument); fits.failed())
        return ValueOrError<ReadReport>::failure (fits.getErrorMessage());

    // The waves in the order they are placed (a wave may take more than one place). They are
    // decoded and analysed on the other cores a few places ahead of the one being filled, so
    // no more of them is held than the cells keep plus that window.
    std::vector<int> places;
    // This order must match convertWith's visiting order exactly: borrowed articulations are
    // skipped, and layers and samples are clamped the same way. Place numbers then line up with
    // the placements convertWith makes.
    for (int i = 0; i < juce::jlimit (0, InstrumentProject::maxArticulations, instrument->articulationCount); ++i)
    {
        const auto& d = instrument->articulations[(size_t) i];
        for (int l = 0; l < (d.borrowed ? 0 : juce::jlimit (0, ArticulationData::maxLayers, d.layerCount)); ++l)
            for (int m = 0; m < juce::jlimit (0, DeviceLayer::maxSamples, d.layers[(size_t) l].sampleCount); ++m)
                places.push_back (d.layers[(size_t) l].sampleIndices[(size_t) m]);
    }
    // Only waves that passed the check and hold at least one value are decoded.
    const auto usable = [&] (int index) {
        const auto* w = index >= 0 && index < instrument->waveCount ? instrument->wave (index) : nullptr;
        return w != nullptr && w->hasData && w->sampleCount > 0 ? w : nullptr;
    };

    juce::FileInputStream in (file);
    std::mutex streamLock;
    const int workers = OrderedJobs::defaultWorkerThreads();
    // The slots form a ring, one longer than the window OrderedJobs is given. With 4 workers the
    // window is 10, giving 11 slots, so place 13 uses slot 2.
    const int window = 2 * (workers + 1);
    std::vector<DecodedSample> slots ((size_t) window + 1);
    std::vector<char> readFailed ((size_t) window + 1, 0);
    std::vector<std::vector<int32_t>> blocks ((size_t) workers + 1);
    const auto slotOf = [&] (int place) { return (size_t) (place % (window + 1)); };

    OrderedJobs jobs (
        (int) places.size(),
        [&] (int place, int thread) {
        const auto* w = usable (places[(size_t) place]);
        auto& data = blocks[(size_t) thread];
        // Marks a failure only for a usable wave that cannot be reopened, read or decoded to the
        // checked count. An unusable wave leaves its slot untouched and unmarked.
        readFailed[slotOf (place)] = w != nullptr
                                     && ! (in.openedOk() && readBlocks (in, streamLock, *w, data)
                                           && decodeChecked (*w, data.data(), slots[slotOf (place)]));
        },
        workers, window);

    // The project is reset only after the file has passed every check, so a refused file leaves
    // the project as it was.
    project.resetProject();
    int place = 0;
    read.value.leftOut = convertWith (*instrument, project, [&] (WaveCellData& cell, int index, int waveNumber) {
        // Waits for this place's job before touching its slot; `place` advances in the same order
        // as `places`.
        jobs.waitFor (place);
        auto& wave = slots[slotOf (place)];
        const bool failed = readFailed[slotOf (place)] != 0;
        ++place;
        const auto* w = usable (index);
        if (w == nullptr || failed)
        {
            // Empties the cell, so an unreadable or missing wave leaves nothing from earlier in
            // it.
            const auto emptied = loadWaveData (cell, nullptr, false, 0, waveNumber);
            return emptied.failed() ? emptied
                                    : juce::Result::fail (failed ? "the file could not be read again" : noSampleData);
        }
        const auto taken = placeWaveData (cell, wave, w->channelCount == 2, w->sampleCount, waveNumber);
        // Whatever the cell did not take is freed, so the ring slot holds no samples when a later
        // place reuses it.
        wave.samples.free(); // a wave the cell did not take
        wave.envelope.clear();
        // The callback runs only after a cell has taken its wave successfully.
        if (taken.wasOk() && placed)
            placed (cell);
        return taken;
    });
    return read;
}
} // namespace InstrumentFileReader
