#!/usr/bin/env python3
"""Draws the product-link picture of the top bar, click_me-normal.png (Python 3 standard library
only; run it here).

The application's tile (warm-to-cool gradient with the light ring) at a slant, and a white arrow
leaving it towards the upper right: "go to the product's page". Drawn at twice the button's
50 x 50 so that it stays sharp at the larger interface scales."""
import math
import struct
import zlib

SIZE = 100


def chunk(kind, data):
    body = kind + data
    return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)


def png_rgba(path, rows):
    height, width = len(rows), len(rows[0])
    raw = b''.join(b'\0' + b''.join(bytes(p) for p in row) for row in rows)
    header = struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(raw, 9))
                + chunk(b'IEND', b''))


def coverage(d):
    """Anti-aliased coverage of a signed distance (negative inside)."""
    return max(0.0, min(1.0, 0.5 - d))


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def over(dst, rgb, alpha):
    """Source-over of a straight colour with coverage alpha onto a straight RGBA pixel."""
    a = alpha + dst[3] * (1 - alpha)
    if a <= 0:
        return [0, 0, 0, 0.0]
    return [(rgb[i] * alpha + dst[i] * dst[3] * (1 - alpha)) / a for i in range(3)] + [a]


def sample(x, y):
    n = SIZE
    px = [0, 0, 0, 0.0]
    # the tile: a rounded square in the lower left two thirds
    cx, cy, half, radius = 0.40 * n, 0.60 * n, 0.34 * n, 0.10 * n
    qx = max(abs(x - cx) - (half - radius), 0.0)
    qy = max(abs(y - cy) - (half - radius), 0.0)
    tile = coverage(math.hypot(qx, qy) - radius)
    if tile > 0:
        t = ((x - (cx - half)) + (y - (cy - half))) / (4.0 * half)
        base = [232 * (1 - t) + 40 * t, 120 * (1 - t) + 110 * t, 60 * (1 - t) + 190 * t]
        r = math.hypot(x - cx, y - cy)
        mark = max(coverage(abs(r - 0.19 * n) - 0.045 * n), coverage(r - 0.06 * n))
        rgb = [c * (1 - mark) + 250 * mark for c in base]
        px = over(px, rgb, tile)
    # the arrow: a shaft from the tile's centre to the upper right corner and its head
    tip = (0.90 * n, 0.10 * n)
    shaft = segment_distance(x, y, cx + 0.08 * n, cy - 0.08 * n, tip[0] - 0.04 * n, tip[1] + 0.04 * n)
    head = min(segment_distance(x, y, tip[0], tip[1], tip[0] - 0.30 * n, tip[1]),
               segment_distance(x, y, tip[0], tip[1], tip[0], tip[1] + 0.30 * n))
    stroke = min(shaft, head)
    outline = coverage(stroke - 0.085 * n)
    if outline > 0:
        px = over(px, (52, 52, 60), outline)
    line = coverage(stroke - 0.045 * n)
    if line > 0:
        px = over(px, (255, 255, 255), line)
    return px


def pixel(x, y):
    # 4 x 4 supersampling of straight colours weighted by coverage
    acc = [0.0, 0.0, 0.0, 0.0]
    for sy in range(4):
        for sx in range(4):
            p = sample(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4)
            for i in range(3):
                acc[i] += p[i] * p[3]
            acc[3] += p[3]
    if acc[3] <= 0:
        return (0, 0, 0, 0)
    return tuple(int(round(acc[i] / acc[3])) for i in range(3)) + (int(round(255 * acc[3] / 16)),)


png_rgba('click_me-normal.png', [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)])
