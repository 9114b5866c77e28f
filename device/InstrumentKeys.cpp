/*
 * Builds the head's key names by appending fixed words and decimal indices to a stem, so each key
 * nests under the one it belongs to: layer 0 of articulation 2 extends "INST0artic2", and a wave's
 * key extends the pool key.
 */
#include "device/InstrumentKeys.h"

namespace InstrumentKeys
{
CEString prefix()
{
    return "INST";
}
CEString base()
{
    return prefix() + CEString ("0");
}
CEString key (const CEString& stem, const char* word)
{
    return stem + CEString (word);
}
CEString key (const CEString& stem, const char* word, int index)
{
    return stem + CEString (word) + CEString ((int32_t) index);
}
CEString mic (int index)
{
    return key (base(), "micinf", index);
}
CEString articulation (int index)
{
    return key (base(), "artic", index);
}
CEString layer (int art, int lay)
{
    return key (articulation (art), "veloLay", lay);
}
CEString controlZone (int index)
{
    return key (base(), "hctrlzn", index);
}
CEString pool()
{
    // The pool always carries index 0, and every wave key hangs off it.
    return key (base(), "pool", 0);
}
CEString wave (int index)
{
    return key (pool(), "rmsenv", index);
}
} // namespace InstrumentKeys
