#pragma once

#include "format/CEString.h"
#include "model/DeviceMic.h"

/** Names of the values in an instrument file's head. Every key is a concatenation of fixed
    words and decimal indices: "INST0artic2veloLay0nums" is the sample count of layer 0 of
    articulation 2. */
namespace InstrumentKeys
{
/** "INST": the two marker keys hang directly off it. */
CEString prefix();
/** "INST0": the instrument. */
CEString base();
CEString mic (int index);                     ///< INST0micinf<i>
CEString articulation (int index);            ///< INST0artic<i>
CEString layer (int articulation, int layer); ///< INST0artic<i>veloLay<j>
CEString controlZone (int index);             ///< INST0hctrlzn<i>
CEString pool();                              ///< INST0pool0
CEString wave (int index);                    ///< INST0pool0rmsenv<k>

/** stem followed by a word, or by a word and an index. */
CEString key (const CEString& stem, const char* word);
CEString key (const CEString& stem, const char* word, int index);

/** The microphone fields by value type, shared by the writer and the reader. */
struct MicInt
{
    const char* word;
    int32_t DeviceMic::*field;
};
struct MicBool
{
    const char* word;
    bool DeviceMic::*field;
    bool readBack;
};
struct MicFloat
{
    const char* word;
    float DeviceMic::*field;
};

inline constexpr MicInt micInts[] = { { "mict", &DeviceMic::micType }, { "micpos", &DeviceMic::micPosition } };

/** "micm" is written but the editor does not read it back. */
inline constexpr MicBool micBools[] = { { "isst", &DeviceMic::isStereo, true },
                                        { "micen", &DeviceMic::micEnabled, true },
                                        { "enven", &DeviceMic::envelopeEnabled, true },
                                        { "micm", &DeviceMic::micM, false } };

inline constexpr MicFloat micFloats[] = {
    { "micv", &DeviceMic::micVolume }, { "micp", &DeviceMic::micPan },   { "mictn", &DeviceMic::micTn },
    { "micpz", &DeviceMic::micPz },    { "micrs", &DeviceMic::micRs },   { "att", &DeviceMic::attack },
    { "sus", &DeviceMic::sustain },    { "rel", &DeviceMic::release },   { "dmp", &DeviceMic::damping },
    { "att2", &DeviceMic::attack2 },   { "sus2", &DeviceMic::sustain2 }, { "rel2", &DeviceMic::release2 },
    { "dmp2", &DeviceMic::damping2 },
};
} // namespace InstrumentKeys
