#!/usr/bin/env python3
"""Reference resamplings for the affine sampler tests.

    warp_reference.py JOBFILE

Each line of JOBFILE is one job; arrays are raw little-endian files of h x w samples.

    cv KIND DTYPE SRC W H OW OH m11 m12 m21 m22 dx dy OUT
        OpenCV's warpAffine with WARP_INVERSE_MAP and KIND nearest, linear or cubic. The map takes a
        destination pixel centre (x + 0.5, y + 0.5) to a source position whose pixel i has its
        centre at i + 0.5, so OpenCV's integer-centred matrix is the map shifted by half a pixel.
    ref KIND DTYPE SRC W H OW OH m11 m12 m21 m22 dx dy BACKGROUND CLAMP OUT
        The one-channel samplers written out in numpy (KIND nearest, bilinear or bicubic): the tile
        walk and its source windows, the box means of a shrinking map, the kernels with their
        single-precision order of evaluation and the edge fade.
    box DTYPE SRC W H BX BY OUT
        The plain box means alone, in the bilinear layout (row stride ceil(w / bx)).
    wbox DTYPE SRC ALPHA W H BX BY OUT
        The alpha-weighted box means alone, in the same layout.
    slice DTYPE SRC W H LEFT TOP RIGHT BOTTOM OUT
        The rows TOP to BOTTOM and columns LEFT to RIGHT (exclusive) of the array.

DTYPE is u8, u16 or f32.
"""
import math
import sys

import numpy as np

F = np.float32
DTYPES = {'u8': np.uint8, 'u16': np.uint16, 'f32': np.float32}
MAX = {'u8': 255.0, 'u16': 65535.0, 'f32': 1.0}
TILE = 64


def load(path, dtype, w, h, channels=1):
    a = np.fromfile(path, dtype=DTYPES[dtype])
    return a.reshape((h, w, channels) if channels > 1 else (h, w))


def trunc_int(v):
    if v != v:
        return 0
    return int(max(min(math.trunc(v), 2**31 - 1), -2**31))


def mapped(m, x, y):
    m11, m12, m21, m22, dx, dy = m
    return m11 * x + m21 * y + dx, m12 * x + m22 * y + dy


def transformed_bounds(r, m):
    left, top, right, bottom = r
    p0 = mapped(m, left, top)
    p2 = list(mapped(m, right, bottom))
    if p0[0] == p2[0]:
        p2[0] += 1e-5
    if p0[1] == p2[1]:
        p2[1] += 1e-5
    b = [min(p0[0], p2[0]), min(p0[1], p2[1]), max(p0[0], p2[0]), max(p0[1], p2[1])]
    for p in (mapped(m, right, top), mapped(m, left, bottom)):
        b = [min(b[0], p[0]), min(b[1], p[1]), max(b[2], p[0] + 1e-5), max(b[3], p[1] + 1e-5)]
    return [trunc_int(b[0]), trunc_int(b[1]), trunc_int(b[2]) + 1, trunc_int(b[3]) + 1]


def clip(r, w, h):
    return [max(r[0], 0), max(r[1], 0), min(r[2], w), min(r[3], h)]


def empty(r):
    return not (r[0] < r[2] and r[1] < r[3])


def cmod(a, b):
    """The remainder of truncating division, as C++ gives it."""
    return int(math.fmod(a, b))


def align(e, bx, by):
    for lo, hi, box in ((0, 2, bx), (1, 3, by)):
        if box > 1:
            if cmod(e[lo], box) > 0:
                e[lo] -= cmod(e[lo], box)
            if cmod(e[hi], box) > 0:
                e[hi] += box - cmod(e[hi], box)
    return e


def box_means(win, bx, by, dtype):
    """Means of bx x by boxes of a window, partial boxes at the right and bottom over the samples
    present; integers by truncating division of exact sums, floats summed in row order."""
    h, w = win.shape
    bw, bh = -(-w // bx), -(-h // by)
    if dtype == 'f32':
        sums = np.zeros((bh, bw), F)
        padded = np.zeros((h, bw * bx), F)
        padded[:, :w] = win
        for i in range(h):
            for o in range(bx):
                sums[i // by] = sums[i // by] + padded[i, o::bx]
    else:
        padded = np.zeros((bh * by, bw * bx), np.int64)
        padded[:h, :w] = win
        sums = padded.reshape(bh, by, bw, bx).sum(axis=(1, 3))
    cols = np.full(bw, bx, np.int64)
    rows = np.full(bh, by, np.int64)
    if w % bx:
        cols[-1] = w % bx
    if h % by:
        rows[-1] = h % by
    counts = rows[:, None] * cols[None, :]
    if dtype == 'f32':
        return sums / counts.astype(F)
    return (sums // counts).astype(DTYPES[dtype])


def weighted_box_means(win, alpha, bx, by, dtype):
    h, w = win.shape
    bw, bh = -(-w // bx), -(-h // by)
    a = alpha.astype(F) if dtype == 'f32' else alpha.astype(F) / F(MAX[dtype])
    cw = win.astype(F) * a
    sums = np.zeros((bh, bw), F)
    weights = np.zeros((bh, bw), F)
    for i in range(h):
        for j in range(w):
            sums[i // by, j // bx] += cw[i, j]
            weights[i // by, j // bx] += a[i, j]
    d = np.where(weights >= F(1e-5), weights, F(1))
    m = (sums / d).astype(F)
    if dtype == 'f32':
        return m
    return to_element(m, dtype, False)


def to_element(v, dtype, clamp):
    v = v.astype(F)
    if dtype == 'f32':
        return np.clip(v, F(0), F(1)) if clamp else v
    v = np.nan_to_num(v, nan=0.0)
    v = np.clip(v, F(0), F(MAX[dtype]))
    return np.trunc(v + F(0.5)).astype(DTYPES[dtype])


def keys(t):
    """The a = -0.75 cubic weights of the taps at t + 1, t, 1 - t, 2 - t, in single precision and
    in the order of evaluation that makes results reproducible."""
    u, v, z = t + F(1), F(1) - t, F(2) - t
    w0 = (((u + F(-5)) * F(-0.75) * u + F(-6)) * u) + F(3)
    w1 = ((t * F(1.25) + F(0.75)) + F(-3)) * t * t + F(1)
    w2 = ((v * F(1.25) + F(0.75)) + F(-3)) * v * v + F(1)
    w3 = (((z + F(-5)) * F(-0.75) * z + F(-6)) * z) + F(3)
    return [w0, w1, w2, w3]


def fade(pos, length, size, float_b):
    """The share of a footprint of `length` at `pos` that lies on [0, size)."""
    a = (pos - length / 2).astype(F)
    b = (pos + length / 2).astype(F)
    c = np.zeros_like(a)
    c = np.where(a < 0, ((F(0) - a).astype(np.float64) / length).astype(F), c)
    c = np.where(b > F(size), ((b.astype(np.float64) - size) / length).astype(F), c)
    return np.clip(F(1) - c, F(0), F(1))


def reference(kind, src, dtype, ow, oh, m, background, clamp):
    h, w = src.shape
    out = np.full((oh, ow), background, DTYPES[dtype])
    if kind == 'bicubic':
        lx, ly = math.sqrt(m[0] ** 2 + m[1] ** 2), math.sqrt(m[2] ** 2 + m[3] ** 2)
        margin = 2
    else:
        o = mapped(m, 0.0, 0.0)
        ex, ey = mapped(m, 1.0, 0.0), mapped(m, 0.0, 1.0)
        lx = math.sqrt((ex[0] - o[0]) ** 2 + (ex[1] - o[1]) ** 2)
        ly = math.sqrt((ey[0] - o[0]) ** 2 + (ey[1] - o[1]) ** 2)
        margin = 1
    bx, by = max(1, int(lx)), max(1, int(ly))
    boxing = bx > 1 or by > 1
    if kind == 'nearest':
        bx = by = 1
        boxing = False
    for ty in range(0, oh, TILE):
        for tx in range(0, ow, TILE):
            tr = [tx, ty, min(tx + TILE, ow), min(ty + TILE, oh)]
            bounds = transformed_bounds(tr, m)
            if empty(clip(bounds, w, h)):
                continue
            e = [bounds[0] - margin * bx, bounds[1] - margin * by, bounds[2] + margin * bx, bounds[3] + margin * by]
            if boxing:
                e = align(e, bx, by)
            ec = clip(e, w, h)
            win = src[ec[1]:ec[3], ec[0]:ec[2]]
            ys, xs = np.mgrid[tr[1]:tr[3], tr[0]:tr[2]]
            if kind == 'nearest':
                sample_nearest(out, win, ec, tr, m, ys, xs)
                continue
            grid = box_means(win, bx, by, dtype) if boxing else win
            gh, gw = grid.shape
            px = m[0] * (xs + 0.5) + m[2] * (ys + 0.5) + m[4]
            py = m[1] * (xs + 0.5) + m[3] * (ys + 0.5) + m[5]
            ok = (px >= -bx) & (px <= w + bx) & (py >= -by) & (py <= h + by)
            fx = ((px - 0.5 - ec[0]) / bx).astype(F)
            fy = ((py - 0.5 - ec[1]) / by).astype(F)
            ix, iy = np.trunc(fx).astype(np.int64), np.trunc(fy).astype(np.int64)
            tx_, ty_ = fx - ix.astype(F), fy - iy.astype(F)
            neg = tx_ < 0
            tx_ = np.where(neg, tx_ + F(1), tx_)
            ix = np.where(neg, ix - 1, ix)
            neg = ty_ < 0
            ty_ = np.where(neg, ty_ + F(1), ty_)
            iy = np.where(neg, iy - 1, iy)
            g = grid.astype(F)
            if kind == 'bicubic':
                ok &= (ix >= -1) & (ix <= gw) & (iy >= -1) & (iy <= gh)
                interior = (ix >= 1) & (ix <= gw - 3) & (iy >= 1) & (iy <= gh - 3)
                wx, wy = keys(tx_), keys(ty_)
                acc = np.zeros(px.shape, F)
                for j in range(4):
                    rows = np.clip(iy - 1 + j, 0, gh - 1)
                    for i in range(4):
                        cols = np.clip(ix - 1 + i, 0, gw - 1)
                        acc = acc + g[rows, cols] * (wx[i] * wy[j])
                cover = fade(px, lx, w, True) * fade(py, ly, h, True)
            else:
                ok &= (ix >= -1) & (ix <= gw) & (iy >= -1) & (iy <= gh)
                interior = (ix >= 0) & (ix < gw - 1) & (iy >= 0) & (iy < gh - 1)
                fx1, fy1 = tx_, ty_
                w00 = (F(1) - fx1) * (F(1) - fy1)
                w10 = fx1 * (F(1) - fy1)
                w01 = (F(1) - fx1) * fy1
                w11 = fx1 * fy1
                # Pixels that take no sample are masked out below; their indices only stay valid.
                x0 = np.clip(ix, 0, gw - 1)
                x1 = np.clip(np.minimum(ix + 1, gw - 1), 0, gw - 1)
                y0 = np.clip(iy, 0, gh - 1)
                y1 = np.clip(np.minimum(iy + 1, gh - 1), 0, gh - 1)
                acc = np.zeros(px.shape, F)
                acc = acc + w00 * g[y0, x0]
                acc = acc + w10 * g[y0, x1]
                acc = acc + w01 * g[y1, x0]
                acc = acc + w11 * g[y1, x1]
                cover = fade(px, lx, w, False) * fade(py, ly, h, False)
            bg = F(background)
            faded = bg * (F(1) - cover) + acc * cover
            value = np.where(interior, acc, faded)
            conv = to_element(value, dtype, clamp if kind == 'bicubic' else False)
            sel = ok
            out[ys[sel], xs[sel]] = conv[sel]
    return out


def sample_nearest(out, win, ec, tr, m, ys, xs):
    n, mm = tr[2] - tr[0], tr[3] - tr[1]
    p00 = mapped(m, tr[0] + 0.5, tr[1] + 0.5)
    dx = [0.0, 0.0]
    dy = [0.0, 0.0]
    if n >= 2:
        a = mapped(m, tr[2] - 0.5, tr[1] + 0.5)
        dx = [(a[0] - p00[0]) / (n - 1), (a[1] - p00[1]) / (n - 1)]
    if mm >= 2:
        b = mapped(m, tr[0] + 0.5, tr[3] - 0.5)
        dy = [(b[0] - p00[0]) / (mm - 1), (b[1] - p00[1]) / (mm - 1)]
    row = list(p00)
    for j in range(mm):
        p = list(row)
        for i in range(n):
            sx, sy = math.trunc(p[0]), math.trunc(p[1])
            if ec[0] <= sx < ec[2] and ec[1] <= sy < ec[3]:
                out[tr[1] + j, tr[0] + i] = win[sy - ec[1], sx - ec[0]]
            p[0] += dx[0]
            p[1] += dx[1]
        row[0] += dy[0]
        row[1] += dy[1]


def main():
    import cv2
    cv2.setNumThreads(1)
    flags = {'nearest': cv2.INTER_NEAREST, 'linear': cv2.INTER_LINEAR, 'cubic': cv2.INTER_CUBIC}
    with open(sys.argv[1]) as jobs:
        for line in jobs:
            f = line.split()
            if not f:
                continue
            if f[0] == 'cv':
                kind, dtype, path = f[1], f[2], f[3]
                w, h, ow, oh = map(int, f[4:8])
                m11, m12, m21, m22, dx, dy = map(float, f[8:14])
                src = load(path, dtype, w, h)
                cv_map = np.array([[m11, m21, 0.5 * m11 + 0.5 * m21 + dx - 0.5],
                                   [m12, m22, 0.5 * m12 + 0.5 * m22 + dy - 0.5]])
                out = cv2.warpAffine(src, cv_map, (ow, oh), flags=flags[kind] | cv2.WARP_INVERSE_MAP,
                                     borderMode=cv2.BORDER_CONSTANT, borderValue=0)
                out.astype(DTYPES[dtype]).tofile(f[14])
            elif f[0] == 'ref':
                kind, dtype, path = f[1], f[2], f[3]
                w, h, ow, oh = map(int, f[4:8])
                m = list(map(float, f[8:14]))
                background, clamp = float(f[14]), f[15] == '1'
                reference(kind, load(path, dtype, w, h), dtype, ow, oh, m, background, clamp).tofile(f[16])
            elif f[0] == 'box':
                dtype, path = f[1], f[2]
                w, h, bx, by = map(int, f[3:7])
                box_means(load(path, dtype, w, h), bx, by, dtype).astype(DTYPES[dtype]).tofile(f[7])
            elif f[0] == 'wbox':
                dtype, path, alpha = f[1], f[2], f[3]
                w, h, bx, by = map(int, f[4:8])
                weighted_box_means(load(path, dtype, w, h), load(alpha, dtype, w, h), bx, by, dtype).tofile(f[8])
            elif f[0] == 'slice':
                dtype, path = f[1], f[2]
                w, h, left, top, right, bottom = map(int, f[3:9])
                np.ascontiguousarray(load(path, dtype, w, h)[top:bottom, left:right]).tofile(f[9])
            else:
                raise SystemExit('unknown job ' + f[0])
    print('done')


if __name__ == '__main__':
    main()
