#!/usr/bin/env python3
"""Draws the raster images of the built-in looks (Python 3 standard library only; run it here)."""
import struct
import zlib


def chunk(kind, data):
    body = kind + data
    return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)


def png_rgb(path, rows):
    height, width = len(rows), len(rows[0])
    raw = b''.join(b'\0' + b''.join(bytes(p) for p in row) for row in rows)
    header = struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(raw, 9))
                + chunk(b'IEND', b''))


def png_indexed(path, rows, palette, alpha):
    height, width = len(rows), len(rows[0])
    raw = b''.join(b'\0' + bytes(row) for row in rows)
    header = struct.pack('>IIBBBBB', width, height, 8, 3, 0, 0, 0)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header)
                + chunk(b'PLTE', b''.join(bytes(c) for c in palette)) + chunk(b'tRNS', bytes(alpha))
                + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


# Grip dot of tool-bar and splitter handles: entry 0 transparent, 1 shade, 2 mid, 3 light; the
# style overwrites entries 1 to 3 with colours of the palette in use.
png_indexed('NuvraStyle/skin/toolbar-handle-simple.png', [[1, 1, 0], [1, 2, 3], [0, 3, 3]],
            [(0, 0, 0), (96, 96, 96), (160, 160, 160), (240, 240, 240)], [0, 255, 255, 255])

# The old style's slider, 8 rows high: grey edge rows around a shaded body.
EDGE = (150, 150, 150)
BLUE = [(118, 146, 178), (104, 134, 168), (96, 126, 160), (90, 120, 154), (84, 112, 146), (78, 104, 138)]
GREY = [(212, 212, 212), (200, 200, 200), (192, 192, 192), (186, 186, 186), (180, 180, 180), (172, 172, 172)]
KNOB = [(200, 200, 200)] + [(72, 72, 72), (64, 64, 64), (60, 60, 60), (56, 56, 56), (52, 52, 52),
                            (48, 48, 48)] + [(200, 200, 200)]


def column(body):
    return [EDGE] + body + [EDGE]


png_rgb('OldStyle/skin/slider_blue_brush.png', [[c] for c in column(BLUE)])
png_rgb('OldStyle/skin/slider_grey_brush.png', [[c] for c in column(GREY)])
png_rgb('OldStyle/skin/slider_left_brush.png', [[c, c] for c in column(BLUE)])
png_rgb('OldStyle/skin/slider_right_brush.png', [[c, c] for c in column(GREY)])
png_rgb('OldStyle/skin/slider_brush.png', [[c, c, c] for c in KNOB])
