/*
 * Tests of checkInstrumentExport and exportChannelCount on InstrumentProjects whose cells
 * markLoaded fills as mono or stereo. The checks run in a fixed order, and only the first failing
 * text is returned: mixed channels come before the names, and the names before the cell budget of
 * the instrument type. A cell outside an articulation's current layer and round-robin counts takes
 * no part in either the channel check or the budget.
 */
#include <gtest/gtest.h>
#include "device/ExportChecks.h"
#include "CellFill.h"

namespace
{
// Messages are compared against the full text, wording and all.
const juce::String mixedText = "You cannot mix mono and stereo files in same instrument";
const juce::String namesText = "You have to set unique Instrument / Library Name";

// Fills the cell at the given layer and round robin of an articulation with one channel of data or
// two.
void markLoaded (InstrumentProject& p, int slot, int layer, int rr, bool stereo)
{
    auto& c = *p.articulations[(size_t) slot]->cell (layer, rr);
    testsupport::fillCell (c, stereo ? std::vector<float> { 0.1f, 0.2f } : std::vector<float> { 0.1f }, stereo ? 2 : 1);
}
} // namespace

TEST (ExportChecks, MixedChannelsAreRefusedBeforeTheNames)
{
    InstrumentProject p (nullptr);
    p.applyDefaultArticulation();
    markLoaded (p, 0, 0, 0, false);
    markLoaded (p, 0, 5, 3, true);
    EXPECT_EQ (checkInstrumentExport (p).getErrorMessage(), mixedText); // default names too, but only this text

    p.instrumentName = "Deep Kick";
    p.libraryName = "Studio";
    EXPECT_EQ (checkInstrumentExport (p).getErrorMessage(), mixedText);

    // A stereo cell outside the counts does not take part.
    p.articulations[0]->setRoundRobinCount (3);
    // With 3 round robins, running 0 to 2, the stereo cell at index 3 lies past them, leaving only
    // the mono cell.
    EXPECT_EQ (checkInstrumentExport (p).getErrorMessage(), juce::String());
    EXPECT_EQ (exportChannelCount (p), 1);
}

TEST (ExportChecks, BothNamesMustHaveBeenChanged)
{
    InstrumentProject p (nullptr);
    p.applyDefaultArticulation();
    markLoaded (p, 0, 1, 1, true);
    EXPECT_EQ (exportChannelCount (p), 2);

    // Both names must differ from the defaults, Custom Instrument Name and User; changing only one
    // of them is refused.
    const struct
    {
        const char* instrument;
        const char* library;
        bool accepted;
    } cases[] = {
        { "Custom Instrument Name", "User", false },
        { "Deep Kick", "User", false },
        { "Custom Instrument Name", "Studio", false },
        { "custom instrument name", "user", true }, // exact comparison
        { "Deep Kick", "Studio", true },
    };
    for (const auto& c : cases)
    {
        p.instrumentName = c.instrument;
        p.libraryName = c.library;
        EXPECT_EQ (checkInstrumentExport (p).getErrorMessage(), c.accepted ? juce::String() : namesText)
            << c.instrument << " / " << c.library;
    }
}

TEST (ExportChecks, AnInstrumentWithoutSamplesCountsAsMono)
{
    InstrumentProject p (nullptr);
    p.instrumentName = "Deep Kick";
    p.libraryName = "Studio";
    // With no cell loaded, changed names are all the check needs.
    EXPECT_EQ (checkInstrumentExport (p).getErrorMessage(), juce::String());
    EXPECT_EQ (exportChannelCount (p), 1);
}

TEST (ExportChecks, MoreCellsInUseThanTheBudgetAreRefusedNamingTheCounts)
{
    // A Kick holds 64 cells; these got in through counts raised over hidden samples.
    InstrumentProject p (nullptr);
    // catalogue[0] is the type that the budget message calls Kick.
    p.setInstrumentType (p.catalogue[0]);
    p.instrumentName = "Deep Kick";
    p.libraryName = "Studio";
    auto& kick = *p.articulations[0];
    kick.setLayerCount (5);
    kick.setRoundRobinCount (13);
    // k / 13 and k % 13 fill layers 0 to 4 across all 13 round robins: 5 × 13 = 65 cells, one more
    // than the Kick's 64.
    for (int k = 0; k < 65; ++k)
        markLoaded (p, 0, k / 13, k % 13, false);
    EXPECT_EQ (checkInstrumentExport (p).getErrorMessage(),
               "The instrument uses 65 wave cells, but a Kick instrument holds at most 64.");

    kick.setRoundRobinCount (12); // 60 in use
    EXPECT_EQ (checkInstrumentExport (p).getErrorMessage(), juce::String());

    // The names are checked first.
    kick.setRoundRobinCount (13);
    p.libraryName = "User";
    EXPECT_EQ (checkInstrumentExport (p).getErrorMessage(), namesText);
}
