#!/usr/bin/env python3
"""Independent reference for the loudness figures and velocities checked in
tests/core/LoudnessAnalysisTest.cpp and VelocityCalculationTest.cpp.

Plain Python: every single-precision operation is done in double and rounded to
float32 (exact for + - * / and sqrt, as double carries more than twice the bits).
Run once; the printed hex floats are pasted into the tests as constants."""
import math
import struct


def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]


# ---- filter coefficients: double maths, stored as float ----------------------
w = math.pi * 600.0 / 44100.0
t = math.tan(w)
n = 1.0 / t
c = 1.0 / (1.0 + math.sqrt(2.0) * n + n * n)
LP = [f32(c), f32(2 * c), f32(c), f32(2 * c * (1 - n * n)), f32(c * (1 - math.sqrt(2.0) * n + n * n))]
c = 1.0 / (1.0 + math.sqrt(2.0) * t + t * t)
HP = [f32(c), f32(-2 * c), f32(c), f32(2 * c * (t * t - 1)), f32(c * (1 - math.sqrt(2.0) * t + t * t))]


class Section:
    def __init__(self, k):
        self.b0, self.b1, self.b2, self.a1, self.a2 = k
        self.s1 = 0.0
        self.s2 = 0.0

    def run(self, x):
        y = f32(f32(self.b0 * x) + self.s1)
        if not (y < -1e-8 or y > 1e-8):
            y = 0.0
        self.s1 = f32(f32(f32(self.b1 * x) - f32(self.a1 * y)) + self.s2)
        self.s2 = f32(f32(self.b2 * x) - f32(self.a2 * y))
        return y


def loudness(left, right):
    """left/right: lists of float32 values (right = left for mono)."""
    N = min(int(f32(44100.0 * 0.5)), len(left))
    hl, hr, ll, lr = Section(HP), Section(HP), Section(LP), Section(LP)
    sum_h = sum_l = peak_h = peak_l = peak_abs = 0.0
    for k in range(N):
        L, R = left[k], right[k]
        cand = abs(L) if abs(L) > abs(R) else abs(R)
        peak_abs = max(peak_abs, cand)
        yhl, yhr = hl.run(L), hr.run(R)
        yll, ylr = ll.run(L), lr.run(R)
        high = abs(yhl) if abs(yhl) > abs(yhr) else abs(yhr)
        low = abs(yll) if abs(yll) > abs(ylr) else abs(ylr)
        sum_h = f32(sum_h + f32(high * high))
        sum_l = f32(sum_l + f32(low * low))
        peak_h = max(peak_h, high)
        peak_l = max(peak_l, low)
    nf = f32(float(N))
    rms_h = f32(math.sqrt(f32(sum_h / nf)))
    rms_l = f32(math.sqrt(f32(sum_l / nf)))
    rms_w = f32(f32(f32(rms_h * 6.0) + f32(rms_l * 4.0)) / 10.0)
    peak_w = f32(f32(f32(peak_h * 6.0) + f32(peak_l * 4.0)) / 10.0)
    pwr = f32(f32(f32(rms_w * 8.0) * 2.0) / 10.0)
    return pwr, rms_w, peak_w, peak_abs


# ---- deterministic float32 test signals (mirrored in the C++ test) -----------
def noise(frames, seed, decay):
    out, state, env = [], seed, 1.0
    for _ in range(frames):
        state = (state * 1664525 + 1013904223) & 0xFFFFFFFF
        v = f32(((state >> 16) - 32768) / 32768.0)
        out.append(f32(v * env))
        env = f32(env * decay)
    return out


def tone(frames, k, start):
    out, prev, cur = [], 0.0, start
    for _ in range(frames):
        out.append(cur)
        prev, cur = cur, f32(f32(k * cur) - prev)
    return out


def dc(frames, level):
    return [f32(level)] * frames


def hexf(x):
    return float(x).hex()


cases = {
    'stereoNoise':   (noise(44100, 1, f32(0.9997)), noise(44100, 2, f32(0.9997))),
    'monoLowTone':   (tone(30000, f32(1.999), f32(0.02)),) * 2,
    'shortMixed':    (tone(10000, f32(1.999), f32(0.015)), tone(10000, f32(1.9), f32(0.125))),
    'dcHalf':        (dc(22050, 0.5),) * 2,
    'dcNegative':    (dc(30000, -0.25),) * 2,
    'tinyDc':        (dc(22050, 5e-9),) * 2,
    'smallDc':       (dc(22050, 2e-8),) * 2,
}

if __name__ == '__main__':
    print('coefficients LP', [hexf(v) for v in LP], LP)
    print('coefficients HP', [hexf(v) for v in HP], HP)
    for name, (l, r) in cases.items():
        p = loudness(l, r)
        print(f'{name}: pwr {hexf(p[0])} rmsWeighted {hexf(p[1])} peakWeighted {hexf(p[2])} peakAbs {hexf(p[3])}'
              f'   ({p[0]!r}, readout {int(f32(p[0] * 1000.0))})')
