#pragma once

/** The one sample rate the module plays, in frames per second: every sample is analysed,
    kept and written at it. */
constexpr double moduleSampleRate = 44100.0;
