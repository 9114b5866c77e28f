#pragma once

#include <juce_core/juce_core.h>
#include <array>
#include <cstdint>
#include <memory>

/** What a cell draws of its sample: the lowest and highest value of each of up to 1024 columns
    across the sample (both channels of a stereo sample folded together), on the fixed scale of
    full scale = 127, and whether the sample clips. Computed once from the samples in memory when
    a sample enters a cell; drawing reads nothing else. An empty envelope (no sample) holds no
    memory; a computed one holds one block of about 2 KB. */
class WaveEnvelope final
{
public:
    /** Columns of a sample of that many frames or more; enough for the widest thumbnail. */
    static constexpr int maxColumns = 1024;
    /** The level of full scale; levels run from -fullScaleLevel to +fullScaleLevel. */
    static constexpr int fullScaleLevel = 127;
    /** The smallest magnitude that counts as full scale: the largest value of a 16-bit file
        (32767 / 32768), so clipping shows in 16- and 24-bit files as in float files. */
    static constexpr float fullScale = 32767.0f / 32768.0f;
    /** Consecutive full-scale frames of one channel that make a sample clipped. */
    static constexpr int clipRunFrames = 3;

    WaveEnvelope() noexcept;
    ~WaveEnvelope();
    WaveEnvelope (const WaveEnvelope& other);
    WaveEnvelope& operator= (const WaveEnvelope& other);
    WaveEnvelope (WaveEnvelope&& other) noexcept;
    WaveEnvelope& operator= (WaveEnvelope&& other) noexcept;

    /** The envelope of interleaved samples (left, right for stereo): min (numFrames, 1024)
        columns, column c covering frames [c * numFrames / columns, (c + 1) * numFrames / columns).
        Values beyond full scale are held at it. Empty when there are no frames or no data, or
        more than two channels. */
    static WaveEnvelope of (const float* interleaved, int numFrames, int numChannels);

    bool isEmpty() const noexcept { return body == nullptr; }
    int getNumColumns() const noexcept { return body != nullptr ? body->numColumns : 0; }

    /** Lowest and highest level of one column, -127 ... 127 (0 outside the columns). */
    int lowAt (int column) const noexcept;
    int highAt (int column) const noexcept;

    /** Lowest and highest level over the columns [first, end), clamped to the columns held. */
    void levelsOver (int first, int end, int& low, int& high) const noexcept;

    /** Some channel holds full-scale values (|x| >= fullScale) for 3 or more consecutive frames. */
    bool isClipped() const noexcept { return body != nullptr && body->clipped; }

    /** Memory this envelope holds besides its own few bytes. */
    size_t bytesHeld() const noexcept { return body != nullptr ? sizeof (Body) : 0; }

    void clear() noexcept;
    void swapWith (WaveEnvelope& other) noexcept { body.swap (other.body); }

private:
    struct Body
    {
        int numColumns = 0;
        bool clipped = false;
        std::array<int8_t, maxColumns> lows {};
        std::array<int8_t, maxColumns> highs {};
    };

    std::unique_ptr<Body> body;

    JUCE_LEAK_DETECTOR (WaveEnvelope)
};
