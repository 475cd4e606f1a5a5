#pragma once

// Chromaticities, correlated colour temperature and chromatic adaptation of the raw colour model:
// the D50 white of the profile connection space, xy <-> XYZ, Robertson's temperature and tint,
// and the Bradford adaptation between two whites. Chromaticities are (x, y) pairs.

#include "datastorage/math/matrixdynamic.h"

#include <utility>
#include <vector>

namespace Nuvra::Document::FileFormat {

using Chromaticity = std::pair<double, double>;

// (0.3457, 0.3585), the D50 white of the PCS.
Chromaticity PCStoXY() noexcept;
std::vector<double> PCStoXYZ();
// X, Y, Z with Y = 1; x and y are first clamped into the unit triangle.
std::vector<double> XYtoXYZ(const Chromaticity& xy);
// (X / s, Y / s) for s = X + Y + Z; the PCS white when s is not positive or fewer than three
// entries are given.
Chromaticity XYZtoXY(const std::vector<double>& xyz) noexcept;
// Adapts XYZ colours seen under white1 to white2 (Bradford, each cone gain within 0.1..10).
MatrixDynamic<double> MapWhiteMatrix(const Chromaticity& white1, const Chromaticity& white2);

// Correlated colour temperature (kelvin) and tint of a chromaticity, by Robertson's method over
// 31 isotemperature lines from infinity (r = 0) to 1667 K (r = 600 per megakelvin).
struct RawTemperature
{
    double temperature = 0.0;
    double tint = 0.0;

    void Set_xy_coord(const Chromaticity& xy);
};

} // namespace Nuvra::Document::FileFormat
