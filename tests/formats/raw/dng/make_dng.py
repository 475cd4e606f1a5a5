#!/usr/bin/python3
"""Writes small DNG files for the reader's tests, the fuzz seeds and the benchmark.

The TIFF structure is written here byte by byte (so that every tag, byte order, strip and tile
layout and every damaged variant can be made on purpose); tifffile only serves the oracle side
(reading the files back). Sensor samples come from a scene of flat colour patches, so that the
developed image can be compared patch by patch with other raw converters.

    make_dng.py OUT.dng [--layout bayer] [--bits 16] [--compression ljpeg] [--tile 32x32] ...
    make_dng.py OUT.dng --dump-raw OUT.npy     # also the stored active-area samples

Run with --help for every option.
"""

import argparse
import math
import os
import struct
import subprocess
import sys
import tempfile
import zlib

import numpy as np

# Tag number and TIFF type of every tag the generator writes.
BYTE, ASCII, SHORT, LONG, RATIONAL, SBYTE, UNDEFINED, SSHORT, SLONG, SRATIONAL, FLOAT, DOUBLE = range(1, 13)
TYPE_SIZE = {BYTE: 1, ASCII: 1, SHORT: 2, LONG: 4, RATIONAL: 8, SBYTE: 1, UNDEFINED: 1, SSHORT: 2, SLONG: 4,
             SRATIONAL: 8, FLOAT: 4, DOUBLE: 8}
TAGS = {
    "NewSubfileType": (254, LONG), "ImageWidth": (256, LONG), "ImageLength": (257, LONG),
    "BitsPerSample": (258, SHORT), "Compression": (259, SHORT), "PhotometricInterpretation": (262, SHORT),
    "Make": (271, ASCII), "Model": (272, ASCII), "StripOffsets": (273, LONG), "Orientation": (274, SHORT),
    "SamplesPerPixel": (277, SHORT), "RowsPerStrip": (278, LONG), "StripByteCounts": (279, LONG),
    "XResolution": (282, RATIONAL), "YResolution": (283, RATIONAL), "PlanarConfiguration": (284, SHORT),
    "ResolutionUnit": (296, SHORT), "Software": (305, ASCII), "Artist": (315, ASCII), "Predictor": (317, SHORT),
    "TileWidth": (322, LONG), "TileLength": (323, LONG), "TileOffsets": (324, LONG),
    "TileByteCounts": (325, LONG), "SubIFDs": (330, LONG), "SampleFormat": (339, SHORT),
    "CFARepeatPatternDim": (33421, SHORT), "CFAPattern": (33422, BYTE), "Copyright": (33432, ASCII),
    "ExifIFD": (34665, LONG), "DNGVersion": (50706, BYTE), "DNGBackwardVersion": (50707, BYTE),
    "UniqueCameraModel": (50708, ASCII), "CFAPlaneColor": (50710, BYTE), "CFALayout": (50711, SHORT),
    "LinearizationTable": (50712, SHORT), "BlackLevelRepeatDim": (50713, SHORT), "BlackLevel": (50714, LONG),
    "BlackLevelDeltaH": (50715, SRATIONAL), "BlackLevelDeltaV": (50716, SRATIONAL), "WhiteLevel": (50717, LONG),
    "DefaultScale": (50718, RATIONAL), "DefaultCropOrigin": (50719, LONG), "DefaultCropSize": (50720, LONG),
    "ColorMatrix1": (50721, SRATIONAL), "ColorMatrix2": (50722, SRATIONAL),
    "CameraCalibration1": (50723, SRATIONAL), "CameraCalibration2": (50724, SRATIONAL),
    "ReductionMatrix1": (50725, SRATIONAL), "ReductionMatrix2": (50726, SRATIONAL),
    "AnalogBalance": (50727, RATIONAL), "AsShotNeutral": (50728, RATIONAL), "AsShotWhiteXY": (50729, RATIONAL),
    "BaselineExposure": (50730, SRATIONAL), "LensInfo": (50736, RATIONAL), "ShadowScale": (50739, RATIONAL),
    "CalibrationIlluminant1": (50778, SHORT), "CalibrationIlluminant2": (50779, SHORT),
    "ActiveArea": (50829, LONG), "ColorimetricReference": (50879, SHORT),
    "ProfileHueSatMapDims": (50937, LONG), "ProfileHueSatMapData1": (50938, FLOAT),
    "ProfileHueSatMapData2": (50939, FLOAT), "ForwardMatrix1": (50964, SRATIONAL),
    "ForwardMatrix2": (50965, SRATIONAL), "ProfileLookTableDims": (50981, LONG),
    "ProfileLookTableData": (50982, FLOAT), "OpcodeList1": (51008, UNDEFINED), "OpcodeList2": (51009, UNDEFINED),
    "OpcodeList3": (51022, UNDEFINED),
    # EXIF directory
    "ExposureTime": (33434, RATIONAL), "FNumber": (33437, RATIONAL), "ISOSpeedRatings": (34855, SHORT),
    "ApertureValue": (37378, RATIONAL), "FocalLength": (37386, RATIONAL),
}

# A plausible camera: XYZ (D50-relative) to camera under illuminant A and D65.
COLOR_MATRIX_A = [0.8, -0.2, -0.05, -0.45, 1.25, 0.2, -0.1, 0.25, 0.55]
COLOR_MATRIX_D65 = [0.7, -0.15, -0.08, -0.5, 1.3, 0.22, -0.12, 0.2, 0.62]

# Patch colours of the scene, linear camera-independent reflectances in 0..1 (grey ramp and a few
# saturated colours), laid out on a 4 x 3 grid.
PATCHES = [(0.18, 0.18, 0.18), (0.05, 0.05, 0.05), (0.45, 0.45, 0.45), (0.8, 0.8, 0.8),
           (0.5, 0.12, 0.1), (0.1, 0.4, 0.12), (0.08, 0.1, 0.45), (0.6, 0.55, 0.1),
           (0.35, 0.2, 0.12), (0.15, 0.3, 0.45), (0.45, 0.1, 0.35), (0.1, 0.45, 0.45)]

PATTERNS = {"RGGB": [0, 1, 1, 2], "GRBG": [1, 0, 2, 1], "GBRG": [1, 2, 0, 1], "BGGR": [2, 1, 1, 0]}
# A 6 x 6 pattern in the X-Trans style (0 red, 1 green, 2 blue).
PATTERN_6X6 = [1, 1, 0, 1, 1, 2,  1, 1, 2, 1, 1, 0,  2, 0, 1, 0, 2, 1,
               1, 1, 2, 1, 1, 0,  1, 1, 0, 1, 1, 2,  0, 2, 1, 2, 0, 1]
# Four-colour CYGM codes (3 cyan, 4 magenta, 5 yellow, 1 green) on a 2 x 2 repeat.
PATTERN_CYGM = [3, 5, 1, 4]


def rational(value, signed):
    # Four decimals where they fit in 32 bits; large values as whole numbers.
    den = 10000 if abs(value) < 100000 else 1
    num = int(round(value * den))
    if not signed:
        num = max(num, 0)
    return num, den


def pack_values(order, tagtype, values):
    o = "<" if order == "II" else ">"
    if tagtype in (BYTE, UNDEFINED):
        return bytes(values) if not isinstance(values, (bytes, bytearray)) else bytes(values)
    if tagtype == SBYTE:
        return struct.pack(o + "%db" % len(values), *values)
    if tagtype == ASCII:
        return values.encode("latin-1") + b"\0"
    if tagtype == SHORT:
        return struct.pack(o + "%dH" % len(values), *[int(v) & 0xFFFF for v in values])
    if tagtype == SSHORT:
        return struct.pack(o + "%dh" % len(values), *[int(v) for v in values])
    if tagtype == LONG:
        return struct.pack(o + "%dI" % len(values), *[int(v) & 0xFFFFFFFF for v in values])
    if tagtype == SLONG:
        return struct.pack(o + "%di" % len(values), *[int(v) for v in values])
    if tagtype in (RATIONAL, SRATIONAL):
        out = b""
        for v in values:
            n, d = rational(float(v), tagtype == SRATIONAL)
            out += struct.pack(o + ("ii" if tagtype == SRATIONAL else "II"), n, d)
        return out
    if tagtype == FLOAT:
        return struct.pack(o + "%df" % len(values), *[float(v) for v in values])
    if tagtype == DOUBLE:
        return struct.pack(o + "%dd" % len(values), *[float(v) for v in values])
    raise ValueError(tagtype)


class TiffWriter:
    """Collects directories and data blocks, then lays the file out: header, blocks, directories."""

    def __init__(self, order):
        self.order = order
        self.blocks = []  # bytes, placed in order after the header

    def add_block(self, data):
        self.blocks.append(bytes(data))
        return len(self.blocks) - 1

    def write(self, ifd0, extra_dirs):
        """ifd0 and extra_dirs hold entries {name: values}; values of "@block:N" lists are block
        offsets, "@dir:NAME" the offset of another directory. Returns the file's bytes."""
        o = "<" if self.order == "II" else ">"
        pos = 8
        block_at = []
        for b in self.blocks:
            if pos % 2:
                pos += 1
            block_at.append(pos)
            pos += len(b)
        dirs = [("IFD0", ifd0)] + list(extra_dirs.items())
        # Size of each directory with its out-of-line values.
        dir_at = {}
        for name, entries in dirs:
            if pos % 2:
                pos += 1
            dir_at[name] = pos
            size = 2 + 12 * len(entries) + 4
            for tag, (tagtype, values) in entries.items():
                n = len(self._resolve(values, tagtype, block_at, {}, probe=True))
                if n > 4:
                    size += n + (n & 1)
            pos += size
        out = bytearray(pos)
        out[0:8] = (b"II" if self.order == "II" else b"MM") + struct.pack(o + "HI", 42, dir_at["IFD0"])
        for i, b in enumerate(self.blocks):
            out[block_at[i]:block_at[i] + len(b)] = b
        for name, entries in dirs:
            at = dir_at[name]
            items = sorted(entries.items(), key=lambda kv: kv[0])
            data_at = at + 2 + 12 * len(items) + 4
            out[at:at + 2] = struct.pack(o + "H", len(items))
            e = at + 2
            for tag, (tagtype, values) in items:
                raw = self._resolve(values, tagtype, block_at, dir_at)
                count = len(raw) // TYPE_SIZE[tagtype] if tagtype != ASCII else len(raw)
                if isinstance(values, tuple) and values and values[0] == "@count":
                    count = values[1]
                    raw = self._resolve(values[2], tagtype, block_at, dir_at)
                out[e:e + 8] = struct.pack(o + "HHI", tag, tagtype, count)
                if len(raw) <= 4:
                    out[e + 8:e + 12] = raw.ljust(4, b"\0")
                else:
                    out[e + 8:e + 12] = struct.pack(o + "I", data_at)
                    out[data_at:data_at + len(raw)] = raw
                    data_at += len(raw) + (len(raw) & 1)
                e += 12
            out[e:e + 4] = struct.pack(o + "I", 0)
        return bytes(out)

    def _resolve(self, values, tagtype, block_at, dir_at, probe=False):
        if isinstance(values, tuple) and values and values[0] == "@count":
            values = values[2]
        if isinstance(values, list) and values and isinstance(values[0], str) and values[0].startswith("@"):
            resolved = []
            for v in values:
                kind, _, ref = v.partition(":")
                if probe:
                    resolved.append(0)
                elif kind == "@block":
                    resolved.append(block_at[int(ref)])
                elif kind == "@dir":
                    resolved.append(dir_at[ref])
                else:
                    resolved.append(int(ref))
            values = resolved
        return pack_values(self.order, tagtype, values)


# ---- compression ----------------------------------------------------------------------------

def ljpeg_encode(samples, precision):
    """Lossless JPEG (SOF3, predictor 1, one Huffman table) of a 2-D array rows x (width x comps),
    comps = samples.shape[2] when 3-D."""
    if samples.ndim == 2:
        samples = samples[:, :, None]
    rows, width, comps = samples.shape
    out = bytearray(b"\xff\xd8")
    # Categories 0..16 all get 5-bit codes 0..16.
    bits = [0] * 16
    bits[4] = 17
    dht = bytes([0x00]) + bytes(bits) + bytes(range(17))
    out += b"\xff\xc4" + struct.pack(">H", 2 + len(dht)) + dht
    sof = struct.pack(">BHHB", precision, rows, width, comps)
    for c in range(comps):
        sof += bytes([c + 1, 0x11, 0])
    out += b"\xff\xc3" + struct.pack(">H", 2 + len(sof)) + sof
    sos = bytes([comps]) + b"".join(bytes([c + 1, 0x00]) for c in range(comps)) + bytes([1, 0, 0])
    out += b"\xff\xda" + struct.pack(">H", 2 + len(sos)) + sos
    data = samples.astype(np.int64)
    pred = np.empty_like(data)
    pred[:, 1:, :] = data[:, :-1, :]
    pred[1:, 0, :] = data[:-1, 0, :]
    pred[0, 0, :] = 1 << (precision - 1)
    diff = (data - pred) & 0xFFFF
    diff = np.where(diff >= 0x8000, diff - 0x10000, diff).reshape(-1)
    # Each difference becomes its 5-bit category code and, except for category 16 (the
    # difference -32768), `category` extra bits: the difference, or difference - 1 when negative.
    magnitude = np.abs(diff)
    category = np.zeros(diff.shape, np.int64)
    nonzero = magnitude > 0
    category[nonzero] = np.floor(np.log2(magnitude[nonzero])).astype(np.int64) + 1
    extra_bits = np.where(category == 16, 0, category)
    extra = np.where(diff >= 0, diff, diff - 1) & ((1 << extra_bits) - 1)
    value = (category << extra_bits) | extra
    length = 5 + extra_bits
    bits = []
    chunk = 1 << 20
    for start in range(0, value.size, chunk):
        v = value[start:start + chunk]
        n = length[start:start + chunk]
        positions = np.arange(21)
        b = (v[:, None] >> (n[:, None] - 1 - positions[None, :])) & 1
        bits.append(b[positions[None, :] < n[:, None]].astype(np.uint8))
    stream = np.concatenate(bits) if bits else np.zeros(0, np.uint8)
    pad = (-stream.size) % 8
    stream = np.concatenate([stream, np.ones(pad, np.uint8)])
    packed = np.packbits(stream)
    # Byte stuffing: a zero byte after every 0xFF of the entropy-coded data.
    ff = np.nonzero(packed == 0xFF)[0]
    body = np.insert(packed, ff + 1, 0).tobytes()
    out += body + b"\xff\xd9"
    return bytes(out)


def packbits_encode(data):
    data = bytes(data)
    out = bytearray()
    i = 0
    n = len(data)
    while i < n:
        run = 1
        while i + run < n and run < 128 and data[i + run] == data[i]:
            run += 1
        if run >= 2:
            out += bytes([(257 - run) & 0xFF, data[i]])
            i += run
            continue
        j = i + 1
        while j < n and j - i < 128 and not (j + 1 < n and data[j] == data[j + 1]):
            j += 1
        out += bytes([j - i - 1]) + data[i:j]
        i = j
    return bytes(out)


def pack_bits_msb(values, bits):
    """Samples packed most significant bit first, the row padded to a whole byte."""
    acc = 0
    n = 0
    out = bytearray()
    for v in values.reshape(-1).tolist():
        acc = (acc << bits) | (int(v) & ((1 << bits) - 1))
        n += bits
        while n >= 8:
            n -= 8
            out.append((acc >> n) & 0xFF)
        acc &= (1 << n) - 1
    if n:
        out.append((acc << (8 - n)) & 0xFF)
    return bytes(out)


def float24_bytes(values, order):
    """IEEE-style 24-bit floats (1 sign, 7 exponent bits, bias 63, 16 fraction bits)."""
    f = values.astype(np.float32).reshape(-1).view(np.uint32).astype(np.int64)
    sign = (f >> 31) & 1
    exp = ((f >> 23) & 0xFF) - 127 + 63
    frac = (f >> 7) & 0xFFFF
    zero = (f & 0x7FFFFFFF) == 0
    exp = np.clip(exp, 0, 126)
    word = np.where(zero, sign << 23, (sign << 23) | (exp << 16) | frac)
    out = np.empty((word.size, 3), np.uint8)
    if order == "II":
        out[:, 0], out[:, 1], out[:, 2] = word & 0xFF, (word >> 8) & 0xFF, (word >> 16) & 0xFF
    else:
        out[:, 0], out[:, 1], out[:, 2] = (word >> 16) & 0xFF, (word >> 8) & 0xFF, word & 0xFF
    return out.tobytes()


def float_predicted(block, args):
    """Rows of floats as the DNG floating-point predictor stores them: each row's samples split
    into byte planes, most significant plane first, then every byte less the byte `samples`
    places before it."""
    width = {16: 2, 24: 3, 32: 4}[args.float]
    out = bytearray()
    for row in block:
        if args.float == 24:
            raw = np.frombuffer(float24_bytes(row, "MM"), np.uint8).reshape(-1, 3)
        else:
            raw = np.frombuffer(row.astype(">f%d" % width).tobytes(), np.uint8).reshape(-1, width)
        planes = raw.T.reshape(-1).astype(np.int64)
        diff = planes.copy()
        diff[args.samples:] = (planes[args.samples:] - planes[:-args.samples]) & 0xFF
        out += diff.astype(np.uint8).tobytes()
    return bytes(out)


def horizontal_predicted(block, args):
    """16- or 8-bit rows less the sample `samples` places before (TIFF predictor 2)."""
    order = "<" if args.order == "II" else ">"
    b = block.astype(np.int64)
    d = b.copy()
    d[:, args.samples:] = b[:, args.samples:] - b[:, :-args.samples]
    if args.bits == 8:
        return (d & 0xFF).astype(np.uint8).tobytes()
    return (d & 0xFFFF).astype(order + "u2").tobytes()


def lossy_jpeg(block, args):
    """Baseline JPEG of 8-bit samples through cjpeg (1 or 3 samples a pixel)."""
    rows = block.shape[0]
    pixels = block.shape[1] // args.samples
    kind = b"P6" if args.samples == 3 else b"P5"
    pnm = kind + b"\n%d %d\n255\n" % (pixels, rows) + block.astype(np.uint8).tobytes()
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in.pnm")
        with open(src, "wb") as f:
            f.write(pnm)
        return subprocess.run(["cjpeg", "-quality", "98", "-sample", "1x1", src], check=True,
                              stdout=subprocess.PIPE).stdout


def encode_block(block, args, precision):
    """One strip (rows x samples-per-row) or tile, as stored."""
    order = "<" if args.order == "II" else ">"
    if args.compression == "lossy":
        return lossy_jpeg(block, args)
    if args.compression == "deflate" and args.float:
        return zlib.compress(float_predicted(block, args))
    if args.compression == "deflate" and args.predictor == 2:
        return zlib.compress(horizontal_predicted(block, args))
    if args.float:
        if args.float == 16:
            raw = block.astype(order + "f2").tobytes()
        elif args.float == 24:
            raw = float24_bytes(block, args.order)
        else:
            raw = block.astype(order + "f4").tobytes()
    elif args.compression == "ljpeg":
        spp = args.samples
        b = block.reshape(block.shape[0], -1, spp) if spp > 1 else block
        return ljpeg_encode(b, precision)
    elif args.bits == 8:
        raw = block.astype(np.uint8).tobytes()
    elif args.bits in (10, 12, 14) and not args.unpacked:
        raw = b"".join(pack_bits_msb(row, args.bits) for row in block)
    else:
        raw = block.astype(order + "u2").tobytes()
    if args.compression == "deflate":
        return zlib.compress(raw)
    if args.compression == "packbits":
        # Each row is packed on its own (runs never cross a row's end).
        row_bytes = len(raw) // block.shape[0]
        return b"".join(packbits_encode(raw[i:i + row_bytes]) for i in range(0, len(raw), row_bytes))
    return raw


# ---- scene ----------------------------------------------------------------------------------

def camera_response(colour, matrix):
    """White-balanced camera values of a reflectance: matrix x XYZ of the colour (taken as linear
    ProPhoto RGB, whose white is the D50 white), divided by the camera's response to white, so that
    a grey surface gives equal values and the shot's neutral scales them."""
    def xyz(r, g, b):
        return np.array((0.7977 * r + 0.1352 * g + 0.0313 * b, 0.288 * r + 0.7119 * g + 0.0001 * b, 0.8249 * b))
    m = np.array(matrix).reshape(-1, 3)
    return (m @ xyz(*colour)) / (m @ xyz(1.0, 1.0, 1.0))


def scene(args):
    """Full-colour camera values (H x W x colours) in 0..1 of the active area."""
    h, w = args.active_height, args.active_width
    colours = args.colours
    img = np.zeros((h, w, colours))
    if args.content == "flat":
        img[:] = args.flat
        return img
    cm = COLOR_MATRIX_D65[:]
    if colours == 4:
        cm = cm + [0.3, 0.4, 0.2]
    for i, patch in enumerate(PATCHES):
        px, py = i % 4, i // 4
        x0, x1 = px * w // 4, (px + 1) * w // 4
        y0, y1 = py * h // 3, (py + 1) * h // 3
        resp = camera_response(patch, cm)[:colours]
        neutral = args.neutral_values
        for c in range(colours):
            img[y0:y1, x0:x1, c] = max(resp[c], 0.0) * neutral[c % len(neutral)] if colours > 1 else patch[1]
    if args.content == "noise":
        rng = np.random.default_rng(args.seed)
        img = np.clip(img + rng.normal(0, 0.01, img.shape), 0, 1)
    return np.clip(img, 0, 1)


def mosaic_colour(args, x, y):
    """Colour index at sensor site (x, y) of the active area."""
    if args.layout == "bayer":
        p = PATTERNS[args.pattern]
        return p[(y % 2) * 2 + (x % 2)]
    if args.layout == "sixbysix":
        return PATTERN_6X6[(y % 6) * 6 + (x % 6)]
    if args.layout == "cygm":
        return {1: 0, 3: 1, 4: 2, 5: 3}[PATTERN_CYGM[(y % 2) * 2 + (x % 2)]]
    if args.layout == "staggered":
        p = [1, 0, 1, 2, 2, 1, 0, 1, 1, 2, 1, 0, 0, 1, 2, 1]
        return p[(y % 4) * 4 + (x % 4)]
    raise ValueError(args.layout)


def sensor_samples(args):
    """Stored samples of the whole sensor, rows x (width x samples) (uint16, or float32 in 0..1),
    and the active area's samples as stored (for --dump-raw)."""
    img = scene(args)
    h, w = args.active_height, args.active_width
    spp = args.samples
    black, white = args.black, args.white
    if args.float:
        scale = lambda v: v * white
    else:
        scale = lambda v: np.rint(black + v * (white - black))
    if args.layout in ("linear",):
        active = scale(img).reshape(h, w * spp)
    elif args.layout == "mono":
        active = scale(img[:, :, 0])
    else:
        ys, xs = np.mgrid[0:h, 0:w]
        cols = np.vectorize(lambda x, y: mosaic_colour(args, x, y))(xs, ys)
        active = scale(np.take_along_axis(img, cols[:, :, None], axis=2)[:, :, 0])
    # Black-level deltas are added to what the sensor stored.
    if args.black_deltas and not args.float:
        active = active + np.array(args.delta_v)[:, None] + np.repeat(np.array(args.delta_h), spp)[None, :]
    if not args.float:
        maxval = (1 << args.bits) - 1
        active = np.clip(active, 0, maxval).astype(np.uint16)
    else:
        active = active.astype(np.float32)
    top, left = args.margin_top, args.margin_left
    full = np.zeros((args.height, args.width * spp), active.dtype)
    if not args.float:
        full[:] = black
    full[top:top + h, left * spp:(left + w) * spp] = active
    return full, active


def opcode_list(polys):
    """An opcode list of MapPolynomial opcodes (and one unknown opcode first, to be skipped)."""
    body = struct.pack(">IIII", 13, 0x01030000, 1, 8) + b"\0" * 8  # an unknown opcode with 8 parameter bytes
    count = 1
    for (area, plane, planes, rowpitch, colpitch, coeffs) in polys:
        params = struct.pack(">IIIIIIIII", area[0], area[1], area[2], area[3], plane, planes, rowpitch, colpitch,
                             len(coeffs) - 1)
        params += b"".join(struct.pack(">d", c) for c in coeffs)
        body += struct.pack(">IIII", 8, 0x01030000, 0, len(params)) + params
        count += 1
    return struct.pack(">I", count) + body


def hsv_map(hue, sat, val, strength):
    """A smooth map: hue shifts and saturation/value scales that vary with the grid position."""
    data = []
    for v in range(val):
        for h in range(hue):
            for s in range(sat):
                a = 2 * math.pi * h / hue
                data += [strength * 10 * math.sin(a), 1 + strength * 0.2 * math.cos(a) * s / max(sat - 1, 1),
                         1 + strength * 0.05 * (v / max(val - 1, 1) - 0.5)]
    return data


def parse_values(text):
    return [float(x) if any(c in x for c in ".e") else int(x, 0) for x in text.split(",") if x != ""]


def main(argv):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("out")
    p.add_argument("--width", type=int, default=64, help="sensor width (sites)")
    p.add_argument("--height", type=int, default=48)
    p.add_argument("--layout", default="bayer",
                   choices=["bayer", "linear", "mono", "cygm", "sixbysix", "staggered"])
    p.add_argument("--pattern", default="RGGB", choices=sorted(PATTERNS))
    p.add_argument("--bits", type=int, default=16)
    p.add_argument("--unpacked", action="store_true", help="10/12/14-bit samples in 16-bit words")
    p.add_argument("--float", type=int, choices=[16, 24, 32])
    p.add_argument("--compression", default="none", choices=["none", "ljpeg", "deflate", "packbits", "lossy"])
    p.add_argument("--predictor", type=int, default=1, help="2: horizontal differencing for Deflate")
    p.add_argument("--tile", help="WxH tiles (default: strips)")
    p.add_argument("--declare", help="WxH: a tiled raw image claims this size, every tile the first one's data")
    p.add_argument("--rows-per-strip", type=int)
    p.add_argument("--order", default="II", choices=["II", "MM"])
    p.add_argument("--active", help="top,left,bottom,right")
    p.add_argument("--black", type=int, default=0)
    p.add_argument("--white", type=float)
    p.add_argument("--black-deltas", action="store_true")
    p.add_argument("--illuminants", default="17,21")
    p.add_argument("--neutral", default="0.55,1,0.7", help="AsShotNeutral; 'none' for none")
    p.add_argument("--whitexy", help="AsShotWhiteXY x,y")
    p.add_argument("--hsmap", help="hue,sat,val divisions of two hue/sat maps")
    p.add_argument("--looktable", help="hue,sat,val divisions of a look table")
    p.add_argument("--opcode2", action="append", default=[],
                   help="MapPolynomial: top,left,bottom,right,plane,planes,rowpitch,colpitch,c0,c1,...")
    p.add_argument("--opcode1", action="append", default=[])
    p.add_argument("--opcode3", action="append", default=[])
    p.add_argument("--opcode-repeat", type=int, default=1, help="each opcode list holds its opcodes this many times")
    p.add_argument("--content", default="patches", choices=["patches", "flat", "noise"])
    p.add_argument("--flat", type=float, default=0.25)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--orientation", type=int, default=1)
    p.add_argument("--structure", default="subifd", choices=["subifd", "ifd0"])
    p.add_argument("--dng-version", default="1,4,0,0")
    p.add_argument("--make", default="Lentiko Test")
    p.add_argument("--model", default="Synthetic One")
    p.add_argument("--set", action="append", default=[], help="TAG=v1,v2: replace a raw-directory tag")
    p.add_argument("--set0", action="append", default=[], help="TAG=v1,v2: replace an IFD0 tag")
    p.add_argument("--drop", action="append", default=[], help="TAG: leave a raw-directory tag out")
    p.add_argument("--drop0", action="append", default=[], help="TAG: leave an IFD0 tag out")
    p.add_argument("--count", action="append", default=[], help="TAG=N: claim N values for a raw tag")
    p.add_argument("--truncate", type=int, help="cut the file to this many bytes")
    p.add_argument("--preview", help="WxH: a baseline JPEG preview in IFD0 instead of the small RGB one")
    p.add_argument("--preview-subifd", action="store_true",
                   help="the JPEG preview in a second sub-directory, IFD0 keeping the small RGB one")
    p.add_argument("--preview-compression", type=int, default=7, choices=[6, 7],
                   help="7 (JPEG, as DNG previews have it) or 6 (the old JPEG code some readers look for)")
    p.add_argument("--preview-damage", action="store_true", help="the preview's JPEG stream overwritten")
    p.add_argument("--no-preview", action="store_true", help="IFD0 holds no image at all")
    p.add_argument("--dump-raw", help="write the stored active-area samples (numpy .npy)")
    args = p.parse_args(argv)

    layout_colours = {"bayer": 3, "linear": 3, "mono": 1, "cygm": 4, "sixbysix": 3, "staggered": 3}
    args.colours = layout_colours[args.layout]
    if args.declare and not args.tile:
        sys.exit("--declare needs --tile")
    args.samples = 3 if args.layout == "linear" else 1
    if args.float:
        args.bits = args.float
        args.white = 1.0 if args.white is None else args.white
        if args.compression == "ljpeg":
            sys.exit("lossless JPEG holds integers only")
    else:
        args.white = float((1 << args.bits) - 1) if args.white is None else args.white
    if args.active:
        t, l, b, r = [int(v) for v in args.active.split(",")]
    else:
        t, l, b, r = 0, 0, args.height, args.width
    args.margin_top, args.margin_left = t, l
    args.active_height, args.active_width = b - t, r - l
    args.neutral_values = [1.0] if args.neutral == "none" else [float(v) for v in args.neutral.split(",")]
    args.delta_h = [((i * 7) % 5) - 2 for i in range(args.active_width)]
    args.delta_v = [((i * 3) % 4) - 1 for i in range(args.active_height)]
    full, active = sensor_samples(args)

    writer = TiffWriter(args.order)
    spp = args.samples
    precision = max(args.bits, 2)
    raw = {}
    if args.tile:
        tw, tl = [int(v) for v in args.tile.lower().split("x")]
        offsets, counts = [], []
        for ty in range(0, args.height, tl):
            for tx in range(0, args.width, tw):
                tile = np.zeros((tl, tw * spp), full.dtype)
                part = full[ty:ty + tl, tx * spp:(tx + tw) * spp]
                tile[:part.shape[0], :part.shape[1]] = part
                data = encode_block(tile, args, precision)
                offsets.append("@block:%d" % writer.add_block(data))
                counts.append(len(data))
        if args.declare:
            dw, dh = [int(v) for v in args.declare.lower().split("x")]
            tiles = ((dw + tw - 1) // tw) * ((dh + tl - 1) // tl)
            offsets, counts = [offsets[0]] * tiles, [counts[0]] * tiles
        raw["TileWidth"] = (LONG, [tw])
        raw["TileLength"] = (LONG, [tl])
        raw["TileOffsets"] = (LONG, offsets)
        raw["TileByteCounts"] = (LONG, counts)
    else:
        rps = args.rows_per_strip or args.height
        offsets, counts = [], []
        for y in range(0, args.height, rps):
            data = encode_block(full[y:y + rps], args, precision)
            offsets.append("@block:%d" % writer.add_block(data))
            counts.append(len(data))
        raw["RowsPerStrip"] = (LONG, [rps])
        raw["StripOffsets"] = (LONG, offsets)
        raw["StripByteCounts"] = (LONG, counts)

    compression = {"none": 1, "ljpeg": 7, "deflate": 8, "packbits": 32773, "lossy": 34892}[args.compression]
    raw.update({
        "NewSubfileType": (LONG, [0]),
        "ImageWidth": (LONG, [args.width]), "ImageLength": (LONG, [args.height]),
        "BitsPerSample": (SHORT, [args.bits] * spp), "Compression": (SHORT, [compression]),
        "PhotometricInterpretation": (SHORT, [34892 if args.layout in ("linear", "mono") else 32803]),
        "SamplesPerPixel": (SHORT, [spp]), "PlanarConfiguration": (SHORT, [1]),
    })
    if args.compression == "deflate" and (args.float or args.predictor == 2):
        raw["Predictor"] = (SHORT, [3 if args.float else 2])
    if args.float:
        raw["SampleFormat"] = (SHORT, [3] * spp)
        raw["WhiteLevel"] = (FLOAT, [args.white])
    else:
        raw["WhiteLevel"] = (LONG, [int(args.white)])
        raw["BlackLevel"] = (LONG, [args.black])
    if args.layout in ("bayer", "cygm", "sixbysix", "staggered"):
        if args.layout == "bayer":
            pat, dim = PATTERNS[args.pattern], [2, 2]
        elif args.layout == "cygm":
            pat, dim = PATTERN_CYGM, [2, 2]
        elif args.layout == "sixbysix":
            pat, dim = PATTERN_6X6, [6, 6]
        else:
            pat, dim = [1, 0, 1, 2, 2, 1, 0, 1, 1, 2, 1, 0, 0, 1, 2, 1], [4, 4]
            raw["CFALayout"] = (SHORT, [2])
        raw["CFARepeatPatternDim"] = (SHORT, dim)
        raw["CFAPattern"] = (BYTE, pat)
        raw["CFAPlaneColor"] = (BYTE, [1, 3, 4, 5] if args.layout == "cygm" else [0, 1, 2])
    if args.active:
        raw["ActiveArea"] = (LONG, [t, l, b, r])
    if args.declare:
        raw["ImageWidth"], raw["ImageLength"] = (LONG, [dw]), (LONG, [dh])
        args.active_width, args.active_height = dw, dh
    if args.black_deltas and not args.float:
        raw["BlackLevelDeltaH"] = (SRATIONAL, args.delta_h)
        raw["BlackLevelDeltaV"] = (SRATIONAL, args.delta_v)
    raw["DefaultCropOrigin"] = (LONG, [0, 0])
    raw["DefaultCropSize"] = (LONG, [args.active_width, args.active_height])
    for name, specs in (("OpcodeList1", args.opcode1), ("OpcodeList2", args.opcode2),
                        ("OpcodeList3", args.opcode3)):
        if specs:
            polys = []
            for spec in specs:
                v = parse_values(spec)
                polys.append(((int(v[0]), int(v[1]), int(v[2]), int(v[3])), int(v[4]), int(v[5]), int(v[6]),
                              int(v[7]), [float(c) for c in v[8:]]))
            raw[name] = (UNDEFINED, opcode_list(polys * args.opcode_repeat))

    ifd0 = {
        "Make": (ASCII, args.make), "Model": (ASCII, args.model), "Software": (ASCII, "make_dng.py"),
        "Orientation": (SHORT, [args.orientation]), "Artist": (ASCII, "Test Artist"),
        "Copyright": (ASCII, "Free test data"),
        "DNGVersion": (BYTE, [int(v) for v in args.dng_version.split(",")]),
        "DNGBackwardVersion": (BYTE, [1, 1, 0, 0]),
        "UniqueCameraModel": (ASCII, args.make + " " + args.model),
        "XResolution": (RATIONAL, [300]), "YResolution": (RATIONAL, [300]), "ResolutionUnit": (SHORT, [2]),
        "BaselineExposure": (SRATIONAL, [0.0]),
        "LensInfo": (RATIONAL, [24, 70, 2.8, 2.8]),
    }
    if args.colours > 1:
        ill = [int(v) for v in args.illuminants.split(",")]
        cm_a, cm_d = COLOR_MATRIX_A[:], COLOR_MATRIX_D65[:]
        if args.colours == 4:
            cm_a, cm_d = cm_a + [0.3, 0.4, 0.2], cm_d + [0.3, 0.4, 0.2]
        ifd0["ColorMatrix1"] = (SRATIONAL, cm_a)
        ifd0["CalibrationIlluminant1"] = (SHORT, [ill[0]])
        if len(ill) > 1:
            ifd0["ColorMatrix2"] = (SRATIONAL, cm_d)
            ifd0["CalibrationIlluminant2"] = (SHORT, [ill[1]])
        ifd0["AnalogBalance"] = (RATIONAL, [1.0] * args.colours)
        if args.whitexy:
            ifd0["AsShotWhiteXY"] = (RATIONAL, [float(v) for v in args.whitexy.split(",")])
        elif args.neutral != "none":
            nv = args.neutral_values
            ifd0["AsShotNeutral"] = (RATIONAL, [nv[c % len(nv)] for c in range(args.colours)])
    if args.hsmap:
        hd, sd, vd = [int(v) for v in args.hsmap.split(",")]
        ifd0["ProfileHueSatMapDims"] = (LONG, [hd, sd, vd])
        ifd0["ProfileHueSatMapData1"] = (FLOAT, hsv_map(hd, sd, vd, 1.0))
        ifd0["ProfileHueSatMapData2"] = (FLOAT, hsv_map(hd, sd, vd, 0.5))
    if args.looktable:
        hd, sd, vd = [int(v) for v in args.looktable.split(",")]
        ifd0["ProfileLookTableDims"] = (LONG, [hd, sd, vd])
        ifd0["ProfileLookTableData"] = (FLOAT, hsv_map(hd, sd, vd, 0.3))

    exif = {"ExposureTime": (RATIONAL, [0.01]), "FNumber": (RATIONAL, [4.0]), "ISOSpeedRatings": (SHORT, [200]),
            "FocalLength": (RATIONAL, [35.0]), "ApertureValue": (RATIONAL, [4.0])}
    dirs = {"EXIF": exif}
    ifd0["ExifIFD"] = (LONG, ["@dir:EXIF"])

    def apply_edits(target, sets, drops, counts=()):
        for spec in sets:
            name, _, text = spec.partition("=")
            tagtype = TAGS[name][1]
            if tagtype == ASCII:
                target[name] = (ASCII, text)
            else:
                target[name] = (tagtype, parse_values(text))
        for name in drops:
            target.pop(name, None)
        for spec in counts:
            name, _, n = spec.partition("=")
            tagtype, values = target[name]
            target[name] = (tagtype, ("@count", int(n), values))

    if args.structure == "subifd":
        # IFD0 holds a small 8-bit RGB preview; the raw image is the first sub-directory.
        preview_dir = None
        if args.preview:
            # A JPEG preview in the style of camera files: a smooth picture, YCbCr, one strip.
            tw, th = [int(v) for v in args.preview.lower().split("x")]
            ys, xs = np.mgrid[0:th, 0:tw]
            picture = np.stack([xs * 255 // max(tw - 1, 1), ys * 255 // max(th - 1, 1),
                                (xs + ys) * 255 // max(tw + th - 2, 1)], axis=2).astype(np.uint8)
            saved = args.samples
            args.samples = 3
            data = lossy_jpeg(picture.reshape(th, tw * 3), args)
            args.samples = saved
            if args.preview_damage:
                # Only the start-of-image marker is left: no frame header, no entropy-coded data.
                data = b"\xff\xd8" + b"\x55" * (len(data) - 2)
            pblock = writer.add_block(data)
            preview_dir = {
                "NewSubfileType": (LONG, [1]), "ImageWidth": (LONG, [tw]), "ImageLength": (LONG, [th]),
                "BitsPerSample": (SHORT, [8, 8, 8]), "Compression": (SHORT, [args.preview_compression]),
                "PhotometricInterpretation": (SHORT, [6]), "SamplesPerPixel": (SHORT, [3]),
                "RowsPerStrip": (LONG, [th]), "StripOffsets": (LONG, ["@block:%d" % pblock]),
                "StripByteCounts": (LONG, [len(data)]), "PlanarConfiguration": (SHORT, [1]),
            }
            if not args.preview_subifd:
                ifd0.update(preview_dir)
                preview_dir = None
        if (not args.preview or preview_dir) and not args.no_preview:
            th, tw = max(args.height // 8, 1), max(args.width // 8, 1)
            preview = np.full((th, tw, 3), 128, np.uint8)
            pblock = writer.add_block(preview.tobytes())
            ifd0.update({
                "NewSubfileType": (LONG, [1]), "ImageWidth": (LONG, [tw]), "ImageLength": (LONG, [th]),
                "BitsPerSample": (SHORT, [8, 8, 8]), "Compression": (SHORT, [1]),
                "PhotometricInterpretation": (SHORT, [2]), "SamplesPerPixel": (SHORT, [3]),
                "RowsPerStrip": (LONG, [th]), "StripOffsets": (LONG, ["@block:%d" % pblock]),
                "StripByteCounts": (LONG, [preview.size]), "PlanarConfiguration": (SHORT, [1]),
            })
        elif args.no_preview:
            ifd0["NewSubfileType"] = (LONG, [1])
        ifd0["SubIFDs"] = (LONG, ["@dir:RAW"] + (["@dir:PREVIEW"] if preview_dir else []))
        apply_edits(raw, args.set, args.drop, args.count)
        dirs["RAW"] = raw
        if preview_dir:
            dirs["PREVIEW"] = preview_dir
    else:
        apply_edits(raw, args.set, args.drop, args.count)
        ifd0.update(raw)
    apply_edits(ifd0, args.set0, args.drop0)
    data = writer.write({TAGS[k][0]: v for k, v in ifd0.items()},
                        {name: {TAGS[k][0]: v for k, v in d.items()} for name, d in dirs.items()})
    if args.truncate is not None:
        data = data[:args.truncate]
    with open(args.out, "wb") as f:
        f.write(data)
    if args.dump_raw:
        np.save(args.dump_raw, active)


if __name__ == "__main__":
    main(sys.argv[1:])
