// Throughput of the module's wave block code against libFLAC at compression level 0, on the
// same realistic drum audio: decaying noisy stereo hits on the 24-bit scale. Both sides reuse
// their coder and output buffer from run to run and compute no MD5 (see FlacEncoder).
#include "TestSupport.h"
#include "format/WaveBlockCodec.h"

#include <FLAC/stream_decoder.h>
#include <FLAC/stream_encoder.h>
#include <benchmark/benchmark.h>
#include <cstring>

namespace
{
constexpr int channels = 2;
constexpr int framesPerHit = 88200; // two seconds

/** Eight two-second stereo hits of different strength, as interleaved 24-bit values. */
const std::vector<int32_t>& drumAudio()
{
    static const std::vector<int32_t> values = [] {
        std::vector<int32_t> v;
        for (juce::uint32 seed = 1; seed <= 8; ++seed)
        {
            const auto hit = testsupport::makeHit (framesPerHit, channels, 0.1f + 0.11f * (float) seed, seed);
            for (float x : hit)
                v.push_back ((int32_t) juce::jlimit (-8388608.0, 8388607.0, std::trunc ((double) x * 8388608.0)));
        }
        return v;
    }();
    return values;
}

//==============================================================================
void BlockCodeEncode (benchmark::State& state)
{
    const auto& values = drumAudio();
    std::vector<int32_t> blocks;
    blocks.reserve (values.size());
    for (auto _ : state)
    {
        blocks.clear();
        WaveBlockCodec::compressValues (values.data(), (int) values.size(), blocks);
        benchmark::DoNotOptimize (blocks.data());
    }
    state.SetItemsProcessed ((int64_t) state.iterations() * (int64_t) values.size());
    state.counters["ratio"] = (double) (blocks.size() * 4) / (double) (values.size() * 3);
    state.SetLabel ("buffer reused, no MD5");
}
BENCHMARK (BlockCodeEncode)->Unit (benchmark::kMillisecond);

void BlockCodeDecode (benchmark::State& state)
{
    const auto& values = drumAudio();
    std::vector<int32_t> blocks;
    const int numBlocks = WaveBlockCodec::compressValues (values.data(), (int) values.size(), blocks);
    std::vector<float> out (values.size());
    for (auto _ : state)
    {
        WaveBlockCodec::decodeBlocks (blocks.data(), numBlocks, out.data());
        benchmark::DoNotOptimize (out.data());
    }
    state.SetItemsProcessed ((int64_t) state.iterations() * (int64_t) values.size());
}
BENCHMARK (BlockCodeDecode)->Unit (benchmark::kMillisecond);

/** The decoder used where the vector one is not available. */
void BlockCodeDecodePortable (benchmark::State& state)
{
    WaveBlockCodec::useVectorDecoder (false);
    BlockCodeDecode (state);
    WaveBlockCodec::useVectorDecoder (true);
}
BENCHMARK (BlockCodeDecodePortable)->Unit (benchmark::kMillisecond);

//==============================================================================
FLAC__StreamEncoderWriteStatus appendBytes (const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t bytes,
                                            uint32_t, uint32_t, void* clientData)
{
    auto& out = *static_cast<std::vector<uint8_t>*> (clientData);
    out.insert (out.end(), buffer, buffer + bytes);
    return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}

} // namespace

// Exported by libFLAC (its own command-line tool turns MD5 off with it) but left out of the
// public headers.
extern "C" FLAC__bool FLAC__stream_encoder_set_do_md5 (FLAC__StreamEncoder* encoder, FLAC__bool value);

namespace
{
/** The peer is treated like the block code: one encoder object and one output buffer for all
    runs, and no MD5 on either side (libFLAC would checksum the input on every encode; the
    block code has no such step, an instrument file is sealed once as a whole). libFLAC resets
    an encoder's settings and frees its working buffers when a stream finishes, so the settings
    are made again before every stream; re-initialising is all its API allows. */
class FlacEncoder
{
public:
    FlacEncoder() : encoder (FLAC__stream_encoder_new()) {}
    ~FlacEncoder() { FLAC__stream_encoder_delete (encoder); }

    /** Encodes the values at compression level 0 into out (emptied first, its capacity kept). */
    bool encode (const std::vector<int32_t>& values, std::vector<uint8_t>& out)
    {
        out.clear();
        const bool set = FLAC__stream_encoder_set_channels (encoder, channels)
                         && FLAC__stream_encoder_set_bits_per_sample (encoder, 24)
                         && FLAC__stream_encoder_set_sample_rate (encoder, 44100)
                         && FLAC__stream_encoder_set_compression_level (encoder, 0)
                         && FLAC__stream_encoder_set_do_md5 (encoder, false)
                         && FLAC__stream_encoder_set_total_samples_estimate (encoder, values.size() / channels);
        if (! set
            || FLAC__stream_encoder_init_stream (encoder, appendBytes, nullptr, nullptr, nullptr, &out)
                   != FLAC__STREAM_ENCODER_INIT_STATUS_OK)
            return false;
        const bool processed =
            FLAC__stream_encoder_process_interleaved (encoder, values.data(), (uint32_t) (values.size() / channels));
        return FLAC__stream_encoder_finish (encoder) && processed;
    }

private:
    FLAC__StreamEncoder* encoder;
};

std::vector<uint8_t> flacEncode (const std::vector<int32_t>& values)
{
    std::vector<uint8_t> out;
    FlacEncoder().encode (values, out);
    return out;
}

void FlacLevel0Encode (benchmark::State& state)
{
    const auto& values = drumAudio();
    FlacEncoder encoder;
    std::vector<uint8_t> out;
    out.reserve (values.size() * 3);
    for (auto _ : state)
    {
        if (! encoder.encode (values, out))
            state.SkipWithError ("libFLAC could not encode");
        benchmark::DoNotOptimize (out.data());
    }
    state.SetItemsProcessed ((int64_t) state.iterations() * (int64_t) values.size());
    state.counters["ratio"] = (double) out.size() / (double) (values.size() * 3);
    state.SetLabel ("encoder and buffer reused, no MD5");
}
BENCHMARK (FlacLevel0Encode)->Unit (benchmark::kMillisecond);

struct FlacSource
{
    const std::vector<uint8_t>* data = nullptr;
    size_t position = 0;
    float* out = nullptr;
    size_t written = 0;
};

FLAC__StreamDecoderReadStatus readBytes (const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                         void* clientData)
{
    auto& src = *static_cast<FlacSource*> (clientData);
    const size_t n = std::min (*bytes, src.data->size() - src.position);
    std::memcpy (buffer, src.data->data() + src.position, n);
    src.position += n;
    *bytes = n;
    return n == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

/** Delivers the decoded frames as interleaved floats, as the block decoder does. */
FLAC__StreamDecoderWriteStatus takeFrame (const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                          const FLAC__int32* const buffer[], void* clientData)
{
    auto& src = *static_cast<FlacSource*> (clientData);
    const uint32_t n = frame->header.blocksize;
    float* dst = src.out + src.written;
    for (uint32_t i = 0; i < n; ++i)
    {
        dst[2 * i] = (float) buffer[0][i] * WaveBlockCodec::valueScale;
        dst[2 * i + 1] = (float) buffer[1][i] * WaveBlockCodec::valueScale;
    }
    src.written += (size_t) n * 2;
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void ignoreError (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

void FlacDecode (benchmark::State& state)
{
    const auto& values = drumAudio();
    const auto encoded = flacEncode (values);
    std::vector<float> out (values.size());
    auto* dec = FLAC__stream_decoder_new();
    for (auto _ : state)
    {
        // finishing resets the settings: MD5 checking is switched off again for every stream
        FlacSource src { &encoded, 0, out.data(), 0 };
        FLAC__stream_decoder_set_md5_checking (dec, false);
        FLAC__stream_decoder_init_stream (dec, readBytes, nullptr, nullptr, nullptr, nullptr, takeFrame, nullptr,
                                          ignoreError, &src);
        FLAC__stream_decoder_process_until_end_of_stream (dec);
        FLAC__stream_decoder_finish (dec);
        if (src.written != values.size())
            state.SkipWithError ("FLAC decoded a different number of values");
        benchmark::DoNotOptimize (out.data());
    }
    FLAC__stream_decoder_delete (dec);
    state.SetItemsProcessed ((int64_t) state.iterations() * (int64_t) values.size());
    state.SetLabel ("decoder and buffer reused, no MD5 check");
}
BENCHMARK (FlacDecode)->Unit (benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
