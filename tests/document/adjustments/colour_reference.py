# Reference ports of the Hue/Saturation and Black and White pixel formulas, in numpy single
# precision where the program computes in single precision.
# "hs": first line the 49 parameter floats (per range: hue, saturation, lightness, 4 positions),
# then one float "r g b" per line. "bw <full>": first line the six weights (R, G, B, C, M, Y), the
# tint hue and the tint saturation, then "r g b" per line on the 0..full scale (1 for float).
# Output: one "r g b" per input pixel.
import math
import sys
import numpy as np

f32 = np.float32
PI = math.pi
TWO_PI_F = f32(6.2831855)


def clamp01(v):
    v = f32(v)
    return f32(min(max(v, f32(0)), f32(1)))


def hs_table(p):
    ranges = [p[7 * k:7 * k + 7] for k in range(7)]
    table = [[f32(ranges[0][0]), f32(ranges[0][1]), f32(ranges[0][2])] for _ in range(1025)]
    for k in range(1, 7):
        hue, sat, light, *pos = [f32(v) for v in ranges[k]]
        if abs(hue) <= f32(1e-6) and abs(sat) <= f32(1e-6) and abs(light) <= f32(1e-6):
            continue
        a = pos[0]
        b = pos[1] if pos[1] > a else f32(float(pos[1]) + 2 * PI)
        c = pos[2] if pos[2] > b else f32(float(pos[2]) + 2 * PI)
        d = pos[3] if pos[3] > c else f32(float(pos[3]) + 2 * PI)
        for j in range(1025):
            g = f32(j * 2 * PI / 1024 - PI)
            h = f32(float(g) + 2 * PI) if g < a else g
            if a < h < b:
                m = f32(1) - (b - h) / (b - a)
            elif b < h < c:
                m = f32(1)
            elif c < h < d:
                m = f32(1) - (h - c) / (d - c)
            else:
                continue
            e = table[j]
            e[0] = f32(e[0] + f32(m * hue))
            e[1] = f32(e[1] + f32(m * sat))
            e[2] = f32(e[2] + f32(m * light))
            if float(g) + float(e[0]) > PI:
                e[0] = f32(float(e[0]) - 2 * PI)
            if float(g) + float(e[0]) < -PI:
                e[0] = f32(float(e[0]) + 2 * PI)
    return table


def hs_pixel(r, g, b, table):
    i = (r + b + g) / f32(3)
    mn = min(r, g, b)
    s = f32(1) - mn / i if mn > 0 else f32(1)
    q = f32(2) * ((r - g) * (r - g) + (r - b) * (r - b) + (g - b) * (g - b))
    h = f32(0)
    if q != 0:
        dd = float(f32(2) * r - g - b) / math.sqrt(float(q))
        theta = f32(math.acos(min(max(dd, -1.0), 1.0)))
        if g < b:
            theta = TWO_PI_F - theta
        h = f32(min(max(theta, f32(0)), TWO_PI_F))
    s, i = clamp01(s), clamp01(i)
    idx = int(float(h) / (2 * PI) * 1024)
    dh, ds, dl = table[idx]
    if abs(dh) <= f32(1e-6) and abs(ds) <= f32(1e-6) and abs(dl) <= f32(1e-6):
        return r, g, b
    h2 = f32(h + dh)
    if float(h2) > 2 * PI:
        h2 = f32(h2 - TWO_PI_F)
    if h2 < 0:
        h2 = f32(h2 + TWO_PI_F)
    s2 = clamp01(s + ds * np.sqrt(s))
    i2 = clamp01(i + dl)
    k = (f32(1) - s2) * i2
    x = lambda hh: f32((math.cos(float(hh)) * float(s2) / math.cos(float(f32(1.0471976)) - float(hh)) + 1) * float(i2))
    if h2 < 0:
        out = (i2, i2, i2)
    elif h2 <= f32(2.0943952):
        red = x(h2)
        out = (red, f32(3) * i2 - red - k, k)
    elif h2 <= f32(4.1887903):
        green = x(h2 - f32(2.0943952))
        out = (k, green, f32(3) * i2 - k - green)
    else:
        blue = x(h2 - f32(4.1887903))
        out = (f32(3) * i2 - k - blue, k, blue)
    return tuple(clamp01(v) for v in out)


def bw_pixel(r, g, b, w, tint_hue, tint_sat, full):
    hw = [w[0], w[5], w[1], w[3], w[2], w[4], w[0]]
    mx, mn = max(r, g, b), min(r, g, b)
    c = f32(mx - mn)
    t = f32(0)
    if c != 0:
        rc, gc, bc = (mx - r) / c, (mx - g) / c, (mx - b) / c
        if r == mx:
            t = bc - gc
        elif g == mx:
            t = f32(2) + rc - bc
        else:
            t = f32(4) + gc - rc
        if t < 0:
            t = t + f32(6)
        elif t > 6:
            t = t - f32(6)
        if t == 6:
            t = f32(0)
    k = int(t)
    wt = hw[k] + (hw[k + 1] - hw[k]) * (t - f32(k))
    v = f32(mn + wt * c)

    def store(x):
        if full == 1:
            return clamp01(x)
        x = float(x)
        rounded = math.floor(x + 0.5) if x >= 0 else math.ceil(x - 0.5)
        return min(max(rounded, 0), full)

    if abs(tint_sat) <= f32(1e-6):
        return (store(v),) * 3
    l = f32(v / f32(full))
    s, h = tint_sat, tint_hue
    q = l * (f32(1) + s) if l < 0.5 else l + s - l * s
    p = f32(2) * l - q

    def f(x):
        if x < 0:
            x = x + f32(1)
        elif x > 1:
            x = x - f32(1)
        if x < f32(0.16666667):
            return p + (q - p) * f32(6) * x
        if x < 0.5:
            return q
        if x < f32(0.6666667):
            return p + (q - p) * (f32(4) - f32(6) * x)
        return p

    return tuple(store(f32(f(x) * f32(full))) for x in (h + f32(0.33333334), h, h - f32(0.33333334)))


lines = sys.stdin.read().split('\n')
head = [f32(float(v)) for v in lines[0].split()]
out = []
if sys.argv[1] == 'hs':
    table = hs_table(head)
    for line in lines[1:]:
        if line.strip():
            r, g, b = [f32(float(v)) for v in line.split()]
            out.append('%r %r %r' % tuple(float(v) for v in hs_pixel(r, g, b, table)))
else:
    full = float(sys.argv[2])
    for line in lines[1:]:
        if line.strip():
            r, g, b = [f32(float(v)) for v in line.split()]
            out.append('%r %r %r' % tuple(float(v) for v in bw_pixel(r, g, b, head[:6], head[6], head[7], full)))
print('\n'.join(out))
