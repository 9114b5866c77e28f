#!/usr/bin/env python3
"""Draws the application icon into resources/desktop/: padsmith.svg and its 256 x 256 PNG.

A drum pad (the grey ring of the editor's logo) holding five velocity layers that rise from soft
(blue) to loud (amber). The same shapes are written as SVG and drawn by ImageMagick's convert,
which needs no SVG support for it. Run it again after changing a shape and commit both files.
"""
import os
import subprocess

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "desktop")
SIZE = 256

BACKGROUND = "#23272e"
PAD = "#323844"
RING = "#c4c4c4"
RING_WIDTH = 10
CENTRE, RADIUS = 128, 90
LAYER_COLOURS = ["#4f9fd6", "#6fb0b8", "#a6b37a", "#d4a548", "#f0952a"]
LAYER_WIDTH, LAYER_GAP, LAYER_BASE = 20, 8, 178
LAYER_HEIGHTS = [26, 46, 68, 90, 112]


def shapes():
    """(kind, geometry, fill, stroke) in painting order."""
    out = [("rect", (8, 8, 240, 240, 44), BACKGROUND, None),
           ("circle", (CENTRE, CENTRE, RADIUS), PAD, RING)]
    total = len(LAYER_HEIGHTS) * LAYER_WIDTH + (len(LAYER_HEIGHTS) - 1) * LAYER_GAP
    x = CENTRE - total // 2
    for height, colour in zip(LAYER_HEIGHTS, LAYER_COLOURS):
        out.append(("rect", (x, LAYER_BASE - height, LAYER_WIDTH, height, 5), colour, None))
        x += LAYER_WIDTH + LAYER_GAP
    return out


def svg():
    parts = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">' % ((SIZE,) * 4)]
    for kind, g, fill, stroke in shapes():
        paint = 'fill="%s"' % fill
        if stroke:
            paint += ' stroke="%s" stroke-width="%d"' % (stroke, RING_WIDTH)
        if kind == "rect":
            x, y, w, h, r = g
            parts.append('  <rect x="%d" y="%d" width="%d" height="%d" rx="%d" %s/>' % (x, y, w, h, r, paint))
        else:
            cx, cy, r = g
            parts.append('  <circle cx="%d" cy="%d" r="%d" %s/>' % (cx, cy, r, paint))
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def png(path):
    args = ["convert", "-size", "%dx%d" % (SIZE, SIZE), "xc:none"]
    for kind, g, fill, stroke in shapes():
        args += ["-fill", fill, "-stroke", stroke or "none", "-strokewidth", str(RING_WIDTH if stroke else 0)]
        if kind == "rect":
            x, y, w, h, r = g
            # ImageMagick's corners are pixel centres: the SVG's edges lie half a pixel outside them.
            args += ["-draw", "roundrectangle %.1f,%.1f %.1f,%.1f %d,%d" % (x, y, x + w - 1, y + h - 1, r, r)]
        else:
            cx, cy, r = g
            args += ["-draw", "circle %.1f,%.1f %.1f,%.1f" % (cx - 0.5, cy - 0.5, cx - 0.5 + r, cy - 0.5)]
    # No time stamps: the same shapes give the same bytes.
    args += ["-define", "png:exclude-chunks=date,time", "PNG32:" + path]
    subprocess.run(args, check=True)


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "padsmith.svg"), "w", newline="\n") as f:
        f.write(svg())
    png(os.path.join(OUT, "padsmith.png"))


if __name__ == "__main__":
    main()
