#pragma once

class ArticulationData;

// The values the model derives from the loudness of its samples and from the layer velocities:
// each layer's median PWR, the gain that levels every cell to it, and the edge volumes. They are
// never stored; the model operations that change what they depend on recompute them.

/** Median PWR of the loaded cells among the round robins in use of one layer; 0 when none. */
float layerMedianPwrOf (const ArticulationData& articulation, int layer);

/** For every loaded cell in use: layerMedianPwr, pwrDeviation, the gain that brings the cell to
    its layer's median (1.0 for a silent cell or one at the median) and loudnessLayer
    (loudnessLayerOf), each under the cell's lock; then updateEdgeVolumes. */
void updateLayerGains (ArticulationData& articulation);

/** The layer whose loudness the sample at (layer, roundRobin) has, judged by the PWR of the
    loaded cells among the layers and round robins in use (the figures of the layer gains).
    A sample belongs to its own layer unless it is softer than some sample of the nearest softer
    layer that holds samples, or louder than some sample of the nearest louder one: it is then
    misplaced, and belongs to the first layer in that direction whose softest (going down) or
    loudest (going up) sample it reaches, or else to the softest or loudest layer holding
    samples. Samples laid out by loudness (softest first, a layer filled before the next) are
    never misplaced. -1 for an empty cell or one outside the counts. */
int loudnessLayerOf (const ArticulationData& articulation, int layer, int roundRobin);

/** lowEdgeVolume / highEdgeVolume of the layers in use from their velocities. */
void updateEdgeVolumes (ArticulationData& articulation);
