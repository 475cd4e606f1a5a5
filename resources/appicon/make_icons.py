#!/usr/bin/env python3
"""Draws the application icon in its eight sizes (Python 3 standard library only; run it here).

A rounded tile in a warm-to-cool gradient holding a light ring, the product's mark."""
import math
import struct
import zlib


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


def pixel(x, y, n):
    s = n / 256.0
    cx = cy = n / 2.0
    half = n / 2.0 - 1.0 * s
    radius = 48 * s
    # rounded square
    qx = max(abs(x - cx) - (half - radius), 0.0)
    qy = max(abs(y - cy) - (half - radius), 0.0)
    tile = coverage(math.hypot(qx, qy) - radius)
    if tile <= 0:
        return (0, 0, 0, 0)
    t = (x + y) / (2.0 * n)
    base = [int(232 * (1 - t) + 40 * t), int(120 * (1 - t) + 110 * t), int(60 * (1 - t) + 190 * t)]
    r = math.hypot(x - cx, y - cy)
    ring = coverage(abs(r - 70 * s) - 16 * s)
    dot = coverage(r - 22 * s)
    mark = max(ring, dot)
    rgb = [int(c * (1 - mark) + 250 * mark) for c in base]
    return (rgb[0], rgb[1], rgb[2], int(255 * tile))


for n in (16, 24, 32, 48, 64, 96, 128, 256):
    rows = [[pixel(x + 0.5, y + 0.5, n) for x in range(n)] for y in range(n)]
    png_rgba('Lentiko_%dx%d.png' % (n, n), rows)
