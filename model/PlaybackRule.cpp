/*
 * Maps a velocity to a layer, a volume and a round robin of an articulation. It keeps the last
 * in-turn pick per articulation slot and layer in a fixed array, reset to -1. choose scans the
 * layers in use and interpolates the edge volumes. pickRoundRobin counts the layer's loaded cells
 * once and then picks as the order says. play adds only the call that starts the chosen cell.
 */
#include "model/PlaybackRule.h"

PlaybackRule::PlaybackRule()
{
    restartTurns();
}

void PlaybackRule::restartTurns() noexcept
{
    for (auto& layers : lastInTurn)
        layers.fill (-1);
}

PlaybackRule::Choice PlaybackRule::choose (const ArticulationData& art, int velocity, RoundRobins order) noexcept
{
    Choice choice;
    const int layers = art.layersInUse();

    for (int i = 0; i < layers; ++i)
    {
        const int low = i == 0 ? 0 : (int) art.velocities[(size_t) i - 1];
        const int high = art.velocities[(size_t) i];
        // Ranges are open below and closed above: with velocities {40, 90}, velocity 40 falls in
        // layer 0 and 41 in layer 1; a velocity above the top of every layer gives no layer.
        if (! (low < velocity && velocity <= high))
            continue;

        const int span = high - low > 0 ? high - low : 1;
        const float lowVolume = art.lowEdgeVolume[(size_t) i];
        const float highVolume = art.highEdgeVolume[(size_t) i];
        choice.layer = i;
        // With low 40, high 90, velocity 65 and edge volumes 0.5 and 1.0: 25 / 50 x 0.5 + 0.5 =
        // 0.75.
        choice.volume = (float) (velocity - low) / (float) span * (highVolume - lowVolume) + lowVolume;
        choice.roundRobin = pickRoundRobin (art, i, order);
        return choice;
    }
    return choice;
}

PlaybackRule::Choice PlaybackRule::play (const ArticulationData& art, int velocity, RoundRobins order)
{
    const auto choice = choose (art, velocity, order);
    if (choice.hasLayer())
        art.cell (choice.layer, choice.roundRobin)->play (choice.volume);
    return choice;
}

int PlaybackRule::pickRoundRobin (const ArticulationData& art, int layer, RoundRobins order) noexcept
{
    const int count = art.roundRobinsInUse();

    int filled = 0, firstFilled = 0;
    // Counting down leaves firstFilled at the lowest loaded index; it stays 0 when none is loaded.
    for (int j = count; --j >= 0;)
        if (art.cell (layer, j)->isLoaded())
        {
            ++filled;
            firstFilled = j;
        }

    const auto randomIndex = [&] {
        // The clamp keeps the index within 0 ... count - 1, and at 0 when count is 0.
        return juce::jlimit (0, juce::jmax (0, count - 1), (int) (random.nextFloat() * (float) count));
    };
    // The cells may change while the audio thread looks (a sample loaded or cleared): every walk
    // below stops after one round and falls back to what the count saw.
    const auto nextFilledFrom = [&] (int start) {
        for (int k = 0; k < count; ++k)
        {
            const int j = (start + k) % count;
            if (art.cell (layer, j)->isLoaded())
                return j;
        }
        return firstFilled;
    };

    switch (order)
    {
        case RoundRobins::firstFilled: return firstFilled;

        case RoundRobins::random:
            if (filled == 1)
                return firstFilled;
            if (filled == 0)
                return randomIndex();
            return nextFilledFrom (randomIndex());

        case RoundRobins::inTurn:
        {
            if (filled == 0)
                return 0;
            // The slot index is clamped, so a slot outside the range uses the last row instead of
            // indexing past the array.
            auto& last = lastInTurn[(size_t) juce::jlimit (0, InstrumentProject::maxArticulations - 1, art.slotIndex())]
                                   [(size_t) layer];
            // A remembered index outside the current count, or -1 after restartTurns, starts again
            // from 0: with cells 0 and 2 of 3 loaded, the turns go 0, 2, 0.
            const int next = nextFilledFrom (last >= 0 && last < count ? last + 1 : 0);
            last = (int16_t) next;
            return next;
        }
    }
    return firstFilled;
}
