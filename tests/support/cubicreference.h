#pragma once

// A plain reference of bicubic resampling, written from the textbook formula in double precision,
// against which the tuned single-precision resamplers are measured.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Nuvra::Test {

// Cubic convolution kernel (Keys) with a = -0.75.
inline double keysCubic(double x)
{
    const double a = -0.75;
    x = std::fabs(x);
    if (x <= 1.0)
        return (a + 2) * x * x * x - (a + 3) * x * x + 1;
    if (x < 2.0)
        return a * x * x * x - 5 * a * x * x + 8 * a * x - 4 * a;
    return 0.0;
}

// Destination pixel (x, y) of an 8-bit sw x sh image resampled to dw x dh by cubic convolution at
// pixel centres, border samples repeated, clamped to 0..255 (not rounded).
inline double referenceBicubic(const std::vector<std::uint8_t>& s, int sw, int sh, int dw, int dh, int x, int y)
{
    const double px = (x + 0.5) * sw / dw - 0.5;
    const double py = (y + 0.5) * sh / dh - 0.5;
    const int nx = int(std::floor(px));
    const int ny = int(std::floor(py));
    double sum = 0.0;
    for (int j = ny - 1; j <= ny + 2; ++j)
        for (int i = nx - 1; i <= nx + 2; ++i) {
            const int ci = std::clamp(i, 0, sw - 1);
            const int cj = std::clamp(j, 0, sh - 1);
            sum += s[std::size_t(cj) * std::size_t(sw) + std::size_t(ci)] * keysCubic(px - i) * keysCubic(py - j);
        }
    return std::clamp(sum, 0.0, 255.0);
}

} // namespace Nuvra::Test
