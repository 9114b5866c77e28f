/*
 * Checks analyseLoudness and analyseLoudnessOfTwo bit for bit against fixed figures, using
 * deterministic signal makers (wrapping pseudo-random noise with a decaying envelope, a recurrence
 * sine, a constant level) and an interleaver that builds stereo buffers. analyse derives the frame
 * count from the buffer length, and expectFigures compares all four figures exactly, so any change
 * to rounding or to the order of float operations in the analysis fails here. Further tests pin
 * the half-second window, the empty window and the text of formatCellReadout.
 */
#include <gtest/gtest.h>
#include "analysis/LoudnessAnalysis.h"
#include "CellFill.h"
#include <string>
#include <vector>

// Expected figures come from tests/reference/loudness_reference.py, an independent plain-Python
// model of the analysis with every single-precision step rounded to float32. The signals
// below mirror that script's generators value for value (all exact float32 arithmetic).
namespace
{
using Signal = std::vector<float>;

Signal noise (int frames, juce::uint32 seed, float decay)
{
    Signal out;
    juce::uint32 state = seed;
    float env = 1.0f;
    for (int k = 0; k < frames; ++k)
    {
        // Unsigned multiply-add that wraps modulo 2^32. The top 16 bits, less 32768 and over
        // 32768, give a value in [-1, 1 - 1/32768]. Frame k is scaled by decay^k, rounded to float
        // at each step.
        state = state * 1664525u + 1013904223u;
        const float v = (float) ((int) (state >> 16) - 32768) / 32768.0f;
        out.push_back (v * env);
        env = env * decay;
    }
    return out;
}

Signal tone (int frames, float k, float start)
{
    Signal out;
    float prev = 0.0f, cur = start;
    for (int i = 0; i < frames; ++i)
    {
        out.push_back (cur);
        // next = k * cur - prev traces a sine of angular step w where k = 2 cos w, so k nearer 2
        // means a lower pitch. With prev starting at 0 the amplitude is start / sin w: k = 1.999
        // gives w ≈ 0.0316 rad, a period near 199 frames, and 0.02 / 0.0316 ≈ 0.63.
        const float next = k * cur - prev;
        prev = cur;
        cur = next;
    }
    return out;
}

Signal dc (int frames, float level)
{
    return Signal ((size_t) frames, level);
}

// Walks left's length only, so right must hold at least as many frames.
Signal interleave (const Signal& left, const Signal& right)
{
    Signal out;
    for (size_t k = 0; k < left.size(); ++k)
    {
        out.push_back (left[k]);
        out.push_back (right[k]);
    }
    return out;
}

LoudnessFigures analyse (const Signal& data, bool stereo)
{
    LoudnessFigures f;
    analyseLoudness (data.data(), (int) data.size() / (stereo ? 2 : 1), stereo, 44100.0f, f);
    return f;
}

// Floats are compared exactly, so a one-ulp difference in any figure fails.
void expectFigures (const LoudnessFigures& f, float pwr, float rmsWeighted, float peakWeighted, float peakAbs)
{
    EXPECT_EQ (f.pwr, pwr);
    EXPECT_EQ (f.rmsWeighted, rmsWeighted);
    EXPECT_EQ (f.peakWeighted, peakWeighted);
    EXPECT_EQ (f.peakAbs, peakAbs);
}

struct ReferenceCase
{
    const char* name;
    Signal left, right;
    float pwr, rmsWeighted, peakWeighted, peakAbs;
};

std::vector<ReferenceCase> referenceCases()
{
    const float decay = 0.9997f;
    // Rebuilt on each call, and an empty right channel marks a mono case. DC -0.25 has DC 0.5's
    // mantissas one power of two lower, and DC 2e-8 has four times DC 5e-9's peak, so the figures
    // follow the level's magnitude and not its sign. 30000 frames outrun the 22050 frames of half
    // a second.
    return {
        { "stereo decaying noise, 1 s", noise (44100, 1, decay), noise (44100, 2, decay), 0x1.ad0524p-3f,
          0x1.0c2336p-3f, 0x1.be2edcp-1f, 0x1.f69106p-1f },
        { "low tone", tone (30000, 1.999f, 0.02f), {}, 0x1.5dfaf6p-2f, 0x1.b579b4p-3f, 0x1.3f9af6p-2f, 0x1.43d9dcp-1f },
        { "short, low left, high right", tone (10000, 1.999f, 0.015f), tone (10000, 1.9f, 0.125f), 0x1.ef61dap-2f,
          0x1.359d28p-2f, 0x1.ccb5e6p-2f, 0x1.e5d57ap-2f },
        { "DC 0.5", dc (22050, 0.5f), {}, 0x1.4e416ep-2f, 0x1.a1d1cap-3f, 0x1.f6d8dap-2f, 0.5f },
        { "DC -0.25, longer than the window",
          dc (30000, -0.25f),
          {},
          0x1.4e416ep-3f,
          0x1.a1d1cap-4f,
          0x1.f6d8dap-3f,
          0.25f },
        // Every filter output stays within 1e-8 and counts as silence.
        { "DC 5e-9", dc (22050, 5e-9f), {}, 0.0f, 0.0f, 0.0f, 0x1.5798eep-28f },
        { "DC 2e-8", dc (22050, 2e-8f), {}, 0x1.d8429ap-33f, 0x1.2729a0p-33f, 0x1.842190p-27f, 0x1.5798eep-26f },
    };
}
} // namespace

TEST (LoudnessAnalysis, MatchesTheIndependentReferenceToTheLastBit)
{
    for (const auto& c : referenceCases())
    {
        SCOPED_TRACE (c.name);
        // Mono and duplicated-stereo input must give identical figures.
        if (c.right.empty())
        {
            // A mono sample is analysed as two identical channels.
            expectFigures (analyse (c.left, false), c.pwr, c.rmsWeighted, c.peakWeighted, c.peakAbs);
            expectFigures (analyse (interleave (c.left, c.left), true), c.pwr, c.rmsWeighted, c.peakWeighted,
                           c.peakAbs);
        }
        else
        {
            expectFigures (analyse (interleave (c.left, c.right), true), c.pwr, c.rmsWeighted, c.peakWeighted,
                           c.peakAbs);
        }
    }
}

// Two samples analysed together get each its own reference figures, whatever the other one is:
// mono or stereo, shorter or longer, or nothing to analyse at all.
TEST (LoudnessAnalysis, TwoAtOnceGiveEachItsOwnFigures)
{
    struct Sample
    {
        std::string name;
        Signal data;
        bool stereo;
        LoudnessFigures expected;
    };
    std::vector<Sample> samples;
    for (const auto& c : referenceCases())
    {
        const LoudnessFigures expected { c.pwr, c.rmsWeighted, c.peakWeighted, c.peakAbs };
        if (c.right.empty())
            samples.push_back ({ c.name + std::string (" (mono)"), c.left, false, expected });
        samples.push_back ({ c.name + std::string (" (stereo)"),
                             interleave (c.left, c.right.empty() ? c.left : c.right), true, expected });
    }
    // no frames: PWR and peak become 0, the weighted figures stay as they were
    samples.push_back ({ "empty", {}, true, { 0.0f, 0.25f, 0.5f, 0.0f } });

    const auto sourceOf = [] (const Sample& s) {
        return LoudnessSource { s.data.data(), (int) s.data.size() / (s.stereo ? 2 : 1), s.stereo, 44100.0f };
    };
    // Nonzero starting values expose any figure the analysis leaves untouched; the empty sample's
    // expected 0.25 and 0.5 are exactly these.
    const LoudnessFigures before { 0.75f, 0.25f, 0.5f, 0.75f };
    // Every ordered pair, a sample with itself and the empty one included, so nothing may leak
    // between the two outputs.
    for (const auto& a : samples)
        for (const auto& b : samples)
        {
            SCOPED_TRACE (a.name + " with " + b.name);
            LoudnessFigures fa = before, fb = before;
            analyseLoudnessOfTwo (sourceOf (a), fa, sourceOf (b), fb);
            expectFigures (fa, a.expected.pwr, a.expected.rmsWeighted, a.expected.peakWeighted, a.expected.peakAbs);
            expectFigures (fb, b.expected.pwr, b.expected.rmsWeighted, b.expected.peakWeighted, b.expected.peakAbs);
        }
}

TEST (LoudnessAnalysis, OnlyTheFirstHalfSecondCounts)
{
    // The same signals as the first reference case. Frames 30000 to 30999 lie past the first 22050
    // frames, so the expected figures do not change.
    auto left = noise (44100, 1, 0.9997f), right = noise (44100, 2, 0.9997f);
    for (size_t k = 30000; k < 31000; ++k) // a loud late second hit
        left[k] = right[k] = (k % 2 == 0) ? 0.99f : -0.99f;

    expectFigures (analyse (interleave (left, right), true), 0x1.ad0524p-3f, 0x1.0c2336p-3f, 0x1.be2edcp-1f,
                   0x1.f69106p-1f);
}

TEST (LoudnessAnalysis, DcComesOutNearSixtyFourPercentOfItsLevel)
{
    for (float level : { 0.5f, -0.8f, 0.1f })
    {
        // The tolerance is 5% of |level|: for 0.5 the PWR must lie within 0.32 ± 0.025.
        const auto f = analyse (dc (44100, level), false);
        EXPECT_NEAR (f.pwr, 0.64f * std::abs (level), 0.05f * std::abs (level)) << level;
    }
}

TEST (LoudnessAnalysis, EmptyWindowZeroesPwrAndPeakButKeepsTheRest)
{
    // A pointer with zero frames and a null pointer with 100 frames both count as empty; the start
    // values show which figures are reset.
    LoudnessFigures f { 0.3f, 0.2f, 0.7f, 0.9f };
    const float one = 0.5f;
    analyseLoudness (&one, 0, false, 44100.0f, f);
    expectFigures (f, 0.0f, 0.2f, 0.7f, 0.0f);

    f = { 0.3f, 0.2f, 0.7f, 0.9f };
    analyseLoudness (nullptr, 100, true, 44100.0f, f);
    expectFigures (f, 0.0f, 0.2f, 0.7f, 0.0f);
}

TEST (LoudnessAnalysis, Readouts)
{
    struct Case
    {
        float pwr, gain;
        const char* expected;
    };
    // The number is pwr x 1000 rounded to nearest (0.1234 gives 123), and the dB figure is 20
    // log10 (1 / gain): 0.5 gives +6.0, 2 gives -6.0, 1e6 gives -120.0, and 1e-6 would give +120,
    // held at +100.
    const Case cases[] = {
        { 0.1234f, 0.5f, "PWR: 123 (+6.0db)" },
        { 0.0f, 1.0f, "PWR: 0 (0.0db)" },
        { 0.3f, 0.0f, "PWR: 300 (+100.0db)" },    // layer median 0: gain 0
        { 0.2f, 1.0e-6f, "PWR: 200 (+100.0db)" }, // limited to 100 dB
        { 0.5f, 2.0f, "PWR: 500 (-6.0db)" },
        { 0.5f, 1.0e6f, "PWR: 500 (-120.0db)" },
        { 0.5f, 1.01f, "PWR: 500 (0.0db)" }, // |dB| below 0.1 prints without a sign
        { 0.5f, 0.99f, "PWR: 500 (0.0db)" },
        { 0.5f, 0.9885f, "PWR: 500 (+0.1db)" },
        { 0.5f, 1.0116f, "PWR: 500 (-0.1db)" },
        { 0x1.47ae14p-8f, 1.0f, "PWR: 5 (0.0db)" }, // x1000 in single precision; double would give 4
        { 2.5f, 1.0f, "PWR: 2500 (0.0db)" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (formatCellReadout (c.pwr, c.gain), juce::String (c.expected)) << c.pwr << " " << c.gain;

    WaveCellData cell;
    LoudnessFigures loudness;
    loudness.pwr = 0.1234f;
    cell.setSample (testsupport::makeSample ({ 0.5f }, 1, {}, loudness));
    cell.gain = 0.5f;
    EXPECT_EQ (formatCellReadout (cell), "PWR: 123 (+6.0db)");
}
