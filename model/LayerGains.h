#pragma once

class ArticulationData;

// The values the model derives from the loudness of its samples and from the layer velocities:
// each layer's median PWR, the gain that levels every cell to it, and the edge volumes. They are
// never stored; the model operations that change what they depend on recompute them.

/** Median PWR of the loaded cells among the round robins in use of one layer; 0 when none. */
float layerMedianPwrOf (const ArticulationData& articulation, int layer);

/** For every loaded cell in use: layerMedianPwr, pwrDeviation and the gain that brings the
    cell to its layer's median (1.0 for a silent cell or one at the median), each under the
    cell's lock; then updateEdgeVolumes. */
void updateLayerGains (ArticulationData& articulation);

/** lowEdgeVolume / highEdgeVolume of the layers in use from their velocities. */
void updateEdgeVolumes (ArticulationData& articulation);
