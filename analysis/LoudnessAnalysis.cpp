#include "analysis/LoudnessAnalysis.h"
#include "analysis/ModuleSampleRate.h"
#include "model/WaveCellData.h"
#include <cmath>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
/** Second-order section coefficients (a0 = 1). */
struct BiquadCoefficients
{
    float b0, b1, b2, a1, a2;
};

/** Butterworth (Q = 1/sqrt 2) sections at 600 Hz for the module's rate, computed in double. */
struct BandSplit
{
    BiquadCoefficients lowPass, highPass;

    BandSplit() noexcept
    {
        const double sqrt2 = std::sqrt (2.0);
        const double t = std::tan (juce::MathConstants<double>::pi * 600.0 / moduleSampleRate);

        const double n = 1.0 / t;
        double c = 1.0 / (1.0 + sqrt2 * n + n * n);
        lowPass = { (float) c, (float) (2.0 * c), (float) c, (float) (2.0 * c * (1.0 - n * n)),
                    (float) (c * (1.0 - sqrt2 * n + n * n)) };

        c = 1.0 / (1.0 + sqrt2 * t + t * t);
        highPass = { (float) c, (float) (-2.0 * c), (float) c, (float) (2.0 * c * (t * t - 1.0)),
                     (float) (c * (1.0 - sqrt2 * t + t * t)) };
    }
};

const BandSplit& bandSplit() noexcept
{
    static const BandSplit split;
    return split;
}

/** Accumulated band figures over the window. */
struct BandSums
{
    float sumHigh = 0.0f, sumLow = 0.0f, peakHigh = 0.0f, peakLow = 0.0f, peakAbs = 0.0f;
};

#if defined(__SSE2__)
// Each filter is a transposed direct form II section in single precision:
//     y = b0 x + s1, flushed to 0 unless below -1e-8 or above 1e-8
//     s1 = b1 x - a1 y + s2,  s2 = b2 x - a2 y
// The four filters (high left, high right, low left, low right) run side by side in the four
// lanes of one register with exactly these operations. Of two channels the louder output counts
// (the left one only when strictly larger); MAXPS returns its first operand when strictly larger,
// else the second, which is that rule and the running maxima's rule exactly.
template <bool stereo>
BandSums measure (const float* data, int frames) noexcept
{
    const auto& split = bandSplit();
    const auto& h = split.highPass;
    const auto& l = split.lowPass;
    const __m128 b0 = _mm_setr_ps (h.b0, h.b0, l.b0, l.b0), b1 = _mm_setr_ps (h.b1, h.b1, l.b1, l.b1);
    const __m128 b2 = _mm_setr_ps (h.b2, h.b2, l.b2, l.b2), a1 = _mm_setr_ps (h.a1, h.a1, l.a1, l.a1);
    const __m128 a2 = _mm_setr_ps (h.a2, h.a2, l.a2, l.a2);
    const __m128 below = _mm_set1_ps (-1.0e-8f), above = _mm_set1_ps (1.0e-8f);
    const __m128 magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));

    __m128 s1 = _mm_setzero_ps(), s2 = _mm_setzero_ps();
    __m128 sums = _mm_setzero_ps(), peaks = _mm_setzero_ps(), peakIn = _mm_setzero_ps();

    for (int k = 0; k < frames; ++k)
    {
        __m128 x; // left, right, left, right
        if constexpr (stereo)
        {
            const __m128i pair = _mm_loadl_epi64 (reinterpret_cast<const __m128i*> (data + 2 * k));
            x = _mm_castsi128_ps (_mm_shuffle_epi32 (pair, _MM_SHUFFLE (1, 0, 1, 0)));
        }
        else
        {
            x = _mm_set1_ps (data[k]);
        }

        const __m128 absX = _mm_and_ps (x, magnitude);
        peakIn = _mm_max_ps (_mm_max_ps (absX, _mm_shuffle_ps (absX, absX, _MM_SHUFFLE (2, 3, 0, 1))), peakIn);

        __m128 y = _mm_add_ps (_mm_mul_ps (b0, x), s1);
        y = _mm_and_ps (y, _mm_or_ps (_mm_cmplt_ps (y, below), _mm_cmpgt_ps (y, above)));
        s1 = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (b1, x), _mm_mul_ps (a1, y)), s2);
        s2 = _mm_sub_ps (_mm_mul_ps (b2, x), _mm_mul_ps (a2, y));

        // lane 0: louder high-pass output, lane 2: louder low-pass output
        const __m128 absY = _mm_and_ps (y, magnitude);
        const __m128 band = _mm_max_ps (absY, _mm_shuffle_ps (absY, absY, _MM_SHUFFLE (2, 3, 0, 1)));
        sums = _mm_add_ps (sums, _mm_mul_ps (band, band));
        peaks = _mm_max_ps (band, peaks);
    }

    alignas (16) float lanes[3][4];
    _mm_store_ps (lanes[0], sums);
    _mm_store_ps (lanes[1], peaks);
    _mm_store_ps (lanes[2], peakIn);
    BandSums result;
    result.sumHigh = lanes[0][0];
    result.sumLow = lanes[0][2];
    result.peakHigh = lanes[1][0];
    result.peakLow = lanes[1][2];
    result.peakAbs = lanes[2][0];
    return result;
}
#else
/** One section as described above. */
struct Biquad
{
    explicit Biquad (const BiquadCoefficients& k) noexcept : c (k) {}

    float process (float x) noexcept
    {
        // Tiny outputs (and NaN) count as silence, which also keeps denormals out. Written as a
        // select: the sign of a noisy signal defeats branch prediction.
        const float raw = c.b0 * x + s1;
        const float y = std::abs (raw) > 1.0e-8f ? raw : 0.0f;
        s1 = c.b1 * x - c.a1 * y + s2;
        s2 = c.b2 * x - c.a2 * y;
        return y;
    }

    const BiquadCoefficients c;
    float s1 = 0.0f, s2 = 0.0f;
};

/** The absolute value of the larger of two magnitudes (the second when they are equal). */
inline float louder (float a, float b) noexcept
{
    const float absA = std::abs (a), absB = std::abs (b);
    return absA > absB ? absA : absB;
}

template <bool stereo>
BandSums measure (const float* data, int frames) noexcept
{
    const auto& split = bandSplit();
    Biquad highLeft (split.highPass), highRight (split.highPass), lowLeft (split.lowPass), lowRight (split.lowPass);
    BandSums sums;

    for (int k = 0; k < frames; ++k)
    {
        const float left = stereo ? data[2 * k] : data[k];
        const float right = stereo ? data[2 * k + 1] : left;
        sums.peakAbs = juce::jmax (sums.peakAbs, louder (left, right));
        const float high = louder (highLeft.process (left), highRight.process (right));
        const float low = louder (lowLeft.process (left), lowRight.process (right));
        sums.sumHigh += high * high;
        sums.sumLow += low * low;
        sums.peakHigh = juce::jmax (sums.peakHigh, high);
        sums.peakLow = juce::jmax (sums.peakLow, low);
    }
    return sums;
}
#endif
} // namespace

void analyseLoudness (const float* interleaved, int numFrames, bool isStereo, float sampleRate,
                      LoudnessFigures& figures) noexcept
{
    figures.pwr = 0.0f;

    const double halfSecond = (double) sampleRate * 0.5; // NaN and negative rates give no window
    const int window = halfSecond >= (double) numFrames ? numFrames : (halfSecond > 0.0 ? (int) halfSecond : 0);
    if (window < 1 || interleaved == nullptr)
    {
        figures.peakAbs = 0.0f;
        return;
    }

    const BandSums sums = isStereo ? measure<true> (interleaved, window) : measure<false> (interleaved, window);

    const float count = (float) window;
    const float rmsHigh = std::sqrt (sums.sumHigh / count);
    const float rmsLow = std::sqrt (sums.sumLow / count);
    figures.rmsWeighted = (rmsHigh * 6.0f + rmsLow * 4.0f) / 10.0f;
    figures.peakWeighted = (sums.peakHigh * 6.0f + sums.peakLow * 4.0f) / 10.0f;
    figures.pwr = ((figures.rmsWeighted * 8.0f) * 2.0f) / 10.0f;
    figures.peakAbs = sums.peakAbs;
}

juce::String formatCellReadout (float pwr, float gain)
{
    const float scaled = pwr * 1000.0f;
    int figure = 0; // NaN shows as 0; out-of-range values are held at the int limits
    if (scaled >= 2147483647.0f)
        figure = std::numeric_limits<int>::max();
    else if (scaled <= -2147483648.0f)
        figure = std::numeric_limits<int>::min();
    else if (! std::isnan (scaled))
        figure = (int) scaled;

    float level = -100.0f;
    if (gain > 0.0f)
        level = juce::jmax (20.0f * std::log10 (gain), -100.0f);
    const float db = -level;

    juce::String dbText;
    if (std::abs (db) < 0.1f)
        dbText = "0.0";
    else
        dbText = (db > 0.0f ? "+" : "") + juce::String (db, 1);

    return "PWR: " + juce::String (figure) + " (" + dbText + "db)";
}

juce::String formatCellReadout (const WaveCellData& cell)
{
    return formatCellReadout (cell.pwr(), cell.gain);
}
