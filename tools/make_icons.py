#!/usr/bin/env python3
"""Draws the application icons (icons/*.png, icons/icon.icns).

The mark: a felt-green rounded square with a cream compass star. Run once
when the mark changes; the results are committed.
"""
import math
import struct
import sys
import zlib
from pathlib import Path

FELT = (22, 92, 66)
FELT_DARK = (14, 64, 46)
CREAM = (244, 234, 208)
BRASS = (201, 154, 72)


def inside_rounded_square(x, y, r):
    # unit square [0,1]^2 with corner radius r
    cx = min(max(x, r), 1 - r)
    cy = min(max(y, r), 1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def star_point(x, y):
    # four-pointed compass star centred at (0.5, 0.5)
    dx, dy = x - 0.5, y - 0.5
    ang = math.atan2(dy, dx)
    dist = math.hypot(dx, dy)
    # radius of the star outline at this angle
    k = abs(math.cos(2 * ang))
    outer, inner = 0.36, 0.09
    radius = inner + (outer - inner) * k ** 6
    return dist <= radius


def pixel(x, y):
    if not inside_rounded_square(x, y, 0.22):
        return None
    dist = math.hypot(x - 0.5, y - 0.5)
    t = y
    base = tuple(int(FELT[i] * (1 - t) + FELT_DARK[i] * t) for i in range(3))
    if abs(dist - 0.41) < 0.012:
        return BRASS
    if star_point(x, y):
        # the northern point in brass, the rest cream
        if y < 0.5 and abs(x - 0.5) < (0.5 - y) * 0.25 + 0.001:
            return BRASS
        return CREAM
    return base


def render(size, ss=4):
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(ss):
                for sx in range(ss):
                    x = (px + (sx + 0.5) / ss) / size
                    y = (py + (sy + 0.5) / ss) / size
                    c = pixel(x, y)
                    if c is not None:
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
                        acc[3] += 255
            n = ss * ss
            a = acc[3] // n
            if a:
                cover = acc[3] / 255
                row += bytes((int(acc[0] / cover), int(acc[1] / cover), int(acc[2] / cover), a))
            else:
                row += b"\0\0\0\0"
        rows.append(bytes(row))
    return rows


def png(rows, size):
    raw = b"".join(b"\0" + r for r in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main(out_dir):
    out = Path(out_dir)
    out.mkdir(parents=True, exist_ok=True)
    images = {}
    for size in (32, 128, 256, 512):
        images[size] = png(render(size, 4 if size <= 256 else 2), size)
    (out / "32x32.png").write_bytes(images[32])
    (out / "128x128.png").write_bytes(images[128])
    (out / "128x128@2x.png").write_bytes(images[256])
    (out / "icon.png").write_bytes(images[512])
    entries = b""
    for kind, size in ((b"ic07", 128), (b"ic08", 256), (b"ic09", 512)):
        entries += kind + struct.pack(">I", 8 + len(images[size])) + images[size]
    (out / "icon.icns").write_bytes(b"icns" + struct.pack(">I", 8 + len(entries)) + entries)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "icons")
