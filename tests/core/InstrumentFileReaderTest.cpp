/*
 * Tests InstrumentFileReader against instrument files exported from a test project. Fixture builds
 * a Snare project, exports it and keeps the bytes. Tests then either import the file into an
 * InstrumentProject or read it into a DeviceInstrument and check what comes back. Other tests
 * rewrite head keys with rewriteHead, cut, flip or overwrite bytes, or change the file during
 * import. They check that refused files leave the target project untouched and that the checksum
 * trailer's status is reported.
 */
#include <gtest/gtest.h>
#include "InstrumentTestSupport.h"
#include "device/InstrumentFileReader.h"
#include "format/WaveBlockCodec.h"
#include <cmath>
#include <utility>

using namespace instrumenttest;

namespace
{
float quantised (float x)
{
    // Truncates x toward zero to a multiple of 1 / 8388608 (2^-23). The round trip expects each
    // read-back sample to equal its original after this step.
    return (float) (std::trunc ((double) x * 8388608.0) / 8388608.0);
}

/** A Snare with a picture: Center 3 layers (2, 3 with a gap, 1 round robins, stereo hits),
    Side empty (borrowed), Rimclick 1 x 1; velocities 30, 90, 110. */
std::unique_ptr<InstrumentProject> snareProject()
{
    auto project = makeProject (1);
    project->instrumentName = "Round Trip";
    project->libraryName = "Library Name";
    juce::Image picture (juce::Image::ARGB, 94, 63, true);
    picture.setPixelAt (3, 4, juce::Colours::red);
    project->setCustomImage (picture);

    // Center gets 3 layers × 4 round robins of room, and seeds below decide which cells are
    // filled.
    shape (*project, 0, 3, 4);
    auto& center = *project->articulations[0];
    center.velocities[0] = 30;
    center.velocities[1] = 90;
    center.velocities[2] = 110;
    // A zero seed leaves a cell empty. A nonzero seed s gives a stereo hit of 3000 + 100s frames
    // with peak 0.2 × (layer + 1). For example, seed 5 at layer 1, round robin 3 is 3500 frames at
    // peak 0.4. Waves are numbered in this row order: seeds 1 to 6 are waves 0 to 5.
    const juce::uint32 seeds[3][4] = { { 1, 2, 0, 0 }, { 3, 4, 0, 5 }, { 6, 0, 0, 0 } };
    for (int l = 0; l < 3; ++l)
        for (int r = 0; r < 4; ++r)
            if (seeds[l][r] != 0)
                fill (*project, 0, l, r,
                      testsupport::makeHit (3000 + 100 * (int) seeds[l][r], 2, 0.2f * (float) (l + 1), seeds[l][r]),
                      true);

    // Rimclick, articulation 2, holds one hit. It becomes wave 6, after Center's six.
    shape (*project, 2, 1, 1);
    fill (*project, 2, 0, 0, testsupport::makeHit (500, 2, 0.9f, 9), true);
    return project;
}

ValueOrError<InstrumentFileReader::ReadReport> read (const juce::File& f, DeviceInstrument& inst)
{
    return InstrumentFileReader::readInstrument (f, inst);
}

// Members are initialised in declaration order: file needs tmp and source, and bytes needs file.
// Reordering them would export or load before those exist.
struct Fixture
{
    testsupport::TempFolder tmp;
    std::unique_ptr<InstrumentProject> source = snareProject();
    juce::File file = exportTo (*source, tmp.file ("snare.zkb"));
    // An immediately invoked lambda, so that bytes can be filled as a member initialiser.
    juce::MemoryBlock bytes = [this] {
        juce::MemoryBlock b;
        file.loadFileAsData (b);
        return b;
    }();

    juce::File variant (const juce::MemoryBlock& content, const char* name = "variant.zkb") const
    {
        // Uses the same name by default, so each call overwrites the previous variant.
        const auto f = tmp.file (name);
        f.replaceWithData (content.getData(), content.getSize());
        return f;
    }
};
} // namespace

TEST (InstrumentFileReader, RoundTripRestoresTheProject)
{
    Fixture fx;
    auto target = std::make_unique<InstrumentProject> (nullptr);
    const auto imported = InstrumentFileReader::importInstrument (*target, fx.file);
    ASSERT_TRUE (imported.wasOk()) << imported.getErrorMessage();
    // The file is unchanged since export, so its trailer matches.
    EXPECT_EQ (imported.value.trailer, ChecksumTrailer::Status::matches);

    EXPECT_EQ (target->instrumentName, "Round Trip");
    EXPECT_EQ (target->libraryName, "Library Name");
    EXPECT_EQ (target->instrumentType, "Snare");
    EXPECT_EQ (target->articulationCount, 6);
    EXPECT_TRUE (target->customImage.isValid());
    EXPECT_TRUE (target->customImagePath.isEmpty());
    EXPECT_EQ (target->customImage.getPixelAt (3, 4).getARGB(), juce::Colours::red.getARGB());

    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (target->articulations[(size_t) i]->name, fx.source->articulations[(size_t) i]->name);

    // Center: gaps closed, round robins = the fullest layer, top velocity 127
    const auto& center = *target->articulations[0];
    EXPECT_EQ (center.layerCount, 3);
    EXPECT_EQ (center.roundRobinCount, 3);
    EXPECT_EQ (center.velocities[0], 30);
    EXPECT_EQ (center.velocities[1], 90);
    EXPECT_EQ (center.velocities[2], 127);
    // Cell (1, 3) moves to (1, 2) because the empty round robin at (1, 2) is closed. The other
    // cells keep their place.
    const std::pair<int, int> from[] = { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 }, { 1, 3 }, { 2, 0 } };
    const std::pair<int, int> to[] = { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 }, { 1, 2 }, { 2, 0 } };
    for (int k = 0; k < 6; ++k)
    {
        const auto& original = *fx.source->articulations[0]->cell (from[k].first, from[k].second);
        const auto& back = *center.cell (to[k].first, to[k].second);
        ASSERT_TRUE (back.isLoaded()) << k;
        // Names are numbered from 1 in wave order. Imported cells have no file path.
        EXPECT_EQ (back.displayName(), "ZKB wave " + juce::String (k + 1));
        EXPECT_TRUE (back.isStereo());
        EXPECT_TRUE (back.filePath().isEmpty());
        ASSERT_EQ (back.numSamples(), original.numSamples());
        for (int i = 0; i < original.numSamples(); ++i)
            ASSERT_EQ (back.samples()[i], quantised (original.samples()[i])) << k << " " << i;
        EXPECT_GT (back.pwr(), 0.0f); // analysed
        const auto expected = WaveEnvelope::of (back.samples(), back.numFrames(), 2);
        ASSERT_EQ (back.envelope().getNumColumns(), expected.getNumColumns()) << k;
        for (int c = 0; c < expected.getNumColumns(); ++c)
            ASSERT_TRUE (back.envelope().lowAt (c) == expected.lowAt (c)
                         && back.envelope().highAt (c) == expected.highAt (c))
                << k << " " << c;
    }
    // Layer 0 had only two round robins, so its third slot stays empty.
    EXPECT_FALSE (center.cell (0, 2)->isLoaded());

    // Side had no samples: one empty layer at 127, one round robin
    const auto& side = *target->articulations[1];
    EXPECT_EQ (side.layerCount, 1);
    EXPECT_EQ (side.roundRobinCount, 1);
    EXPECT_EQ (side.velocities[0], 127);
    EXPECT_FALSE (side.cell (0, 0)->isLoaded());

    // Rimclick: numbered after Center's waves
    EXPECT_EQ (target->articulations[2]->cell (0, 0)->displayName(), "ZKB wave 7");
    EXPECT_EQ (target->countLoadedCells(), 7);
}

TEST (InstrumentFileReader, DeviceRecordsAfterReading)
{
    Fixture fx;
    auto inst = std::make_unique<DeviceInstrument>();
    const auto result = read (fx.file, *inst);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ (inst->sourcePath.toString(), fx.file.getFullPathName());
    EXPECT_TRUE (inst->sampleDataRead);
    EXPECT_EQ (inst->waveCount, 7);
    EXPECT_EQ (inst->micCount, 1);
    // "Snare Top" comes from the export: the source project never sets a mic name.
    EXPECT_EQ (inst->mics[0].micName, "Snare Top");
    EXPECT_TRUE (inst->mics[0].isStereo);
    EXPECT_EQ (inst->instrumentVersion, 1);
    EXPECT_TRUE (inst->hasArticulations);
    EXPECT_EQ (inst->zoneCount, 6);
    EXPECT_EQ (inst->zones[1].zoneType, 6);
    EXPECT_TRUE (inst->articulations[1].borrowed);

    const auto& layer = inst->articulations[0].layers[1];
    EXPECT_EQ (layer.sampleCount, 3);
    EXPECT_EQ (layer.minVelocity, 30);
    EXPECT_EQ (layer.maxVelocity, 90);
    EXPECT_EQ (layer.roundRobinOrderCount, 3);
    EXPECT_EQ (layer.roundRobinOrderHalf, 1);
    EXPECT_EQ (inst->articulations[0].velocityMap[29], 0);
    // Layer 0 answers velocities up to 29, and the map switches to layer 1 at 30.
    EXPECT_EQ (inst->articulations[0].velocityMap[30], 1);

    const auto& w = *inst->wave (4);
    EXPECT_TRUE (w.hasData);
    EXPECT_EQ (w.channelCount, 2);
    // Wave 4 is the seed-5 hit: 3500 stereo frames, so 7000 values.
    EXPECT_EQ (w.sampleCount, 2 * 3500);
    EXPECT_EQ ((size_t) w.sampleCount, w.decodedSamples.size());
    EXPECT_EQ (w.envelopeLength, 3);
    EXPECT_EQ (w.volume, 0.52f / fx.source->instrumentPeak());
    EXPECT_EQ (inst->preloadListCount, 3 + 4 * 3 + 1); // Center's layers, four borrowed copies, Rimclick
}

TEST (InstrumentFileReader, TypeWordsAndMissingKeys)
{
    Fixture fx;
    struct Case
    {
        const char* name;
        std::function<void (KeyValueStorage&)> mutate;
        std::function<void (const InstrumentProject&)> check;
    };
    // Each case changes one head value. The import must still succeed, and check then looks at the
    // resulting project.
    const Case cases[] = {
        { "Cymbal gives the crash type", [] (KeyValueStorage& s) { s.setString ("INST0instyp", "Cymbal"); },
          [] (const InstrumentProject& p) { EXPECT_EQ (p.instrumentType, "Crash(Splash, etc)"); } },
        { "an unknown type word gives Kick", [] (KeyValueStorage& s) { s.setString ("INST0instyp", "Gong"); },
          [] (const InstrumentProject& p) { EXPECT_EQ (p.instrumentType, "Kick"); } },
        { "no picture", [] (KeyValueStorage& s) { s.setBlob (nullptr, 0); },
          [] (const InstrumentProject& p) { EXPECT_FALSE (p.customImage.isValid()); } },
        { "a picture that is not PNG", [] (KeyValueStorage& s) { s.setBlob ("garbage", 7); },
          [] (const InstrumentProject& p) { EXPECT_FALSE (p.customImage.isValid()); } },
        { "missing volumes", [] (KeyValueStorage& s) { s.floatArrays.erase ("INST0pool0svol"); },
          [] (const InstrumentProject& p) { EXPECT_EQ (p.articulations[0]->cell (0, 0)->isLoaded(), true); } },
        { "a sample index beyond the waves leaves its cell empty but uses a number",
          [] (KeyValueStorage& s) {
              // Layer 0's second index points past the waves. Its cell stays empty, but the
              // numbering still advances, so layer 1 starts at wave 3.
              int32_t idx[16] = { 0, 99 };
              s.setIntArray ("INST0artic0veloLay0smpidx", idx, 16);
          },
          [] (const InstrumentProject& p) {
              EXPECT_FALSE (p.articulations[0]->cell (0, 1)->isLoaded());
              EXPECT_EQ (p.articulations[0]->cell (1, 0)->displayName(), "ZKB wave 3");
          } },
        { "a wave named twice fills both cells",
          [] (KeyValueStorage& s) {
              int32_t idx[16] = { 1, 1 };
              s.setIntArray ("INST0artic0veloLay0smpidx", idx, 16);
          },
          [] (const InstrumentProject& p) {
              const auto& a = *p.articulations[0]->cell (0, 0);
              const auto& b = *p.articulations[0]->cell (0, 1);
              ASSERT_TRUE (a.isLoaded() && b.isLoaded());
              ASSERT_EQ (a.numSamples(), 2 * 3200); // the second wave: 3200 stereo frames
              ASSERT_EQ (b.numSamples(), a.numSamples());
              // Two separate buffers with equal contents: the one wave is copied into each cell.
              EXPECT_NE (a.samples(), b.samples());
              EXPECT_EQ (std::memcmp (a.samples(), b.samples(), sizeof (float) * (size_t) a.numSamples()), 0);
              EXPECT_EQ (a.pwr(), b.pwr());
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto f = fx.tmp.file ("changed.zkb");
        rewriteHead (fx.file, f, c.mutate);
        auto project = std::make_unique<InstrumentProject> (nullptr);
        const auto imported = InstrumentFileReader::importInstrument (*project, f);
        ASSERT_TRUE (imported.wasOk()) << imported.getErrorMessage();
        // Every rewrite leaves the old trailer behind, so it no longer matches.
        EXPECT_EQ (imported.value.trailer, ChecksumTrailer::Status::mismatch); // the head changed under the old seal
        c.check (*project);
    }

    rewriteHead (fx.file, fx.tmp.file ("novol.zkb"),
                 [] (KeyValueStorage& s) { s.floatArrays.erase ("INST0pool0svol"); });
    auto inst = std::make_unique<DeviceInstrument>();
    ASSERT_TRUE (read (fx.tmp.file ("novol.zkb"), *inst).wasOk());
    // With the volume array erased, the reader gives wave 6 a volume of 2.0.
    EXPECT_EQ (inst->wave (6)->volume, 2.0f);
}

TEST (InstrumentFileReader, RefusedFilesLeaveTheProjectAlone)
{
    Fixture fx;
    struct Case
    {
        const char* name;
        std::function<void (KeyValueStorage&)> mutate;
    };
    // Each case must be refused on its own. The project below checks that nothing of it was
    // touched by the failed import.
    const Case cases[] = {
        { "edtr false", [] (KeyValueStorage& s) { s.setBool ("INSTedtr", false); } },
        { "no mnlth", [] (KeyValueStorage& s) { s.bools.erase ("INSTmnlth"); } },
        { "9 microphones", [] (KeyValueStorage& s) { s.setInt ("INST0micnt", 9); } },
        { "33 articulations", [] (KeyValueStorage& s) { s.setInt ("INST0numart", 33); } },
        { "17 articulations", [] (KeyValueStorage& s) { s.setInt ("INST0numart", 17); } },
        { "negative articulations", [] (KeyValueStorage& s) { s.setInt ("INST0numart", -1); } },
        { "129 layers", [] (KeyValueStorage& s) { s.setInt ("INST0artic0numlay", 129); } },
        { "17 samples in a layer", [] (KeyValueStorage& s) { s.setInt ("INST0artic0veloLay0nums", 17); } },
        { "9 control zones", [] (KeyValueStorage& s) { s.setInt ("INST0nznctrl", 9); } },
        { "33 trigger zones", [] (KeyValueStorage& s) {
              s.setInt ("INST0nznctrl", 1);
              s.setInt ("INST0hctrlzn0stznsz", 33);
          } },
        { "33 zone entries", [] (KeyValueStorage& s) { s.setInt ("INST0zonecnt", 33); } },
        { "65537 waves", [] (KeyValueStorage& s) { s.setInt ("INST0pool0psz", 65537); } },
        { "more waves than data", [] (KeyValueStorage& s) { s.setInt ("INST0pool0psz", 8); } },
        { "envelope longer than stored", [] (KeyValueStorage& s) { s.setInt ("INST0pool0rmsenv0rmsl", 1000000); } },
        { "negative envelope", [] (KeyValueStorage& s) { s.setInt ("INST0pool0rmsenv0rmsl", -1); } },
        { "length not whole blocks", [] (KeyValueStorage& s) { s.intArrays["INST0pool0dlen"][0] = 1000; } },
        { "negative length", [] (KeyValueStorage& s) { s.intArrays["INST0pool0dlen"][0] = -1024; } },
        { "huge length", [] (KeyValueStorage& s) { s.intArrays["INST0pool0dlen"][0] = 0x7ffffc00; } },
        { "negative offset", [] (KeyValueStorage& s) { s.intArrays["INST0pool0dofs"][0] = -4; } },
        { "offset past the end", [] (KeyValueStorage& s) { s.intArrays["INST0pool0dofs"][6] = 0x7ffff000; } },
        { "value count mismatch", [] (KeyValueStorage& s) { s.intArrays["INST0pool0fcnt"][2] += 2; } },
        { "three channels", [] (KeyValueStorage& s) { s.intArrays["INST0pool0nchn"][2] = 3; } },
        { "offset into the preloads", [] (KeyValueStorage& s) { s.intArrays["INST0pool0dofs"][0] = 4; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto f = fx.tmp.file ("bad.zkb");
        rewriteHead (fx.file, f, c.mutate);

        auto project = makeProject (2);
        project->instrumentName = "Untouched";
        // A filled cell whose survival shows that import did not clear the project before failing.
        fill (*project, 0, 0, 0, marker (0.5f));
        const auto imported = InstrumentFileReader::importInstrument (*project, f);
        EXPECT_TRUE (imported.failed());
        EXPECT_FALSE (imported.getErrorMessage().isEmpty());
        EXPECT_EQ (project->instrumentName, "Untouched");
        EXPECT_EQ (project->instrumentType, "Tom");
        EXPECT_EQ (project->articulationCount, 3);
        EXPECT_TRUE (project->articulations[0]->cell (0, 0)->isLoaded());
    }

    // 17 articulations are a readable instrument that the project cannot hold
    rewriteHead (fx.file, fx.tmp.file ("wide.zkb"), [] (KeyValueStorage& s) { s.setInt ("INST0numart", 17); });
    auto inst = std::make_unique<DeviceInstrument>();
    // read accepts 17 articulations. Only checkConvertible, used for importing into the project,
    // refuses them.
    EXPECT_TRUE (read (fx.tmp.file ("wide.zkb"), *inst).wasOk());
    EXPECT_EQ (InstrumentFileReader::checkConvertible (*inst).getErrorMessage(),
               "The instrument has 17 articulations; the editor holds at most 16.");
}

TEST (InstrumentFileReader, WaveDataMustEndBeforeTheChecksumTrailer)
{
    // The file loses the last 23 bytes of its sample data area (the unused tail of the last
    // block) and is sealed again: the last wave's data now runs into the trailer.
    Fixture fx;
    const auto areaEnd = fx.bytes.getSize() - ChecksumTrailer::trailerBytes;
    const auto f =
        fx.variant (juce::MemoryBlock (fx.bytes.getData(), areaEnd - ChecksumTrailer::trailerBytes), "overlap.zkb");
    ASSERT_TRUE (ChecksumTrailer::appendChecksumTrailer (f));
    ASSERT_EQ (ChecksumTrailer::verify (f), ChecksumTrailer::Status::matches);

    auto inst = std::make_unique<DeviceInstrument>();
    // Wave 6 is the last wave (Rimclick), whose data now reaches the new trailer.
    EXPECT_EQ (read (f, *inst).getErrorMessage(), "Wave 6 reaches into the checksum trailer.");

    // without a trailer the data may run to the end of the file (loaded with a warning)
    const auto bare = fx.variant (juce::MemoryBlock (fx.bytes.getData(), areaEnd), "bare.zkb");
    const auto unsealed = read (bare, *inst);
    EXPECT_TRUE (unsealed.wasOk()) << unsealed.getErrorMessage();
    EXPECT_EQ (unsealed.value.trailer, ChecksumTrailer::Status::missing);
}

TEST (InstrumentFileReader, DamagedBytesFailCleanly)
{
    Fixture fx;
    auto head = readHead (fx.file);
    const auto dataEnd = (size_t) head->dataEnd;
    const auto dofs = intsOf (*head, "INST0pool0dofs");
    const auto size = fx.bytes.getSize();

    // a bad width in a block header is reported as such
    for (const uint8_t width : { 3, 26, 0, 255 })
    {
        auto copy = fx.bytes;
        // Data offsets are relative to dataEnd, so this is the first byte of wave 3's stored data.
        static_cast<uint8_t*> (copy.getData())[dataEnd + (size_t) dofs[3]] = width;
        auto inst = std::make_unique<DeviceInstrument>();
        EXPECT_EQ (read (fx.variant (copy), *inst).getErrorMessage(), "Wave 3 has a damaged block header.")
            << (int) width;
    }
    // so is an impossible count
    {
        auto copy = fx.bytes;
        // The byte 5 past the start of wave 3's data, which the expected message treats as part of
        // the block header.
        static_cast<uint8_t*> (copy.getData())[dataEnd + (size_t) dofs[3] + 5] = 0x7f;
        auto inst = std::make_unique<DeviceInstrument>();
        EXPECT_EQ (read (fx.variant (copy), *inst).getErrorMessage(), "Wave 3 has a damaged block header.");
    }

    // truncated anywhere: refused once the head or any wave is cut, never more than that
    for (size_t cut = 0; cut < size; cut += juce::jmax ((size_t) 1, size / 97))
    {
        auto inst = std::make_unique<DeviceInstrument>();
        const auto result = read (fx.variant (juce::MemoryBlock (fx.bytes.getData(), cut)), *inst);
        // Any cut shorter than size minus 23 must be refused. Longer cuts may load, but then the
        // trailer must not report a match.
        if (cut < size - 23)
        {
            EXPECT_TRUE (result.failed()) << cut;
        }
        else if (result.wasOk())
        {
            EXPECT_NE (result.value.trailer, ChecksumTrailer::Status::matches) << cut;
        }
    }

    // single flipped bytes: each either refuses the file or is caught by the trailer
    juce::Random random (5);
    for (int i = 0; i < 300; ++i)
    {
        auto copy = fx.bytes;
        const auto at = (size_t) random.nextInt ((int) size - 23);
        // XOR with 1 to 255, so the byte always changes.
        static_cast<uint8_t*> (copy.getData())[at] ^= (uint8_t) (1 + random.nextInt (255));
        auto inst = std::make_unique<DeviceInstrument>();
        const auto result = read (fx.variant (copy), *inst);
        if (result.wasOk())
            EXPECT_EQ (result.value.trailer, ChecksumTrailer::Status::mismatch) << at;
        else
            EXPECT_FALSE (result.getErrorMessage().isEmpty()) << at;
    }

    // not an instrument at all (writing no bytes leaves no file)
    for (const char* text : { "", "zelko_storage", "RIFF....WAVEfmt " })
    {
        auto inst = std::make_unique<DeviceInstrument>();
        juce::MemoryBlock mb (text, std::strlen (text));
        const auto message = read (fx.variant (mb), *inst).getErrorMessage();
        EXPECT_TRUE (message.startsWith ("The file is not an instrument file of this editor (")
                     || (*text == 0 && message.endsWith (" cannot be opened.")))
            << text << ": " << message;
    }
    auto inst = std::make_unique<DeviceInstrument>();
    EXPECT_EQ (read (fx.tmp.file ("absent.zkb"), *inst).getErrorMessage(),
               "The file " + fx.tmp.file ("absent.zkb").getFullPathName() + " cannot be opened.");
}

TEST (InstrumentFileReader, WavesThatFindNoCellAreListed)
{
    /** The editor's budget rule, as the main component answers it. */
    struct BudgetOwner final : IWaveCellChangeCallback
    {
        InstrumentProject* project = nullptr;
        void waveCellChanged() override {}
        bool isCellBudgetExhausted() override { return project->isCellBudgetUsedUp(); }
    };

    // 66 waves (6 layers x 11) in a file that says Kick, whose budget is 64.
    testsupport::TempFolder tmp;
    const auto kick = writeCrowdedKick (tmp.get());

    BudgetOwner owner;
    InstrumentProject project (&owner);
    owner.project = &project;
    // Only 64 of the 66 waves fit. The last two, layer 6 round robins 10 and 11, are listed with
    // the budget message.
    auto imported = InstrumentFileReader::importInstrument (project, kick);
    ASSERT_TRUE (imported.wasOk()) << imported.getErrorMessage();
    EXPECT_EQ (imported.value.trailer, ChecksumTrailer::Status::matches);
    EXPECT_EQ (project.instrumentType, "Kick");
    EXPECT_EQ (project.countLoadedCells(), 64);
    EXPECT_EQ (imported.value.leftOut,
               juce::StringArray ({ "ZKB wave 65 (\"Snare Center\", velocity layer #6, round robin #10): "
                                    "No More Free Cells For This Instrument Type",
                                    "ZKB wave 66 (\"Snare Center\", velocity layer #6, round robin #11): "
                                    "No More Free Cells For This Instrument Type" }));

    // A sample index beyond the file's waves has nothing to place.
    Fixture fx;
    rewriteHead (fx.file, fx.tmp.file ("gap.zkb"), [] (KeyValueStorage& s) {
        int32_t idx[16] = { 0, 99 };
        s.setIntArray ("INST0artic0veloLay0smpidx", idx, 16);
    });
    // Imported into the same project, replacing the crowded Kick.
    imported = InstrumentFileReader::importInstrument (project, fx.tmp.file ("gap.zkb"));
    ASSERT_TRUE (imported.wasOk()) << imported.getErrorMessage();
    EXPECT_EQ (imported.value.leftOut,
               juce::StringArray ("ZKB wave 2 (\"Snare Center\", velocity layer #1, round robin #2): "
                                  "the file holds no sample data for it"));

    // Every wave placed: nothing listed.
    imported = InstrumentFileReader::importInstrument (project, fx.file);
    ASSERT_TRUE (imported.wasOk()) << imported.getErrorMessage();
    EXPECT_TRUE (imported.value.leftOut.isEmpty());
}

// The import checks the whole file, then reads each wave again to decode it. A file that changes
// in between must not put the changed bytes into cells unchecked: those waves are left out.
TEST (InstrumentFileReader, AWaveThatChangedSinceTheCheckIsLeftOut)
{
    testsupport::TempFolder tmp;
    const auto file = writeCrowdedKick (tmp.get()); // 66 waves, more than are decoded ahead
    const auto dataEnd = readHead (file)->dataEnd;
    const auto areaEnd = file.getSize() - ChecksumTrailer::trailerBytes;

    InstrumentProject project (nullptr);
    bool overwritten = false;
    const auto imported = InstrumentFileReader::importInstrument (project, file, false, [&] (WaveCellData&) {
        // std::exchange returns the old value, so only the first decoded wave triggers the
        // overwrite.
        if (std::exchange (overwritten, true))
            return;
        // in place, so that the import's open stream sees it
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk() && out.setPosition (dataEnd));
        // Fills the whole data area, from dataEnd to the start of the trailer, with 0xff.
        const std::vector<char> junk ((size_t) (areaEnd - dataEnd), (char) 0xff);
        ASSERT_TRUE (out.write (junk.data(), junk.size()));
    });
    ASSERT_TRUE (imported.wasOk()) << imported.getErrorMessage();
    const auto& leftOut = imported.value.leftOut;
    ASSERT_FALSE (leftOut.isEmpty());
    // Waves decoded before the overwrite stay in their cells. Those read after it are listed, and
    // wave 66 is the last of them.
    EXPECT_TRUE (leftOut[leftOut.size() - 1].startsWith ("ZKB wave 66 (")) << leftOut.joinIntoString ("\n");
    for (const auto& line : leftOut)
        EXPECT_TRUE (line.endsWith ("): the file could not be read again")) << line;
    // Every wave not listed as left out is loaded.
    EXPECT_EQ (project.countLoadedCells(), 66 - leftOut.size());
}
