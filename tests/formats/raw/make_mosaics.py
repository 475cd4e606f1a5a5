#!/usr/bin/python3
"""Sensor mosaics of a smooth image in every layout the raw development demosaics, for its tests.

    make_mosaics.py OUT_DIR

Writes OUT_DIR/manifest.json, a list of layouts, each with
    name, kind (bayer, cygm, staggered, exr, sixbysix), channels (3, or 4 for G, C, M, Y),
    pattern (the colour index per cell, in the form the demosaics take: 8 rows of 2 cells for
    Bayer and CYGM, 8 rows of 2 column pairs for EXR, 4 by 4 for staggered, 6 by 6),
    flat (the red, green and blue of the uniform colour),
and for each layout and image (IMAGE: smooth, edges, flat) OUT_DIR/<name>.<IMAGE>.npy: float32,
rows x (columns * channels), every site's sample in the channel of its colour and zeros in the
others; for smooth and edges OUT_DIR/<name>.<IMAGE>.expected.npy: float32, rows x (columns * 3),
the red, green and blue the development should give back.

Each layout is written down here as its grid of colours, row by row from the sensor's top-left
site, the way the layouts are drawn; the pattern bytes are derived from that grid.
"""

import json
import os
import sys

import numpy as np

WIDTH, HEIGHT = 96, 84
CODES = {"R": 0, "G": 1, "B": 2}
CYGM_CODES = {"G": 0, "C": 1, "M": 2, "Y": 3}

LAYOUTS = [
    # name, kind, grid rows (one letter per site; EXR letters name the column pair)
    ("bayer_rggb", "bayer", ["RG", "GB"]),
    ("bayer_grbg", "bayer", ["GR", "BG"]),
    ("bayer_gbrg", "bayer", ["GB", "RG"]),
    ("bayer_bggr", "bayer", ["BG", "GR"]),
    ("cygm", "cygm", ["GM", "CY", "MG", "CY"]),
    # Greens on the even columns, red and blue alternating down and across the odd ones.
    ("staggered", "staggered", ["GRGB", "GBGR", "GRGB", "GBGR"]),
    # Two neighbouring columns share a colour: a green pair beside a red pair, then blue beside green.
    ("exr", "exr", ["GGRR", "BBGG"]),
    # Six by six: every row and column holds all three colours, greens in 2 x 2 blocks and singly.
    ("sixbysix", "sixbysix", ["GGRGGB", "GGBGGR", "BRGRBG", "GGBGGR", "GGRGGB", "RBGBRG"]),
]


def smooth(x, y):
    """A photo-like smooth image: soft blobs of colour over gentle ramps, inside 0.05..0.95."""
    def blob(cx, cy, r):
        return np.exp(-((x - cx) ** 2 + (y - cy) ** 2) / (2.0 * r * r))
    r = 0.25 + 0.3 * x / WIDTH + 0.35 * blob(30, 25, 14) + 0.15 * blob(70, 60, 18)
    g = 0.35 + 0.25 * y / HEIGHT + 0.3 * blob(60, 30, 16) - 0.1 * blob(20, 65, 12)
    b = 0.3 + 0.2 * (1 - x / WIDTH) * y / HEIGHT + 0.35 * blob(45, 55, 15)
    return np.clip(np.stack([r, g, b], -1), 0.05, 0.95)


def with_edges(x, y):
    """The smooth image with hard edges across it: a disc, a diagonal step and a vertical bar."""
    image = smooth(x, y)
    disc = (x - 62) ** 2 + (y - 40) ** 2 < 15 ** 2
    image[disc] = [0.8, 0.3, 0.25]
    step = x + 0.6 * y < 30
    image[step] = image[step] * 0.4
    bar = (x >= 80) & (x < 86)
    image[bar] = [0.2, 0.7, 0.6]
    return image


def colour_at(kind, grid, x, y):
    """The colour letter of site (x, y)."""
    row = grid[y % len(grid)]
    return row[x % len(row)]


def pattern_bytes(kind, grid):
    if kind in ("bayer", "cygm"):
        codes = CYGM_CODES if kind == "cygm" else CODES
        return [codes[grid[r % len(grid)][c]] for r in range(8) for c in range(2)]
    if kind == "exr":
        # One cell per column pair: the letter of the pair's first column.
        return [CODES[grid[r % len(grid)][2 * p]] for r in range(8) for p in range(2)]
    return [CODES[ch] for row in grid for ch in row]


def cygm_records(rgb):
    """What complementary filters see of an RGB colour: green, cyan (G + B), magenta (R + B) and
    yellow (R + G), halved to stay inside 0..1."""
    r, g, b = rgb[..., 0], rgb[..., 1], rgb[..., 2]
    return np.stack([g, (g + b) / 2, (r + b) / 2, (r + g) / 2], -1)


def cygm_to_rgb(rec):
    """The JFIF YCbCr decoding of a four-colour record: luma the mean, blue difference
    (C + M) - (Y + G), red difference (M + Y) - (G + C); negatives clipped."""
    g, c, m, ye = rec[..., 0], rec[..., 1], rec[..., 2], rec[..., 3]
    luma = (g + c + m + ye) / 4
    cb = (c + m) - (ye + g)
    cr = (m + ye) - (g + c)
    out = np.stack([luma + 1.402 * cr, luma - 0.344136 * cb - 0.714136 * cr, luma + 1.772 * cb], -1)
    return np.maximum(out, 0)


def mosaic(kind, grid, full):
    """Each site's sample in the channel of its colour, zeros elsewhere."""
    channels = full.shape[-1]
    codes = CYGM_CODES if kind == "cygm" else CODES
    out = np.zeros((HEIGHT, WIDTH, channels), np.float32)
    for y in range(HEIGHT):
        for x in range(WIDTH):
            k = codes[colour_at(kind, grid, x, y)]
            out[y, x, k] = full[y, x, k]
    return out.reshape(HEIGHT, WIDTH * channels)


def main(out_dir):
    y, x = np.mgrid[0:HEIGHT, 0:WIDTH].astype(np.float64)
    flat_rgb = np.array([0.3, 0.55, 0.7])
    images = {"smooth": smooth(x, y), "edges": with_edges(x, y), "flat": np.broadcast_to(flat_rgb, (HEIGHT, WIDTH, 3))}
    manifest = []
    for name, kind, grid in LAYOUTS:
        flat_expected = flat_rgb
        for image_name, image in images.items():
            full, expected = image, image
            if kind == "cygm":
                full = cygm_records(image)
                expected = cygm_to_rgb(full)
                flat_expected = cygm_to_rgb(cygm_records(flat_rgb))
            base = os.path.join(out_dir, "%s.%s" % (name, image_name))
            np.save(base + ".npy", mosaic(kind, grid, full))
            if image_name != "flat":
                np.save(base + ".expected.npy", expected.reshape(HEIGHT, WIDTH * 3).astype(np.float32))
        manifest.append({"name": name, "kind": kind, "channels": 4 if kind == "cygm" else 3,
                         "pattern": pattern_bytes(kind, grid), "flat": [float(v) for v in flat_expected]})
    with open(os.path.join(out_dir, "manifest.json"), "w") as f:
        json.dump(manifest, f)


if __name__ == "__main__":
    main(sys.argv[1])
