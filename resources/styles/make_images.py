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


def png_rgba(path, rows):
    height, width = len(rows), len(rows[0])
    raw = b''.join(b'\0' + b''.join(bytes(p) for p in row) for row in rows)
    header = struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)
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

# Tool-bar grip: two 3 x 3 dots on the diagonal; entries 1 to 3 are replaced when drawn.
png_indexed('NuvraStyle/skin/toolbar-handle.png',
            [[1, 1, 0, 0, 0, 0], [1, 2, 3, 0, 0, 0], [0, 3, 3, 0, 0, 0],
             [0, 0, 0, 1, 1, 0], [0, 0, 0, 1, 2, 3], [0, 0, 0, 0, 3, 3]],
            [(0, 0, 0), (197, 197, 197), (238, 238, 238), (250, 250, 250)], [0, 255, 255, 255])

# Check boxes and radio buttons: 12 x 12 view box without width or height, so that they render at
# 12 x 12 pixels times the interface scale. Colours per look: (frame, fill, mark, hovered frame,
# pressed fill, disabled frame, disabled fill, disabled mark).
LOOKS = {
    'NuvraStyle': ('#6a6a6a', '#f6f6f6', '#2f6fb2', '#2f6fb2', '#d4dbe4', '#b4b4b4', '#e6e6e6', '#a0a0a0'),
    'DarkStyle': ('#8a929e', '#545a63', '#9cc4ef', '#9cc4ef', '#3e444c', '#5c636d', '#444a52', '#79808a'),
}
MARKS = {
    'checkbox': {
        'normal': '',
        'checked': '<path d="M3 6.2 L5.1 8.4 L9.2 3.6" fill="none" stroke="{mark}" stroke-width="1.6" '
                   'stroke-linecap="round" stroke-linejoin="round"/>',
        'partial': '<rect x="3" y="5.2" width="6" height="1.6" fill="{mark}"/>',
    },
    'radiobutton': {
        'normal': '',
        'checked': '<circle cx="6" cy="6" r="2.5" fill="{mark}"/>',
    },
}
for look, (frame, fill, mark, hover, pressed, dframe, dfill, dmark) in LOOKS.items():
    for kind, marks in MARKS.items():
        for check, drawing in marks.items():
            for variant, (f, b, m) in {'': (frame, fill, mark), '-hovered': (hover, fill, mark),
                                       '-clicked': (hover, pressed, mark),
                                       '-disabled': (dframe, dfill, dmark)}.items():
                if kind == 'checkbox':
                    body = f'<rect x="0.5" y="0.5" width="11" height="11" rx="2" fill="{b}" stroke="{f}"/>'
                else:
                    body = f'<circle cx="6" cy="6" r="5.5" fill="{b}" stroke="{f}"/>'
                svg = ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 12 12">' + body
                       + drawing.format(mark=m) + '</svg>\n')
                with open(f'{look}/skin/{kind}-{check}{variant}.svg', 'w') as out:
                    out.write(svg)


# Status-bar size grip, one image per state: five clear rows above (the style draws the image five
# rows above the grip's rectangle), then 12 x 12 with six 2 x 2 dots in the lower right triangle,
# each dot a shade over a light highlight.
GRIP_STATES = {
    'NuvraStyle': {
        'statusbar-resizeico': (120, 120, 120, 255),
        'statusbar-resizeico-hover': (80, 110, 160, 255),
        'statusbar-resizeico-clicked': (50, 80, 130, 255),
        'statusbar-resizeico-disabled': (170, 170, 170, 160),
    },
    'DarkStyle': {
        'statusbar-resizeico': (150, 156, 166, 255),
        'statusbar-resizeico-hover': (156, 196, 239, 255),
        'statusbar-resizeico-clicked': (190, 215, 245, 255),
        'statusbar-resizeico-disabled': (110, 116, 126, 160),
    },
}
GRIP_HIGHLIGHT = {'NuvraStyle': (255, 255, 255), 'DarkStyle': (30, 33, 38)}
GRIP_DOTS = [(9, 9), (6, 9), (9, 6), (3, 9), (6, 6), (9, 3)]
for look, states in GRIP_STATES.items():
    for name, shade in states.items():
        rows = [[(0, 0, 0, 0)] * 12 for _ in range(17)]
        for x, y in GRIP_DOTS:
            for dx in range(2):
                for dy in range(2):
                    rows[5 + y + dy][x + dx] = shade
            rows[5 + y + 2][x + 2] = GRIP_HIGHLIGHT[look] + (shade[3] // 2,)
        png_rgba('%s/skin/%s.png' % (look, name), rows)
