#!/usr/bin/env python3
"""Draws Corvane's program icon (a log sheet beside a radio mast sending
waves) as PNG files of the sizes the desktop asks for. Standard library only:
run it from this folder to regenerate icons/corvane-<size>.png."""

import math
import os
import struct
import zlib

SIZES = (16, 32, 48, 64, 128, 256)
SAMPLES = 4  # per axis, for smooth edges

NAVY = (31, 78, 121)
NAVY_DARK = (20, 52, 84)
PAPER = (247, 247, 242)
RULE = (122, 143, 166)
HEADER = (31, 78, 121)
ORANGE = (242, 140, 40)


def in_round_rect(x, y, x0, y0, x1, y1, r):
    if x < x0 or x > x1 or y < y0 or y > y1:
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def colour_at(x, y):
    """The colour at a point of the unit square, or None outside the icon."""
    if not in_round_rect(x, y, 0.02, 0.02, 0.98, 0.98, 0.18):
        return None
    # Radio waves and mast in front of everything else.
    cx, cy = 0.74, 0.36
    d = math.hypot(x - cx, y - cy)
    angle = math.degrees(math.atan2(-(y - cy), x - cx))
    if -55 <= angle <= 55:
        for radius in (0.08, 0.14, 0.20):
            if abs(d - radius) <= 0.017:
                return ORANGE
    if d <= 0.035:
        return ORANGE
    if abs(x - cx) <= 0.016 and cy <= y <= 0.84:
        return ORANGE
    if 0.66 <= x <= 0.82 and 0.82 <= y <= 0.86:
        return ORANGE
    # The log sheet with a header band and ruled lines.
    if in_round_rect(x, y, 0.16, 0.20, 0.62, 0.88, 0.03):
        if 0.22 <= x <= 0.56 and 0.26 <= y <= 0.33:
            return HEADER
        for row in range(5):
            top = 0.41 + row * 0.095
            if 0.22 <= x <= 0.56 and top <= y <= top + 0.028:
                return RULE
        return PAPER
    # Background with a gentle vertical shade.
    t = y
    return tuple(round(a + (b - a) * t) for a, b in zip(NAVY, NAVY_DARK))


def render(size):
    rows = []
    n = SAMPLES
    for py in range(size):
        row = bytearray([0])  # filter type none
        for px in range(size):
            r = g = b = a = 0
            for sy in range(n):
                for sx in range(n):
                    c = colour_at((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size)
                    if c is not None:
                        r += c[0]
                        g += c[1]
                        b += c[2]
                        a += 1
            if a:
                row += bytes((round(r / a), round(g / a), round(b / a), round(255 * a / (n * n))))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    os.makedirs(os.path.join(here, "icons"), exist_ok=True)
    for size in SIZES:
        with open(os.path.join(here, "icons", "corvane-%d.png" % size), "wb") as out:
            out.write(png(size, render(size)))


if __name__ == "__main__":
    main()
