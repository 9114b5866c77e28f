#!/usr/bin/env python3
"""Draws the button icon into resources/: the settings gear."""
import math, os

OUT = os.path.join(os.path.dirname(__file__), "..", "resources")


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


def main():
    files = {
        "icon_settings.svg": gear_svg(),
    }
    for name, text in files.items():
        with open(os.path.join(OUT, name), "w", newline="\n") as f:
            f.write(text)


if __name__ == "__main__":
    main()
