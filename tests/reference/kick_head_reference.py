#!/usr/bin/env python3
"""Independent reference for the head of a small exported instrument, checked in
tests/core/InstrumentFileWriterTest.cpp (PinnedHeadOfASmallKick).

Builds, from the description of the instrument file alone, the uncompressed key-value payload
that the export must write for this instrument:

  a Kick named "Pinned Kick" in the library "Reference Library", no custom picture;
  one articulation ("Kick", zone code 1) of 2 velocity layers x 1 round robin,
  velocities 40 and 127;
  layer 0: a mono sample of 100 frames, every value 0.125;
  layer 1: a mono sample of 2048 frames, 1024 values 0.5 then 1024 values 0.25.

Every key name, value, count and offset below is derived here by hand-coded rules; nothing
is taken from the program's output. Section 8 (the picture, a PNG whose bytes depend on the
PNG and zlib encoders) is left out: the script prints sections 1 to 7, the test checks the
rest. Run it and paste the printed hex into the test."""
import struct


def f32(x):
    """Nearest single-precision value (arithmetic on two float32 values done in double and
    rounded once to float32 gives the correctly rounded float32 result)."""
    return struct.unpack('<f', struct.pack('<f', x))[0]


# ---------------------------------------------------------------------------------------------
# Catalogue entry of the Kick
KICK_SHORT_NAME = 'Kick'
KICK_ARTICULATION = ('Kick', 1)                     # name, zone code
RELEASE_BOUNDS = [f32(0.5), f32(2.0), f32(0.3), f32(1.0)]  # top min, top max, bottom min, bottom max
MIC = {  # the first (only) microphone record of the template; every other field zero or false
    'micn': 'Kick In', 'micv': f32(1.0), 'micp': f32(0.5), 'mict': 0, 'micpos': 2,
}
MIC_COUNT = 1
MAX_MICS = 8          # release-time arrays hold one entry per possible microphone
MAX_LAYER_SAMPLES = 16

# ---------------------------------------------------------------------------------------------
# The project
VELOCITIES = [40, 127]
WAVES = [
    [0.125] * 100,                   # layer 0, round robin 0
    [0.5] * 1024 + [0.25] * 1024,    # layer 1, round robin 0
]
CHANNELS = 1


def to_wave_value(x):
    """trunc (x * 2^23): the samples here are exact multiples of 2^-23."""
    return int(x * 8388608)


def envelope(values, channels):
    frames = len(values) // channels
    entries, total = [], 0
    for f in range(frames):
        total += abs(values[f * channels])
        if (f + 1) % 1024 == 0:
            entries.append(total // 1024)
            total = 0
    for j in range(1, len(entries)):
        entries[j] = int((entries[j - 1] + entries[j]) * 0.5)
    peak = float(max(entries[1:])) if len(entries) >= 2 else 0.0
    return entries, f32(peak)


def block_counts(values):
    """Value counts of the blocks the block code makes (1024-byte blocks, 8128 bits of values,
    width at least 4, each difference needing its bit length plus a sign bit)."""
    counts = []
    pos, previous = 0, 0
    if not values:
        return [0]
    while pos < len(values):
        width, used, r, exact = 4, 0, previous, False
        while pos + used < len(values):
            v = values[pos + used]
            b = abs(v - r).bit_length()
            candidate = max(width, b + 1)
            product = candidate * (used + 1)
            if product > 8128:
                break
            width, used, r = candidate, used + 1, v
            if product == 8128:
                exact = True
                break
        counts.append(used)
        pos += used
        previous = values[pos - 1]
        if exact and pos == len(values):
            counts.append(0)
    return counts


def preload(counts):
    """Preload of 64 zeros and then whole blocks while they fit below 32768 values and start
    within the first 64 blocks."""
    position, blocks = 64, 0
    for k, n in enumerate(counts):
        if k >= 64 or position + n > 32768:
            break
        position += n
        blocks += 1
    return position, blocks


# ---------------------------------------------------------------------------------------------
# The head's values
P = 'INST'
B = P + '0'
M = B + 'micinf' + '0'
A = B + 'artic' + '0'
W = B + 'pool' + '0'

ints, int_arrays, floats, float_arrays, bools, strings = {}, {}, {}, {}, {}, {}

bools[P + 'mnlth'] = True
bools[P + 'edtr'] = True
bools[B + 'dav2'] = True
ints[B + 'micnt'] = MIC_COUNT
ints[B + 'numart'] = 1
ints[B + 'nznctrl'] = 0
ints[B + 'zonecnt'] = 1
ints[B + 'zoneType' + '0'] = KICK_ARTICULATION[1]
ints[B + 'zoneArtId' + '0'] = 0
strings[B + 'libnam'] = 'Reference Library'
strings[B + 'insnam'] = 'Pinned Kick'
strings[B + 'insdat'] = ''
strings[B + 'instyp'] = KICK_SHORT_NAME
strings[B + 'insimj'] = ''
ints[B + 'ecov'] = 0
ints[B + 'insv'] = 1
ints[B + 'chkn'] = 0
bools[B + 'tmr'] = True

# microphone 0: the template, mono samples
ints[M + 'mict'] = MIC['mict']
ints[M + 'micpos'] = MIC['micpos']
bools[M + 'isst'] = CHANNELS == 2
for word in ('micen', 'enven', 'micm'):
    bools[M + word] = False
strings[M + 'micn'] = MIC['micn']
floats[M + 'micv'] = MIC['micv']
floats[M + 'micp'] = MIC['micp']
for word in ('mictn', 'micpz', 'micrs', 'att', 'sus', 'rel', 'dmp', 'att2', 'sus2', 'rel2', 'dmp2'):
    floats[M + word] = 0.0

# the articulation
layers = len(VELOCITIES)
strings[A + 'artn'] = KICK_ARTICULATION[0]
ints[A + 'numlay'] = layers
ints[A + 'noteon'] = 0
ints[A + 'artid'] = 0
floats[A + 'vol'] = f32(1.0)
bools[A + 'mut'] = False      # zone code 1 is no choke
bools[A + 'chk'] = False
bools[A + 'fak'] = False      # it has samples of its own
x0, x1, x2, x3 = RELEASE_BOUNDS
per_mic = lambda value: [value] * MIC_COUNT + [f32(1.0)] * (MAX_MICS - MIC_COUNT)
float_arrays[A + 'minrtt'] = per_mic(x0)
float_arrays[A + 'maxrtt'] = per_mic(x1)
float_arrays[A + 'minrtb'] = per_mic(x2)
float_arrays[A + 'maxrtb'] = per_mic(x3)

R = layers - 1 if layers - 1 >= 1 else 1
wave_index = 0
for j in range(layers):
    L = A + 'veloLay' + str(j)
    int_arrays[L + 'smpidx'] = [wave_index] + [-1] * (MAX_LAYER_SAMPLES - 1)
    wave_index += 1
    ints[L + 'nums'] = 1
    ints[L + 'minvel'] = 0 if j == 0 else VELOCITIES[j - 1]
    low_edge = 0.0 if j == 0 else f32(1.0 - f32(f32(float(VELOCITIES[j]) - float(VELOCITIES[j - 1])) / 127.0))
    floats[L + 'minvol'] = low_edge
    floats[L + 'maxvol'] = f32(1.0)
    release_min = f32(x2 + f32(j * f32(f32(x0 - x2) / R)))
    release_max = f32(x3 + f32(j * f32(f32(x1 - x3) / R)))
    float_arrays[L + 'maxrtl'] = per_mic(release_max)
    float_arrays[L + 'minrtl'] = per_mic(release_min)

# the waves: every wave gets the volume that brings the loudest sample peak to 0.52
peak = max(abs(x) for wave in WAVES for x in wave)
volume = f32(f32(0.52) / f32(max(peak, 0.001)))
n = len(WAVES)
dlen, fcnt, nchn, desc, nobu = [], [], [], [], []
for k, wave in enumerate(WAVES):
    values = [to_wave_value(x) for x in wave]
    counts = block_counts(values)
    dlen.append(1024 * len(counts))
    fcnt.append(len(values))
    nchn.append(CHANNELS)
    count, blocks = preload(counts)
    desc.append(count)
    nobu.append(blocks)
    entries, envelope_max = envelope(values, CHANNELS)
    V = W + 'rmsenv' + str(k)
    ints[V + 'rmsl'] = len(entries)
    int_arrays[V + 'rmse'] = entries
    floats[V + 'mrms'] = envelope_max

# sample data area: preloads of the first wave of every layer, then the others, then the data
preloaded = [0, 1]   # layer 0 starts with wave 0, layer 1 with wave 1
dedo, dofs, offset = [0] * n, [0] * n, 0
for k in range(n):
    if k in preloaded:
        dedo[k] = offset
        offset += desc[k] * 4
for k in range(n):
    if k not in preloaded:
        dedo[k] = offset
        offset += desc[k] * 4
for k in range(n):
    dofs[k] = offset
    offset += dlen[k]

ints[W + 'psz'] = n
int_arrays[W + 'dlen'] = dlen
int_arrays[W + 'fcnt'] = fcnt
int_arrays[W + 'nchn'] = nchn
int_arrays[W + 'dofs'] = dofs
int_arrays[W + 'dedo'] = dedo
int_arrays[W + 'desc'] = desc
int_arrays[W + 'nobu'] = nobu
float_arrays[W + 'svol'] = [volume] * n


# ---------------------------------------------------------------------------------------------
# Serialisation: seven sections, each a count and its entries in byte-wise key order
def u32(v):
    return struct.pack('<I', v & 0xFFFFFFFF)


def text(s):
    raw = s.encode('latin-1') + b'\0'
    assert len(raw) <= 255
    return u32(len(raw)) + raw


def section(entries, encode):
    out = u32(len(entries))
    for key in sorted(entries, key=lambda k: k.encode('latin-1')):
        out += text(key) + encode(entries[key])
    return out


payload = b''
payload += section(ints, lambda v: struct.pack('<i', v))
payload += section(int_arrays, lambda vs: u32(len(vs)) + b''.join(struct.pack('<i', v) for v in vs))
payload += section(floats, lambda v: struct.pack('<f', v))
payload += section(float_arrays, lambda vs: u32(len(vs)) + b''.join(struct.pack('<f', v) for v in vs))
payload += section(bools, lambda v: bytes([1 if v else 0]))
payload += section({}, None)   # no bool arrays
payload += section(strings, text)

if __name__ == '__main__':
    print('// %d bytes: sections 1 to 7' % len(payload))
    h = payload.hex()
    for i in range(0, len(h), 120):
        print('    "%s"' % h[i:i + 120])
