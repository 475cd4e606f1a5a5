#!/usr/bin/env python3
"""Draws the 22 frames of the printing animation, Print_00000.png to Print_00021.png, 200 x 200
pixels each (Python 3 standard library only; run it here).

A printer seen from the front on a translucent round badge: a sheet comes out of its slot a
little further in every frame, and a green light blinks. Anti-aliased by 4 x 4 supersampling."""
import struct
import zlib

SIZE = 200
FRAMES = 22
SS = 4


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                  + chunk(b"IEND", b""))


def rounded(x, y, left, top, right, bottom, radius):
    if not (left <= x < right and top <= y < bottom):
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def colour_at(x, y, frame):
    # Front to back: the light, the slot's lip, the sheet, the printer's body, the badge.
    blink = frame % 4 < 2
    if (x - 150) ** 2 + (y - 118) ** 2 <= 36:
        return (80, 220, 90, 255) if blink else (40, 90, 45, 255)
    out = 8 + frame * 70 / (FRAMES - 1)
    if 62 <= x < 138 and 128 <= y < 128 + out:
        line = (y - 128) % 12 < 3 and 72 <= x < 128 and y > 134
        return (150, 160, 175, 255) if line else (250, 250, 250, 255)
    if rounded(x, y, 40, 96, 160, 140, 10):
        return (70, 80, 95, 255)
    if rounded(x, y, 60, 60, 140, 100, 6):
        return (235, 235, 240, 255)
    if (x - 100) ** 2 + (y - 100) ** 2 <= 96 * 96:
        return (30, 40, 55, 170)
    return (0, 0, 0, 0)


def frame_pixels(frame):
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            acc = [0, 0, 0, 0]
            for sy in range(SS):
                for sx in range(SS):
                    r, g, b, a = colour_at(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS, frame)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            alpha = acc[3] / (SS * SS)
            if acc[3]:
                row += [round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(alpha)]
            else:
                row += [0, 0, 0, 0]
        rows.append(row)
    return rows


if __name__ == "__main__":
    for n in range(FRAMES):
        write_png("Print_%05d.png" % n, frame_pixels(n))
