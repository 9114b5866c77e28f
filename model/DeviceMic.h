#pragma once

#include "format/CEString.h"

/** One microphone record of a module instrument; also the microphone template of an
    instrument type. Fields the module alone interprets are named after their file keys. */
struct DeviceMic
{
    int32_t micType = 0;                                                     // "mict"
    bool isStereo = false;                                                   // "isst"
    CEString micName;                                                        // "micn"
    float micVolume = 0.0f;                                                  // "micv"
    float micPan = 0.0f;                                                     // "micp"
    float micTn = 0.0f;                                                      // "mictn"
    float micPz = 0.0f;                                                      // "micpz"
    float micRs = 0.0f;                                                      // "micrs"
    bool micEnabled = false;                                                 // "micen"
    bool envelopeEnabled = false;                                            // "enven"
    bool micM = false;                                                       // "micm"
    int32_t micPosition = 0;                                                 // "micpos"
    float attack = 0.0f, sustain = 0.0f, release = 0.0f, damping = 0.0f;     // "att", "sus", "rel", "dmp"
    float attack2 = 0.0f, sustain2 = 0.0f, release2 = 0.0f, damping2 = 0.0f; // "att2", "sus2", "rel2", "dmp2"
};
