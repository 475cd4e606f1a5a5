#pragma once

// What both paths of the radial blur's per-rectangle template share: the element type's constants
// and the rectangle's set-up.

#include "base/progressdata.h"
#include "datastorage/blur/scratchblock.h"
#include "datastorage/plane/channelset.h"
#include "filtercores/motion/blurradialcore.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace Nuvra::Document::Filters {

template <class T> struct RadialType;
template <> struct RadialType<std::uint8_t>
{
    static constexpr DataStorage::ChannelType type = DataStorage::TypeU8;
    static constexpr float lumaScale = 0.003921569f;
    // Truncated toward zero; NaN fails both comparisons and gives 0.
    static std::uint8_t store(float v) { return v >= 255.0f ? 255 : v > 0.0f ? std::uint8_t(v) : 0; }
};
template <> struct RadialType<std::uint16_t>
{
    static constexpr DataStorage::ChannelType type = DataStorage::TypeU16;
    static constexpr float lumaScale = 1.5259022e-05f;
    static std::uint16_t store(float v) { return v >= 65535.0f ? 65535 : v > 0.0f ? std::uint16_t(v) : 0; }
};
template <> struct RadialType<float>
{
    static constexpr DataStorage::ChannelType type = DataStorage::TypeFloat;
    static constexpr float lumaScale = 1.0f;
    static float store(float v) { return v >= 1.0f ? 1.0f : v > 0.0f ? v : 0.0f; }
};

// One rectangle's grid and the arrays around it.
template <class T> struct RadialWork
{
    RadialGrid g;
    DataStorage::RectT<int> k;
    int nc = 0;
    bool rgb = false;
    float cxf = 0, cyf = 0;
    double cx = 0, cy = 0;
    std::vector<float> cosT, sinT;
    // Scratch blocks: every element is written before it is read, and their pages are first
    // touched by the threads of the stage that writes them (or kept from the previous preview).
    DataStorage::ScratchArray<T> pixels; // S on the way in, K on the way out
    DataStorage::ScratchArray<float> grid; // nR x nA cells of nc values
    DataStorage::ScratchArray<float> luma; // nR x nA

    float* cell(int row, int column)
    {
        return grid.data() + (size_t(row) * size_t(g.nA) + size_t(column)) * size_t(nc);
    }
};

inline bool radialCanceled(const DataStorage::ProgressData* progress)
{
    return progress && progress->isCanceled();
}

// Luminance of a cell on the 0..1 scale from its first three (RGB) or first channel's values.
template <class T> inline float radialLuma(bool rgb, float c0, float c1, float c2)
{
    return (rgb ? 0.299f * c0 + 0.587f * c1 + 0.114f * c2 : c0) * RadialType<T>::lumaScale;
}

// Where a pixel of K reads the grid: rows gr and gr + 1 and columns c0 and c1 (grid indices, from
// 0), with the weights of the two rows and the two columns.
struct RadialBackCell
{
    int gr, c0, c1;
    float wr0, wr1, wa0, wa1;
};

// The pixel at dx (float) from the centre on a row dy away from it (above: the row lies above the
// centre). A full-turn grid is periodic in its columns; a partial one extrapolates beyond its last
// columns.
inline RadialBackCell radialBackCell(const RadialGrid& g, float dx, float dy, bool above)
{
    RadialBackCell c;
    const float rho = std::sqrt(dx * dx + dy * dy);
    float theta = float(double(std::atan2(dy, dx)) + std::numbers::pi);
    if (g.wrap && above)
        theta += 6.2831855f;
    const float a = rho == 0.0f ? float(g.f) : float(theta / g.step);
    const int ri = std::clamp(int(rho), g.RminP, g.RmaxP - 2);
    if (g.fullTurn) {
        const float fa = std::floor(a);
        c.wa1 = a - fa;
        c.wa0 = 1.0f - c.wa1;
        // The angle lies within a turn or just past it: a subtraction replaces the division.
        c.c0 = int(fa);
        if (c.c0 >= g.nA && c.c0 < 2 * g.nA)
            c.c0 -= g.nA;
        else if (c.c0 < 0 || c.c0 >= g.nA)
            c.c0 = c.c0 % g.nA < 0 ? c.c0 % g.nA + g.nA : c.c0 % g.nA;
        c.c1 = c.c0 + 1 == g.nA ? 0 : c.c0 + 1;
    } else {
        const float ac = std::clamp(a, float(g.f), float(g.e - 2));
        const int ai = int(ac);
        c.wa0 = float(ai + 1) - a;
        c.wa1 = a - float(ai);
        c.c0 = ai - g.f;
        c.c1 = c.c0 + 1;
    }
    c.wr0 = float(ri + 1) - rho;
    c.wr1 = rho - float(ri);
    c.gr = ri - g.RminP;
    return c;
}

// The interpolated value of a pixel from the four grid values (row gr: v00 at c0, v01 at c1; row
// gr + 1: v10, v11), stored in the element type.
template <class T> inline T radialBackValue(const RadialBackCell& c, float v00, float v01, float v10, float v11)
{
    return RadialType<T>::store(c.wr0 * c.wa0 * v00 + c.wr0 * c.wa1 * v01 + c.wr1 * c.wa0 * v10 + c.wr1 * c.wa1 * v11);
}

} // namespace Nuvra::Document::Filters
