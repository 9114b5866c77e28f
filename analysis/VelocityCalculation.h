#pragma once

#include "model/LayerGains.h"
#include <juce_core/juce_core.h>

class ArticulationData;

/** Checks that there are layers and round robins and that no layer is empty. The first
    problem found is appended to `messages`; returns true when there is none. */
bool validateLayers (const ArticulationData& articulation, juce::StringArray& messages);

/** Sets every layer's velocity to 127 x sqrt (layer median / top layer median) and refreshes
    the edge volumes. Fails, changing nothing, when there are no layers, when the top median is
    0 (without a message) or when the medians do not rise from layer to layer. */
bool calcVelocities (ArticulationData& articulation, juce::StringArray& messages);

/** "Calc Velo": validateLayers, then calcVelocities. Returns true when the velocities were set;
    otherwise `messages` says why, a silent top layer included (which calcVelocities leaves
    without a message). */
bool validateAndCalcVelocities (ArticulationData& articulation, juce::StringArray& messages);
