#!/usr/bin/env python3
"""Draws the application icon (a white V on the brand-green rounded square,
on a white ground) as opaque RGBA PNG files at the usual sizes.

    python3 tools/embed/make_icons.py src/shell/icons [frontend/public]
"""
import math
import struct
import sys
import zlib
from pathlib import Path

BRAND = (0x0A, 0xA7, 0x75)
WHITE = (255, 255, 255)


def png(width, height, rows):
    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def coverage_square(x, y, size):
    # rounded square with a margin of 6 % and a corner radius of 22 %
    m, r = 0.06 * size, 0.22 * size
    lo, hi = m, size - m
    cx = min(max(x, lo + r), hi - r)
    cy = min(max(y, lo + r), hi - r)
    d = math.hypot(x - cx, y - cy) - r
    return max(0.0, min(1.0, 0.5 - d))


def coverage_v(x, y, size):
    w = 0.075 * size
    a = (0.30 * size, 0.30 * size)
    b = (0.50 * size, 0.72 * size)
    c = (0.70 * size, 0.30 * size)
    d = min(seg_dist(x, y, *a, *b), seg_dist(x, y, *b, *c)) - w
    return max(0.0, min(1.0, 0.5 - d))


def icon(size):
    rows = []
    for j in range(size):
        row = []
        for i in range(size):
            x, y = i + 0.5, j + 0.5
            sq, v = coverage_square(x, y, size), coverage_v(x, y, size)
            col = [WHITE[k] * (1 - sq) + BRAND[k] * sq for k in range(3)]
            col = [col[k] * (1 - v) + WHITE[k] * v for k in range(3)]
            row += [int(round(c)) for c in col] + [255]
        rows.append(row)
    return png(size, size, rows)


def ico(png_bytes, size):
    # one PNG-compressed image inside an icon directory
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(png_bytes), 6 + 16)
    return header + entry + png_bytes


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    out.mkdir(parents=True, exist_ok=True)
    for size in (16, 32, 48, 64, 128, 256):
        (out / f"{size}.png").write_bytes(icon(size))
    if len(sys.argv) > 2:  # the front end's public icons
        pub = Path(sys.argv[2])
        pub.mkdir(parents=True, exist_ok=True)
        fav = ico(icon(32), 32)
        (pub / "favicon.ico").write_bytes(fav)
        (pub / "icon.ico").write_bytes(fav)
        big = icon(500)
        (pub / "apple-icon.png").write_bytes(big)
        (pub / "opengraph-image.png").write_bytes(big)


if __name__ == "__main__":
    main()
