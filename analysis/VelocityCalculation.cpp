/*
 * Checks an articulation's velocity layers and turns each layer's median PWR into a MIDI velocity.
 * The medians are scaled so the top one becomes 127, and each is mapped through a square-root
 * curve. validateAndCalcVelocities runs the layer check first and adds a message for the one
 * failure calcVelocities leaves unexplained.
 */
#include "analysis/VelocityCalculation.h"
#include "model/ArticulationData.h"
#include <array>
#include <cmath>

namespace
{
/** trunc (sqrt (scaled / 127) x 127) for a median already scaled so the top layer is 127;
    anything that is not a number within 0 ... 127 is held there. */
int32_t velocityFor (float scaledMedian) noexcept
{
    // The division is done in double before narrowing. E.g. 31.75 gives ratio 0.25, root 0.5, so
    // 63.5 truncates to 63.
    const float ratio = (float) ((double) scaledMedian / (double) topVelocity);
    const float velocity = std::sqrt (ratio) * (float) topVelocity;
    // The negated test also sends NaN to 0, along with zero and negative values.
    if (! (velocity > 0.0f))
        return 0;
    return velocity >= (float) topVelocity ? topVelocity : (int32_t) velocity;
}
} // namespace

bool validateLayers (const ArticulationData& articulation, juce::StringArray& messages)
{
    if (articulation.layerCount < 1)
    {
        messages.add ("Velocity layers count is zero.");
        return false;
    }

    const int layers = articulation.layersInUse();
    const int rrs = articulation.roundRobinsInUse();
    for (int i = 0; i < layers; ++i)
    {
        // The round-robin count is only checked when at least one layer is in use, so it is
        // reported against layer #1.
        if (rrs == 0)
        {
            messages.add ("Roun Robin layers count is zero for velocity layer #" + juce::String (i + 1) + ".");
            return false;
        }

        int loaded = 0;
        for (int j = 0; j < rrs; ++j)
            if (articulation.cell (i, j)->isLoaded())
                ++loaded;

        if (loaded == 0)
        {
            messages.add ("Velocity layer #" + juce::String (i + 1) + " is empty.");
            return false;
        }
    }
    return true;
}

bool calcVelocities (ArticulationData& articulation, juce::StringArray& messages)
{
    if (articulation.layerCount < 1)
    {
        messages.add ("Velocity layers count is zero.");
        return false;
    }

    const int layers = articulation.layersInUse();
    // Zero-filled, so slots past the used layers stay 0 and later get velocity 0.
    std::array<float, ArticulationData::maxLayers> medians {};
    for (int i = 0; i < layers; ++i)
        medians[(size_t) i] = layerMedianPwrOf (articulation, i);

    const float top = medians[(size_t) (layers - 1)];
    // This failure adds no message, and no velocity has been written yet.
    if (top == 0.0f || ! std::isfinite (top)) // silent top layer (or unusable audio)
        return false;

    const float scale = (float) topVelocity / top;
    for (auto& m : medians)
        m *= scale;

    // Medians must rise strictly: equal neighbours fail too. The message names the lower layer by
    // its 1-based number.
    for (int i = 1; i < layers; ++i)
    {
        if (medians[(size_t) (i - 1)] >= medians[(size_t) i])
        {
            messages.add ("Average PWR for Velocity layer #" + juce::String (i)
                          + " is greater than upper velocity layer");
            return false;
        }
    }

    // Every slot is written, unused ones included, and only after the rising check, so a refusal
    // leaves the old velocities.
    for (size_t k = 0; k < medians.size(); ++k)
        articulation.velocities[k] = velocityFor (medians[k]);
    // The top layer always reaches 127, even where single-precision rounding lands just below.
    articulation.velocities[(size_t) (layers - 1)] = topVelocity;

    updateEdgeVolumes (articulation);
    return true;
}

bool validateAndCalcVelocities (ArticulationData& articulation, juce::StringArray& messages)
{
    if (! validateLayers (articulation, messages))
        return false;

    // The message count is recorded so a failure that added nothing can be told apart.
    const int known = messages.size();
    if (calcVelocities (articulation, messages))
        return true;
    // calcVelocities gives no reason only when the top layer's median loudness is 0.
    if (messages.size() == known)
        messages.add ("The loudest velocity layer is silent, so no velocities can be computed.");
    return false;
}
