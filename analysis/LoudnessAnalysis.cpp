#include "analysis/LoudnessAnalysis.h"
#include "model/WaveCellData.h"
#include <cmath>
#include <limits>

namespace
{
/** Second-order section, transposed direct form II, single precision. */
struct BiquadCoefficients
{
    float b0, b1, b2, a1, a2;
};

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

/** Butterworth (Q = 1/sqrt 2) sections at 600 Hz for 44100 Hz, computed in double. */
struct BandSplit
{
    BiquadCoefficients lowPass, highPass;

    BandSplit() noexcept
    {
        const double sqrt2 = std::sqrt (2.0);
        const double t = std::tan (juce::MathConstants<double>::pi * 600.0 / 44100.0);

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

/** The absolute value of the larger of two magnitudes (the second when they are equal). */
inline float louder (float a, float b) noexcept
{
    const float absA = std::abs (a), absB = std::abs (b);
    return absA > absB ? absA : absB;
}

/** Accumulated band figures over the window. */
struct BandSums
{
    float sumHigh = 0.0f, sumLow = 0.0f, peakHigh = 0.0f, peakLow = 0.0f, peakAbs = 0.0f;

    void add (float high, float low) noexcept
    {
        sumHigh += high * high;
        sumLow += low * low;
        peakHigh = juce::jmax (peakHigh, high);
        peakLow = juce::jmax (peakLow, low);
    }
};

BandSums measureStereo (const float* data, int frames) noexcept
{
    const auto& split = bandSplit();
    Biquad highLeft (split.highPass), highRight (split.highPass), lowLeft (split.lowPass), lowRight (split.lowPass);
    BandSums sums;

    for (int k = 0; k < frames; ++k)
    {
        const float left = data[2 * k], right = data[2 * k + 1];
        sums.peakAbs = juce::jmax (sums.peakAbs, louder (left, right));
        const float high = louder (highLeft.process (left), highRight.process (right));
        const float low = louder (lowLeft.process (left), lowRight.process (right));
        sums.add (high, low);
    }
    return sums;
}

// A mono sample is analysed as two identical channels; both channels' filters would give
// the same outputs, so one pair of filters suffices.
BandSums measureMono (const float* data, int frames) noexcept
{
    const auto& split = bandSplit();
    Biquad highPass (split.highPass), lowPass (split.lowPass);
    BandSums sums;

    for (int k = 0; k < frames; ++k)
    {
        const float value = data[k];
        sums.peakAbs = juce::jmax (sums.peakAbs, std::abs (value));
        sums.add (std::abs (highPass.process (value)), std::abs (lowPass.process (value)));
    }
    return sums;
}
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

    const BandSums sums = isStereo ? measureStereo (interleaved, window) : measureMono (interleaved, window);

    const float count = (float) window;
    const float rmsHigh = std::sqrt (sums.sumHigh / count);
    const float rmsLow = std::sqrt (sums.sumLow / count);
    figures.rmsWeighted = (rmsHigh * 6.0f + rmsLow * 4.0f) / 10.0f;
    figures.peakWeighted = (sums.peakHigh * 6.0f + sums.peakLow * 4.0f) / 10.0f;
    figures.pwr = ((figures.rmsWeighted * 8.0f) * 2.0f) / 10.0f;
    figures.peakAbs = sums.peakAbs;
}

void analyseLoudness (WaveCellData& cell)
{
    const juce::ScopedLock sl (cell.lock);
    LoudnessFigures figures { cell.pwr, cell.rmsWeighted, cell.peakWeighted, cell.peakAbs };
    const int framesHeld = juce::jmax (0, cell.numSamples) / (cell.isStereo ? 2 : 1);
    analyseLoudness (cell.samples.get(), juce::jmin (cell.numFrames, framesHeld), cell.isStereo, cell.sampleRate, figures);
    cell.pwr = figures.pwr;
    cell.rmsWeighted = figures.rmsWeighted;
    cell.peakWeighted = figures.peakWeighted;
    cell.peakAbs = figures.peakAbs;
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
    return formatCellReadout (cell.pwr, cell.gain);
}
