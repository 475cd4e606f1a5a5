/*
 * Finds the temperature and tint of a white chromaticity, and builds the matrix that carries
 * colours from one white to another. XYtoXYZ and XYZtoXY convert between chromaticity and XYZ and
 * bend unusable input to usable values; MapWhiteMatrix relies on the first of them. Set_xy_coord
 * searches the table of isotemperature lines (Robertson's method) and interpolates between two
 * neighbours.
 */
#include "formats/raw/rawwhitepoint.h"

#include <algorithm>
#include <cmath>

namespace Nuvra::Document::FileFormat {

namespace {

struct Isotemperature
{
    double r, u, v, t;
};

// Reciprocal megakelvin, CIE 1960 u and v of the Planckian locus, slope of the isotemperature line.
constexpr Isotemperature kIsotemperature[31] = {
    { 0, 0.18006, 0.26352, -0.24341 },
    { 10, 0.18066, 0.26589, -0.25479 },
    { 20, 0.18133, 0.26846, -0.26876 },
    { 30, 0.18208, 0.27119, -0.28539 },
    { 40, 0.18293, 0.27407, -0.30470 },
    { 50, 0.18388, 0.27709, -0.32675 },
    { 60, 0.18494, 0.28021, -0.35156 },
    { 70, 0.18611, 0.28342, -0.37915 },
    { 80, 0.18740, 0.28668, -0.40955 },
    { 90, 0.18880, 0.28997, -0.44278 },
    { 100, 0.19032, 0.29326, -0.47888 },
    { 125, 0.19462, 0.30141, -0.58204 },
    { 150, 0.19962, 0.30921, -0.70471 },
    { 175, 0.20525, 0.31647, -0.84901 },
    { 200, 0.21142, 0.32312, -1.0182 },
    { 225, 0.21807, 0.32909, -1.2168 },
    { 250, 0.22511, 0.33439, -1.4512 },
    { 275, 0.23247, 0.33904, -1.7298 },
    { 300, 0.24010, 0.34308, -2.0637 },
    { 325, 0.24702, 0.34655, -2.4681 },
    { 350, 0.25591, 0.34951, -2.9641 },
    { 375, 0.26400, 0.35200, -3.5814 },
    { 400, 0.27218, 0.35407, -4.3633 },
    { 425, 0.28039, 0.35577, -5.3762 },
    { 450, 0.28863, 0.35714, -6.7262 },
    { 475, 0.29685, 0.35823, -8.5955 },
    { 500, 0.30505, 0.35907, -11.324 },
    { 525, 0.31320, 0.35968, -15.628 },
    { 550, 0.32129, 0.36011, -23.325 },
    { 575, 0.32931, 0.36038, -40.770 },
    { 600, 0.33724, 0.36051, -116.45 },
};

MatrixDynamic<double> bradford()
{
    MatrixDynamic<double> m(3, 3);
    const double v[9] = { 0.8951, 0.2664, -0.1614, -0.7502, 1.7135, 0.0367, 0.0389, -0.0685, 1.0296 };
    std::copy(v, v + 9, m.data());
    return m;
}

} // namespace

Chromaticity PCStoXY() noexcept
{
    // The chromaticity of D50.
    return { 0.3457, 0.3585 };
}

std::vector<double> PCStoXYZ()
{
    return XYtoXYZ(PCStoXY());
}

std::vector<double> XYtoXYZ(const Chromaticity& xy)
{
    // NaN takes the lower bound, so the result stays finite.
    double x = xy.first >= 0.000001 ? std::min(xy.first, 0.999999) : 0.000001;
    double y = xy.second >= 0.000001 ? std::min(xy.second, 0.999999) : 0.000001;
    // Keeps Z from going negative: 0.8 and 0.6 shrink to about 0.571 and 0.429. D50 needs no
    // change and gives about 0.964, 1, 0.825.
    if (x + y > 0.999999) {
        const double scale = 0.999999 / (x + y);
        x *= scale;
        y *= scale;
    }
    return { x / y, 1.0, (1.0 - x - y) / y };
}

Chromaticity XYZtoXY(const std::vector<double>& xyz) noexcept
{
    if (xyz.size() < 3)
        return PCStoXY();
    const double s = xyz[0] + xyz[1] + xyz[2];
    if (s > 0.0)
        return { xyz[0] / s, xyz[1] / s };
    // A sum of zero or less, or NaN, has no usable chromaticity and reads as the PCS white.
    return PCStoXY();
}

MatrixDynamic<double> MapWhiteMatrix(const Chromaticity& white1, const Chromaticity& white2)
{
    const MatrixDynamic<double> b = bradford();
    std::vector<double> w1 = b * XYtoXYZ(white1);
    std::vector<double> w2 = b * XYtoXYZ(white2);
    std::vector<double> a(3);
    for (size_t i = 0; i < 3; ++i) {
        w1[i] = std::max(w1[i], 0.0);
        w2[i] = std::max(w2[i], 0.0);
        // The bounds keep the diagonal finite and invertible even where a response is 0. Equal
        // ordinary whites give 1 in each place, so the product is the identity but for rounding.
        a[i] = w1[i] > 0.0 ? std::clamp(w2[i] / w1[i], 0.1, 10.0) : 10.0;
    }
    return Invert(b) * AsDiagonal(a) * b;
}

void RawTemperature::Set_xy_coord(const Chromaticity& xy)
{
    const double d = 1.5 - xy.first + 6.0 * xy.second;
    const double u = 2.0 * xy.first / d;
    const double v = 3.0 * xy.second / d;
    double lastDt = 0.0, lastDu = 0.0, lastDv = 0.0;
    double dt = 0.0, du = 0.0, dv = 0.0;
    int index = 1;
    for (; index <= 30; ++index) {
        const double t = kIsotemperature[index].t;
        const double len = std::sqrt(1.0 + t * t);
        du = 1.0 / len;
        dv = t / len;
        const double uu = u - kIsotemperature[index].u;
        const double vv = v - kIsotemperature[index].v;
        // Signed distance from the line, positive while the point lies on its cooler side. For D50
        // the sign changes at index 14, between 175 and 200, and the temperature comes out near
        // 5000 K.
        dt = vv * du - uu * dv;
        if (dt <= 0.0 || index == 30)
            break;
        lastDt = dt;
        lastDu = du;
        lastDv = dv;
    }
    double f = 0.0;
    // At index 1 f stays 0 and the result is 100000 K; a point beyond the last line also gets f 0,
    // and about 1667 K, so the table bounds the temperature.
    if (index != 1) {
        const double beyond = -std::min(dt, 0.0);
        f = beyond / (lastDt + beyond);
    }
    const Isotemperature& a = kIsotemperature[index - 1];
    const Isotemperature& b = kIsotemperature[index];
    temperature = 1000000.0 / (a.r * f + b.r * (1.0 - f));
    const double uu = u - (a.u * f + b.u * (1.0 - f));
    const double vv = v - (a.v * f + b.v * (1.0 - f));
    du = du * (1.0 - f) + lastDu * f;
    dv = dv * (1.0 - f) + lastDv * f;
    // A mix of two different unit vectors is shorter than one, so it is normalised before the
    // projection.
    const double len = std::sqrt(du * du + dv * dv);
    du /= len;
    dv /= len;
    // du is positive and dv negative, so a point straight above the locus gets a positive tint; an
    // offset of 0.01 against the line's direction gives 30.
    tint = (uu * du + vv * dv) * -3000.0;
}

} // namespace Nuvra::Document::FileFormat
