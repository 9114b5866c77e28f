#pragma once

// The tiny WAV files that the project-file harness writes beside the project it reads, and that
// the seed projects name by their file names (relative to the project's folder).
#include <juce_audio_formats/juce_audio_formats.h>
#include <cmath>

namespace tinywaves
{
/** A sample file: its name, channels, bits, frames and sample rate. */
struct Wave
{
    const char* name;
    int channels;
    int bits;
    int frames;
    double rate;
};

/** Mono and stereo hits the intake accepts, and one at a rate it refuses. */
inline constexpr Wave waves[] = {
    { "soft.wav", 1, 16, 300, 44100.0 },  { "hard.wav", 1, 24, 400, 44100.0 }, { "wide.wav", 2, 24, 250, 44100.0 },
    { "float.wav", 2, 32, 200, 44100.0 }, { "slow.wav", 1, 16, 100, 48000.0 },
};

/** Writes one wave into the folder (a decaying tone); false when that fails. */
inline bool writeWave (const juce::File& folder, const Wave& w)
{
    const auto file = folder.getChildFile (w.name);
    file.deleteFile();
    juce::AudioBuffer<float> buffer (w.channels, w.frames);
    for (int c = 0; c < w.channels; ++c)
        for (int f = 0; f < w.frames; ++f)
            buffer.setSample (c, f,
                              0.7f * std::exp (-4.0f * (float) f / (float) w.frames)
                                  * std::sin (0.3f * (float) f + (float) c));
    juce::WavAudioFormat format;
    std::unique_ptr<juce::OutputStream> out = std::make_unique<juce::FileOutputStream> (file);
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (out.get(), w.rate, (unsigned int) w.channels, w.bits, {}, 0));
    if (writer == nullptr)
        return false;
    out.release();
    return writer->writeFromAudioSampleBuffer (buffer, 0, w.frames);
}

/** Writes every wave into the folder; false when one fails. */
inline bool writeAll (const juce::File& folder)
{
    for (const auto& w : waves)
        if (! writeWave (folder, w))
            return false;
    return true;
}
} // namespace tinywaves
