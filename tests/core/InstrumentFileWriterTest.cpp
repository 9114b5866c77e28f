/*
 * Exercises the instrument export writer end to end. Each test builds a project with the support
 * helpers (makeProject, shape, fill), exports it into a temporary folder, then reads back the
 * head's keys with readHead and the typed accessors, or inspects the raw bytes of the sample data
 * area and the trailer. Several expectations come from values derived apart from the writer, such
 * as exact float bit patterns, byte offsets worked out by hand and a pinned payload, so that
 * writer and reader cannot agree on a wrong result. The last tests check that refused or failing
 * exports leave an existing file untouched and leave no stray files behind.
 */
#include <gtest/gtest.h>
#include "InstrumentTestSupport.h"
#include "device/SampleDataArea.h"
#include "format/ChecksumTrailer.h"
#include "format/WaveBlockCodec.h"
#include <juce_cryptography/juce_cryptography.h>
#include <zlib.h>

using namespace instrumenttest;

namespace
{
// Reads four bytes at byte offset `at` as a float. memcpy avoids any alignment demand on odd
// offsets. There is no bounds check, so the caller must keep at + 4 within the block.
float readFloatAt (const juce::MemoryBlock& bytes, int64_t at)
{
    float f;
    std::memcpy (&f, static_cast<const char*> (bytes.getData()) + at, 4);
    return f;
}

/** A Kick of 2 layers x 2 round robins, all loaded with markers 0.1, 0.2 (layer 0) and
    0.3, 0.4 (layer 1), velocities 64 and 127. */
std::unique_ptr<InstrumentProject> kickTwoByTwo()
{
    // Articulation 0 gets 2 layers of 2 round robins. The export numbers waves layer by layer:
    // layer 0 holds waves 0 and 1, layer 1 holds waves 2 and 3. The first test checks exactly this
    // numbering.
    auto project = makeProject (0);
    shape (*project, 0, 2, 2);
    auto& a = *project->articulations[0];
    a.velocities[0] = 64;
    a.velocities[1] = 127;
    // Each cell gets a distinct marker, so every wave's preload and block can be told apart in the
    // sample data area, and 0.4 becomes the instrument peak.
    fill (*project, 0, 0, 0, marker (0.1f));
    fill (*project, 0, 0, 1, marker (0.2f));
    fill (*project, 0, 1, 0, marker (0.3f));
    fill (*project, 0, 1, 1, marker (0.4f));
    return project;
}

/** Sections 1 to 7 (2511 bytes) of the payload of smallKick()'s head, built from the file
    format's description by tests/reference/kick_head_reference.py, not from this program. */
const char* const smallKickHeadHex =
    "1500000011000000494e5354306172746963306172746964000000000012000000494e5354306172746963306e6f74656f6e00000000001200000049"
    "4e5354306172746963306e756d6c617900020000001a000000494e53543061727469633076656c6f4c6179306d696e76656c00000000001800000049"
    "4e53543061727469633076656c6f4c6179306e756d7300010000001a000000494e53543061727469633076656c6f4c6179316d696e76656c00280000"
    "0018000000494e53543061727469633076656c6f4c6179316e756d7300010000000a000000494e53543063686b6e00000000000a000000494e535430"
    "65636f7600000000000a000000494e535430696e7376000100000013000000494e5354306d6963696e66306d6963706f73000200000011000000494e"
    "5354306d6963696e66306d69637400000000000b000000494e5354306d69636e7400010000000c000000494e5354306e756d61727400010000000d00"
    "0000494e5354306e7a6e6374726c00000000000e000000494e535430706f6f6c3070737a000200000016000000494e535430706f6f6c30726d73656e"
    "7630726d736c000000000016000000494e535430706f6f6c30726d73656e7631726d736c000200000010000000494e5354307a6f6e65417274496430"
    "00000000000f000000494e5354307a6f6e65547970653000010000000d000000494e5354307a6f6e65636e7400010000000b0000001a000000494e53"
    "543061727469633076656c6f4c617930736d70696478001000000000000000ffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
    "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff1a000000494e53543061727469633076656c6f4c617931736d70696478"
    "001000000001000000ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
    "ffffffffffffffffff0f000000494e535430706f6f6c306465646f000200000000000000900200000f000000494e535430706f6f6c30646573630002"
    "000000a4000000400800000f000000494e535430706f6f6c30646c656e000200000000040000001000000f000000494e535430706f6f6c30646f6673"
    "000200000090230000902700000f000000494e535430706f6f6c3066636e74000200000064000000000800000f000000494e535430706f6f6c306e63"
    "686e000200000001000000010000000f000000494e535430706f6f6c306e6f62750002000000010000000400000016000000494e535430706f6f6c30"
    "726d73656e7630726d7365000000000016000000494e535430706f6f6c30726d73656e7631726d736500020000000000400000003000140000001a00"
    "0000494e53543061727469633076656c6f4c6179306d6178766f6c000000803f1a000000494e53543061727469633076656c6f4c6179306d696e766f"
    "6c00000000001a000000494e53543061727469633076656c6f4c6179316d6178766f6c000000803f1a000000494e53543061727469633076656c6f4c"
    "6179316d696e766f6c008642a13e0f000000494e535430617274696330766f6c000000803f10000000494e5354306d6963696e663061747400000000"
    "0011000000494e5354306d6963696e663061747432000000000010000000494e5354306d6963696e6630646d70000000000011000000494e5354306d"
    "6963696e6630646d7032000000000011000000494e5354306d6963696e66306d696370000000003f12000000494e5354306d6963696e66306d696370"
    "7a000000000012000000494e5354306d6963696e66306d69637273000000000012000000494e5354306d6963696e66306d6963746e00000000001100"
    "0000494e5354306d6963696e66306d696376000000803f10000000494e5354306d6963696e663072656c000000000011000000494e5354306d696369"
    "6e663072656c32000000000010000000494e5354306d6963696e6630737573000000000011000000494e5354306d6963696e66307375733200000000"
    "0016000000494e535430706f6f6c30726d73656e76306d726d73000000000016000000494e535430706f6f6c30726d73656e76316d726d7300000040"
    "4a0900000012000000494e5354306172746963306d617872746200080000000000803f0000803f0000803f0000803f0000803f0000803f0000803f00"
    "00803f12000000494e5354306172746963306d61787274740008000000000000400000803f0000803f0000803f0000803f0000803f0000803f000080"
    "3f12000000494e5354306172746963306d696e72746200080000009a99993e0000803f0000803f0000803f0000803f0000803f0000803f0000803f12"
    "000000494e5354306172746963306d696e72747400080000000000003f0000803f0000803f0000803f0000803f0000803f0000803f0000803f1a0000"
    "00494e53543061727469633076656c6f4c6179306d617872746c00080000000000803f0000803f0000803f0000803f0000803f0000803f0000803f00"
    "00803f1a000000494e53543061727469633076656c6f4c6179306d696e72746c00080000009a99993e0000803f0000803f0000803f0000803f000080"
    "3f0000803f0000803f1a000000494e53543061727469633076656c6f4c6179316d617872746c0008000000000000400000803f0000803f0000803f00"
    "00803f0000803f0000803f0000803f1a000000494e53543061727469633076656c6f4c6179316d696e72746c00080000000000003f0000803f000080"
    "3f0000803f0000803f0000803f0000803f0000803f0f000000494e535430706f6f6c3073766f6c0002000000b81e853fb81e853f0b0000000f000000"
    "494e53543061727469633063686b00000f000000494e53543061727469633066616b00000f000000494e5354306172746963306d757400000a000000"
    "494e53543064617632000112000000494e5354306d6963696e6630656e76656e000011000000494e5354306d6963696e663069737374000012000000"
    "494e5354306d6963696e66306d6963656e000011000000494e5354306d6963696e66306d69636d000009000000494e535430746d7200010900000049"
    "4e53546564747200010a000000494e53546d6e6c74680001000000000700000010000000494e5354306172746963306172746e00050000004b69636b"
    "000c000000494e535430696e736461740001000000000c000000494e535430696e73696d6a0001000000000c000000494e535430696e736e616d000c"
    "00000050696e6e6564204b69636b000c000000494e535430696e7374797000050000004b69636b000c000000494e5354306c69626e616d0012000000"
    "5265666572656e6365204c6962726172790011000000494e5354306d6963696e66306d69636e00080000004b69636b20496e00";

/** A Kick of 2 layers x 1 round robin, velocities 40 and 127: 100 values of 0.125 in layer 0,
    1024 values of 0.5 and 1024 of 0.25 in layer 1. */
std::unique_ptr<InstrumentProject> smallKick()
{
    // Name, library and sample values are fixed because the pinned test compares every head byte,
    // strings included, against smallKickHeadHex.
    auto project = makeProject (0);
    project->instrumentName = "Pinned Kick";
    project->libraryName = "Reference Library";
    shape (*project, 0, 2, 1);
    auto& a = *project->articulations[0];
    a.velocities[0] = 40;
    a.velocities[1] = 127;
    fill (*project, 0, 0, 0, std::vector<float> (100, 0.125f));
    // The layer 1 wave is 2048 values long. Its first half is 0.5, and std::fill sets the second
    // half to 0.25, so the peak and per-wave sizes differ from layer 0's 100 values.
    std::vector<float> loud (2048, 0.5f);
    std::fill (loud.begin() + 1024, loud.end(), 0.25f);
    fill (*project, 0, 1, 0, loud);
    return project;
}

// Parses the hex text into a MemoryBlock, then copies its bytes into a vector so it can be
// compared with std::mismatch.
std::vector<uint8_t> fromHex (const char* text)
{
    juce::MemoryBlock mb;
    mb.loadFromHexString (text);
    const auto* p = static_cast<const uint8_t*> (mb.getData());
    return { p, p + mb.getSize() };
}
} // namespace

// Checks the head keys, the hand-computed offsets of each wave in the sample data area, the
// decoded samples and the checksum trailer of kickTwoByTwo().
TEST (InstrumentFileWriter, KickTwoByTwoWaveOrderAndSampleArea)
{
    testsupport::TempFolder tmp;
    auto project = kickTwoByTwo();
    const auto file = exportTo (*project, tmp.file ("kick.zkb"));
    ASSERT_TRUE (file.existsAsFile());
    const auto head = readHead (file);
    const auto& s = *head;

    EXPECT_EQ (intOf (s, "INST0artic0numlay"), 2);
    EXPECT_EQ (intOf (s, "INST0artic0veloLay0minvel"), 0);
    EXPECT_EQ (intOf (s, "INST0artic0veloLay1minvel"), 64);
    // The sample index list has 16 slots, and slots without a round robin are -1; a later test
    // refuses 17 round robins in one layer.
    EXPECT_EQ (intsOf (s, "INST0artic0veloLay0smpidx"),
               (std::vector<int32_t> { 0, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 }));
    EXPECT_EQ (intsOf (s, "INST0artic0veloLay1smpidx")[1], 3);
    EXPECT_EQ (intOf (s, "INST0artic0veloLay1nums"), 2);
    // The pool size is 4 because each of the four loaded cells is its own wave.
    EXPECT_EQ (intOf (s, "INST0pool0psz"), 4);

    // 100 small values: one block (1024 bytes) and a preload of 64 + 100 floats (656 bytes).
    // The area holds the preloads of waves 0 and 2 (first in their layers), then 1 and 3,
    // then the compressed data of 0, 1, 2, 3.
    EXPECT_EQ (intsOf (s, "INST0pool0dlen"), (std::vector<int32_t> { 1024, 1024, 1024, 1024 }));
    // The desc value 164 is the preload length in floats: 64 leading values plus the 100 samples,
    // times 4 bytes gives 656.
    EXPECT_EQ (intsOf (s, "INST0pool0desc"), (std::vector<int32_t> { 164, 164, 164, 164 }));
    EXPECT_EQ (intsOf (s, "INST0pool0nobu"), (std::vector<int32_t> { 1, 1, 1, 1 }));
    // Preload offsets in area order 0, 2, 1, 3 at 656-byte steps: wave 0 at 0, wave 2 at 656, wave
    // 1 at 1312, wave 3 at 1968.
    EXPECT_EQ (intsOf (s, "INST0pool0dedo"), (std::vector<int32_t> { 0, 1312, 656, 1968 }));
    // The compressed blocks start after the four preloads, 4 × 656 = 2624, and follow in wave
    // order, one 1024-byte block each: 2624, 3648, 4672, 5696.
    EXPECT_EQ (intsOf (s, "INST0pool0dofs"), (std::vector<int32_t> { 2624, 3648, 4672, 5696 }));
    EXPECT_EQ (intsOf (s, "INST0pool0fcnt"), (std::vector<int32_t> { 100, 100, 100, 100 }));
    EXPECT_EQ (intsOf (s, "INST0pool0nchn"), (std::vector<int32_t> { 1, 1, 1, 1 }));

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    // File size = head end + area + trailer: the area is 2624 + 4 × 1024 = 6720 bytes, and the
    // trailer is 7 magic bytes plus a 16-byte MD5, 23 in all.
    ASSERT_EQ ((int64_t) bytes.getSize(), s.dataEnd + 6720 + 23);

    const float markers[] = { 0.1f, 0.2f, 0.3f, 0.4f };
    const int64_t preloadAt[] = { 0, 1312, 656, 1968 };
    for (int k = 0; k < 4; ++k)
    {
        // The preload's first 64 floats are zero (index 63 is checked). Index 64 holds the first
        // sample as its integer wave value divided by 2^23 (8388608).
        const int64_t p = s.dataEnd + preloadAt[k];
        EXPECT_EQ (readFloatAt (bytes, p + 63 * 4), 0.0f);
        EXPECT_EQ (readFloatAt (bytes, p + 64 * 4), SampleDataArea::toWaveValue (markers[k]) / 8388608.0f) << k;

        // Block k sits at 2624 + 1024·k past the head end, which matches the dofs values above.
        const auto* block =
            reinterpret_cast<const int32_t*> (static_cast<const char*> (bytes.getData()) + s.dataEnd + 2624 + 1024 * k);
        int32_t first = 0;
        // The output buffer is sized generously; decodeBlockValues returns how many values it
        // decoded, which must be the wave's 100.
        std::vector<int32_t> values (2032);
        ASSERT_EQ (WaveBlockCodec::decodeBlockValues (block, values.data()), 100);
        first = values[0];
        EXPECT_EQ (first, SampleDataArea::toWaveValue (markers[k])) << k;
    }

    // trailer: magic and the MD5 of everything before it
    const auto* end = static_cast<const uint8_t*> (bytes.getData()) + bytes.getSize() - 23;
    // The magic's seven bytes include the terminating NUL, so memcmp compares it as part of the
    // trailer.
    EXPECT_EQ (std::memcmp (end, "ZKVSIG\0", 7), 0);
    // The MD5 covers every byte before the last 23, the head and the sample data area.
    const juce::MD5 md5 (bytes.getData(), bytes.getSize() - 23);
    EXPECT_EQ (std::memcmp (end + 7, md5.getChecksumDataArray(), 16), 0);
}

// Checks the remaining instrument, microphone and articulation keys, how a long library name is
// cut, and the picture blob.
TEST (InstrumentFileWriter, InstrumentMicrophoneAndArticulationKeys)
{
    testsupport::TempFolder tmp;
    auto project = kickTwoByTwo();
    project->libraryName = juce::String::repeatedString ("L", 300);
    const auto file = exportTo (*project, tmp.file ("kick.zkb"));
    const auto head = readHead (file);
    const auto& s = *head;

    EXPECT_TRUE (boolOf (s, "INSTmnlth"));
    EXPECT_TRUE (boolOf (s, "INSTedtr"));
    EXPECT_TRUE (boolOf (s, "INST0dav2"));
    EXPECT_TRUE (boolOf (s, "INST0tmr"));
    EXPECT_EQ (intOf (s, "INST0micnt"), 1);
    EXPECT_EQ (intOf (s, "INST0numart"), 1);
    EXPECT_EQ (intOf (s, "INST0nznctrl"), 0);
    EXPECT_EQ (intOf (s, "INST0zonecnt"), 1);
    EXPECT_EQ (intOf (s, "INST0zoneType0"), 1);
    EXPECT_EQ (intOf (s, "INST0zoneArtId0"), 0);
    EXPECT_EQ (intOf (s, "INST0ecov"), 0);
    EXPECT_EQ (intOf (s, "INST0insv"), 1);
    EXPECT_EQ (intOf (s, "INST0chkn"), 0);
    EXPECT_EQ (stringOf (s, "INST0libnam"), std::string (254, 'L'));
    EXPECT_EQ (stringOf (s, "INST0insnam"), "Test Kit");
    EXPECT_EQ (stringOf (s, "INST0insdat"), "");
    EXPECT_EQ (stringOf (s, "INST0instyp"), "Kick");
    EXPECT_EQ (stringOf (s, "INST0insimj"), "");

    EXPECT_EQ (stringOf (s, "INST0micinf0micn"), "Kick In");
    EXPECT_EQ (intOf (s, "INST0micinf0mict"), 0);
    EXPECT_EQ (intOf (s, "INST0micinf0micpos"), 2);
    EXPECT_EQ (floatOf (s, "INST0micinf0micv"), 1.0f);
    EXPECT_EQ (floatOf (s, "INST0micinf0micp"), 0.5f);
    EXPECT_FALSE (boolOf (s, "INST0micinf0isst"));
    // Every microphone switch other than stereo is stored as false.
    for (const char* word : { "micen", "enven", "micm" })
        EXPECT_FALSE (boolOf (s, ("INST0micinf0" + std::string (word)).c_str()));
    // All envelope and tuning floats of microphone 0 are stored as zero.
    for (const char* word : { "mictn", "micpz", "micrs", "att", "sus", "rel", "dmp", "att2", "sus2", "rel2", "dmp2" })
        EXPECT_EQ (floatOf (s, ("INST0micinf0" + std::string (word)).c_str()), 0.0f) << word;
    // Only one microphone entry is written, so no keys exist for index 1.
    EXPECT_EQ (s.strings.count ("INST0micinf1micn"), 0u);

    EXPECT_EQ (stringOf (s, "INST0artic0artn"), "Kick");
    EXPECT_EQ (intOf (s, "INST0artic0noteon"), 0);
    EXPECT_EQ (intOf (s, "INST0artic0artid"), 0);
    EXPECT_EQ (floatOf (s, "INST0artic0vol"), 1.0f);
    EXPECT_FALSE (boolOf (s, "INST0artic0mut"));
    EXPECT_FALSE (boolOf (s, "INST0artic0chk"));
    EXPECT_FALSE (boolOf (s, "INST0artic0fak"));
    // edge volumes: layer 1 spans 64 ... 127
    EXPECT_EQ (floatOf (s, "INST0artic0veloLay0minvol"), 0.0f);
    // Layer 1 starts at velocity 64, so its minimum volume is 1 − (64 − 1) / 127 ≈ 0.504. Layer 0
    // starts at 0 and gets 0.
    EXPECT_EQ (floatOf (s, "INST0artic0veloLay1minvol"), 1.0f - 63.0f / 127.0f);
    EXPECT_EQ (floatOf (s, "INST0artic0veloLay1maxvol"), 1.0f);

    // one wave volume for the instrument: 0.52 / peak 0.4
    EXPECT_EQ (floatsOf (s, "INST0pool0svol"), std::vector<float> (4, 0.52f / 0.4f));
    // The fourth wave's RMS envelope has length 0, no entries and a zero maximum.
    EXPECT_EQ (intOf (s, "INST0pool0rmsenv3rmsl"), 0);
    EXPECT_TRUE (intsOf (s, "INST0pool0rmsenv3rmse").empty());
    EXPECT_EQ (floatOf (s, "INST0pool0rmsenv3mrms"), 0.0f);

    // the type's picture as a PNG blob
    const uint8_t* blob = nullptr;
    size_t size = 0;
    // getBlob hands back a pointer into the parsed head and its size. MemoryInputStream is told
    // not to copy it, so `head` must outlive the decode.
    ASSERT_TRUE (s.getBlob (blob, size));
    juce::MemoryInputStream in (blob, size, false);
    const auto image = juce::PNGImageFormat().decodeImage (in);
    EXPECT_EQ (image.getWidth(), 94);
    EXPECT_EQ (image.getHeight(), 63);
}

// Per-layer release times step evenly from the type's bottom bounds at layer 0 to its top bounds
// at the last layer. Expected values are compared as exact bit patterns so rounding differences
// show.
TEST (InstrumentFileWriter, ReleaseTimesFollowTheLayers)
{
    struct Case
    {
        int type;
        int layers;
        std::vector<uint32_t> minBits, maxBits; // single-precision bits, derived separately
    };
    const Case cases[] = {
        // Kick 0.5, 2.0, 0.3, 1.0: 0.3 / 0.4 / 0.5 and 1.0 / 1.5 / 2.0
        { 0, 3, { 0x3e99999a, 0x3ecccccd, 0x3f000000 }, { 0x3f800000, 0x3fc00000, 0x40000000 } },
        // Snare 0.5, 3.0, 0.3, 1.5 over 4 layers
        { 1,
          4,
          { 0x3e99999a, 0x3ebbbbbc, 0x3eddddde, 0x3f000000 },
          { 0x3fc00000, 0x40000000, 0x40200000, 0x40400000 } },
        // a single layer gets the bottom values
        { 0, 1, { 0x3e99999a }, { 0x3f800000 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.layers);
        testsupport::TempFolder tmp;
        auto project = makeProject (c.type);
        shape (*project, 0, c.layers, 1);
        for (int l = 0; l < c.layers; ++l)
            fill (*project, 0, l, 0, marker (0.1f * (float) (l + 1)));
        const auto head = readHead (exportTo (*project, tmp.file ("x.zkb")));
        for (int l = 0; l < c.layers; ++l)
        {
            const auto prefix = "INST0artic0veloLay" + std::to_string (l);
            const auto mins = floatsOf (*head, (prefix + "minrtl").c_str());
            const auto maxs = floatsOf (*head, (prefix + "maxrtl").c_str());
            // Each release-time list holds 8 entries, one per microphone slot.
            ASSERT_EQ (mins.size(), 8u);
            EXPECT_EQ (mins[0], bitsToFloat (c.minBits[(size_t) l])) << l;
            EXPECT_EQ (maxs[0], bitsToFloat (c.maxBits[(size_t) l])) << l;
            EXPECT_EQ (mins[1], 1.0f); // only microphone 0 is in use
        }
        const auto& bounds = project->currentType().releaseTimeBounds;
        EXPECT_EQ (floatsOf (*head, "INST0artic0minrtt")[0], bounds[0]);
        EXPECT_EQ (floatsOf (*head, "INST0artic0maxrtt")[0], bounds[1]);
        EXPECT_EQ (floatsOf (*head, "INST0artic0minrtb")[0], bounds[2]);
        // Unused microphone slots of the bottom maximum list are filled with 1.
        EXPECT_EQ (floatsOf (*head, "INST0artic0maxrtb"), (std::vector<float> { bounds[3], 1, 1, 1, 1, 1, 1, 1 }));
    }
}

// The stored wave volume is 0.52 divided by the instrument's peak. The results are compared bit
// for bit.
TEST (InstrumentFileWriter, WaveVolumeFromTheInstrumentPeak)
{
    const std::pair<float, uint32_t> cases[] = {
        { 0.26f, 0x40000000 }, // 0.52 / 0.26 = 2.0
        { 0.0f, 0x4401ffff },  // silence: 0.52 / 0.001 = 519.99994
    };
    // The second case shows that a silent instrument does not divide by zero: its peak is taken as
    // 0.001, as the existing comment's numbers show.
    for (const auto& [peak, bits] : cases)
    {
        testsupport::TempFolder tmp;
        auto project = makeProject (0);
        fill (*project, 0, 0, 0, std::vector<float> (1000, peak));
        const auto head = readHead (exportTo (*project, tmp.file ("x.zkb")));
        EXPECT_EQ (floatsOf (*head, "INST0pool0svol"), std::vector<float> { bitsToFloat (bits) }) << peak;
    }
}

// A Ride with loaded Bow and Edge, an unloaded Bell and an empty Choke Ring checks which
// articulations borrow waves, which are muted, and how borrowing affects the pool and preload
// offsets.
TEST (InstrumentFileWriter, BorrowedAndChokeArticulations)
{
    testsupport::TempFolder tmp;
    auto project = makeProject (4); // Ride: Bow 40, Bell 42, Edge 43, Choke Ring 41
    shape (*project, 0, 2, 1);
    fill (*project, 0, 0, 0, marker (0.2f));
    fill (*project, 0, 1, 0, marker (0.4f));
    shape (*project, 2, 1, 1);
    fill (*project, 2, 0, 0, marker (0.3f));
    const auto head = readHead (exportTo (*project, tmp.file ("ride.zkb")));
    const auto& s = *head;

    EXPECT_EQ (intOf (s, "INST0numart"), 4);
    EXPECT_EQ (intOf (s, "INST0zonecnt"), 4);
    const int zones[] = { 40, 42, 43, 41 };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (intOf (s, ("INST0zoneType" + std::to_string (i)).c_str()), zones[i]);
        EXPECT_EQ (intOf (s, ("INST0zoneArtId" + std::to_string (i)).c_str()), i);
        EXPECT_EQ (intOf (s, ("INST0artic" + std::to_string (i) + "artid").c_str()), i);
    }

    // Bell: a borrowed copy of Bow's layers and waves
    EXPECT_TRUE (boolOf (s, "INST0artic1fak"));
    EXPECT_FALSE (boolOf (s, "INST0artic1mut"));
    EXPECT_EQ (stringOf (s, "INST0artic1artn"), "Bell");
    EXPECT_EQ (intOf (s, "INST0artic1numlay"), 2);
    // Bell's sample indices are Bow's wave numbers, so borrowing adds no waves.
    EXPECT_EQ (intsOf (s, "INST0artic1veloLay1smpidx")[0], 1);
    EXPECT_EQ (intOf (s, "INST0artic1veloLay1minvel"), intOf (s, "INST0artic0veloLay1minvel"));

    // Edge has its own wave, numbered after Bow's
    EXPECT_FALSE (boolOf (s, "INST0artic2fak"));
    // Edge's only wave is numbered 2, after Bow's waves 0 and 1.
    EXPECT_EQ (intsOf (s, "INST0artic2veloLay0smpidx")[0], 2);

    // Choke Ring: muted choke, empty, not borrowed
    EXPECT_TRUE (boolOf (s, "INST0artic3mut"));
    EXPECT_TRUE (boolOf (s, "INST0artic3chk"));
    EXPECT_FALSE (boolOf (s, "INST0artic3fak"));
    EXPECT_EQ (intOf (s, "INST0artic3numlay"), 0);
    // An empty articulation writes no layer keys at all, not even a zero count.
    EXPECT_EQ (s.ints.count ("INST0artic3veloLay0nums"), 0u);

    // The pool holds only three waves: Bow's two and Edge's one. Borrowed layers reuse existing
    // waves.
    EXPECT_EQ (intOf (s, "INST0pool0psz"), 3);
    // the preload list follows the articulations, borrowed ones included: 0, 1, 0, 1, 2
    EXPECT_EQ (intsOf (s, "INST0pool0dedo"), (std::vector<int32_t> { 0, 656, 1312 }));
}

// A stereo fill with values outside −1…1 checks the stereo flags and the conversion to integer
// wave values.
TEST (InstrumentFileWriter, StereoSamplesAndClamping)
{
    testsupport::TempFolder tmp;
    auto project = makeProject (0);
    // The final `true` makes the cell stereo, which sets isst and a channel count of 2. The frame
    // count stays 4.
    fill (*project, 0, 0, 0, { 1.5f, -2.0f, 0.5f, -0.25f }, true);
    const auto file = exportTo (*project, tmp.file ("x.zkb"));
    const auto head = readHead (file);
    EXPECT_TRUE (boolOf (*head, "INST0micinf0isst"));
    EXPECT_EQ (intsOf (*head, "INST0pool0nchn"), std::vector<int32_t> { 2 });
    EXPECT_EQ (intsOf (*head, "INST0pool0fcnt"), std::vector<int32_t> { 4 });

    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    const auto dofs = intsOf (*head, "INST0pool0dofs")[0];
    const auto* block =
        reinterpret_cast<const int32_t*> (static_cast<const char*> (bytes.getData()) + head->dataEnd + dofs);
    std::vector<int32_t> values (2032);
    ASSERT_EQ (WaveBlockCodec::decodeBlockValues (block, values.data()), 4);
    // Values are scaled by 2^23 and clamped to the signed 24-bit range: 1.5 gives 8388607, −2.0
    // gives −8388608, 0.5 gives 4194304 and −0.25 gives −2097152.
    EXPECT_EQ (std::vector<int32_t> (values.begin(), values.begin() + 4),
               (std::vector<int32_t> { 8388607, -8388608, 4194304, -2097152 }));
}

TEST (InstrumentFileWriter, PinnedHeadOfASmallKick)
{
    // Every key, its section and place, and every value of a small instrument's head against
    // a payload built independently: a misspelt or misplaced key would otherwise round-trip
    // unnoticed, since writer and reader share their key names. The payload is inflated here
    // with zlib directly, so the comparison does not depend on the compressor's output.
    testsupport::TempFolder tmp;
    auto project = smallKick();
    const auto file = exportTo (*project, tmp.file ("pinned.zkb"));
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto* raw = static_cast<const uint8_t*> (bytes.getData());
    ASSERT_GT (bytes.getSize(), 22u);
    // The little-endian int at file offset 18 is the uncompressed head length, and the zlib stream
    // starts at offset 22. The size check above keeps both reads inside the file.
    const auto n = (size_t) juce::ByteOrder::littleEndianInt (raw + 18);
    std::vector<uint8_t> payload (n);
    uLongf produced = (uLongf) n;
    // `consumed` starts as everything after offset 22, the sample data and trailer included.
    // uncompress2 stops at the end of the zlib stream, so the extra bytes are harmless.
    uLong consumed = (uLong) bytes.getSize() - 22;
    ASSERT_EQ (uncompress2 (payload.data(), &produced, raw + 22, &consumed), Z_OK);
    ASSERT_EQ (produced, (uLongf) n);

    const auto expected = fromHex (smallKickHeadHex);
    // The payload must hold the pinned sections plus the 4-byte blob length, which also keeps
    // std::mismatch's second range long enough.
    ASSERT_GE (payload.size(), expected.size() + 4);
    // std::mismatch finds the first differing byte. On failure the message shows up to 48 bytes of
    // each side from that point.
    const auto differs = std::mismatch (expected.begin(), expected.end(), payload.begin());
    const auto at = (size_t) (differs.first - expected.begin());
    EXPECT_EQ (at, expected.size()) << "first difference at payload byte " << at << ": expected "
                                    << juce::String::toHexString (expected.data() + at,
                                                                  (int) juce::jmin ((size_t) 48, expected.size() - at))
                                    << ", written "
                                    << juce::String::toHexString (payload.data() + at,
                                                                  (int) juce::jmin ((size_t) 48, payload.size() - at));

    // section 8: the type's picture as a PNG, and nothing after it. Its bytes depend on the
    // PNG encoder, so the pixels are compared, with the type's picture after the same PNG
    // round trip (half-transparent pixels do not survive one bit for bit).
    const auto blobSize = (size_t) juce::ByteOrder::littleEndianInt (payload.data() + expected.size());
    ASSERT_EQ (expected.size() + 4 + blobSize, payload.size());
    const auto picture = juce::ImageFileFormat::loadFrom (payload.data() + expected.size() + 4, blobSize);
    juce::MemoryOutputStream png;
    // The type's picture is sent through its own PNG encode and decode, so both images have had
    // the same round trip before their pixels are compared.
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (project->currentType().picture, png));
    const auto typePicture = juce::ImageFileFormat::loadFrom (png.getData(), png.getDataSize());
    ASSERT_TRUE (picture.isValid());
    ASSERT_EQ (picture.getBounds(), juce::Rectangle<int> (94, 63));
    ASSERT_EQ (picture.getBounds(), typePicture.getBounds());
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            ASSERT_EQ (picture.getPixelAt (x, y).getARGB(), typePicture.getPixelAt (x, y).getARGB()) << x << "," << y;
}

// Covers how target names gain an extension, that unrelated files in the folder survive, that no
// temporary files are left, and that an export replaces an existing instrument.
TEST (InstrumentFileWriter, TargetNamesAndTemporaryFiles)
{
    testsupport::TempFolder tmp;
    // A dot in the folder name checks that only the file name is examined for an extension.
    const auto folder = tmp.file ("my.kits");
    ASSERT_TRUE (folder.createDirectory());
    auto project = kickTwoByTwo();
    // the user's own files named like the instrument are none of the export's business
    const auto ownDrd = folder.getChildFile ("kick.drd");
    ASSERT_TRUE (ownDrd.replaceWithText ("the user's own data"));

    // no extension: the name gains ".zkb"; the dot in the folder name is not an extension
    EXPECT_EQ (exportTo (*project, folder.getChildFile ("kick")), folder.getChildFile ("kick.zkb"));
    // A name that already ends in ".zkb" is kept as is, even with another dot inside it.
    EXPECT_EQ (exportTo (*project, folder.getChildFile ("kick.v2.zkb")), folder.getChildFile ("kick.v2.zkb"));
    EXPECT_EQ (ownDrd.loadFileAsString(), "the user's own data");

    juce::StringArray names;
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
        names.add (f.getFileName());
    // sort(false) sorts case-sensitively, which fixes the order of the expected list.
    names.sort (false);
    EXPECT_EQ (names.joinIntoString (","), "kick.drd,kick.v2.zkb,kick.zkb"); // no temporary file left

    // an existing instrument is replaced
    const auto sizeBefore = folder.getChildFile ("kick.zkb").getSize();
    // 5000 marker values make the new file larger, so the size check proves the old file was
    // replaced.
    fill (*project, 0, 0, 0, marker (0.1f, 5000));
    exportTo (*project, folder.getChildFile ("kick"));
    EXPECT_GT (folder.getChildFile ("kick.zkb").getSize(), sizeBefore);
    // The replacing file carries a trailer whose checksum matches its contents.
    EXPECT_EQ (ChecksumTrailer::verify (folder.getChildFile ("kick.zkb")), ChecksumTrailer::Status::matches);
}

// Each refused export must return a message and leave the existing target and the folder's
// contents as they were.
TEST (InstrumentFileWriter, RefusalsLeaveExistingFilesAlone)
{
    testsupport::TempFolder tmp;
    const auto target = tmp.file ("snare.zkb");
    ASSERT_TRUE (target.replaceWithText ("previous instrument"));

    // 17 loaded round robins in layer 2 of the second articulation
    auto project = makeProject (1);
    shape (*project, 1, 2, 17);
    for (int r = 0; r < 17; ++r)
        fill (*project, 1, 1, r, marker (0.01f * (float) (r + 1)));
    juce::String message;
    message = InstrumentFileWriter::exportInstrument (*project, target, project->currentType()).getErrorMessage();
    EXPECT_FALSE (message.isEmpty());
    EXPECT_TRUE (message.contains ("\"Snare Side\"")) << message;
    EXPECT_TRUE (message.contains ("layer #2")) << message;
    EXPECT_EQ (target.loadFileAsString(), "previous instrument");
    // A refusal creates no companion file next to the target: the folder still holds just the
    // target.
    EXPECT_FALSE (tmp.file ("snare.drd").exists());
    EXPECT_EQ (tmp.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    // 16 are fine
    project->articulations[1]->setRoundRobinCount (16);
    message = InstrumentFileWriter::exportInstrument (*project, target, project->currentType()).getErrorMessage();
    EXPECT_EQ (message, juce::String());

    // more articulations than the type has zones for
    auto kick = makeProject (0);
    // A Kick has zones for one articulation only, so a second one is refused, and the message
    // quotes its name.
    kick->articulationCount = 2;
    kick->articulations[1]->name = "Extra";
    message = InstrumentFileWriter::exportInstrument (*kick, target, kick->currentType()).getErrorMessage();
    EXPECT_FALSE (message.isEmpty());
    EXPECT_TRUE (message.contains ("\"Extra\"")) << message;

    // more loaded cells in use than the type's budget: 65 on a Kick
    auto crowded = makeProject (0);
    // 5 layers × 13 round robins gives 65 cells. k / 13 picks the layer and k % 13 the round
    // robin, so all 65 are loaded, one over the Kick's budget of 64.
    shape (*crowded, 0, 5, 13);
    for (int k = 0; k < 65; ++k)
        fill (*crowded, 0, k / 13, k % 13, marker (0.01f * (float) (k + 1), 10));
    message = InstrumentFileWriter::exportInstrument (*crowded, target, crowded->currentType()).getErrorMessage();
    EXPECT_FALSE (message.isEmpty());
    EXPECT_TRUE (message.contains ("65") && message.contains ("64")) << message;
    // Still one file: the refusal left the target in place and added nothing.
    EXPECT_EQ (tmp.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    // a folder that does not exist
    message = InstrumentFileWriter::exportInstrument (*project, tmp.file ("missing/x.zkb"), project->currentType())
                  .getErrorMessage();
    EXPECT_FALSE (message.isEmpty());
    EXPECT_FALSE (tmp.file ("missing").exists());
}

// A full disk at any point of the file (in the head, the sample data area or the trailer): the
// export fails and says so, the old instrument stays and no temporary file is left.
TEST (InstrumentFileWriter, AFullDiskKeepsTheOldInstrument)
{
    testsupport::TempFolder tmp;
    auto project = kickTwoByTwo();
    fill (*project, 0, 0, 0, marker (0.1f, 5000));
    const auto reference = tmp.file ("reference/kick.zkb");
    ASSERT_TRUE (reference.getParentDirectory().createDirectory());
    juce::String message;
    message = InstrumentFileWriter::exportInstrument (*project, reference, project->currentType()).getErrorMessage();
    ASSERT_EQ (message, juce::String());
    const auto size = reference.getSize();

    const auto target = tmp.file ("kits/kick.zkb");
    ASSERT_TRUE (target.getParentDirectory().createDirectory());
    ASSERT_TRUE (target.replaceWithText ("previous instrument"));
    // The limits 0, 100, half the size, 10 bytes short and 1 byte short stop the write at
    // different places, the last one inside the trailer.
    for (const auto limit : { (juce::int64) 0, (juce::int64) 100, size / 2, size - 10, size - 1 })
    {
        {
            // The limit applies only inside this block, so the checks below read files without it.
            const testsupport::ScopedFileSizeLimit diskFull (limit);
            message =
                InstrumentFileWriter::exportInstrument (*project, target, project->currentType()).getErrorMessage();
            EXPECT_FALSE (message.isEmpty()) << limit;
        }
        // Either message is accepted because which stage fails depends on where the limit falls.
        EXPECT_TRUE (message.startsWith ("The instrument file could not be written")
                     || message == "The sample data could not be written.")
            << limit << ": " << message;
        EXPECT_EQ (target.loadFileAsString(), "previous instrument") << limit;
        // Only the old target remains in the folder: no temporary file survives a failed write.
        EXPECT_EQ (testsupport::fileNamesIn (target.getParentDirectory()), juce::StringArray ({ "kick.zkb" })) << limit;
    }
}
