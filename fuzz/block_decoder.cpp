// The wave block decoder, on untrusted blocks and on the encoder's own output. The first byte
// chooses: even values decode the rest as raw 1024-byte blocks (with the vector or the
// portable decoder); odd values encode the rest as 24-bit values and check that decoding gives
// them back exactly, with both decoders.
#include "format/WaveBlockCodec.h"
#include <cstring>

namespace
{
void decodeRaw (const uint8_t* data, size_t size)
{
    const int numBlocks = (int) ((size + WaveBlockCodec::blockBytes - 1) / WaveBlockCodec::blockBytes);
    if (numBlocks == 0)
        return;
    std::vector<int32_t> blocks ((size_t) numBlocks * WaveBlockCodec::blockWords, 0);
    std::memcpy (blocks.data(), data, size);

    const int64_t total = WaveBlockCodec::countValues (blocks.data(), numBlocks);
    if (total < 0)
    {
        std::vector<float> one (WaveBlockCodec::maxValuesPerBlock);
        for (int b = 0; b < numBlocks; ++b)
            WaveBlockCodec::decodeBlock (blocks.data() + (size_t) b * WaveBlockCodec::blockWords, one.data());
        return;
    }
    std::vector<float> out ((size_t) total);
    if (! WaveBlockCodec::decodeBlocks (blocks.data(), numBlocks, out.data()))
        __builtin_trap();
}

void roundTrip (const uint8_t* data, size_t size)
{
    std::vector<int32_t> values (size / 3);
    for (size_t i = 0; i < values.size(); ++i)
    {
        const auto raw =
            (uint32_t) data[3 * i] | ((uint32_t) data[3 * i + 1] << 8) | ((uint32_t) data[3 * i + 2] << 16);
        values[i] = (int32_t) (raw << 8) >> 8; // sign-extend 24 bits
    }

    std::vector<int32_t> blocks;
    const int numBlocks = WaveBlockCodec::compressValues (values.data(), (int) values.size(), blocks);
    if (WaveBlockCodec::countValues (blocks.data(), numBlocks) != (int64_t) values.size())
        __builtin_trap();

    std::vector<int32_t> back (WaveBlockCodec::maxValuesPerBlock);
    size_t at = 0;
    for (int b = 0; b < numBlocks; ++b)
    {
        const int n =
            WaveBlockCodec::decodeBlockValues (blocks.data() + (size_t) b * WaveBlockCodec::blockWords, back.data());
        if (n < 0 || at + (size_t) n > values.size()
            || (n > 0 && std::memcmp (back.data(), values.data() + at, (size_t) n * 4) != 0))
            __builtin_trap();
        at += (size_t) n;
    }
    if (at != values.size())
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    WaveBlockCodec::useVectorDecoder ((data[0] & 2) == 0);
    if ((data[0] & 1) == 0)
        decodeRaw (data + 1, size - 1);
    else
        roundTrip (data + 1, size - 1);
    return 0;
}
