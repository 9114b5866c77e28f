#!/usr/bin/env python3
"""Draws the six built-in 94 x 63 RGBA instrument-type pictures into resources/."""
import math, os, struct, zlib

W, H = 94, 63
OUT = os.path.join(os.path.dirname(__file__), "..", "resources")


def png(path, pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)
    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def render(shapes):
    """shapes: list of (coverage_fn(x, y) -> 0..1, (r, g, b)) painted in order."""
    rows = []
    for y in range(H):
        row = []
        for x in range(W):
            r = g = b = a = 0.0
            for cov, col in shapes:
                s = 0.0
                for sy in (0.25, 0.75):
                    for sx in (0.25, 0.75):
                        s += cov(x + sx, y + sy)
                s /= 4.0
                if s <= 0:
                    continue
                # source-over
                na = s + a * (1 - s)
                r = (col[0] * s + r * a * (1 - s)) / na
                g = (col[1] * s + g * a * (1 - s)) / na
                b = (col[2] * s + b * a * (1 - s)) / na
                a = na
            row += [int(r), int(g), int(b), int(round(a * 255))]
        rows.append(row)
    return rows


def ellipse(cx, cy, rx, ry):
    return lambda x, y: 1.0 if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1 else 0.0


def rect(x0, y0, x1, y1):
    return lambda x, y: 1.0 if x0 <= x <= x1 and y0 <= y <= y1 else 0.0


def ring(cx, cy, rx, ry, width):
    return lambda x, y: 1.0 if 1 - width <= ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1 else 0.0


def stripes(cx, cy, rx, ry, n, col_on):
    def f(x, y):
        if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 > 1:
            return 0.0
        return 1.0 if int((math.atan2(y - cy, x - cx) + math.pi) / (2 * math.pi) * n) % 2 == 0 else 0.0
    return f


SHELL, HEAD, METAL, DARK, BRASS, BRONZE = (150, 38, 42), (232, 228, 214), (196, 198, 204), (40, 40, 46), (214, 170, 70), (186, 132, 52)


def drum_side(x0, x1, top, bottom, shell):
    cx = (x0 + x1) / 2
    rx = (x1 - x0) / 2
    return [
        (rect(x0, top, x1, bottom), shell),
        (ellipse(cx, bottom, rx, 5), shell),
        (rect(x0, top + 2, x1, top + 4), METAL),
        (rect(x0, bottom - 4, x1, bottom - 2), METAL),
        (ellipse(cx, top, rx, 5), HEAD),
        (ring(cx, top, rx, 5, 0.25), METAL),
    ]


pictures = {
    "type_kick.png": [
        (ellipse(47, 31.5, 30, 30), SHELL),
        (ellipse(47, 31.5, 26, 26), HEAD),
        (ring(47, 31.5, 26, 26, 0.08), METAL),
        (ellipse(47, 31.5, 7, 7), DARK),
        (rect(14, 56, 20, 62), METAL), (rect(74, 56, 80, 62), METAL),
    ],
    "type_snare.png": drum_side(17, 77, 22, 44, METAL) + [
        (rect(20 + 8 * i, 26, 22 + 8 * i, 42), DARK) for i in range(7)
    ],
    "type_tom.png": drum_side(22, 72, 14, 50, SHELL),
    "type_crash.png": [
        (rect(46, 30, 48, 62), METAL),
        (ellipse(47, 28, 44, 9), BRASS),
        (ring(47, 28, 44, 9, 0.12), BRONZE),
        (ellipse(47, 26, 8, 4), BRONZE),
    ],
    "type_ride.png": [
        (rect(46, 30, 48, 62), METAL),
        (ellipse(47, 28, 46, 12), BRONZE),
        (ring(47, 28, 30, 8, 0.1), BRASS),
        (ellipse(47, 25, 12, 6), BRASS),
    ],
    "type_perc.png": [
        (lambda x, y: 1.0 if 14 <= y <= 52 and abs(x - 47) <= 12 + (y - 14) * 0.45 else 0.0, METAL),
        (ellipse(47, 52, 29, 6), DARK),
        (rect(43, 6, 51, 14), DARK),
    ],
}

os.makedirs(OUT, exist_ok=True)
for name, shapes in pictures.items():
    png(os.path.join(OUT, name), render(shapes))
    print("wrote", name)
