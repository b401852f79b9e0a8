#!/usr/bin/env python3
"""Draws the prompter strip's named images into resources/images/.

The artwork is our own: simple shapes rasterised here with 4 x 4
supersampling and written as PNG with zlib, so the script needs nothing but
Python. Run it from the repository root after changing a shape.
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(__file__), "..", "resources", "images")
SS = 4  # samples per pixel each way

LIGHT = (235, 236, 238)
GREEN = (96, 200, 110)
RED = (222, 84, 72)
DARK = (42, 43, 46)


def png(path, w, h, rgba):
    raw = b"".join(b"\x00" + bytes(rgba[y * w * 4:(y + 1) * w * 4]) for y in range(h))
    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def render(w, h, layers):
    """layers: list of (colour, inside(x, y) -> bool), painted in order."""
    out = [0] * (w * h * 4)
    for py in range(h):
        for px in range(w):
            r = g = b = a = 0.0
            for colour, inside in layers:
                n = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if inside(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS):
                            n += 1
                cov = n / (SS * SS)
                if cov == 0:
                    continue
                # source over, straight alpha
                na = cov + a * (1 - cov)
                r = (colour[0] * cov + r * a * (1 - cov)) / na
                g = (colour[1] * cov + g * a * (1 - cov)) / na
                b = (colour[2] * cov + b * a * (1 - cov)) / na
                a = na
            i = (py * w + px) * 4
            out[i:i + 4] = [round(r), round(g), round(b), round(a * 255)]
    return out


def tri(p1, p2, p3):
    def inside(x, y):
        def side(a, b):
            return (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0])
        s1, s2, s3 = side(p1, p2), side(p2, p3), side(p3, p1)
        return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)
    return inside


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def rrect(x0, y0, x1, y1, rad):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + rad), x1 - rad)
        cy = min(max(y, y0 + rad), y1 - rad)
        return (x - cx) ** 2 + (y - cy) ** 2 <= rad * rad
    return inside


def ring(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def disc(cx, cy, r):
    return ring(cx, cy, 0, r)


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def segment(x0, y0, x1, y1, width):
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (width / 2) ** 2
    return inside


def gear(cx, cy):
    def teeth(x, y):
        ang = math.atan2(y - cy, x - cx)
        d = math.hypot(x - cx, y - cy)
        tooth = (math.cos(ang * 8) > 0.3)
        return d <= (10.5 if tooth else 8.5)
    return minus(teeth, disc(cx, cy, 3.5))


IMAGES = {
    "picPlay": (25, 25, [(GREEN, tri((6, 3), (6, 22), (21, 12.5)))]),
    "picPause": (25, 25, [(LIGHT, union(rect(6, 4, 10.5, 21), rect(14.5, 4, 19, 21)))]),
    "picBeginning": (25, 25, [(LIGHT, union(rect(3, 5, 6, 20), tri((6, 12.5), (14, 5), (14, 20)),
                                            tri((13, 12.5), (21, 5), (21, 20))))]),
    "picEnd": (25, 25, [(LIGHT, union(rect(19, 5, 22, 20), tri((19, 12.5), (11, 5), (11, 20)),
                                      tri((12, 12.5), (4, 5), (4, 20))))]),
    "picSettings": (25, 25, [(LIGHT, gear(12.5, 12.5))]),
    "picFitTime": (25, 25, [(LIGHT, union(ring(12.5, 12.5, 8.5, 11), segment(12.5, 12.5, 12.5, 6, 2),
                                          segment(12.5, 12.5, 17, 14.5, 2)))]),
    "picCueOn": (25, 25, [(GREEN, union(tri((3, 5), (3, 20), (13, 12.5)), rect(13, 11, 22, 14)))]),
    "picCueOff": (25, 25, [(LIGHT, union(tri((3, 5), (3, 20), (13, 12.5)), rect(13, 11, 22, 14))),
                           (RED, segment(4, 21, 21, 4, 2.5))]),
    "picPrevious": (25, 25, [(LIGHT, union(segment(16, 4, 8, 12.5, 3.5), segment(8, 12.5, 16, 21, 3.5)))]),
    "picNext": (25, 25, [(LIGHT, union(segment(9, 4, 17, 12.5, 3.5), segment(17, 12.5, 9, 21, 3.5)))]),
    "picExit": (44, 25, [(LIGHT, minus(rrect(2, 3, 42, 22, 4), rrect(4, 5, 40, 20, 2.5))),
                         (LIGHT, union(tri((9, 12.5), (17, 6.5), (17, 18.5)), rect(16, 10.5, 35, 14.5)))]),
    "picSlider": (114, 11, [(DARK, rrect(0, 3, 114, 8, 2.5)), (LIGHT, minus(rrect(0, 3, 114, 8, 2.5),
                                                                             rrect(1, 4, 113, 7, 1.5)))]),
    "picSliderWidget": (10, 11, [(LIGHT, rrect(0, 0, 10, 11, 2.5)), (DARK, rect(4.5, 2.5, 5.5, 8.5))]),
    "VLIcon_Velorin": (30, 30, [(GREEN, ring(15, 15, 12.5, 14.5)),
                                (LIGHT, union(segment(8.5, 8.5, 15, 22, 3.2), segment(21.5, 8.5, 15, 22, 3.2)))]),
}


def main():
    for name, (w, h, layers) in IMAGES.items():
        png(os.path.join(OUT, name + ".png"), w, h, render(w, h, layers))


if __name__ == "__main__":
    main()
