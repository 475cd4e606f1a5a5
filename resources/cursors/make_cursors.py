#!/usr/bin/env python3
"""Draws the cursor pictures of the tools (our own simple drawings) as RGBA PNG files.

Run from this folder: python3 make_cursors.py. Needs only the Python standard library."""
import math
import struct
import zlib

BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[(0, 0, 0, 0)] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def line(self, x0, y0, x1, y1, c, width=1):
        n = max(abs(x1 - x0), abs(y1 - y0), 1) * 4
        r = (width - 1) / 2.0
        for i in range(n + 1):
            t = i / n
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            for yy in range(int(math.floor(y - r)), int(math.ceil(y + r)) + 1):
                for xx in range(int(math.floor(x - r)), int(math.ceil(x + r)) + 1):
                    if (xx - x) ** 2 + (yy - y) ** 2 <= r * r + 0.25:
                        self.set(xx, yy, c)

    def outlined_line(self, x0, y0, x1, y1, width=1):
        self.line(x0, y0, x1, y1, WHITE, width + 2)
        self.line(x0, y0, x1, y1, BLACK, width)

    def circle(self, cx, cy, r, c, thickness=1.0):
        for y in range(self.h):
            for x in range(self.w):
                d = math.hypot(x - cx, y - cy)
                if abs(d - r) <= thickness / 2.0:
                    self.set(x, y, c)

    def disc(self, cx, cy, r, c):
        for y in range(self.h):
            for x in range(self.w):
                if math.hypot(x - cx, y - cy) <= r:
                    self.set(x, y, c)

    def polygon(self, points, c):
        # Pixel centres inside the polygon (even-odd rule).
        for y in range(self.h):
            for x in range(self.w):
                px, py, inside = x + 0.5, y + 0.5, False
                for i in range(len(points)):
                    (ax, ay), (bx, by) = points[i], points[i - 1]
                    if (ay > py) != (by > py) and px < ax + (py - ay) * (bx - ax) / (by - ay):
                        inside = not inside
                if inside:
                    self.set(x, y, c)

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, c)

    def png(self, path):
        raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in self.px)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(data)


def eyedropper(sign):
    # Tip at (2, 15), the pipette rising to the upper right.
    c = Canvas(32, 32)
    c.outlined_line(2, 15, 9, 8, 2)
    c.line(9, 8, 14, 3, WHITE, 7)
    c.line(9, 8, 14, 3, BLACK, 5)
    c.line(11, 3, 16, 8, WHITE, 4)
    c.line(11, 3, 16, 8, BLACK, 2)
    c.set(2, 15, BLACK)
    if sign:
        c.rect(20, 22, 30, 24, WHITE)
        c.rect(21, 23, 29, 23, BLACK)
        if sign == "+":
            c.rect(24, 18, 26, 28, WHITE)
            c.rect(25, 19, 25, 27, BLACK)
            c.rect(21, 23, 29, 23, BLACK)
    return c


def pen():
    # Nib at (2, 19), the pen rising to the upper right.
    c = Canvas(24, 24)
    c.line(2, 19, 6, 15, WHITE, 5)
    c.line(6, 15, 19, 2, WHITE, 6)
    c.line(2, 19, 6, 15, BLACK, 2)
    c.line(6, 15, 19, 2, BLACK, 4)
    c.set(2, 19, BLACK)
    return c


def move_select():
    # Arrow tip at (1, 1) with a small four-way cross.
    c = Canvas(16, 16)
    c.polygon([(0, 0), (0, 13), (3.5, 10), (6, 15), (8.5, 14), (6, 9), (10.5, 9)], WHITE)
    c.polygon([(1, 1.5), (1, 11), (3.8, 8.6), (6.4, 13.6), (7.2, 13.2), (4.8, 8), (8.5, 8)], BLACK)
    c.line(9, 12, 15, 12, WHITE, 3)
    c.line(12, 9, 12, 15, WHITE, 3)
    c.line(10, 12, 14, 12, BLACK)
    c.line(12, 10, 12, 14, BLACK)
    return c


def crop():
    # Hot spot (7, 7): a cross hair there, the crop brackets below and to the right of it.
    c = Canvas(29, 29)
    c.outlined_line(7, 1, 7, 5)
    c.outlined_line(7, 9, 7, 13)
    c.outlined_line(1, 7, 5, 7)
    c.outlined_line(9, 7, 13, 7)
    c.set(7, 7, BLACK)
    c.outlined_line(16, 12, 16, 25)
    c.outlined_line(16, 25, 27, 25)
    c.outlined_line(25, 27, 25, 15)
    c.outlined_line(25, 15, 13, 15)
    return c


def zoom(sign):
    # Lens centred on (6, 6), the handle to the lower right.
    c = Canvas(16, 16)
    c.disc(6, 6, 5.5, (255, 255, 255, 200))
    c.circle(6, 6, 5.0, WHITE, 3.0)
    c.circle(6, 6, 5.0, BLACK, 1.2)
    c.line(10, 10, 14, 14, WHITE, 5)
    c.line(10, 10, 14, 14, BLACK, 3)
    if sign in "+-":
        c.line(4, 6, 8, 6, BLACK)
    if sign == "+":
        c.line(6, 4, 6, 8, BLACK)
    return c


def move_pivot():
    # Pivot ring around (6, 5) with four arrows.
    c = Canvas(13, 11)
    c.circle(6, 5, 2.5, WHITE, 2.5)
    c.circle(6, 5, 2.5, BLACK, 1.0)
    c.outlined_line(6, 0, 6, 1)
    c.outlined_line(6, 9, 6, 10)
    c.outlined_line(0, 5, 2, 5)
    c.outlined_line(10, 5, 12, 5)
    return c


def hand(closed):
    # A stylised hand, used with the centre as hot spot.
    c = Canvas(16, 16)
    c.disc(8, 10, 5.0, WHITE)
    c.circle(8, 10, 4.5, BLACK, 1.0)
    fingers = [4, 7, 10, 13] if not closed else [5, 7, 9, 11]
    top = 2 if not closed else 5
    for x in fingers:
        c.line(x, top, x, 8, WHITE, 4)
        c.line(x, top, x, 8, BLACK, 2)
    c.disc(8, 10, 3.5, WHITE)
    return c


def rotate():
    # A three-quarter circle with an arrow head: turning about the centre.
    c = Canvas(21, 21)
    for width, colour in ((4, WHITE), (2, BLACK)):
        steps = 64
        pts = []
        for i in range(steps + 1):
            a = math.radians(-60 + 270 * i / steps)
            pts.append((10 + 6.5 * math.cos(a), 10 + 6.5 * math.sin(a)))
        for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
            c.line(x0, y0, x1, y1, colour, width)
    end = math.radians(-60)
    tip = (10 + 6.5 * math.cos(end), 10 + 6.5 * math.sin(end))
    head = [(tip[0] + 4, tip[1] + 1), (tip[0] - 3, tip[1] - 3), (tip[0] - 1, tip[1] + 4)]
    c.polygon([(x + 0.0, y + 0.0) for x, y in head], WHITE)
    c.polygon([((x - tip[0]) * 0.6 + tip[0], (y - tip[1]) * 0.6 + tip[1]) for x, y in head], BLACK)
    return c


def handle():
    # The markup tools' circle handle: a white disc in a black ring.
    c = Canvas(11, 11)
    c.disc(5, 5, 5.0, BLACK)
    c.disc(5, 5, 3.6, WHITE)
    return c


PICTURES = {
    "EyeDrop_32x32.png": eyedropper(""),
    "EyeDropAdd_32x32.png": eyedropper("+"),
    "EyeDropSub_32x32.png": eyedropper("-"),
    "pen_cursor.png": pen(),
    "move_select_16x16.png": move_select(),
    "crop_cursor.png": crop(),
    "ZoomIn.png": zoom("+"),
    "ZoomOut.png": zoom("-"),
    "ZoomNone.png": zoom(" "),
    "move_pivot_cursor.png": move_pivot(),
    "HandOpen.png": hand(False),
    "HandClose.png": hand(True),
    "rotate_cursor.png": rotate(),
    # Not a cursor, but drawn the same way; served as ":/png/circle.png".
    "../png/circle.png": handle(),
}

if __name__ == "__main__":
    for name, canvas in PICTURES.items():
        canvas.png(name)
