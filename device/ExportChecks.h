#pragma once

#include "model/InstrumentProject.h"

/** The checks an instrument passes before it is written for the module, in the order the
    user meets them: mono and stereo samples mixed, then the default instrument or library
    name, then more loaded cells in use than the type's budget. Fails with the refusal text
    when the instrument may not be exported. */
juce::Result checkInstrumentExport (const InstrumentProject& project);

/** 2 when the samples in use are stereo, otherwise 1 (also for an instrument without samples). */
int exportChannelCount (const InstrumentProject& project);
