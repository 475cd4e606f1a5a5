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
IFD = 13
SIZES = {BYTE: 1, ASCII: 1, SHORT: 2, LONG: 4, RATIONAL: 8, UNDEFINED: 1, SRATIONAL: 8, IFD: 4}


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

    def pack_values(self, typ, values):  # also called with any object that has `e`
        e = self.e
        if typ in (BYTE, UNDEFINED, ASCII):
            return bytes(values)
        if typ == SHORT:
            return b''.join(struct.pack(e + 'H', v & 0xFFFF) for v in values)
        if typ in (LONG, IFD):
            return b''.join(struct.pack(e + 'I', v & 0xFFFFFFFF) for v in values)
        if typ in (RATIONAL, SRATIONAL):
            f = 'I' if typ == RATIONAL else 'i'
            return b''.join(struct.pack(e + f + f, n, d) for n, d in values)
        raise ValueError(typ)

    def directory(self, entries, next_offset=0):
        """entries: list of (tag, type, values); values bytes for BYTE/ASCII/UNDEFINED."""
        e = self.e
        blobs = []
        placed = {}
        for tag, typ, values in sorted(entries, key=lambda t: t[0]):
            if isinstance(values, tuple) and values[0] == 'placed':
                # A value block already in the file: (placed, offset, count).
                placed[tag] = values[1]
                blobs.append((tag, typ, values[2], None))
                continue
            raw = self.pack_values(typ, values)
            count = len(raw) // SIZES[typ]
            blobs.append((tag, typ, count, raw))
        # Values that do not fit in the entry go before the directory.
        fields = []
        for tag, typ, count, raw in blobs:
            if raw is None:
                fields.append((tag, typ, count, struct.pack(e + 'I', placed[tag])))
            elif len(raw) <= 4:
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


def cut_scan(jpeg, kept):
    """The stream with its scan data cut after `kept` bytes and closed with an EOI."""
    sos = jpeg.index(b'\xff\xda')
    start = sos + 2 + (jpeg[sos + 2] << 8 | jpeg[sos + 3])
    return jpeg[:start + kept] + b'\xff\xd9'


def pairs(samples):
    """The samples as two arrays of the even and odd positions (a zero appended to an odd count)."""
    flat = samples.flatten().astype(np.uint32)
    if len(flat) % 2:
        flat = np.append(flat, np.uint32(0))
    return flat[0::2], flat[1::2]


def packed_strips(samples, rows, pack):
    """Each strip of `rows` rows packed as a stream of its own, as cameras write them: a strip of an
    odd number of samples ends inside a pair or a word, whose rest is padding."""
    return [pack(samples[r:r + rows]) for r in range(0, len(samples), rows)]


def pack_low_first(samples):
    """12-bit pairs in three bytes, low bits first: a0-7, a8-11 | b0-3, b4-11."""
    a, b = pairs(samples)
    out = np.empty((len(a), 3), np.uint8)
    out[:, 0] = a & 0xFF
    out[:, 1] = ((a >> 8) & 0x0F) | ((b & 0x0F) << 4)
    out[:, 2] = (b >> 4) & 0xFF
    return out.tobytes()


def pack_panasonic12(samples):
    """12-bit pairs, low bits first, every 16th byte a pad (10 samples per 16 bytes)."""
    payload = pack_low_first(samples)
    payload += bytes(-len(payload) % 15)
    blocks = np.frombuffer(payload, np.uint8).reshape(-1, 15)
    return np.hstack([blocks, np.zeros((len(blocks), 1), np.uint8)]).tobytes()


def rw2(spec, outdir):
    o = spec.get
    order = o('order', 'II')
    width, height, bits = o('width', 40), o('height', 30), o('bits', 12)
    t = Tiff(order, 0x55)
    s = sensor(width, height, bits)
    if o('data_file'):
        # Sensor data encoded by the test (the row codecs' own test encoders).
        data = open(o('data_file'), 'rb').read()
    elif o('packed'):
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


def pack_raw12(samples):
    """12-bit pairs in three bytes, high bits first: a4-11, a0-3 | b8-11, b0-7."""
    a, b = pairs(samples)
    out = np.empty((len(a), 3), np.uint8)
    out[:, 0] = (a >> 4) & 0xFF
    out[:, 1] = ((a & 0x0F) << 4) | ((b >> 8) & 0x0F)
    out[:, 2] = b & 0xFF
    return out.tobytes()


def huffman_table(order, words, lengths, first_word=None):
    """A Pentax HuffmanTable value: word w with (w + 12) mod 16 codes, 12 unread bytes, the code
    words, the lengths."""
    e = '<' if order == 'II' else '>'
    n = len(words)
    w = first_word if first_word is not None else (n + 4) % 16
    return struct.pack(e + 'H', w) + bytes(12) + b''.join(struct.pack(e + 'H', v) for v in words) + bytes(lengths)


def pentax_maker_note(t, spec, note_order):
    """Places the maker note in t; returns (offset, length)."""
    o = spec.get
    form = o('note_form', 'AOC')
    e = '<' if note_order == 'II' else '>'
    entries = []
    if o('model_id') is not None:
        entries.append((0x0005, LONG, [o('model_id')]))
    if o('lens') is not None:
        entries.append((0x003F, BYTE, o('lens')))
    if o('black') is not None:
        entries.append((0x0200, SHORT, o('black')))
    if o('white_point') is not None:
        entries.append((0x0201, SHORT, o('white_point')))
    for table in o('huffman', []):
        entries.append((0x0220, UNDEFINED, huffman_table(note_order, table['words'], table['lengths'],
                                                          table.get('first_word'))))
    for tag in o('extra_tags', []):
        entries.append((tag, SHORT, [tag & 0xFF]))
    while len(t.data) % 2:
        t.data.append(0)
    start = len(t.data)
    header = b'AOC\0' if form == 'AOC' else b'PENTAX \0'
    base = 0 if form == 'AOC' else start
    # Values longer than four bytes follow the directory.
    directory_size = 2 + 2 + 12 * len(entries) + 4
    body = bytearray()
    values = bytearray()
    value_start = start + len(header) + directory_size
    body += note_order.encode() + struct.pack(e + 'H', len(entries))
    for tag, typ, vals in entries:
        raw = vals if typ in (BYTE, UNDEFINED) and isinstance(vals, bytes) else \
            bytes(vals) if typ == BYTE else Tiff.pack_values(type('x', (), {'e': e})(), typ, vals)
        count = len(raw) // SIZES[typ]
        if len(raw) <= 4:
            field = raw.ljust(4, b'\0')
        else:
            field = struct.pack(e + 'I', value_start + len(values) - base)
            values += raw
            if len(values) % 2:
                values.append(0)
        body += struct.pack(e + 'HHI', tag, typ, count) + field
    body += struct.pack(e + 'I', 0)
    blob = header + bytes(body) + bytes(values)
    t.data += blob
    return start, len(blob)


# Code lengths of the difference sizes 0 to 14 of the Pentax fixtures: a prefix code with room left.
PENTAX_LENGTHS = [3, 3, 3, 3, 3, 4, 4, 5, 6, 7, 8, 9, 10, 11, 11]


def canonical_codes(lengths):
    """Canonical codes (value, length) per symbol: by length, then symbol."""
    order = sorted(range(len(lengths)), key=lambda k: (lengths[k], k))
    codes = {}
    code, previous = 0, lengths[order[0]]
    for k in order:
        code <<= lengths[k] - previous
        previous = lengths[k]
        codes[k] = (code, lengths[k])
        code += 1
    return codes


def canonical_words(lengths):
    """The table's code words as the cameras store them: each code left-aligned in 12 bits."""
    codes = canonical_codes(lengths)
    return [codes[k][0] << (12 - codes[k][1]) for k in range(len(lengths))]


def pentax_huffman_encode(s, lengths):
    """Rows coded as the Pentax decoder reads them: per sample the code of the difference's bit
    length, then its bits (a negative d as d + 2^n - 1); the first two samples of a row predicted
    from the same columns two rows up (row parity), the others from two samples to the left."""
    codes = canonical_codes(lengths)
    bits = []
    vertical = [[0, 0], [0, 0]]
    for r, row in enumerate(s.tolist()):
        pair = r & 1
        horizontal = [0, 0]
        for i, v in enumerate(row):
            if i < 2:
                d = v - vertical[pair][i]
                vertical[pair][i] = v
                horizontal[i] = v
            else:
                d = v - horizontal[i & 1]
                horizontal[i & 1] = v
            n = abs(d).bit_length()
            code, length = codes[n]
            bits.append(format(code, '0%db' % length))
            if n:
                bits.append(format(d if d > 0 else d + (1 << n) - 1, '0%db' % n))
    stream = ''.join(bits)
    stream += '0' * (-len(stream) % 8)
    return int(stream, 2).to_bytes(len(stream) // 8, 'big') + bytes(8)


def pef(spec, outdir):
    o = spec.get
    order = o('order', 'II')
    width, height, bits = o('width', 40), o('height', 30), o('bits', 12)
    t = Tiff(order, 42)
    s = sensor(width, height, bits)
    compression = o('compression', 1)
    if o('pentax_huffman'):
        words = canonical_words(PENTAX_LENGTHS)
        spec = dict(spec, huffman=[{'words': words, 'lengths': PENTAX_LENGTHS}])
        o = spec.get
    if o('data_file'):
        # Sensor data encoded elsewhere (the benchmarks' encoders), with the table above.
        data = open(o('data_file'), 'rb').read()
    elif o('pentax_huffman'):
        data = pentax_huffman_encode(s, PENTAX_LENGTHS)
    elif compression == 32773:
        data = pack_raw12(s)
    else:
        data = s.astype('<u2' if order == 'II' else '>u2').tobytes()
    data = data[:o('truncate', len(data))]
    rows = o('packed_strips', height)
    blobs = packed_strips(s, rows, pack_raw12) if o('packed_strips') else [data]
    strips = [t.append(b) for b in blobs]
    note_at, note_len = pentax_maker_note(t, spec, o('note_order', order))
    exif_entries = [(33434, RATIONAL, [(1, 125)]), (33437, RATIONAL, [(80, 10)]), (34855, SHORT, [400]),
                    (37386, RATIONAL, [(50, 1)]), (37378, RATIONAL, [(60, 10)]),
                    (37500, UNDEFINED, ('placed', note_at, note_len))]
    if o('cfa', [0, 1, 1, 2]) is not None:
        cfa = o('cfa', [0, 1, 1, 2])
        exif_entries.append((41730, UNDEFINED, bytes(struct.pack(t.e + 'HH', 2, 2)) + bytes(cfa)))
    if o('no_maker_note'):
        exif_entries = [x for x in exif_entries if x[0] != 37500]
    exif = t.directory(exif_entries)
    next_ifd = 0
    for preview in reversed(o('previews', [])):
        jw, jh = preview
        jpeg = jpeg_preview(jw, jh, os.path.join(outdir, spec['name']))
        at = t.append(jpeg)
        next_ifd = t.directory([(256, SHORT, [jw]), (257, SHORT, [jh]), (259, SHORT, [6]),
                                (513, LONG, [at]), (514, LONG, [len(jpeg)])], next_ifd)
    entries = [(256, LONG if width > 65535 else SHORT, [width]), (257, SHORT, [height]),
               (258, SHORT, [o('bits_tag', bits)]), (259, SHORT, [compression]), (262, SHORT, [32803]),
               (271, ASCII, (o('make', 'PENTAX Corporation') + '\0').encode()),
               (272, ASCII, (o('model', 'PENTAX TEST') + '\0').encode()),
               (274, SHORT, [o('orientation', 1)]), (277, SHORT, [1]), (278, LONG, [rows]),
               (273, LONG, strips), (279, LONG, [len(b) for b in blobs]),
               (282, RATIONAL, [(300, 1)]), (283, RATIONAL, [(300, 1)]), (296, SHORT, [2]),
               (34665, LONG, [exif])]
    t.set_first_ifd(t.directory(entries, next_ifd))
    return bytes(t.data)


def paired_rows(s, top):
    """Rows below `top` stored in pairs: row A the even columns of two image rows, row B the odd."""
    out = s.copy()
    height, width = s.shape
    for r in range(top, height - 1, 2):
        for x in range(0, width - 1, 2):
            out[r, x], out[r, x + 1] = s[r, x], s[r + 1, x]
            out[r + 1, x], out[r + 1, x + 1] = s[r, x + 1], s[r + 1, x + 1]
    return out


def samsung_maker_note(t, spec):
    o = spec.get
    e = t.e
    entries = []
    if o('lens') is not None:
        entries.append((0xA003, LONG, [o('lens')]))
    if o('wb') is not None:
        entries.append((0xA021, LONG, o('wb')))
    if o('wb_black') is not None:
        entries.append((0xA028, LONG, o('wb_black')))
    for tag in o('extra_tags', []):
        entries.append((tag, SHORT, [tag & 0xFF]))
    while len(t.data) % 2:
        t.data.append(0)
    start = len(t.data)
    directory_size = 2 + 12 * len(entries)
    body = struct.pack(e + 'H', len(entries))
    values = bytearray()
    for tag, typ, vals in entries:
        raw = t.pack_values(typ, vals)
        if len(raw) <= 4:
            field = raw.ljust(4, b'\0')
        else:
            field = struct.pack(e + 'I', directory_size + len(values))
            values += raw
        count = len(raw) // SIZES[typ]
        written = o('bad_type', {}).get(str(tag), typ)
        body += struct.pack(e + 'HHI', tag, written, count) + field
    blob = body + bytes(values)
    t.data += blob
    return start, len(blob)


# The Samsung Huffman code (compression 32772) of each difference bit length 0 to 13: (code, length).
SAMSUNG_CODES = [(0b110100, 6), (0b11011, 5), (0b1111, 4), (0b1100, 4), (0b000, 3), (0b10, 2), (0b01, 2),
                 (0b001, 3), (0b1110, 4), (0b1101010, 7), (0b11010110, 8), (0b110101110, 9), (0b1101011110, 10),
                 (0b1101011111, 10)]


def samsung_huffman_encode(s):
    """Compression 32772: one bit stream, most significant bit first; per sample the code of the
    difference's bit length, then its bits (a negative d as d + 2^n - 1); the first two samples of a
    row predicted from the same columns two rows up, the others from two samples to the left."""
    bits = []
    vertical = [[0, 0], [0, 0]]
    for r, row in enumerate(s.tolist()):
        horizontal = [0, 0]
        for i, v in enumerate(row):
            if i < 2:
                d = v - vertical[r & 1][i]
                vertical[r & 1][i] = v
            else:
                d = v - horizontal[i & 1]
            horizontal[i & 1] = v
            n = abs(d).bit_length()
            code, length = SAMSUNG_CODES[n]
            bits.append(format(code, '0%db' % length))
            if n:
                bits.append(format(d if d > 0 else d + (1 << n) - 1, '0%db' % n))
    stream = ''.join(bits)
    stream += '0' * (-len(stream) % 8)
    return int(stream, 2).to_bytes(len(stream) // 8, 'big') + bytes(8)


def samsung_block_encode(s, initial=512):
    """Compression 32773 without magnitudes, every block predicted from the left and sending its
    four field lengths in full (option 5): a 16-byte header, then per row 16-sample blocks of
    two's-complement differences in 32-bit little-endian words, each row padded to 16 bytes."""
    out = bytearray(bytes([0xA5] * 9) + bytes([5]) + struct.pack('<HHH', 0x1234, initial, 0x5678))
    for r, row in enumerate(s.tolist()):
        bits = []
        previous = None
        for t in range(0, len(row) - 15, 16):
            order = [t + ((((c & 7) << 1) ^ (c >> 3)) ^ (r & 1)) for c in range(16)]
            # Every sample of a block is predicted from the last two of the block before.
            prediction = [initial if previous is None else previous[x & 1] for x in order]
            d = [row[x] - p for x, p in zip(order, prediction)]
            need = [max(max(abs(v) for v in d[4 * g:4 * g + 4]).bit_length() + 1, 1) for g in range(4)]
            bits.append('1')  # the mode stays "left"
            bits.append('11' * 4 + ''.join(format(n, '04b') for n in need))
            for c in range(16):
                n = need[c >> 2]
                bits.append(format(d[c] & ((1 << n) - 1), '0%db' % n))
            previous = [row[t + 14], row[t + 15]]
        stream = ''.join(bits)
        stream += '0' * (-len(stream) % 128)
        words = [int(stream[k:k + 32], 2) for k in range(0, len(stream), 32)]
        out += b''.join(struct.pack('<I', w) for w in words)
    return bytes(out)


def srw(spec, outdir):
    o = spec.get
    order = o('order', 'II')
    width, height, bits = o('width', 40), o('height', 30), o('bits', 12)
    t = Tiff(order, 42)
    s = sensor(width, height, bits)
    compression = o('compression', 32769)
    if o('paired'):
        s = paired_rows(s, o('paired_top', 2))
    if o('data_file'):
        data = open(o('data_file'), 'rb').read()
    elif compression == 32770:
        data = pack_raw12(s)
    elif compression == 32771:
        data = pack_low_first(s)
    elif compression == 32772:
        data = samsung_huffman_encode(s)
    elif compression == 32773:
        data = samsung_block_encode(s)
    else:
        data = s.astype('<u2').tobytes()
    data = data[:o('truncate', len(data))]
    strips = []
    if o('packed_strips'):
        pack = pack_raw12 if compression == 32770 else pack_low_first
        strips = [t.append(b) for b in packed_strips(s, o('packed_strips'), pack)]
        spec = dict(spec, rows_per_strip=o('packed_strips'))
        o = spec.get
    elif o('rows_per_strip'):
        row_bytes = len(data) // height
        for r in range(0, height, o('rows_per_strip')):
            strips.append(t.append(data[r * row_bytes:(r + o('rows_per_strip')) * row_bytes]))
    else:
        strips.append(t.append(data))
    strip = strips[0]
    sensor_entries = [(256, SHORT, [width]), (257, SHORT, [o('height_tag', height)]),
                      (258, SHORT, [o('bits_tag', bits)]), (259, SHORT, [compression])]
    if not o('no_offsets'):
        sensor_entries.append((273, LONG, strips))
    if o('rows_per_strip'):
        sensor_entries.append((278, LONG, [o('rows_per_strip')]))
    if o('cfa') is not None:
        sensor_entries.append((33422, BYTE, bytes(o('cfa'))))
    if o('row_table') is not None:
        # Row offsets relative to the strip, little-endian whatever the file's order.
        row_bytes = len(data) // height
        table = b''.join(struct.pack('<I', r * row_bytes) for r in range(height))
        at = t.append(table) if o('row_table') else 0
        sensor_entries.append((40976, LONG, [o('row_table_at', at)]))
        sensor_entries.append((40977, LONG, [o('row_table_length', len(table))]))
    sub1 = t.directory(sensor_entries)
    # The sensor is the second sub-directory; the first holds the large preview, when there is one.
    sub0 = [(254, LONG, [1])]
    if o('preview0'):
        jw, jh = o('preview0')
        jpeg = jpeg_preview(jw, jh, os.path.join(outdir, spec['name']))
        at = t.append(jpeg)
        sub0 += [(513, LONG, [at]), (514, LONG, [len(jpeg)])]
    subs = [t.directory(sub0), sub1]
    note_at, note_len = samsung_maker_note(t, spec)
    exif_entries = [(33434, RATIONAL, [(1, 60)]), (33437, RATIONAL, [(40, 10)]), (34855, SHORT, [100]),
                    (37386, RATIONAL, [(30, 1)]), (37500, UNDEFINED, ('placed', note_at, note_len))]
    if o('no_maker_note'):
        exif_entries.pop()
    exif = t.directory(exif_entries)
    next_ifd = 0
    if o('preview1'):
        jw, jh = o('preview1')
        jpeg = jpeg_preview(jw, jh, os.path.join(outdir, spec['name'] + '1'))
        at = t.append(jpeg)
        sub2 = t.directory([(513, LONG, [at]), (514, LONG, [len(jpeg)])])
        next_ifd = t.directory([(256, SHORT, [jw]), (257, SHORT, [jh]), (330, LONG, [sub2])])
    entries = [(271, ASCII, (o('make', 'SAMSUNG') + '\0').encode()),
               (272, ASCII, (o('model', 'TEST') + '\0').encode()),
               (274, SHORT, [o('orientation', 1)]), (282, RATIONAL, [(240, 1)]), (283, RATIONAL, [(240, 1)]),
               (296, SHORT, [2]), (34665, LONG, [exif])]
    if not o('no_sensor'):
        entries.append((330, LONG, subs))
    t.set_first_ifd(t.directory(entries, next_ifd))
    return bytes(t.data)


WRITERS = {'rw2': rw2, 'pef': pef, 'srw': srw}


# Fujifilm RAF -------------------------------------------------------------------------------------

def exif_jpeg(spec, jw, jh, path):
    """A JPEG preview whose first segment is an EXIF APP1 (IFD0, EXIF directory, IFD1 with its own
    thumbnail), optionally behind an APP0 whose payload spells "MM"."""
    o = spec.get
    body = jpeg_preview(jw, jh, path)
    rest = body[2:]
    if rest[:2] == b'\xff\xe0':
        rest = rest[2 + struct.unpack('>H', rest[2:4])[0]:]
    t = Tiff(o('exif_order', 'MM'), 42)
    exif_entries = [(33434, RATIONAL, [(1, 100)]), (33437, RATIONAL, [(56, 10)]), (34855, SHORT, [o('iso', 800)]),
                    (37386, RATIONAL, [(35, 1)]), (37381, RATIONAL, [(20, 10)])]
    if o('aperture') is not None:
        exif_entries.append((37378, RATIONAL, [(o('aperture'), 10)]))
    exif = t.directory(exif_entries)
    next_ifd = 0
    if o('thumb'):
        tw, th = o('thumb')
        thumb = jpeg_preview(tw, th, path + 't')
        at = t.append(thumb)
        next_ifd = t.directory([(259, SHORT, [6]), (513, LONG, [at]), (514, LONG, [len(thumb)])])
    ifd0 = [(271, ASCII, (o('make', 'FUJIFILM') + '\0').encode()),
            (272, ASCII, (o('model', 'X-TEST') + '\0').encode()),
            (274, SHORT, [o('orientation', 1)]), (282, RATIONAL, [(72, 1)]), (283, RATIONAL, [(72, 1)]),
            (296, SHORT, [2]), (34665, LONG, [exif])]
    if o('artist'):
        ifd0.append((315, ASCII, (o('artist') + '\0').encode()))
    t.set_first_ifd(t.directory(ifd0, next_ifd))
    payload = b'Exif\0\0' + bytes(t.data)
    app1 = b'\xff\xe1' + struct.pack('>H', len(payload) + 2) + payload
    decoy = b'\xff\xe0' + struct.pack('>H', 8) + b'MMMMMM' if o('decoy') else b''
    return b'\xff\xd8' + decoy + app1 + rest


def msb_words(samples, width, order):
    """Samples as one bit stream, most significant bit first, in 32-bit words of that order."""
    flat = samples.flatten().astype(np.uint32)
    bits = ((flat[:, None] >> np.arange(width - 1, -1, -1, dtype=np.uint32)) & 1).astype(np.uint8).flatten()
    bits = np.append(bits, np.zeros(-len(bits) % 32, np.uint8))
    words = np.packbits(bits).view('>u4')
    return words.astype('<u4' if order == 'II' else '>u4').tobytes()


def lsb_words(samples, width, order):
    """Samples as one bit stream from the least significant end of 32-bit words of that order."""
    flat = samples.flatten().astype(np.uint32)
    bits = ((flat[:, None] >> np.arange(width, dtype=np.uint32)) & 1).astype(np.uint8).flatten()
    bits = np.append(bits, np.zeros(-len(bits) % 32, np.uint8))
    words = np.packbits(bits, bitorder='little').view('<u4')
    return words.astype('<u4' if order == 'II' else '>u4').tobytes()


def fuji_sums(samples, order):
    """Each row as two word arrays whose sums modulo 65536 are the samples."""
    e = '<u2' if order == 'II' else '>u2'
    a = ((samples * 5 + 1234) & 0xFFFF).astype(np.uint32)
    b = ((samples.astype(np.int64) - a) & 0xFFFF).astype(np.uint32)
    return b''.join(a[r].astype(e).tobytes() + b[r].astype(e).tobytes() for r in range(samples.shape[0]))


def raf_samples(spec, frame):
    o = spec.get
    width, height, bits = o('width', 48), o('height', 36), o('bits', 14)
    # The second frame's sample at (x, y) is the formula's at (x + 3, y).
    return sensor(width + 3 * frame, height, bits)[:, 3 * frame:]


def raf_area(spec, frame):
    o = spec.get
    width, height, bits = o('width', 48), o('height', 36), o('bits', 14)
    s = raf_samples(spec, frame)
    tiff_area = o('tiff_area', True)
    order = 'II' if tiff_area else o('exif_order', 'MM')
    coding = o('coding', 'plain')
    if coding == 'plain':
        data = s.astype('<u2' if order == 'II' else '>u2').tobytes()
    elif coding == 'msb':
        data = msb_words(s, bits, order)
    elif coding == 'lsb':
        data = lsb_words(s, bits, order)
    elif coding == 'sums':
        data = fuji_sums(s, order)
    else:
        raise ValueError(coding)
    if not tiff_area:
        return data
    t = Tiff(o('area_order', 'II'), 42)
    at = t.append(data, 4)
    sub = [(0xF001, LONG, [o('tiff_width', width)]), (0xF002, LONG, [o('tiff_height', height)]),
           (0xF003, LONG, [o('bits_tag', bits)]), (0xF007, LONG, [at]), (0xF008, LONG, [len(data)])]
    if o('packed_tag') is not None:
        sub.append((0xF006, LONG, [o('packed_tag')]))
    if o('black') is not None:
        sub.append((0xF00A, SHORT, o('black')))
    if o('raw_wb') is not None:
        sub.append((0xF00E, SHORT, o('raw_wb')))
    t.set_first_ifd(t.directory([(0xF000, IFD, [t.directory(sub)])]))
    return bytes(t.data)


def raf_records(spec):
    o = spec.get
    width, height = o('width', 48), o('height', 36)
    recs = []
    if o('full_size', True):
        recs.append((0x0100, struct.pack('>HH', height, width)))
    if o('image_size') is not None:
        recs.append((0x0121, struct.pack('>HH', *o('image_size'))))
    if o('layout') is not None:
        recs.append((0x0130, bytes(o('layout'))))
    for cfa in o('cfa', []):
        recs.append((0x0131, bytes(cfa)))
    if o('size2') is not None:
        recs.append((0xC000, struct.pack('<IIII', *o('size2'))))
    if o('wb') is not None:
        recs.append((0x2FF0, struct.pack('>HHHH', *o('wb'))))
    recs += [(0x0110, struct.pack('>HH', 1, 2)), (0x1034, b''), (0x1005, struct.pack('>HH', 5200, 0))]
    for _ in range(o('filler_records', 0)):
        recs.append((0x4000, b'\0\0'))
    blob = struct.pack('>I', o('record_count', len(recs)))
    for tag, data in recs:
        blob += struct.pack('>HH', tag, len(data)) + data
    if o('short_cfa_record'):
        # A byte record longer than what is left of the file.
        blob = struct.pack('>I', len(recs) + 1) + blob[4:] + struct.pack('>HH', 0x0131, 200) + b'\1\2'
    return blob


def raf(spec, outdir):
    o = spec.get
    model = o('model', 'X-TEST')
    head = bytearray(b'FUJIFILMCCD-RAW 0201FF129502' + model.encode()[:32].ljust(32, b'\0') + b'0100' + bytes(20))
    jpeg_at = o('jpeg_at', 160)
    head += bytes(jpeg_at - len(head))
    w, h = o('preview', [320, 240])
    preview = exif_jpeg(spec, w, h, os.path.join(outdir, spec['name']))
    out = bytearray(head) + preview
    while len(out) % 4:
        out.append(0)
    records = raf_records(spec)
    meta_at = len(out)
    if not o('records_last'):
        out += records
    while len(out) % 16:
        out.append(0)
    areas = [raf_area(spec, 0)] + ([raf_area(spec, 1)] if o('frames', 1) == 2 else [])
    at = []
    for area in areas:
        at.append(len(out))
        out += area
    if o('records_last'):
        meta_at = len(out)
        out += records
    out = out[:o('truncate', len(out))]
    fields = [jpeg_at, len(preview), o('meta_at', meta_at), len(records), o('cfa_at', at[0]), len(areas[0])]
    out[84:108] = struct.pack('>6I', *fields)
    if jpeg_at > 120:
        second = [o('meta2', 0), 0, o('cfa2_at', at[1] if len(at) > 1 else 0), len(areas[1]) if len(at) > 1 else 0]
        out[120:136] = struct.pack('>4I', *second)
    return bytes(out)


WRITERS['raf'] = raf



# Olympus ORF -------------------------------------------------------------------------------------

def ifd_block(e, entries, at, base):
    """One directory (count, entries, next 0) with its long values after it, for placing at file
    position `at`; value offsets count from `base`. entries: (tag, type, values or bytes)."""
    head = 2 + 12 * len(entries) + 4
    fields, values = [], bytearray()
    for tag, typ, vals in entries:
        raw = bytes(vals) if typ in (BYTE, UNDEFINED, ASCII) else Tiff.pack_values(type('x', (), {'e': e})(), typ, vals)
        count = len(raw) // SIZES[typ]
        if len(raw) <= 4 and typ not in (RATIONAL, SRATIONAL):
            field = raw.ljust(4, b'\0')
        else:
            field = struct.pack(e + 'I', at + head + len(values) - base)
            values += raw
            if len(values) % 2:
                values.append(0)
        fields.append(struct.pack(e + 'HHI', tag, typ, count) + field)
    return struct.pack(e + 'H', len(entries)) + b''.join(fields) + struct.pack(e + 'I', 0) + bytes(values)


def olympus_note(spec, file_order, start, outdir):
    """The maker note's bytes for file position `start`."""
    o = spec.get
    form = o('note_form', 'new')
    order = o('note_order', file_order) if form == 'new' else file_order
    e = '<' if order == 'II' else '>'
    if form == 'new':
        header = b'OLYMPUS\0' + order.encode() + struct.pack(e + 'H', 3)
        base = start
    elif form == 'old':
        header = b'OLYMP\0' + struct.pack(e + 'H', 1)
        base = 0
    else:
        header = form.encode().ljust(8, b'\0')
        base = 0
    main = []
    if o('valid_bits') is not None:
        main.append((0x102C, SHORT, [o('valid_bits')]))
    if o('note_black') is not None:
        main.append((0x1012, SHORT, o('note_black')))
    if o('red_balance') is not None:
        main.append((0x1017, SHORT, [o('red_balance'), 0]))
    if o('blue_balance') is not None:
        main.append((0x1018, SHORT, [o('blue_balance'), 0]))
    if o('thumb'):
        tw, th = o('thumb')
        thumb = jpeg_preview(tw, th, os.path.join(outdir, spec['name'] + 't'))
        if o('thumb_cut') is not None:
            thumb = cut_scan(thumb, o('thumb_cut'))
        main.append((0x0100, UNDEFINED, thumb))
    for tag in o('extra_tags', []):
        main.append((tag, SHORT, [tag & 0xFF]))
    subs = []
    if o('lens') is not None:
        subs.append((0x2010, [(0x0201, BYTE, o('lens'))]))
    if o('processing') is not None:
        p = o('processing')
        sub = []
        if p.get('levels') is not None:
            sub.append((0x0100, SHORT, p['levels']))
        if p.get('black') is not None:
            sub.append((0x0600, SHORT, p['black']))
        if p.get('bits') is not None:
            sub.append((0x0611, SHORT, [p['bits']]))
        subs.append((0x2040, sub))
    if o('raw_info') is not None:
        p = o('raw_info')
        sub = []
        if p.get('levels') is not None:
            sub.append((0x0100, SHORT, p['levels']))
        if p.get('black') is not None:
            sub.append((0x0600, SHORT, p['black']))
        if p.get('bits') is not None:
            sub.append((0x0611, SHORT, [p['bits']]))
        subs.append((0x3000, sub))
    # The main directory first, its sub-directories after it: lay it out once with placeholder
    # pointers to learn its size.
    main_at = start + len(header)
    pointers = [(tag, LONG, [0]) for tag, _ in subs]
    size = len(ifd_block(e, sorted(main + pointers), main_at, base))
    blocks, at = [], main_at + size
    for tag, entries in subs:
        block = ifd_block(e, entries, at, base)
        blocks.append((tag, at, block))
        at += len(block)
    pointers = [(tag, LONG, [where - base]) for tag, where, _ in blocks]
    entries = sorted(main + pointers)
    for tag, typ in o('bad_type_at', []):
        entries[tag] = (entries[tag][0], typ, entries[tag][2])
    body = bytearray(ifd_block(e, [x if x[1] in SIZES else (x[0], SHORT, x[2]) for x in entries], main_at, base))
    for index, typ in o('bad_type_at', []):
        struct.pack_into(e + 'H', body, 2 + 12 * index + 2, typ)
    if o('note_count') is not None:
        struct.pack_into(e + 'H', body, 0, o('note_count'))
    return header + bytes(body) + b''.join(block for _, _, block in blocks)


def orf(spec, outdir):
    o = spec.get
    order = o('order', 'II')
    magic = 0x4F52 if o('magic', 'RO') == 'RO' else 0x5352
    width, height, bits = o('width', 40), o('height', 30), o('bits', 12)
    t = Tiff(order, magic)
    s = sensor(width, height, o('sample_bits', min(bits, 16)))
    # 12-bit files are always packed: words from the high end under "RO", byte pairs under "SR".
    coding = o('coding', ('msb' if magic == 0x4F52 else 'raw12') if bits == 12 else 'plain')
    rows = list(range(height))
    if o('interlaced'):
        rows = list(range(0, height, 2)) + list(range(1, height, 2))
    s = s[rows]
    row_data = None
    if o('data_file'):
        data = open(o('data_file'), 'rb').read()
    elif coding == 'plain':
        row_data = [r.astype('<u2' if order == 'II' else '>u2').tobytes() for r in s]
    elif coding == 'msb':
        data = msb_words(s, 12, order)
    elif coding == 'raw12':
        row_data = [pack_raw12(r) for r in s]
    elif coding == 'packed':
        data = pack_panasonic12(s)
    else:
        raise ValueError(coding)
    rps = o('rows_per_strip')
    strips, counts = [], []
    if o('packed_strips'):
        rps = o('packed_strips')
        pack = {'raw12': pack_raw12, 'msb': lambda rows: msb_words(rows, 12, order)}[coding]
        for chunk in packed_strips(s, rps, pack):
            strips.append(t.append(chunk))
            counts.append(len(chunk))
    elif row_data is not None and (rps or o('interlaced')):
        # Strips of rps rows; an interlaced file starts its odd field at a new strip.
        fields = [row_data[:(height + 1) // 2], row_data[(height + 1) // 2:]] if o('interlaced') else [row_data]
        for field in fields:
            for r in range(0, len(field), rps):
                chunk = b''.join(field[r:r + rps])
                strips.append(t.append(chunk))
                counts.append(len(chunk))
    else:
        if row_data is not None:
            data = b''.join(row_data)
        data = data[:o('truncate', len(data))]
        strips.append(t.append(data))
        counts.append(len(data))
    if row_data is not None and o('truncate') is not None:
        t.data = t.data[:o('truncate')]
    while len(t.data) % 2:
        t.data.append(0)
    note = b''
    if o('note_form', 'new') != 'none':
        note_at = len(t.data)
        note = olympus_note(spec, order, note_at, outdir)
        t.data += note
    exif_entries = [(33434, RATIONAL, [(1, 200)]), (33437, RATIONAL, [(40, 10)]), (34855, SHORT, [200]),
                    (37386, RATIONAL, [(12, 1)]), (37381, RATIONAL, [(17, 10)])]
    if o('cfa', [0, 1, 1, 2]) is not None:
        exif_entries.append((41730, UNDEFINED, bytes(struct.pack(t.e + 'HH', 2, 2)) + bytes(o('cfa', [0, 1, 1, 2]))))
    if note:
        exif_entries.append((37500, UNDEFINED, ('placed', note_at, len(note))))
    exif = t.directory(exif_entries)
    entries = [(256, SHORT, [width]), (257, SHORT, [o('height_tag', height)]), (258, SHORT, [o('bits_tag', bits)]),
               (259, SHORT, [1]), (271, ASCII, b'OLYMPUS IMAGING CORP.  \0'),
               (272, ASCII, (o('model', 'E-TEST') + '\0').encode()), (274, SHORT, [o('orientation', 1)]),
               (273, LONG, [v + o('offset_shift', 0) for v in strips]), (279, LONG, o('byte_counts', counts)),
               (282, RATIONAL, [(314, 1)]), (283, RATIONAL, [(314, 1)]), (296, SHORT, [2]), (34665, LONG, [exif])]
    if o('photometric') is not None:
        entries.append((262, SHORT, [o('photometric')]))
    if rps is not None:
        entries.append((278, LONG, [rps]))
    t.set_first_ifd(t.directory(entries))
    return bytes(t.data)


WRITERS['orf'] = orf


# Nikon NEF -------------------------------------------------------------------------------------

# The makers' Huffman tables of compressed NEF data (counts per code length, values in code
# order) that code every difference length without dropping low bits.
NIKON_TABLES = {
    0: ([0, 1, 5, 1, 1, 1, 1, 1, 1, 2], [0x05, 0x04, 0x03, 0x06, 0x02, 0x07, 0x01, 0x00, 0x08, 0x09, 0x0B, 0x0A, 0x0C]),
    2: ([0, 1, 4, 2, 3, 1, 2], [0x05, 0x04, 0x06, 0x03, 0x07, 0x02, 0x08, 0x01, 0x09, 0x00, 0x0A, 0x0B, 0x0C]),
    5: ([0, 1, 4, 2, 2, 3, 1, 2], [0x07, 0x06, 0x08, 0x05, 0x09, 0x04, 0x0A, 0x03, 0x0B, 0x0C, 0x02, 0x00, 0x01, 0x0D,
                                   0x0E]),
}


def nikon_huffman_encode(s, table, predictors):
    """Rows as the Nikon decoder reads them: the code of each difference's bit length, then its
    bits (a negative d as d + 2^n - 1); the first two samples of a row predicted from the same
    columns of the last row of the other parity, the others from two samples to the left."""
    counts, values = NIKON_TABLES[table]
    codes, code, k = {}, 0, 0
    for length in range(1, 17):
        for _ in range(counts[length - 1] if length <= len(counts) else 0):
            v = values[k] if k < len(values) else 0
            k += 1
            codes.setdefault(v & 0x0F, (code, length))
            code += 1
        code <<= 1
    vertical = [[predictors[0], predictors[1]], [predictors[2], predictors[3]]]
    bits = []
    for r, row in enumerate(s.tolist()):
        pair = (r + 1) & 1
        horizontal = [0, 0]
        for i, v in enumerate(row):
            prediction = vertical[pair][i] if i < 2 else horizontal[i & 1]
            d = v - prediction
            n = abs(d).bit_length()
            c, length = codes[n]
            bits.append(format(c, '0%db' % length))
            if n:
                bits.append(format(d if d > 0 else d + (1 << n) - 1, '0%db' % n))
            horizontal[i & 1] = v
            if i < 2:
                vertical[pair][i] = v
    stream = ''.join(bits)
    stream += '0' * (-len(stream) % 8)
    return int(stream, 2).to_bytes(len(stream) // 8, 'big') + bytes(16)


def nikon12(samples):
    """12-bit pairs, high bits first, with a pad byte after every 15."""
    payload = pack_raw12(samples)
    payload += bytes(-len(payload) % 15)
    blocks = np.frombuffer(payload, np.uint8).reshape(-1, 15)
    return np.hstack([blocks, np.zeros((len(blocks), 1), np.uint8)]).tobytes()


def decode_table(e, version, predictors, curve, extra_words=0):
    words = list(predictors) + [len(curve)] + list(curve) + [0] * extra_words
    return struct.pack('>H', version) + b''.join(struct.pack(e + 'H', w & 0xFFFF) for w in words)


def capture_data(records):
    """Nikon Capture data: a 22-byte header, then records of a tag, 14 bytes, a size, size - 4 bytes."""
    blob = bytes(22)
    for tag, data in records:
        blob += struct.pack('<I', tag) + bytes(14) + struct.pack('<I', len(data) + 4) + data
    return blob


def nikon_note(spec, file_order, start, outdir):
    o = spec.get
    form = o('note_form', 'Nikon')
    order = o('note_order', file_order)
    e = '<' if order == 'II' else '>'
    if form == 'Nikon':
        header = b'Nikon\0\x02\x10\0\0' + order.encode() + struct.pack(e + 'HI', 42, 8)
        base = start + 10
    else:
        header = b''
        base = 0
        e = '<' if file_order == 'II' else '>'
    entries = [(0x0001, UNDEFINED, o('note_version', '0210').encode()),
               (0x0004, ASCII, (o('quality', 'RAW') + '\0').encode())]
    if o('serial') is not None:
        entries.append((0x001D, ASCII, (o('serial') + '\0').encode()))
    if o('note_black') is not None:
        entries.append((0x003D, SHORT, o('note_black')))
    if o('tone_curve') is not None:
        tc = o('tone_curve')
        kind = tc['kind']
        head = bytes([kind]) + bytes(63)
        if kind == 32:
            body = b''.join(struct.pack(e + 'H', v) for v in tc['values'])
        else:
            body = bytes(tc['values'])
        entries.append((0x008C, UNDEFINED, (head + body)[:tc.get('length', len(head + body))]))
    if o('decode') is not None:
        d = o('decode')
        entries.append((0x0096, UNDEFINED, decode_table(e, d['version'], d.get('predictors', [500] * 4),
                                                        d.get('curve', []), d.get('extra_words', 0))
                        [:d.get('length', 1 << 20)]))
    if o('color_balance_a') is not None:
        entries.append((0x0014, UNDEFINED, bytes.fromhex(o('color_balance_a'))))
    if o('rotation') is not None:
        records = [(0x12345678, b'\1\2\3\4'), (0x76A43207, struct.pack('<H', o('rotation')) + b'\0\0'),
                   (0x11111111, bytes(6))]
        entries.append((0x0E01, UNDEFINED, capture_data(records)))
    for tag in o('extra_tags', []):
        entries.append((tag, SHORT, [tag & 0xFF]))
    preview = None
    if o('note_preview'):
        jw, jh = o('note_preview')
        preview = jpeg_preview(jw, jh, os.path.join(outdir, spec['name'] + 'n'))
    main_at = start + len(header)
    extra = [(0x0011, LONG, [0])] if preview else []
    size = len(ifd_block(e, sorted(entries + extra, key=lambda x: x[0]), main_at, base))
    tail = b''
    if preview:
        sub_at = main_at + size
        sub_size = len(ifd_block(e, [(513, LONG, [0]), (514, LONG, [0])], sub_at, base))
        jpeg_at = sub_at + sub_size
        tail = ifd_block(e, [(513, LONG, [jpeg_at - base]), (514, LONG, [len(preview)])], sub_at, base) + preview
        extra = [(0x0011, LONG, [sub_at - base])]
    body = ifd_block(e, sorted(entries + extra, key=lambda x: x[0]), main_at, base)
    return header + body + tail


def nef(spec, outdir):
    o = spec.get
    order = o('order', 'II')
    width, height, bits = o('width', 40), o('height', 30), o('bits', 12)
    t = Tiff(order, 42)
    s = sensor(width, height, o('sample_bits', min(bits, 16)))
    if o('interlaced'):
        s = s[list(range(0, height, 2)) + list(range(1, height, 2))]
    coding = o('coding', 'raw12' if bits == 12 else 'plain')
    sample_order = o('sample_order', order)
    if o('data_file'):
        data = open(o('data_file'), 'rb').read()
    elif coding == 'plain':
        data = s.astype('<u2' if sample_order == 'II' else '>u2').tobytes()
    elif coding == 'raw12':
        data = pack_raw12(s)
    elif coding == 'nikon12':
        data = nikon12(s)
    elif coding == 'msb':
        data = msb_words(s, 12, sample_order)
    elif coding == 'huffman':
        d = o('decode')
        data = nikon_huffman_encode(s, o('table', 2), d.get('predictors', [500] * 4))
    else:
        raise ValueError(coding)
    data = data[:o('truncate', len(data))]
    rows = o('packed_strips', o('rows_per_strip', height))
    if o('packed_strips'):
        pack = {'raw12': pack_raw12, 'nikon12': nikon12, 'msb': lambda r: msb_words(r, 12, sample_order)}[coding]
        blobs = packed_strips(s, rows, pack)
    else:
        blobs = [data]
    strips = [t.append(b) for b in blobs]
    while len(t.data) % 2:
        t.data.append(0)
    note_at = len(t.data)
    note = nikon_note(spec, order, note_at, outdir)
    t.data += note
    exif_entries = [(33434, RATIONAL, [(1, 250)]), (33437, RATIONAL, [(80, 10)]), (34855, SHORT, [o('iso', 400)]),
                    (37386, RATIONAL, [(50, 1)]), (37500, UNDEFINED, ('placed', note_at, len(note)))]
    exif = t.directory(exif_entries)
    raw_entries = [(254, LONG, [0]), (256, LONG, [width]), (257, LONG, [o('height_tag', height)]),
                   (258, SHORT, [o('bits_tag', bits)]), (259, SHORT, [o('compression', 1)]), (262, SHORT, [32803]),
                   (273, LONG, [v + o('offset_shift', 0) for v in strips]), (277, SHORT, [1]),
                   (278, LONG, [rows]), (279, LONG, [o('byte_count', len(data))] if len(blobs) == 1 else [len(b) for b in blobs]),
                   (33421, SHORT, [2, 2]), (33422, BYTE, o('cfa', [0, 1, 1, 2]))]
    raw_entries = [x for x in raw_entries if x[0] not in o('drop_tags', [])]
    ifd0 = [(271, ASCII, (o('make', 'NIKON CORPORATION') + '\0').encode()),
            (272, ASCII, (o('model', 'NIKON D7000') + '\0').encode()),
            (274, SHORT, [o('orientation', 1)]), (282, RATIONAL, [(300, 1)]), (283, RATIONAL, [(300, 1)]),
            (296, SHORT, [2]), (34665, LONG, [exif])]
    if o('raw_in_ifd0'):
        ifd0 += [x for x in raw_entries if x[0] != 254]
    else:
        subs = []
        if o('sub_preview'):
            jw, jh = o('sub_preview')
            jpeg = jpeg_preview(jw, jh, os.path.join(outdir, spec['name'] + 's'))
            at = t.append(jpeg)
            subs.append(t.directory([(254, LONG, [1]), (259, SHORT, [6]), (513, LONG, [at]), (514, LONG, [len(jpeg)])]))
        subs.append(t.directory(raw_entries))
        ifd0.append((330, LONG, subs))
        ifd0.append((254, LONG, [1]))
    t.set_first_ifd(t.directory(ifd0))
    return bytes(t.data)


WRITERS['nef'] = nef


def main():
    specs = json.load(open(sys.argv[1]))
    outdir = sys.argv[2]
    for spec in specs:
        data = WRITERS[spec['kind']](spec, outdir)
        with open(os.path.join(outdir, spec['name']), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
