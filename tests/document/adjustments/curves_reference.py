# Reference curve values for the curve tables. Input lines: "<N> <S> x0 y0 x1 y1 ...".
# Output per line: "M m0 m1 ..." (the moments) and "V v0 .. v(N-1)" (the curve at every entry, in
# 0..1). Two and three points: scipy's natural cubic spline. Four or more: a float32 port of the
# program's moment solve, whose back pass differs from the exact spline on purpose.
import sys
import numpy as np
from scipy.interpolate import CubicSpline

f32 = np.float32


def moments_port(x, y):
    n = len(x)
    a = np.zeros((n, n), dtype=f32)
    r = np.zeros(n, dtype=f32)
    for i in range(1, n - 1):
        a[i][i] = f32(x[i + 1] - x[i - 1]) / f32(3)
        if i > 1:
            a[i][i - 1] = f32(x[i] - x[i - 1]) / f32(6)
        if i < n - 2:
            a[i][i + 1] = f32(x[i + 1] - x[i]) / f32(6)
        r[i] = f32(f32(y[i + 1] - y[i]) / f32(x[i + 1] - x[i])) - f32(f32(y[i] - y[i - 1]) / f32(x[i] - x[i - 1]))
    for i in range(1, n - 2):
        c = f32(a[i + 1][i] / a[i][i])
        a[i + 1][i + 1] = f32(a[i + 1][i + 1] - f32(a[i][i + 1] * c))
        r[i + 1] = f32(r[i + 1] - f32(c * r[i]))
    for k in range(n - 2, 1, -1):
        e = f32(a[k - 1][k] / a[k][k])
        a[k - 1][k - 1] = f32(a[k - 1][k - 1] - f32(a[k][k - 1] * e))
        r[k - 1] = f32(r[k - 1] - f32(e * r[k]))
    m = np.zeros(n, dtype=np.float64)
    for i in range(1, n - 1):
        m[i] = float(f32(r[i] / a[i][i]))
    return m


def segment(x, y, m, i, t):
    h = x[i + 1] - x[i]
    c = x[i + 1] - t
    d = t - x[i]
    return (c ** 3 * m[i] + d ** 3 * m[i + 1] + c * (6 * y[i] - m[i] * h * h) + d * (6 * y[i + 1] - m[i + 1] * h * h)) / (6 * h)


for line in sys.stdin:
    f = line.split()
    if not f:
        continue
    count, scale = int(f[0]), float(f[1])
    pts = np.array([float(v) for v in f[2:]], dtype=np.float64).reshape(-1, 2)
    x, y = pts[:, 0], pts[:, 1]
    n = len(x)
    first = int(f32(x[0]) * f32(scale))
    last = int(f32(x[-1]) * f32(scale))
    values = np.zeros(count)
    if n <= 3:
        cs = CubicSpline(x, y, bc_type='natural')
        m = cs(x, 2)
        curve = lambda i, t: float(cs(t))
    else:
        m = moments_port(x, y)
        curve = lambda i, t: segment(x, y, m, i, t)
    pos = first
    for j in range(count):
        t = float(f32(j) / f32(scale))
        if j < first:
            values[j] = y[0]
        elif j >= last:
            values[j] = y[-1]
        else:
            values[j] = np.nan
    if n == 2:
        for j in range(max(first, 0), min(last, count)):
            values[j] = float(cs(float(f32(j) / f32(scale))))
    else:
        for i in range(n - 1):
            while pos < count:
                t = float(f32(pos) / f32(scale))
                if t > float(f32(x[i + 1])):
                    break
                if pos >= 0:
                    values[pos] = min(max(curve(i, t), 0.0), 1.0)
                pos += 1
    print('M ' + ' '.join(repr(float(v)) for v in m))
    print('V ' + ' '.join(repr(float(v)) for v in values))
