/*
 * Checks that buildCatalogue fills an InstrumentCatalogue with six instrument types in a fixed
 * order, each matching the row at the same index of expectedCatalogue. Floats are compared through
 * their raw bit patterns, so a value off by a single unit in the last place fails. Besides names,
 * cell budget, release-time bounds and articulations with zone codes, the first test expects one
 * filled microphone record followed by zeroed ones and a 94 by 63 picture with alpha. The second
 * test compares every pair of pictures pixel by pixel and expects each pair to differ somewhere.
 */
#include <gtest/gtest.h>
#include "model/InstrumentProject.h"
#include <cstring>

namespace
{
// Copies the float's four bytes into an integer with memcpy rather than a pointer cast, giving the
// exact IEEE pattern, so the comparison also tells apart values such as 0.0f and -0.0f that
// compare equal as floats.
uint32_t bitsOf (float f)
{
    uint32_t u = 0;
    std::memcpy (&u, &f, sizeof (u));
    return u;
}

// One row per catalogue entry; rows are matched to entries by position, so the vector order must
// be the catalogue order.
struct ExpectedType
{
    const char* typeName;
    const char* shortName;
    int budget;
    uint32_t bounds[4]; // IEEE single bit patterns of the release-time bounds
    const char* micName;
    int micType;
    int micPosition;
    // Name and zone code for each articulation, in the catalogue's own order, since the test
    // compares them index by index.
    std::vector<std::pair<const char*, int>> articulations;
};

// Bit patterns: 0.5 = 0x3F000000, 1.0 = 0x3F800000, 1.5 = 0x3FC00000, 2.0 = 0x40000000,
// 3.0 = 0x40400000, 3.5 = 0x40600000, 5.0 = 0x40A00000, 0.3 = 0x3E99999A.
const std::vector<ExpectedType> expectedCatalogue {
    { "Kick", "Kick", 64, { 0x3F000000, 0x40000000, 0x3E99999A, 0x3F800000 }, "Kick In", 0, 2, { { "Kick", 1 } } },
    { "Snare",
      "Snare",
      300,
      { 0x3F000000, 0x40400000, 0x3E99999A, 0x3FC00000 },
      "Snare Top",
      0,
      0,
      { { "Snare Center", 1 },
        { "Snare Side", 6 },
        { "Snare Rimclick", 2 },
        { "Snare Sidestick", 4 },
        { "Snare Rimshot", 3 },
        { "Snare Rimshot Side", 5 } } },
    { "Tom",
      "Tom",
      200,
      { 0x3F000000, 0x40600000, 0x3F000000, 0x3FC00000 },
      "Tom",
      0,
      0,
      { { "Tom Center", 1 }, { "Tom Rimclick", 2 }, { "Tom Rimshot", 3 } } },
    { "Crash(Splash, etc)",
      "Cymbal",
      200,
      { 0x3F000000, 0x40A00000, 0x3F000000, 0x40400000 },
      "Cymbal",
      1,
      5,
      { { "Edge", 43 }, { "Bow", 40 }, { "Choke Ring", 41 } } },
    { "Ride",
      "Ride",
      300,
      { 0x3F000000, 0x40A00000, 0x3F000000, 0x40400000 },
      "Ride",
      1,
      5,
      { { "Bow", 40 }, { "Bell", 42 }, { "Edge", 43 }, { "Choke Ring", 41 } } },
    { "Percussion",
      "Perc",
      200,
      { 0x3F000000, 0x40400000, 0x3E99999A, 0x3FC00000 },
      "Perc",
      0,
      0,
      { { "Main", 200 }, { "Secondary", 201 }, { "Additional 1", 202 }, { "Additional 2", 203 } } },
};
} // namespace

TEST (InstrumentTypeInfo, CatalogueHoldsTheSixTypesWithTheirExactValues)
{
    InstrumentCatalogue catalogue;
    buildCatalogue (catalogue);
    // ASSERT stops the test on a count mismatch, so the loop below can index both vectors by the
    // same t.
    ASSERT_EQ (catalogue.size(), expectedCatalogue.size());

    for (size_t t = 0; t < catalogue.size(); ++t)
    {
        const auto& e = catalogue[t];
        const auto& x = expectedCatalogue[t];
        SCOPED_TRACE (x.typeName);
        EXPECT_EQ (e.typeName, x.typeName);
        EXPECT_EQ (e.shortName, x.shortName);
        EXPECT_EQ (e.cellBudget, x.budget);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ (bitsOf (e.releaseTimeBounds[i]), x.bounds[i]) << "bound " << i;

        // A count mismatch ends the whole test, which keeps the index i in range for both lists
        // below.
        ASSERT_EQ (e.articulations.size(), (int) x.articulations.size());
        for (int i = 0; i < e.articulations.size(); ++i)
        {
            EXPECT_EQ (e.articulations[i].name, x.articulations[(size_t) i].first);
            EXPECT_EQ (e.articulations[i].zoneCode, x.articulations[(size_t) i].second);
        }

        EXPECT_EQ (e.micCount, 1);
        const auto& mic = e.mics[0];
        EXPECT_TRUE (mic.micName == x.micName);
        // Every template mic has volume 1.0 and pan 0.5, the patterns 0x3F800000 and 0x3F000000
        // listed above.
        EXPECT_EQ (bitsOf (mic.micVolume), 0x3F800000u);
        EXPECT_EQ (bitsOf (mic.micPan), 0x3F000000u);
        EXPECT_EQ (mic.micType, x.micType);
        EXPECT_EQ (mic.micPosition, x.micPosition);
        EXPECT_FALSE (mic.isStereo); // set by the export from the samples
        EXPECT_EQ (mic.micTn, 0.0f);
        EXPECT_FALSE (mic.micEnabled);
        EXPECT_EQ (mic.attack, 0.0f);

        // Only the first record is a template; the other seven stay at their zero defaults.
        for (size_t m = 1; m < e.mics.size(); ++m)
        {
            EXPECT_EQ (e.mics[m].micName.length(), 0);
            EXPECT_EQ (e.mics[m].micVolume, 0.0f);
            EXPECT_EQ (e.mics[m].micPosition, 0);
        }

        // These dimensions are also the loop bounds used in PicturesDifferBetweenTypes.
        EXPECT_EQ (e.picture.getWidth(), 94);
        EXPECT_EQ (e.picture.getHeight(), 63);
        EXPECT_TRUE (e.picture.hasAlphaChannel());
    }
}

TEST (InstrumentTypeInfo, PicturesDifferBetweenTypes)
{
    InstrumentCatalogue catalogue;
    buildCatalogue (catalogue);
    for (size_t a = 0; a < catalogue.size(); ++a)
        for (size_t b = a + 1; b < catalogue.size(); ++b)
        {
            bool differ = false;
            const juce::Image::BitmapData da (catalogue[a].picture, juce::Image::BitmapData::readOnly);
            const juce::Image::BitmapData db (catalogue[b].picture, juce::Image::BitmapData::readOnly);
            // The loops stop at the first differing pixel; with six types there are 15 pairs to
            // compare.
            for (int y = 0; y < 63 && ! differ; ++y)
                for (int x = 0; x < 94 && ! differ; ++x)
                    differ = da.getPixelColour (x, y) != db.getPixelColour (x, y);
            EXPECT_TRUE (differ) << catalogue[a].typeName << " and " << catalogue[b].typeName;
        }
}
