#!/usr/bin/python3
"""Writes small camera raw fixtures for the raw reader tests.

Usage: make_makerraw.py SPEC.json OUTDIR

SPEC is a list of fixtures; each names a file and the options of its kind (see the writers
below). Sensor samples follow one formula, sample(), which the tests recompute, so every file
carries exactly known samples, margins, levels and multipliers. TIFF-like structures are written
by hand so that every tag, offset and magic word is under the test's control; JPEG previews come
from cjpeg.
"""

import json
import os
import struct
import subprocess
import sys

import numpy as np

BYTE, ASCII, SHORT, LONG, RATIONAL, UNDEFINED, SRATIONAL = 1, 2, 3, 4, 5, 7, 10
SIZES = {BYTE: 1, ASCII: 1, SHORT: 2, LONG: 4, RATIONAL: 8, UNDEFINED: 1, SRATIONAL: 8}


def sample(x, y, bits):
    """The sensor sample at stored site (x, y): never 0, below 2^bits."""
    top = (1 << bits) - 1
    return 1 + (x * 7 + y * 13 + (x * y) % 29) % (top - 1)


def sensor(width, height, bits):
    ys, xs = np.mgrid[0:height, 0:width]
    top = (1 << bits) - 1
    return (1 + (xs * 7 + ys * 13 + (xs * ys) % 29) % (top - 1)).astype(np.uint32)


class Tiff:
    """A TIFF-like byte image: directories are laid out at the end as they are added."""

    def __init__(self, order, magic):
        self.e = '<' if order == 'II' else '>'
        self.data = bytearray(order.encode() + struct.pack(self.e + 'HI', magic, 0))

    def append(self, blob, align=2):
        while len(self.data) % align:
            self.data.append(0)
        at = len(self.data)
        self.data += blob
        return at

    def pack_values(self, typ, values):
        e = self.e
        if typ in (BYTE, UNDEFINED, ASCII):
            return bytes(values)
        if typ == SHORT:
            return b''.join(struct.pack(e + 'H', v & 0xFFFF) for v in values)
        if typ == LONG:
            return b''.join(struct.pack(e + 'I', v & 0xFFFFFFFF) for v in values)
        if typ in (RATIONAL, SRATIONAL):
            f = 'I' if typ == RATIONAL else 'i'
            return b''.join(struct.pack(e + f + f, n, d) for n, d in values)
        raise ValueError(typ)

    def directory(self, entries, next_offset=0):
        """entries: list of (tag, type, values); values bytes for BYTE/ASCII/UNDEFINED."""
        e = self.e
        blobs = []
        for tag, typ, values in sorted(entries, key=lambda t: t[0]):
            raw = self.pack_values(typ, values)
            count = len(raw) // SIZES[typ]
            blobs.append((tag, typ, count, raw))
        # Values that do not fit in the entry go before the directory.
        fields = []
        for tag, typ, count, raw in blobs:
            if len(raw) <= 4:
                fields.append((tag, typ, count, raw.ljust(4, b'\0')))
            else:
                at = self.append(raw)
                fields.append((tag, typ, count, struct.pack(e + 'I', at)))
        block = struct.pack(e + 'H', len(fields))
        for tag, typ, count, field in fields:
            block += struct.pack(e + 'HHI', tag, typ, count) + field
        block += struct.pack(e + 'I', next_offset)
        return self.append(block)

    def set_first_ifd(self, offset):
        self.data[4:8] = struct.pack(self.e + 'I', offset)


def jpeg_preview(width, height, path):
    """A smooth colour JPEG of that size, through cjpeg; its bytes."""
    ys, xs = np.mgrid[0:height, 0:width]
    rgb = np.stack([(xs * 255) // max(1, width - 1), (ys * 255) // max(1, height - 1),
                    ((xs + ys) * 127) // max(1, width + height - 2)], axis=-1).astype(np.uint8)
    ppm = path + '.ppm'
    with open(ppm, 'wb') as f:
        f.write(b'P6\n%d %d\n255\n' % (width, height))
        f.write(rgb.tobytes())
    out = subprocess.run(['cjpeg', '-quality', '90', ppm], check=True, capture_output=True).stdout
    os.remove(ppm)
    return out


def pack_panasonic12(samples):
    """12-bit pairs, low bits first, every 16th byte a pad (10 samples per 16 bytes)."""
    flat = samples.flatten().tolist()
    if len(flat) % 2:
        flat.append(0)
    payload = bytearray()
    for a, b in zip(flat[0::2], flat[1::2]):
        payload += bytes([a & 0xFF, ((a >> 8) & 0x0F) | ((b & 0x0F) << 4), (b >> 4) & 0xFF])
    out = bytearray()
    for i in range(0, len(payload), 15):
        out += payload[i:i + 15].ljust(15, b'\0') + b'\0'
    return bytes(out)


def rw2(spec, outdir):
    o = spec.get
    order = o('order', 'II')
    width, height, bits = o('width', 40), o('height', 30), o('bits', 12)
    t = Tiff(order, 0x55)
    s = sensor(width, height, bits)
    if o('packed'):
        data = pack_panasonic12(s)
    else:
        words = (s << (16 - bits)).astype('<u2' if order == 'II' else '>u2')
        data = words.tobytes()
    data = data[:o('truncate', len(data))]
    rows_per_strip = o('rows_per_strip')
    strips = []
    if rows_per_strip:
        row_bytes = len(data) // height
        for r in range(0, height, rows_per_strip):
            strips.append(t.append(data[r * row_bytes:(r + rows_per_strip) * row_bytes]))
    else:
        strips.append(t.append(data))
    entries = [
        (2, LONG if o('long_sizes') else SHORT, [o('sensor_width', width)]),
        (3, LONG if o('long_sizes') else SHORT, [o('sensor_height', height)]),
        (4, SHORT, [o('top', 2)]), (5, SHORT, [o('left', 4)]),
        (6, LONG if o('long_sizes') else SHORT, [o('image_height', height - 2 - 3)]),
        (7, LONG if o('long_sizes') else SHORT, [o('image_width', width - 4 - 2)]),
        (10, SHORT, [o('bits_tag', bits)]), (23, SHORT, [o('iso', 200)]),
        (271, ASCII, b'Panasonic\0'), (272, ASCII, (o('model', 'DMC-TEST') + '\0').encode()),
        (274, SHORT, [o('orientation', 1)]),
    ]
    if o('filters') is not None:
        entries.append((9, SHORT, [o('filters')]))
    if o('compression') is not None:
        entries.append((11, SHORT, [o('compression')]))
    if o('compression_param') is not None:
        entries.append((45, SHORT, [o('compression_param')]))
    for tag, value in zip((28, 29, 30), o('black', [])):
        entries.append((tag, SHORT, [value]))
    for tag, value in zip((36, 37, 38), o('wb', [])):
        entries.append((tag, SHORT, [value]))
    if rows_per_strip:
        entries.append((278, LONG, [rows_per_strip]))
    if o('raw_data_offset'):
        entries.append((280, LONG, strips))
        entries.append((273, LONG, [0xFFFFFFFF]))
    elif not o('no_offsets'):
        entries.append((273, LONG, [v + o('offset_shift', 0) for v in strips]))
    if o('jpeg'):
        jw, jh = o('jpeg')
        entries.append((46, UNDEFINED, jpeg_preview(jw, jh, os.path.join(outdir, spec['name']))))
    exif = t.directory([(33434, RATIONAL, [(1, 250)]), (33437, RATIONAL, [(56, 10)]),
                        (37386, RATIONAL, [(25, 1)]), (37381, RATIONAL, [(30, 10)]),
                        (37378, RATIONAL, [(50, 10)])])
    entries.append((34665, LONG, [exif]))
    t.set_first_ifd(t.directory(entries))
    return bytes(t.data)


WRITERS = {'rw2': rw2}


def main():
    specs = json.load(open(sys.argv[1]))
    outdir = sys.argv[2]
    for spec in specs:
        data = WRITERS[spec['kind']](spec, outdir)
        with open(os.path.join(outdir, spec['name']), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
