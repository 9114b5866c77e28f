#include "model/WaveEnvelope.h"
#include <cmath>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
/** Lowest and highest of n values; NaN values are passed over. */
void lowAndHigh (const float* p, size_t n, float& low, float& high) noexcept
{
    size_t i = 0;
    float lo = std::numeric_limits<float>::infinity(), hi = -lo;
#if defined(__SSE2__)
    if (n >= 8)
    {
        // min/max give their second operand when either is NaN, so a NaN value never
        // replaces what the accumulators hold.
        __m128 lo0 = _mm_set1_ps (lo), lo1 = lo0, hi0 = _mm_set1_ps (hi), hi1 = hi0;
        for (; i + 8 <= n; i += 8)
        {
            const __m128 a = _mm_loadu_ps (p + i), b = _mm_loadu_ps (p + i + 4);
            lo0 = _mm_min_ps (a, lo0);
            lo1 = _mm_min_ps (b, lo1);
            hi0 = _mm_max_ps (a, hi0);
            hi1 = _mm_max_ps (b, hi1);
        }
        alignas (16) float l[4], h[4];
        _mm_store_ps (l, _mm_min_ps (lo0, lo1));
        _mm_store_ps (h, _mm_max_ps (hi0, hi1));
        for (int k = 0; k < 4; ++k)
        {
            lo = std::min (lo, l[k]);
            hi = std::max (hi, h[k]);
        }
    }
#endif
    for (; i < n; ++i)
    {
        if (p[i] < lo)
            lo = p[i];
        if (p[i] > hi)
            hi = p[i];
    }
    low = lo;
    high = hi;
}

/** A value on the scale of full scale = 127, rounded to the nearest level and held within it. */
int8_t levelOf (float value) noexcept
{
    const float limited = juce::jlimit (-1.0f, 1.0f, value);
    return (int8_t) std::lround (limited * (float) WaveEnvelope::fullScaleLevel);
}

bool isFullScale (float value) noexcept
{
    return std::abs (value) >= WaveEnvelope::fullScale;
}

/** Whether one channel stays at full scale for clipRunFrames consecutive frames within the
    frames [first, end) of interleaved data of one or two channels. */
bool hasClippedRun (const float* interleaved, juce::int64 first, juce::int64 end, int numChannels) noexcept
{
    int runs[2] = { 0, 0 };
    auto i = (size_t) first * (size_t) numChannels;
    const auto n = (size_t) end * (size_t) numChannels;
    while (i < n)
    {
#if defined(__SSE2__)
        // Eight values (whole frames) with none at full scale end every run at once.
        if (i + 8 <= n)
        {
            const __m128 signBit = _mm_set1_ps (-0.0f), limit = _mm_set1_ps (WaveEnvelope::fullScale);
            const __m128 a = _mm_andnot_ps (signBit, _mm_loadu_ps (interleaved + i));
            const __m128 b = _mm_andnot_ps (signBit, _mm_loadu_ps (interleaved + i + 4));
            if (_mm_movemask_ps (_mm_or_ps (_mm_cmpge_ps (a, limit), _mm_cmpge_ps (b, limit))) == 0)
            {
                runs[0] = runs[1] = 0;
                i += 8;
                continue;
            }
        }
#endif
        const auto end8 = juce::jmin (n, i + 8);
        for (; i < end8; ++i)
        {
            int& run = runs[numChannels == 2 ? (i & 1) : 0];
            if (! isFullScale (interleaved[i]))
                run = 0;
            else if (++run >= WaveEnvelope::clipRunFrames)
                return true;
        }
    }
    return false;
}
} // namespace

WaveEnvelope::WaveEnvelope() noexcept = default;
WaveEnvelope::~WaveEnvelope() = default;

WaveEnvelope::WaveEnvelope (const WaveEnvelope& other)
    : body (other.body != nullptr ? std::make_unique<Body> (*other.body) : nullptr)
{
}

WaveEnvelope& WaveEnvelope::operator= (const WaveEnvelope& other)
{
    if (this != &other)
        body = other.body != nullptr ? std::make_unique<Body> (*other.body) : nullptr;
    return *this;
}

WaveEnvelope::WaveEnvelope (WaveEnvelope&& other) noexcept = default;
WaveEnvelope& WaveEnvelope::operator= (WaveEnvelope&& other) noexcept = default;

WaveEnvelope WaveEnvelope::of (const float* interleaved, int numFrames, int numChannels)
{
    WaveEnvelope envelope;
    if (interleaved == nullptr || numFrames <= 0 || numChannels < 1 || numChannels > 2)
        return envelope;

    auto b = std::make_unique<Body>();
    const int columns = juce::jmin (maxColumns, numFrames);
    b->numColumns = columns;

    std::array<bool, maxColumns> reachesFullScale {};
    for (int c = 0; c < columns; ++c)
    {
        const auto first = (juce::int64) c * numFrames / columns;
        const auto end = (juce::int64) (c + 1) * numFrames / columns;
        float low = 0.0f, high = 0.0f;
        lowAndHigh (interleaved + first * numChannels, (size_t) ((end - first) * numChannels), low, high);
        if (low > high) // nothing but NaN
            low = high = 0.0f;

        reachesFullScale[(size_t) c] = isFullScale (low) || isFullScale (high);
        b->lows[(size_t) c] = levelOf (low);
        b->highs[(size_t) c] = levelOf (high);
    }

    // A run of full-scale frames lies within columns that reach full scale, so only stretches of
    // such columns are searched, each as a whole (a run may cross from one column to the next).
    const auto frameOf = [&] (int column) { return (juce::int64) column * numFrames / columns; };
    for (int c = 0; c < columns && ! b->clipped; ++c)
    {
        if (! reachesFullScale[(size_t) c])
            continue;
        int end = c + 1;
        while (end < columns && reachesFullScale[(size_t) end])
            ++end;
        b->clipped = hasClippedRun (interleaved, frameOf (c), frameOf (end), numChannels);
        c = end;
    }
    envelope.body = std::move (b);
    return envelope;
}

int WaveEnvelope::lowAt (int column) const noexcept
{
    return juce::isPositiveAndBelow (column, getNumColumns()) ? body->lows[(size_t) column] : 0;
}

int WaveEnvelope::highAt (int column) const noexcept
{
    return juce::isPositiveAndBelow (column, getNumColumns()) ? body->highs[(size_t) column] : 0;
}

void WaveEnvelope::levelsOver (int first, int end, int& low, int& high) const noexcept
{
    first = juce::jmax (0, first);
    end = juce::jmin (end, getNumColumns());
    int lo = fullScaleLevel, hi = -fullScaleLevel;
    for (int c = first; c < end; ++c)
    {
        lo = juce::jmin (lo, (int) body->lows[(size_t) c]);
        hi = juce::jmax (hi, (int) body->highs[(size_t) c]);
    }
    if (lo > hi)
        lo = hi = 0;
    low = lo;
    high = hi;
}

void WaveEnvelope::clear() noexcept
{
    body.reset();
}
