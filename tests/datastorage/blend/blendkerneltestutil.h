#pragma once

// Shared by the blend-kernel tests: the separable modes with their factories, rows of elements of
// any engine type, one Process call over such rows, and the float reference of every mode.

#include "datastorage/blend/colorburn.h"
#include "datastorage/blend/colordodge.h"
#include "datastorage/blend/darken.h"
#include "datastorage/blend/difference.h"
#include "datastorage/blend/divide.h"
#include "datastorage/blend/exclusion.h"
#include "datastorage/blend/hardlight.h"
#include "datastorage/blend/lighten.h"
#include "datastorage/blend/lineardodge.h"
#include "datastorage/blend/multiply.h"
#include "datastorage/blend/overlay.h"
#include "datastorage/blend/screen.h"
#include "datastorage/blend/softlight.h"
#include "datastorage/blend/subtract.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Nuvra::DataStorage::BlendTest {

enum class Mode {
    Darken,
    Multiply,
    ColorBurn,
    Lighten,
    Screen,
    ColorDodge,
    LinearDodge,
    Overlay,
    SoftLight,
    HardLight,
    Difference,
    Exclusion,
    Subtract,
    Divide
};
inline constexpr Mode kModes[] = { Mode::Darken, Mode::Multiply, Mode::ColorBurn, Mode::Lighten, Mode::Screen,
    Mode::ColorDodge, Mode::LinearDodge, Mode::Overlay, Mode::SoftLight, Mode::HardLight, Mode::Difference,
    Mode::Exclusion, Mode::Subtract, Mode::Divide };

inline const char* modeName(Mode m)
{
    static const char* const names[] = { "Darken", "Multiply", "Color Burn", "Lighten", "Screen", "Color Dodge",
        "Linear Dodge", "Overlay", "Soft Light", "Hard Light", "Difference", "Exclusion", "Subtract", "Divide" };
    return names[int(m)];
}

inline ProcessingPtr makeKernel(Mode m, int r, int x1, int a1, int x2, int a2)
{
    using Factory = ProcessingPtr (*)(int, int, int, int, int);
    static const Factory factories[] = { &GetDataProcessing_darken, &GetDataProcessing_multiply,
        &GetDataProcessing_color_burn, &GetDataProcessing_lighten, &GetDataProcessing_screen,
        &GetDataProcessing_color_dodge, &GetDataProcessing_plus, &GetDataProcessing_overlay,
        &GetDataProcessing_soft_light, &GetDataProcessing_hard_light, &GetDataProcessing_difference,
        &GetDataProcessing_exclusion, &GetDataProcessing_subtract, &GetDataProcessing_divide };
    return factories[int(m)](r, x1, a1, x2, a2);
}

inline double fullOf(int type)
{
    return type == TypeU8 ? 255.0 : type == TypeU16 ? 65535.0 : 1.0;
}

// The hard mix of two colours, the first deciding: Overlay (lower decides) and Hard Light (upper).
inline double hardMixOf(double decides, double other)
{
    return decides <= 0.5 ? 2.0 * decides * other : 1.0 - 2.0 * (1.0 - decides) * (1.0 - other);
}

// The soft light of SVG compositing on straight colours, x1 the lower.
inline double softLightOf(double x1, double x2)
{
    if (x2 <= 0.5)
        return x1 - (1.0 - 2.0 * x2) * x1 * (1.0 - x1);
    const double d = x1 <= 0.25 ? ((16.0 * x1 - 12.0) * x1 + 4.0) * x1 : std::sqrt(x1);
    return x1 + (2.0 * x2 - 1.0) * (d - x1);
}

// The blend of two straight colours in 0..1 where both layers are present.
inline double blendOf(Mode m, double x1, double x2)
{
    switch (m) {
    case Mode::Darken:
        return std::min(x1, x2);
    case Mode::Multiply:
        return x1 * x2;
    case Mode::ColorBurn:
        return x2 == 0.0 ? (x1 == 1.0 ? 1.0 : 0.0) : 1.0 - std::min(1.0, (1.0 - x1) / x2);
    case Mode::Lighten:
        return std::max(x1, x2);
    case Mode::Screen:
        return x1 + x2 - x1 * x2;
    case Mode::ColorDodge:
        return x2 == 1.0 ? (x1 == 0.0 ? 0.0 : 1.0) : std::min(1.0, x1 / (1.0 - x2));
    case Mode::LinearDodge:
        return std::min(1.0, x1 + x2);
    case Mode::Overlay:
        return hardMixOf(x1, x2);
    case Mode::SoftLight:
        return softLightOf(x1, x2);
    case Mode::HardLight:
        return hardMixOf(x2, x1);
    case Mode::Difference:
        return std::abs(x1 - x2);
    case Mode::Exclusion:
        return x1 + x2 - 2.0 * x1 * x2;
    case Mode::Subtract:
        return std::max(0.0, x1 - x2);
    case Mode::Divide:
        return x1 >= x2 ? 1.0 : x1 / x2;
    }
    return 0.0;
}

// The separable blend with alpha compositing, in 0..1: where the upper layer does not reach the
// lower colour stays; otherwise the source-over composite with the blend where both are present.
// Inverted: the same on the complements, complemented.
inline double referenceOf(Mode m, double x1, double a1, double x2, double a2k, bool inverted)
{
    if (a2k == 0.0)
        return x1;
    if (inverted)
        return 1.0 - referenceOf(m, 1.0 - x1, a1, 1.0 - x2, a2k, false);
    const double alpha = a1 + a2k - a1 * a2k;
    const double n = (1.0 - a2k) * a1 * x1 + (1.0 - a1) * a2k * x2 + a1 * a2k * blendOf(m, x1, x2);
    return std::min(1.0, n / alpha);
}

// A row of elements of one engine type, read and written as doubles in the type's own units.
struct Row
{
    Row(int type, size_t n)
        : type(type)
        , bytes(n * 4)
    {
    }
    void set(size_t i, double v)
    {
        if (type == TypeU8) {
            bytes[i] = static_cast<std::uint8_t>(v);
        } else if (type == TypeU16) {
            const auto x = static_cast<std::uint16_t>(v);
            std::memcpy(&bytes[i * 2], &x, 2);
        } else {
            const auto x = static_cast<float>(v);
            std::memcpy(&bytes[i * 4], &x, 4);
        }
    }
    double get(size_t i) const
    {
        if (type == TypeU8)
            return bytes[i];
        if (type == TypeU16) {
            std::uint16_t x;
            std::memcpy(&x, &bytes[i * 2], 2);
            return x;
        }
        float x;
        std::memcpy(&x, &bytes[i * 4], 4);
        return x;
    }
    // A value in 0..1 stored in the type: integers rounded to the nearest code.
    void setUnit(size_t i, double v) { set(i, type == TypeFloat ? v : std::floor(v * fullOf(type) + 0.5)); }
    double unit(size_t i) const { return get(i) / fullOf(type); }
    void* data() { return bytes.data(); }
    const void* data() const { return bytes.data(); }

    int type;
    std::vector<std::uint8_t> bytes;
};

// One Process call over the rows as a single run of n elements (the driver's form of whole tile rows).
inline void processRow(
    const BaseDataProcessing& op, Row& r, const Row& x1, const Row& a1, const Row& x2, const Row& a2, int n)
{
    op.Process(r.data(), x1.data(), a1.data(), x2.data(), a2.data(), SizeT<int>(n, 1), 0);
}

} // namespace Nuvra::DataStorage::BlendTest
