#pragma once

#include <cstdint>
#include <vector>

/** One wave of a module instrument: its compressed blocks, preload values, level envelope
    and, after an import, the decoded sample values. */
struct DeviceWave
{
    static constexpr int preloadCapacity = 32768;
    /** Zero values that lead every preload block. */
    static constexpr int preloadLeadIn = 64;

    std::vector<float> decodedSamples;   // interleaved, import only
    std::vector<int32_t> compressedData; // 256 words per 1024-byte block
    int32_t compressedBytes = 0;         // "dlen"
    std::vector<float> preloadSamples;   // export only, held while the sample area is written
    int32_t preloadCount = 0;            // "desc"
    int32_t preloadBlocks = 0;           // "nobu"
    int32_t sampleCount = 0;             // "fcnt"
    int32_t channelCount = 0;            // "nchn"
    std::vector<int32_t> envelope;       // "rmse"
    int32_t envelopeLength = 0;          // "rmsl"
    float envelopeMax = 0.0f;            // "mrms"
    bool hasData = false;
    int64_t filePosition = 0; // where the compressed data starts in the file, import only
    float volume = 0.0f;      // "svol"
};
