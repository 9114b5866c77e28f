#!/usr/bin/env python3
"""Draws the button icons into resources/: the settings gear and the two arrow tiles.

The arrow tiles carry a 512 x 512 procedural texture (a fine diagonal weave, grey with
an alpha of 8/255, so it only tints the tile) embedded in the SVG as a base64 PNG.
"""
import base64, math, os, struct, zlib

OUT = os.path.join(os.path.dirname(__file__), "..", "resources")


def png_grey_alpha(width, height, pixel):
    """PNG bytes of a grey + alpha image; pixel(x, y) -> (grey, alpha)."""
    rows = []
    for y in range(height):
        row = bytearray(b"\x00")
        for x in range(width):
            row += bytes(pixel(x, y))
        rows.append(bytes(row))

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 4, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    return data


def weave(x, y):
    """Carbon-fibre-like weave with a period of 16 pixels."""
    cell = ((x // 8) + (y // 8)) % 2
    along = (x % 8) if cell else (y % 8)
    shade = 0.5 + 0.5 * math.sin(math.pi * (along + 0.5) / 8.0)
    grey = int(round(90 + 130 * shade))
    return grey, 8


def gear_svg():
    cx = cy = 17.0
    teeth, r_tip, r_root, r_hole = 8, 15.5, 11.5, 5.0
    tip_half, root_half = math.radians(9.0), math.radians(14.0)
    points = []
    for i in range(teeth):
        a = 2 * math.pi * i / teeth
        for ang, r in ((a - root_half, r_root), (a - tip_half, r_tip),
                       (a + tip_half, r_tip), (a + root_half, r_root)):
            points.append((cx + r * math.sin(ang), cy - r * math.cos(ang)))
        mid = a + math.pi / teeth
        points.append((cx + r_root * math.sin(mid), cy - r_root * math.cos(mid)))
    outline = "M" + " L".join("%.3f %.3f" % p for p in points) + " Z"
    hole = ("M%.3f %.3f A%.3f %.3f 0 1 0 %.3f %.3f A%.3f %.3f 0 1 0 %.3f %.3f Z"
            % (cx - r_hole, cy, r_hole, r_hole, cx + r_hole, cy, r_hole, r_hole, cx - r_hole, cy))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="34" height="34" viewBox="0 0 34 34">\n'
            '  <rect x="0" y="0" width="34" height="34" fill="none"/>\n'
            '  <path fill="#848484" fill-rule="evenodd" d="%s %s"/>\n'
            '</svg>\n' % (outline, hole))


def arrow_svg(texture_b64, pointing_right):
    triangle = "M9 11 L17 17 L9 23 Z" if pointing_right else "M16 11 L8 17 L16 23 Z"
    wrapped = "\n".join(texture_b64[i:i + 76] for i in range(0, len(texture_b64), 76))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"'
            ' width="25" height="34" viewBox="0 0 25 34">\n'
            '  <defs>\n'
            '    <clipPath id="tile"><rect x="0" y="0" width="25" height="34" rx="2" ry="2"/></clipPath>\n'
            '  </defs>\n'
            '  <rect x="0" y="0" width="25" height="34" rx="2" ry="2" fill="#313232"/>\n'
            '  <g clip-path="url(#tile)">\n'
            '    <image x="0" y="0" width="512" height="512" transform="scale(0.048828125 0.06640625)"\n'
            '           xlink:href="data:image/png;base64,\n%s"/>\n'
            '  </g>\n'
            '  <path fill="#D0D0D0" d="%s"/>\n'
            '</svg>\n' % (wrapped, triangle))


def main():
    texture = png_grey_alpha(512, 512, weave)
    b64 = base64.b64encode(texture).decode("ascii")
    files = {
        "icon_settings.svg": gear_svg(),
        "icon_move_right.svg": arrow_svg(b64, True),
        "icon_move_left.svg": arrow_svg(b64, False),
    }
    for name, text in files.items():
        with open(os.path.join(OUT, name), "w", newline="\n") as f:
            f.write(text)


if __name__ == "__main__":
    main()
