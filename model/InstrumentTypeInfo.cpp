/*
 * Turns a fixed table of the six instrument types into catalogue entries. Each entry gets its
 * names, cell budget, release-time bounds, one mic at volume 1.0 and pan 0.5, its articulations in
 * table order and its built-in picture. rowFor and the picture names are both indexed by the same
 * type order, so row t and picture t must stay in step. buildCatalogue resets each entry before
 * filling it, so running it again on a filled catalogue keeps nothing from earlier.
 */
#include "model/InstrumentTypeInfo.h"
#include "PadsmithBinaryData.h"

namespace
{
// One type's fixed values. bounds is copied in this order into releaseTimeBounds, and
// articulations pairs each name with its zone code.
struct TypeRow
{
    const char* typeName;
    const char* shortName;
    int32_t budget;
    float bounds[4];
    const char* micName;
    int32_t micType;
    int32_t micPosition;
    std::initializer_list<std::pair<const char*, int32_t>> articulations;
};

// The index is not range-checked, so callers must pass 0 ... instrumentTypeCount - 1, as
// buildCatalogue's loop does.
const TypeRow& rowFor (int index)
{
    // A function-local static, so the table is built once, on the first call.
    static const TypeRow rows[instrumentTypeCount] = {
        { "Kick", "Kick", 64, { 0.5f, 2.0f, 0.3f, 1.0f }, "Kick In", 0, 2, { { "Kick", 1 } } },
        { "Snare",
          "Snare",
          300,
          { 0.5f, 3.0f, 0.3f, 1.5f },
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
          { 0.5f, 3.5f, 0.5f, 1.5f },
          "Tom",
          0,
          0,
          { { "Tom Center", 1 }, { "Tom Rimclick", 2 }, { "Tom Rimshot", 3 } } },
        { "Crash(Splash, etc)",
          "Cymbal",
          200,
          { 0.5f, 5.0f, 0.5f, 3.0f },
          "Cymbal",
          1,
          5,
          { { "Edge", 43 }, { "Bow", 40 }, { "Choke Ring", 41 } } },
        { "Ride",
          "Ride",
          300,
          { 0.5f, 5.0f, 0.5f, 3.0f },
          "Ride",
          1,
          5,
          { { "Bow", 40 }, { "Bell", 42 }, { "Edge", 43 }, { "Choke Ring", 41 } } },
        { "Percussion",
          "Perc",
          200,
          { 0.5f, 3.0f, 0.3f, 1.5f },
          "Perc",
          0,
          0,
          { { "Main", 200 }, { "Secondary", 201 }, { "Additional 1", 202 }, { "Additional 2", 203 } } },
    };
    return rows[index];
}
} // namespace

juce::Image builtInTypePicture (int typeIndex)
{
    // These names are in the same type order as the rows of rowFor.
    static const char* const names[instrumentTypeCount] = { "type_kick_png",  "type_snare_png", "type_tom_png",
                                                            "type_crash_png", "type_ride_png",  "type_perc_png" };
    int size = 0;
    // The index is clamped, so 9 falls back to the last picture and -1 to the first.
    const char* data =
        PadsmithBinaryData::getNamedResource (names[juce::jlimit (0, instrumentTypeCount - 1, typeIndex)], size);
    // An unknown resource name gives a null image rather than a failed decode.
    if (data == nullptr)
        return {};
    return juce::ImageCache::getFromMemory (data, size);
}

void buildCatalogue (InstrumentCatalogue& catalogue)
{
    for (int t = 0; t < instrumentTypeCount; ++t)
    {
        const auto& row = rowFor (t);
        auto& entry = catalogue[(size_t) t];
        // Resetting is needed because articulations.add appends; without it a second call would
        // double every list.
        entry = InstrumentTypeInfo();
        entry.typeName = row.typeName;
        entry.shortName = row.shortName;
        entry.cellBudget = row.budget;
        for (int i = 0; i < 4; ++i)
            entry.releaseTimeBounds[(size_t) i] = row.bounds[i];

        // Only mics[0] is filled; the other seven keep their default values.
        entry.micCount = 1;
        auto& mic = entry.mics[0];
        mic.micName = row.micName;
        mic.micVolume = 1.0f;
        mic.micPan = 0.5f;
        mic.micType = row.micType;
        mic.micPosition = row.micPosition;

        // Order is kept, and it matters: setInstrumentType names the first slots from this list in
        // turn.
        for (const auto& [name, zone] : row.articulations)
            entry.articulations.add ({ name, zone });

        entry.picture = builtInTypePicture (t);
    }
}
