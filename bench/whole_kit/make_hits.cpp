// Writes the whole-kit benchmark's samples: N synthetic drum hits as stereo 24-bit 44100 Hz
// WAV files "hit_001.wav" ... into a folder. Every hit is a decaying tone plus noise; peak,
// pitch and decay differ from hit to hit, and the same arguments always give the same bytes.
//   make_hits FOLDER [COUNT=300] [SECONDS=2]
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
void put16 (std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back ((uint8_t) v);
    out.push_back ((uint8_t) (v >> 8));
}

void put32 (std::vector<uint8_t>& out, uint32_t v)
{
    put16 (out, v & 0xffff);
    put16 (out, v >> 16);
}

std::vector<uint8_t> makeHit (int index, int frames)
{
    constexpr int channels = 2, bytesPerSample = 3, rate = 44100;
    const uint32_t dataBytes = (uint32_t) frames * channels * bytesPerSample;

    std::vector<uint8_t> out;
    out.reserve (44 + dataBytes);
    out.insert (out.end(), { 'R', 'I', 'F', 'F' });
    put32 (out, 36 + dataBytes);
    out.insert (out.end(), { 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ' });
    put32 (out, 16);
    put16 (out, 1); // PCM
    put16 (out, channels);
    put32 (out, rate);
    put32 (out, rate * channels * bytesPerSample);
    put16 (out, channels * bytesPerSample);
    put16 (out, 8 * bytesPerSample);
    out.insert (out.end(), { 'd', 'a', 't', 'a' });
    put32 (out, dataBytes);

    // Loudness in a scrambled order, so that arranging the kit by loudness has work to do.
    const double peak = 0.05 + 0.9 * (double) ((index * 37) % 300) / 300.0;
    const double pitch = 60.0 + 5.0 * (index % 40);
    const double decay = 4.0 + (index % 7);
    uint32_t state = 2654435761u * (uint32_t) (index + 1) + 1u;

    for (int f = 0; f < frames; ++f)
    {
        const double t = (double) f / rate;
        const double env = std::exp (-decay * t / 2.0);
        const double tone = std::sin (2.0 * M_PI * pitch * t);
        for (int c = 0; c < channels; ++c)
        {
            state = state * 1664525u + 1013904223u;
            const double noise = (double) (state >> 8) / 8388608.0 - 1.0;
            const double x = peak * env * (0.6 * tone + 0.4 * noise) * (c == 0 ? 1.0 : 0.9);
            long v = std::lround (x * 8388607.0);
            v = v < -8388608 ? -8388608 : (v > 8388607 ? 8388607 : v);
            const uint32_t u = (uint32_t) v;
            out.push_back ((uint8_t) u);
            out.push_back ((uint8_t) (u >> 8));
            out.push_back ((uint8_t) (u >> 16));
        }
    }
    return out;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: make_hits FOLDER [COUNT] [SECONDS]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const int count = argc > 2 ? std::atoi (argv[2]) : 300;
    const double seconds = argc > 3 ? std::atof (argv[3]) : 2.0;
    const int frames = (int) (seconds * 44100.0);

    for (int i = 0; i < count; ++i)
    {
        char name[32];
        std::snprintf (name, sizeof (name), "/hit_%03d.wav", i + 1);
        const auto bytes = makeHit (i, frames);
        FILE* f = std::fopen ((folder + name).c_str(), "wb");
        if (f == nullptr || std::fwrite (bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose (f) != 0)
        {
            std::fprintf (stderr, "make_hits: cannot write %s%s\n", folder.c_str(), name);
            return 1;
        }
    }
    return 0;
}
