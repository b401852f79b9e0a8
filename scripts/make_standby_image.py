#!/usr/bin/env python3
"""Draws the built-in standby picture "picStandby" (and its @2x form) into
resources/images/: the Velorin mark in a ring over a dark panel, with three
bars standing for the lines of a script. Shapes and PNG writing come from
make_strip_images.py. Run it from the repository root after changing it.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_strip_images import GREEN, LIGHT, OUT, png, render, ring, rrect, segment, union  # noqa: E402

PANEL = (58, 59, 62)
BARS = (150, 152, 156)
W, H = 480, 270


def layers(s):
    cx, cy = W / 2 * s, 105 * s
    mark = union(segment(cx - 26 * s, cy - 26 * s, cx, cy + 30 * s, 11 * s),
                 segment(cx + 26 * s, cy - 26 * s, cx, cy + 30 * s, 11 * s))
    bars = union(rrect(150 * s, 190 * s, 330 * s, 198 * s, 4 * s),
                 rrect(130 * s, 210 * s, 350 * s, 218 * s, 4 * s),
                 rrect(170 * s, 230 * s, 310 * s, 238 * s, 4 * s))
    return [(PANEL, rrect(0, 0, W * s, H * s, 18 * s)),
            (GREEN, ring(cx, cy, 56 * s, 63 * s)),
            (LIGHT, mark),
            (BARS, bars)]


def main():
    for suffix, s in (("", 1), ("@2x", 2)):
        w, h = W * s, H * s
        png(os.path.join(OUT, "picStandby" + suffix + ".png"), w, h, render(w, h, layers(s)))


if __name__ == "__main__":
    main()
