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

/** The coefficients of the four lanes and the constants of the step. */
struct Lanes
{
    __m128 b0, b1, b2, a1, a2, below, above, magnitude;

    Lanes() noexcept
    {
        const auto& split = bandSplit();
        const auto& h = split.highPass;
        const auto& l = split.lowPass;
        b0 = _mm_setr_ps (h.b0, h.b0, l.b0, l.b0);
        b1 = _mm_setr_ps (h.b1, h.b1, l.b1, l.b1);
        b2 = _mm_setr_ps (h.b2, h.b2, l.b2, l.b2);
        a1 = _mm_setr_ps (h.a1, h.a1, l.a1, l.a1);
        a2 = _mm_setr_ps (h.a2, h.a2, l.a2, l.a2);
        below = _mm_set1_ps (-1.0e-8f);
        above = _mm_set1_ps (1.0e-8f);
        magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    }
};

/** The four filters of one sample and its running sums and peaks. Each frame depends on the
    one before, so a frame takes the full latency of the step; two samples stepped in one loop
    share that time. */
template <bool stereo>
struct Meter
{
    const float* data;
    __m128 s1 = _mm_setzero_ps(), s2 = _mm_setzero_ps();
    __m128 sums = _mm_setzero_ps(), peaks = _mm_setzero_ps(), peakIn = _mm_setzero_ps();

    explicit Meter (const float* interleaved) noexcept : data (interleaved) {}

    inline void step (const Lanes& c, int k) noexcept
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

        const __m128 absX = _mm_and_ps (x, c.magnitude);
        peakIn = _mm_max_ps (_mm_max_ps (absX, _mm_shuffle_ps (absX, absX, _MM_SHUFFLE (2, 3, 0, 1))), peakIn);

        __m128 y = _mm_add_ps (_mm_mul_ps (c.b0, x), s1);
        y = _mm_and_ps (y, _mm_or_ps (_mm_cmplt_ps (y, c.below), _mm_cmpgt_ps (y, c.above)));
        s1 = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (c.b1, x), _mm_mul_ps (c.a1, y)), s2);
        s2 = _mm_sub_ps (_mm_mul_ps (c.b2, x), _mm_mul_ps (c.a2, y));

        // lane 0: louder high-pass output, lane 2: louder low-pass output
        const __m128 absY = _mm_and_ps (y, c.magnitude);
        const __m128 band = _mm_max_ps (absY, _mm_shuffle_ps (absY, absY, _MM_SHUFFLE (2, 3, 0, 1)));
        sums = _mm_add_ps (sums, _mm_mul_ps (band, band));
        peaks = _mm_max_ps (band, peaks);
    }

    void run (const Lanes& c, int from, int to) noexcept
    {
        for (int k = from; k < to; ++k)
            step (c, k);
    }

    BandSums result() const noexcept
    {
        alignas (16) float lanes[3][4];
        _mm_store_ps (lanes[0], sums);
        _mm_store_ps (lanes[1], peaks);
        _mm_store_ps (lanes[2], peakIn);
        BandSums r;
        r.sumHigh = lanes[0][0];
        r.sumLow = lanes[0][2];
        r.peakHigh = lanes[1][0];
        r.peakLow = lanes[1][2];
        r.peakAbs = lanes[2][0];
        return r;
    }
};

template <bool stereo>
BandSums measure (const float* data, int frames) noexcept
{
    const Lanes lanes;
    Meter<stereo> meter (data);
    meter.run (lanes, 0, frames);
    return meter.result();
}

/** measure() of two samples, stepped together over the frames both have. */
template <bool stereoA, bool stereoB>
void measureTwo (const float* dataA, int framesA, BandSums& a, const float* dataB, int framesB, BandSums& b) noexcept
{
    const Lanes lanes;
    Meter<stereoA> meterA (dataA);
    Meter<stereoB> meterB (dataB);
    const int both = juce::jmin (framesA, framesB);
    for (int k = 0; k < both; ++k)
    {
        meterA.step (lanes, k);
        meterB.step (lanes, k);
    }
    meterA.run (lanes, both, framesA);
    meterB.run (lanes, both, framesB);
    a = meterA.result();
    b = meterB.result();
}

void measureTwo (const float* dataA, int framesA, bool stereoA, BandSums& a, const float* dataB, int framesB,
                 bool stereoB, BandSums& b) noexcept
{
    if (stereoA && stereoB)
        measureTwo<true, true> (dataA, framesA, a, dataB, framesB, b);
    else if (stereoA)
        measureTwo<true, false> (dataA, framesA, a, dataB, framesB, b);
    else if (stereoB)
        measureTwo<false, true> (dataA, framesA, a, dataB, framesB, b);
    else
        measureTwo<false, false> (dataA, framesA, a, dataB, framesB, b);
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

void measureTwo (const float* dataA, int framesA, bool stereoA, BandSums& a, const float* dataB, int framesB,
                 bool stereoB, BandSums& b) noexcept
{
    a = stereoA ? measure<true> (dataA, framesA) : measure<false> (dataA, framesA);
    b = stereoB ? measure<true> (dataB, framesB) : measure<false> (dataB, framesB);
}
#endif
} // namespace

namespace
{
/** The frames analysed: the first half second, at most numFrames; 0 when there is nothing to
    analyse (NaN and negative rates give no window). */
int windowOf (const float* interleaved, int numFrames, float sampleRate) noexcept
{
    const double halfSecond = (double) sampleRate * 0.5;
    const int window = halfSecond >= (double) numFrames ? numFrames : (halfSecond > 0.0 ? (int) halfSecond : 0);
    return interleaved == nullptr ? 0 : juce::jmax (0, window);
}

void setFigures (const BandSums& sums, int window, LoudnessFigures& figures) noexcept
{
    const float count = (float) window;
    const float rmsHigh = std::sqrt (sums.sumHigh / count);
    const float rmsLow = std::sqrt (sums.sumLow / count);
    figures.rmsWeighted = (rmsHigh * 6.0f + rmsLow * 4.0f) / 10.0f;
    figures.peakWeighted = (sums.peakHigh * 6.0f + sums.peakLow * 4.0f) / 10.0f;
    figures.pwr = ((figures.rmsWeighted * 8.0f) * 2.0f) / 10.0f;
    figures.peakAbs = sums.peakAbs;
}

/** An empty window: no PWR and no peak, the weighted figures kept. */
void setSilent (LoudnessFigures& figures) noexcept
{
    figures.pwr = 0.0f;
    figures.peakAbs = 0.0f;
}
} // namespace

void analyseLoudness (const float* interleaved, int numFrames, bool isStereo, float sampleRate,
                      LoudnessFigures& figures) noexcept
{
    const int window = windowOf (interleaved, numFrames, sampleRate);
    if (window < 1)
    {
        setSilent (figures);
        return;
    }
    setFigures (isStereo ? measure<true> (interleaved, window) : measure<false> (interleaved, window), window, figures);
}

void analyseLoudnessOfTwo (const LoudnessSource& first, LoudnessFigures& firstFigures, const LoudnessSource& second,
                           LoudnessFigures& secondFigures) noexcept
{
    const int windowA = windowOf (first.interleaved, first.numFrames, first.sampleRate);
    const int windowB = windowOf (second.interleaved, second.numFrames, second.sampleRate);
    if (windowA < 1 || windowB < 1)
    {
        analyseLoudness (first.interleaved, first.numFrames, first.isStereo, first.sampleRate, firstFigures);
        analyseLoudness (second.interleaved, second.numFrames, second.isStereo, second.sampleRate, secondFigures);
        return;
    }
    BandSums a, b;
    measureTwo (first.interleaved, windowA, first.isStereo, a, second.interleaved, windowB, second.isStereo, b);
    setFigures (a, windowA, firstFigures);
    setFigures (b, windowB, secondFigures);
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
