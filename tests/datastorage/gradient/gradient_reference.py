#!/usr/bin/python3
# Gradient drawing in float64 numpy, written from the description of the five styles: reads the
# cases as JSON on stdin and writes, per case, every channel's interpolated value (before
# rounding, on the 0..255 scale) as JSON on stdout.
#
# A case: width, height, style (0 linear, 1 radial, 2 angle, 3 reflected, 4 diamond), start, end
# (full-resolution pixels), level, reverse, smoothness (percent), stops [{p, rgb (0..255),
# opacity (percent), color, opacity_on}]. The channels are R, G, B and A.

import json
import sys

import numpy as np


def parameter(case):
    w, h = case["width"], case["height"]
    scale = 0.5 ** case.get("level", 0)
    sx, sy = np.array(case["start"], dtype=np.float64) * scale
    ex, ey = np.array(case["end"], dtype=np.float64) * scale
    dx, dy = ex - sx, ey - sy
    length = np.hypot(dx, dy)
    ys, xs = np.mgrid[0:h, 0:w].astype(np.float64)
    px, py = xs - sx, ys - sy
    along = (px * dx + py * dy) / length**2
    across = (px * dy - py * dx) / length**2
    style = case["style"]
    if style == 0:
        t = along
    elif style == 1:
        t = np.hypot(px, py) / length
    elif style == 2:
        t = (np.arctan2(py, px) - np.arctan2(dy, dx)) / (2 * np.pi)
        t = np.where(t < 0, t + 1, t)
    elif style == 3:
        t = np.abs(along)
    elif style == 4:
        t = np.abs(along) + np.abs(across)
    else:
        t = np.zeros_like(xs)
    if case.get("reverse"):
        t = 1 - t
    return t


def channel(t, positions, values, anchors, smooth):
    n = len(positions)
    k = np.clip(np.searchsorted(positions, t, side="left") - 1, 0, n - 2)
    anchor_list = np.flatnonzero(anchors)
    # Nearest anchor at or below k, and at or above k + 1.
    left = anchor_list[np.searchsorted(anchor_list, k, side="right") - 1]
    right = anchor_list[np.searchsorted(anchor_list, k + 1, side="left")]
    pa, pb = positions[left], positions[right]
    u = (t - pa) / (pb - pa)
    wgt = (1 - smooth) * u + smooth * u * u * (3 - 2 * u)
    v = (1 - wgt) * values[left] + wgt * values[right]
    v = np.where(t <= 0, values[0], v)
    return np.where(t >= 1, values[-1], v)


def draw(case):
    t = parameter(case)
    stops = case["stops"]
    positions = np.array([s["p"] for s in stops], dtype=np.float64)
    smooth = case["smoothness"] / 100.0
    colour_on = np.array([s["color"] for s in stops], dtype=bool)
    opacity_on = np.array([s["opacity_on"] for s in stops], dtype=bool)
    colour_on[0] = colour_on[-1] = opacity_on[0] = opacity_on[-1] = True
    out = []
    for c in range(3):
        values = np.array([s["rgb"][c] for s in stops], dtype=np.float64)
        out.append(channel(t, positions, values, colour_on, smooth))
    alpha = np.floor(np.array([s["opacity"] for s in stops], dtype=np.float64) * 0.01 * 255.0)
    out.append(channel(t, positions, alpha, opacity_on, smooth))
    return [plane.ravel().tolist() for plane in out]


cases = json.load(sys.stdin)["cases"]
json.dump({"results": [draw(c) for c in cases]}, sys.stdout)
