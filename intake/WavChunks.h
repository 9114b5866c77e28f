#pragma once

#include <juce_core/juce_core.h>
#include <cstdint>
#include <functional>

/** The chunks of a RIFF or RF64 WAVE file, visited in the order and at the positions JUCE's WAV
    reader meets them when it opens the file: each chunk body follows its 8-byte header and is
    padded to an even length; the walk ends at the end the file's header gives or at the end of
    the stream. In an RF64 file the sizes of the whole file and of the data chunk come from the
    ds64 chunk. */
namespace WavChunks
{
struct Chunk
{
    char type[4];
    int64_t bodyStart = 0; ///< stream position of the first byte after the header
    int64_t bodySize = 0;  ///< as the header (or for RF64 data, the ds64 chunk) gives it
};

/** Calls visit for every chunk until it returns false; false when the stream does not start
    as a RIFF or RF64 WAVE file. The stream's position afterwards is undefined. */
bool walk (juce::InputStream& in, const std::function<bool (const Chunk&)>& visit);

/** Whether the chunk's type is `name` (four characters). */
bool is (const Chunk& chunk, const char* name) noexcept;
} // namespace WavChunks
