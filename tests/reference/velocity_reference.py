#!/usr/bin/env python3
"""Independent reference for the layer velocities and edge volumes checked in
tests/core/VelocityCalculationTest.cpp (single-precision steps emulated by rounding
each double result to float32). Run once; results pasted into the test."""
import math
import struct


def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]


def velocities(medians):
    m = [f32(v) for v in medians]
    scale = f32(127.0 / m[-1])
    m = [f32(v * scale) for v in m]
    out = []
    for v in m:
        q = f32(v / 127.0)                      # double division, stored as float
        out.append(int(f32(f32(math.sqrt(q)) * 127.0)))
    return out


def edges(vel):
    return [0.0] + [f32(1.0 - f32(f32(float(vel[i]) - float(vel[i - 1])) / 127.0)) for i in range(1, len(vel))]


if __name__ == '__main__':
    for meds in ([0.25, 1.0], [0.01, 0.2, 0.7], [0.0001, 0.05, 0.3, 0.31, 0.9], [0.00003, 0.6]):
        v = velocities(meds)
        print(meds, '->', v, 'edges', [float(e).hex() for e in edges(v)])
    # top medians for which the single-precision chain lands on 126 for the top layer
    hits = [x for x in (f32(k / 1000.0) for k in range(1, 1000)) if velocities([x])[-1] != 127]
    print('top 126 examples', len(hits), [float(h).hex() for h in hits[:5]], hits[:5])
    # readout integer: float x1000 against double x1000
    diff = [k for k in range(1, 100000) if int(f32(f32(k / 100000.0) * 1000.0)) != int(f32(k / 100000.0) * 1000.0)]
    print('readout float/double differ', len(diff), [(k, float(f32(k / 100000.0)).hex(), int(f32(f32(k / 100000.0) * 1000.0))) for k in diff[:3]])
