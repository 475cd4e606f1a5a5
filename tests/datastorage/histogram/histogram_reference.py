#!/usr/bin/python3
# Histograms with numpy.bincount, written from the bin rules: reads the cases as JSON on stdin
# and writes the counts of each colour channel (as stored, "raw", and as the luminosity pass counts
# them, "channels") and of the luminosity as JSON on stdout.
#
# A case: type ("u8", "u16", "f32", "f64"), cmyk (bool), channels (raw files of the colour
# channels in code order), mask (a raw file or null) and mask_type, width, height.
# 8-bit: the value; 16-bit: v * 2047 // 65535; floats: v * 2047 truncated in their own precision,
# below 0 into bin 0, above 1 into bin 2047, NaN nowhere. Luminosity: (299 R + 587 G + 114 B)
# / 1000, integer division for integers; the luminosity pass of CMYK counts complements. Pixels
# whose mask element is 0 are left out.

import json
import sys

import numpy as np

TYPES = {"u8": np.uint8, "u16": np.uint16, "f32": np.float32, "f64": np.float64}


def bins_of(v, kind):
    if kind == "u8":
        return v.astype(np.int64), 256
    if kind == "u16":
        return v.astype(np.int64) * 2047 // 65535, 2048
    f = v * v.dtype.type(2047)
    b = np.where(np.isnan(f), -1, np.clip(np.trunc(np.nan_to_num(f, nan=-1, posinf=2047, neginf=0)), 0, 2047))
    b = np.where(np.isnan(v), -1, b)
    return b.astype(np.int64), 2048


def count(v, kind):
    b, n = bins_of(v, kind)
    return np.bincount(b[b >= 0], minlength=n).tolist()


def run(case):
    kind = case["type"]
    dtype = TYPES[kind]
    planes = [np.fromfile(p, dtype=dtype) for p in case["channels"]]
    keep = np.ones(planes[0].shape, dtype=bool)
    if case.get("mask"):
        mask = np.fromfile(case["mask"], dtype=TYPES[case["mask_type"]])
        keep = mask != 0
    planes = [p[keep] for p in planes]
    with np.errstate(invalid="ignore", over="ignore"):
        raw = [count(p, kind) for p in planes]
    if case["cmyk"]:
        full = {"u8": 255, "u16": 65535}.get(kind)
        planes = [(full - p).astype(dtype) if full else (dtype(1) - p) for p in planes]
    a, b, c = planes[0], planes[1], planes[2]
    if kind in ("u8", "u16"):
        lum = ((299 * a.astype(np.int64) + 587 * b.astype(np.int64) + 114 * c.astype(np.int64)) // 1000).astype(dtype)
    else:
        with np.errstate(invalid="ignore", over="ignore"):
            lum = ((dtype(299) * a + dtype(587) * b) + dtype(114) * c) / dtype(1000)
    with np.errstate(invalid="ignore", over="ignore"):
        return {"raw": raw, "channels": [count(p, kind) for p in planes], "luminosity": count(lum, kind)}


cases = json.load(sys.stdin)["cases"]
json.dump({"results": [run(c) for c in cases]}, sys.stdout)
