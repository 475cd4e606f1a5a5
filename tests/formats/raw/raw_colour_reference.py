#!/usr/bin/python3
"""numpy references of the raw development's colour model, for its tests.

    raw_colour_reference.py IN OUT

IN is a JSON object of case lists, OUT receives the same lists answered:
    "robertson": [[x, y], ...]                 -> [[kelvin, tint], ...]
    "bradford":  [[[x1, y1], [x2, y2]], ...]   -> [3 x 3 matrix adapting XYZ under white 1 to white 2, ...]
    "inverses":  [matrix, ...]                 -> [inverse, pseudo-inverse (A^T A)^-1 A^T, ...]
    "hinted":    [[matrix, hint], ...]         -> [(hint A)^-1 hint, ...]
    "sensors":   [sensor, ...]                 -> [{"whites": [...], "neutral": {...}}, ...]
    "lab":       [[r, g, b] 16-bit sRGB, ...]  -> [[L, a, b] of skimage.color.rgb2lab, ...]

A sensor holds "colours", "temperatures" [t1, t2], "colour" [m1, m2] (XYZ to camera), optional
"forward", "reduction" and "calibration" pairs, optional "analog" (diagonal), "whites" (xy pairs
to develop for) and an optional "neutral" (a camera neutral). Each white answers the blend weight
of the cooler illuminant and the XYZ-to-camera, forward, reduction and calibration matrices for it,
the white-balance multipliers and the camera-to-PCS matrix; the neutral answers its white, the
multipliers, the camera-to-PCS matrix and the rounded temperature and tint.

Written from the published colour model of camera raw files (matrices measured under two
calibration illuminants, blended linearly in inverse colour temperature; the camera white of the
shot normalised to its largest entry; the Bradford cone-response adaptation to the D50 white of
the profile connection space) and Robertson's isotemperature method, in double precision with
LAPACK's inverses.
"""

import json
import sys

import numpy as np

PCS_XY = (0.3457, 0.3585)

# Robertson's table: reciprocal megakelvin, CIE 1960 u and v on the Planckian locus, slope of the
# isotemperature line. The row at 325 keeps u = 0.24702 as the table was published.
ROBERTSON = np.array([
    [0, 0.18006, 0.26352, -0.24341], [10, 0.18066, 0.26589, -0.25479], [20, 0.18133, 0.26846, -0.26876],
    [30, 0.18208, 0.27119, -0.28539], [40, 0.18293, 0.27407, -0.30470], [50, 0.18388, 0.27709, -0.32675],
    [60, 0.18494, 0.28021, -0.35156], [70, 0.18611, 0.28342, -0.37915], [80, 0.18740, 0.28668, -0.40955],
    [90, 0.18880, 0.28997, -0.44278], [100, 0.19032, 0.29326, -0.47888], [125, 0.19462, 0.30141, -0.58204],
    [150, 0.19962, 0.30921, -0.70471], [175, 0.20525, 0.31647, -0.84901], [200, 0.21142, 0.32312, -1.0182],
    [225, 0.21807, 0.32909, -1.2168], [250, 0.22511, 0.33439, -1.4512], [275, 0.23247, 0.33904, -1.7298],
    [300, 0.24010, 0.34308, -2.0637], [325, 0.24702, 0.34655, -2.4681], [350, 0.25591, 0.34951, -2.9641],
    [375, 0.26400, 0.35200, -3.5814], [400, 0.27218, 0.35407, -4.3633], [425, 0.28039, 0.35577, -5.3762],
    [450, 0.28863, 0.35714, -6.7262], [475, 0.29685, 0.35823, -8.5955], [500, 0.30505, 0.35907, -11.324],
    [525, 0.31320, 0.35968, -15.628], [550, 0.32129, 0.36011, -23.325], [575, 0.32931, 0.36038, -40.770],
    [600, 0.33724, 0.36051, -116.45],
])

BRADFORD = np.array([[0.8951, 0.2664, -0.1614], [-0.7502, 1.7135, 0.0367], [0.0389, -0.0685, 1.0296]])


def xy_to_xyz(xy):
    x = min(max(xy[0], 1e-6), 0.999999)
    y = min(max(xy[1], 1e-6), 0.999999)
    if x + y > 0.999999:
        s = 0.999999 / (x + y)
        x, y = x * s, y * s
    return np.array([x / y, 1.0, (1.0 - x - y) / y])


def xyz_to_xy(v):
    s = v[0] + v[1] + v[2]
    return (v[0] / s, v[1] / s) if s > 0 else PCS_XY


def robertson(xy):
    """Correlated colour temperature and tint: the isotemperature lines on either side of the
    chromaticity, interpolated by its distance to each."""
    x, y = xy
    d = 1.5 - x + 6.0 * y
    u, v = 2.0 * x / d, 3.0 * y / d
    directions = ROBERTSON[:, 3:4] * np.array([[0.0, 1.0]]) + np.array([[1.0, 0.0]])
    directions /= np.linalg.norm(directions, axis=1, keepdims=True)
    # Signed distance from each line: positive on the bluer side.
    distance = (v - ROBERTSON[:, 2]) * directions[:, 0] - (u - ROBERTSON[:, 1]) * directions[:, 1]
    beyond = [i for i in range(1, 31) if distance[i] <= 0]
    i = beyond[0] if beyond else 30
    if i == 1:
        f, previous = 0.0, np.zeros(2)
    else:
        outside = -min(distance[i], 0.0)
        f = outside / (distance[i - 1] + outside)
        previous = directions[i - 1]
    a, b = ROBERTSON[i - 1], ROBERTSON[i]
    kelvin = 1e6 / (a[0] * f + b[0] * (1 - f))
    offset = np.array([u - (a[1] * f + b[1] * (1 - f)), v - (a[2] * f + b[2] * (1 - f))])
    direction = directions[i] * (1 - f) + previous * f
    direction /= np.linalg.norm(direction)
    return kelvin, float(offset @ direction) * -3000.0


def bradford(white1, white2):
    w1 = np.maximum(BRADFORD @ xy_to_xyz(white1), 0.0)
    w2 = np.maximum(BRADFORD @ xy_to_xyz(white2), 0.0)
    gains = np.array([min(max(b / a, 0.1), 10.0) if a > 0 else 10.0 for a, b in zip(w1, w2)])
    return np.linalg.inv(BRADFORD) @ np.diag(gains) @ BRADFORD


def inverse(m):
    m = np.asarray(m, float)
    return np.linalg.inv(m) if m.shape[0] == m.shape[1] else np.linalg.inv(m.T @ m) @ m.T


def hinted(m, hint):
    m, hint = np.asarray(m, float), np.asarray(hint, float)
    if m.shape[0] != m.shape[1] and m.shape == hint.T.shape:
        return np.linalg.inv(hint @ m) @ hint
    return inverse(m)


class Sensor:
    def __init__(self, spec):
        self.colours = spec["colours"]
        # The illuminants by temperature, cooler (lower kelvin) first, whatever their order in the file.
        pairs = {k: [np.asarray(m, float) if m else None for m in spec.get(k, [None, None])]
                 for k in ("colour", "forward", "reduction", "calibration")}
        t1, t2 = spec["temperatures"]
        if t1 > t2:
            t1, t2 = t2, t1
            pairs = {k: v[::-1] for k, v in pairs.items()}
        self.t1, self.t2, self.pairs = t1, t2, pairs
        self.analog = np.asarray(spec["analog"], float) if spec.get("analog") else None

    def weight(self, white):
        kelvin = robertson(white)[0]
        if kelvin <= self.t1:
            return 1.0
        if kelvin >= self.t2:
            return 0.0
        return (1 / kelvin - 1 / self.t2) / (1 / self.t1 - 1 / self.t2)

    def matrix(self, kind, g):
        a, b = self.pairs[kind]
        if a is None or b is None:
            return b if a is None else a
        return a if g >= 1 else b if g <= 0 else g * a + (1 - g) * b

    def neutral_to_xy(self, neutral):
        last = PCS_XY
        for n in range(30):
            nxt = xyz_to_xy(inverse(self.matrix("colour", self.weight(last))) @ np.asarray(neutral, float))
            change = abs(float(np.float32(nxt[0] - last[0]))) + abs(float(np.float32(nxt[1] - last[1])))
            if change < 1e-7:
                return nxt
            if n == 29:
                nxt = ((nxt[0] + last[0]) / 2, (nxt[1] + last[1]) / 2)
            last = nxt
        return last

    def develop(self, white):
        """The multipliers and camera-to-PCS matrix for a white, and what they came from."""
        g = self.weight(white)
        to_camera = self.matrix("colour", g)
        forward, reduction, calibration = (self.matrix(k, g) for k in ("forward", "reduction", "calibration"))
        camera_white = to_camera @ xy_to_xyz(white)
        largest = camera_white[int(np.argmax(camera_white))]
        neutral = camera_white * (1 / largest if largest != 0 else 1.0)
        neutral = np.array([min(max(n, 0.001), 1.0) for n in neutral])
        multipliers = [float(np.float32(1 / n)) for n in neutral[: self.colours]]
        if forward is None:
            pcs_to_camera = to_camera @ bradford(PCS_XY, white)
            p = np.max(pcs_to_camera @ xy_to_xyz(PCS_XY))
            if p != 0:
                pcs_to_camera = pcs_to_camera / p
            inverse_matrix = hinted(pcs_to_camera, reduction) if reduction is not None else inverse(pcs_to_camera)
            camera_to_pcs = inverse_matrix @ np.diag(neutral)
        else:
            unit = np.eye(self.colours)
            balance = self.analog if self.analog is not None else unit
            cal = calibration if calibration is not None else unit
            i = np.linalg.inv(balance @ cal)
            r = i @ np.ones(self.colours)
            camera_to_pcs = forward @ np.linalg.inv(np.diag(r)) @ i
        result = {"weight": g, "xyzToCamera": to_camera.tolist(), "multipliers": multipliers,
                  "cameraToPCS": camera_to_pcs.tolist()}
        for name, m in (("forward", forward), ("reduction", reduction), ("calibration", calibration)):
            if m is not None:
                result[name] = m.tolist()
        return result


def half_away(v):
    return int(np.sign(v) * np.floor(abs(v) + 0.5))


def sensor(spec):
    s = Sensor(spec)
    out = {"whites": [s.develop(w) for w in spec.get("whites", [])]}
    if spec.get("neutral"):
        white = s.neutral_to_xy(spec["neutral"])
        kelvin, tint = robertson(white)
        out["neutral"] = dict(s.develop(white), white=list(white),
                              temperature=min(max(half_away(kelvin), 0), 65535),
                              tint=min(max(half_away(tint), -32768), 32767))
    return out


def lab(cases):
    from skimage.color import rgb2lab
    rgb = np.asarray(cases, float).reshape(-1, 1, 3) / 65535.0
    return rgb2lab(rgb).reshape(-1, 3).tolist()


def main(src, dst):
    with open(src) as f:
        cases = json.load(f)
    out = {
        "robertson": [list(robertson(xy)) for xy in cases.get("robertson", [])],
        "bradford": [bradford(*pair).tolist() for pair in cases.get("bradford", [])],
        "inverses": [inverse(m).tolist() for m in cases.get("inverses", [])],
        "hinted": [hinted(*pair).tolist() for pair in cases.get("hinted", [])],
        "sensors": [sensor(s) for s in cases.get("sensors", [])],
    }
    if cases.get("lab"):
        out["lab"] = lab(cases["lab"])
    with open(dst, "w") as f:
        json.dump(out, f)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
