#!/usr/bin/python3
"""numpy references of the DNG reader's per-sample maths, for its tests.

    dng_reference.py poly  IN OUT KIND SCALE TOP LEFT BOTTOM RIGHT ROWPITCH COLPITCH C0 [C1 ...]
        IN: rows x columns samples (uint16 when KIND is u16, float32 when f32), with a first line
        "rows columns"; OUT: the mapped samples in the same form.
    dng_reference.py hsv   IN OUT H S V TABLE
        IN: float32 r, g, b triples; TABLE: float32 hue shift, saturation scale, value scale
        entries (value slowest, then hue, then saturation); OUT: mapped triples.
    dng_reference.py white IN OUT WHITELEVEL COLOURS
        IN: float32 samples with their colour (a float32 pair per sample); OUT: the measured white
        per colour as text.
    dng_reference.py planewhite IN OUT WHITELEVEL COLOURS KIND LOOKS [CELLS]
        IN: a float32 plane of COLOURS elements per pixel (first line "rows columns*COLOURS"); each
        pixel counts, LOOKS times, the element its pattern names (KIND bayer: 2 columns by 8 rows,
        sixbysix, samples: the look-up's own index); OUT as for white.
    dng_reference.py reduced IN OUT TOP LEFT HEIGHT WIDTH N STAGGERED CHANNELS KIND CELLS [float16]
        IN: the stored samples (.tiff of a raw dump or .npy), one sample per site; OUT: .npy of the
        reduced plane (rows x columns*CHANNELS, float32). A pixel per block of 2 rows by N columns
        (STAGGERED 1: the four sites of the block's first row); each site's sample goes to the
        channel its pattern cell names, later sites replacing earlier ones. KIND: bayer (2 columns by
        8 rows), staggered (4 by 4), sixbysix (6 by 6), samples (the sample's own index); CELLS: the
        pattern's channel per cell, comma-separated. float16: the samples as stored in half floats.
"""

import sys

import numpy as np


def read_plane(path, dtype):
    with open(path, "rb") as f:
        rows, cols = [int(v) for v in f.readline().split()]
        return np.frombuffer(f.read(), dtype).reshape(rows, cols).copy()


def write_plane(path, a):
    with open(path, "wb") as f:
        f.write(b"%d %d\n" % a.shape)
        f.write(a.tobytes())


def poly(args):
    src, dst, kind, scale = args[0], args[1], args[2], float(args[3])
    top, left, bottom, right, rowpitch, colpitch = [int(v) for v in args[4:10]]
    coeffs = [float(c) for c in args[10:]]
    a = read_plane(src, np.uint16 if kind == "u16" else np.float32)
    out = a.copy()
    rows = np.arange(max(top, 0), min(bottom, a.shape[0]))
    cols = np.arange(max(left, 0), min(right, a.shape[1]))
    rows = rows[(rows - top) % rowpitch == 0]
    cols = cols[(cols - left) % colpitch == 0]
    sel = np.ix_(rows, cols)
    x = a[sel].astype(np.float64) / scale
    y = np.full(x.shape, coeffs[0])
    t = x.copy()
    for c in coeffs[1:]:
        y = y + t * c
        t = t * x
    r = y * scale
    if kind == "u16":
        out[sel] = np.clip(np.trunc(np.nan_to_num(r, nan=0.0)), 0, scale).astype(np.uint16)
    else:
        out[sel] = np.minimum(r.astype(np.float32), np.float32(1.0))
    write_plane(dst, out)


def hsv(args):
    src, dst = args[0], args[1]
    hd, sd, vd = [int(v) for v in args[2:5]]
    table = np.fromfile(args[5], np.float32).reshape(vd, hd, sd, 3)
    rgb = np.fromfile(src, np.float32).reshape(-1, 3)
    f = np.float32
    out = np.empty_like(rgb)
    hscale = f(0) if hd < 2 else f(hd) * f(0.16666667)
    for n, (r, g, b) in enumerate(np.maximum(rgb, f(0))):
        v = max(r, g, b)
        gap = v - min(r, g, b)
        h = f(0)
        s = f(0)
        if gap > 0:
            if v == r:
                h = (g - b) / gap
                if h < 0:
                    h += f(6)
            elif v == g:
                h = f(2) + (b - r) / gap
            else:
                h = f(4) + (r - g) / gap
            s = gap / v
        hs = h * hscale
        ss = s * f(sd - 1)
        ha = int(hs)
        hb = ha + 1
        if ha >= hd - 1:
            ha, hb = hd - 1, 0
        sa = min(int(ss), sd - 2)
        hf = hs - f(ha)
        sf = ss - f(sa)
        if vd < 2:
            def at(si):
                return (f(1) - hf) * table[0, ha, si] + hf * table[0, hb, si]
            mod = (f(1) - sf) * at(sa) + sf * at(sa + 1)
        else:
            vs = v * f(vd - 1)
            va = min(int(vs), vd - 2)
            vf = vs - f(va)

            def at(si):
                lo = (f(1) - hf) * table[va, ha, si] + hf * table[va, hb, si]
                hi = (f(1) - hf) * table[va + 1, ha, si] + hf * table[va + 1, hb, si]
                return (f(1) - vf) * lo + vf * hi
            mod = (f(1) - sf) * at(sa) + sf * at(sa + 1)
        s2 = min(s * mod[1], f(1))
        v2 = min(max(v * mod[2], f(0)), f(1))
        if not s2 > 0:
            out[n] = (v2, v2, v2)
            continue
        h2 = h + mod[0] * f(0.016666668)
        if h2 < 0:
            h2 += f(6)
        if h2 >= 6:
            h2 -= f(6)
        i = int(h2)
        fr = h2 - f(i)
        p = v2 * (f(1) - s2)
        q = v2 * (f(1) - s2 * fr)
        t = v2 * (f(1) - s2 * (f(1) - fr))
        out[n] = [(v2, t, p), (q, v2, p), (p, v2, t), (p, q, v2), (t, p, v2), (v2, p, q)][i]
    out.tofile(dst)


def white(args):
    src, dst, level, colours = args[0], args[1], int(args[2]), int(args[3])
    measure_white(np.fromfile(src, np.float32).reshape(-1, 2), dst, level, colours)


def plane_white(args):
    """The pairs a reduced plane gives: per pixel, per look-up, its pattern's element."""
    src, dst, level, colours, kind, looks = args[0], args[1], int(args[2]), int(args[3]), args[4], int(args[5])
    cells = [int(v) for v in args[6].split(",")] if len(args) > 6 else []
    plane = read_plane(src, np.float32)
    rows, cols = plane.shape[0], plane.shape[1] // colours
    plane = plane.reshape(rows, cols, colours)
    pairs = []
    for y in range(rows):
        for x in range(cols):
            for s in range(looks):
                c = {"bayer": lambda: cells[(y % 8) * 2 + x % 2], "sixbysix": lambda: cells[(y % 6) * 6 + x % 6],
                     "samples": lambda: s}[kind]()
                pairs.append((plane[y, x, c], c))
    measure_white(np.array(pairs, np.float32).reshape(-1, 2), dst, level, colours)


def measure_white(pairs, dst, level, colours):
    # Not-a-number has no level: left out.
    pairs = pairs[~np.isnan(pairs[:, 0])]
    bins = 1
    while bins <= min(level, 65535):
        bins *= 2
    levels = []
    for c in range(colours):
        v = pairs[pairs[:, 1] == c, 0]
        idx = np.floor(v * np.float32(level) + np.float32(0.5))
        idx = np.clip(idx, 0, bins - 1).astype(np.int64)
        hist = np.bincount(idx, minlength=bins)
        total = hist.sum()
        w = 0
        if total > 0 and bins >= 3:
            running = np.cumsum(hist[::-1])[: bins - 2]
            hit = np.nonzero(running * 256 >= total)[0]
            w = bins - 1 - hit[0] if hit.size else bins - 1
        levels.append(float(w))
    m = max(levels)
    with open(dst, "w") as f:
        f.write(" ".join("%.9f" % (l / m if m > 0 else 1.0) for l in levels))


def reduced(args):
    src, dst = args[0], args[1]
    top, left, height, width, n, staggered, channels = [int(v) for v in args[2:9]]
    kind, cells = args[9], [int(v) for v in args[10].split(",")] if args[10] else []
    if src.endswith(".npy"):
        a = np.load(src).astype(np.float64)
    else:
        import tifffile
        a = tifffile.imread(src).astype(np.float64)
    if len(args) > 11 and args[11] == "float16":
        a = a.astype(np.float16).astype(np.float64)
    active = a[top:top + height, left:left + width]

    def colour(c, r):
        if kind == "bayer":
            return cells[(r % 8) * 2 + c % 2]
        if kind == "staggered":
            return cells[(r % 4) * 4 + c % 4]
        if kind == "sixbysix":
            return cells[(r % 6) * 6 + c % 6]
        return 0

    h, w = height // 2, width // n
    out = np.zeros((h, w, channels), np.float64)
    for y in range(h):
        for x in range(w):
            if staggered:
                sites = [(2 * y, n * x + k) for k in range(4)]
            else:
                sites = [(2 * y, n * x), (2 * y, n * x + 1), (2 * y + 1, n * x), (2 * y + 1, n * x + 1)]
            for r, c in sites:
                if c < active.shape[1]:
                    out[y, x, colour(c, r)] = max(active[r, c], 0.0)
    np.save(dst, out.reshape(h, w * channels).astype(np.float32))


if __name__ == "__main__":
    {"poly": poly, "hsv": hsv, "white": white, "planewhite": plane_white, "reduced": reduced}[sys.argv[1]](sys.argv[2:])
