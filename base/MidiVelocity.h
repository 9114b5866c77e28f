#pragma once

/** MIDI velocities run from 0 to 127: the hardest hit plays 127, the top of every velocity range
    of the module and of the sources it takes layers from. */
constexpr int topVelocity = 127;
