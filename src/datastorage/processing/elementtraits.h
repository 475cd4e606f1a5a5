#pragma once

#include "base/types.h"

#include <cstdint>

// Element types of the processing engine and the exact conversions between them.
// Integer elements are fractions of their full value (255, 65535); float elements hold 0..1.

namespace Nuvra::DataStorage {

template <int Code> struct ElementOf;
template <> struct ElementOf<TypeU8>
{
    using type = std::uint8_t;
    static constexpr type full = 255;
};
template <> struct ElementOf<TypeU16>
{
    using type = std::uint16_t;
    static constexpr type full = 65535;
};
template <> struct ElementOf<TypeFloat>
{
    using type = float;
    static constexpr type full = 1.0f;
};

template <int Code> using elem_t = typename ElementOf<Code>::type;

// The single-precision numbers nearest to 1/255 and 1/65535: integers become floats by
// multiplication with these, never by division.
inline constexpr float c255 = 1.0f / 255.0f;
inline constexpr float c65535 = 1.0f / 65535.0f;

// Wider of two engine types, in the order 8-bit < 16-bit < float.
constexpr int widerType(int a, int b) noexcept
{
    return (a == TypeFloat || b == TypeFloat) ? TypeFloat : (a == TypeU16 || b == TypeU16) ? TypeU16 : TypeU8;
}

// Float to integer: clamped to 0..1 first (NaN gives 0) so that out-of-range values never wrap,
// then scaled and rounded half up; in-range values convert exactly as the unclamped rule would.
inline std::uint8_t floatTo8(float v) noexcept
{
    v = v > 0.0f ? v : 0.0f; // NaN fails the test and gives 0
    v = v < 1.0f ? v : 1.0f;
    return static_cast<std::uint8_t>(static_cast<int>(v * 255.0f + 0.5f));
}
inline std::uint16_t floatTo16(float v) noexcept
{
    v = v > 0.0f ? v : 0.0f;
    v = v < 1.0f ? v : 1.0f;
    return static_cast<std::uint16_t>(static_cast<int>(v * 65535.0f + 0.5f));
}

// 16-bit to 8-bit: (v + 127) / 257.
constexpr std::uint8_t u16To8(std::uint32_t v) noexcept
{
    return static_cast<std::uint8_t>((v + 127u) / 257u);
}

// Converts one element between engine types, straight from A's type to R's.
template <int R, int A> inline elem_t<R> convertElement(elem_t<A> a) noexcept
{
    if constexpr (R == A) {
        return a;
    } else if constexpr (R == TypeU8) {
        if constexpr (A == TypeU16)
            return u16To8(a);
        else
            return floatTo8(a);
    } else if constexpr (R == TypeU16) {
        if constexpr (A == TypeU8)
            return static_cast<std::uint16_t>(a * 257u);
        else
            return floatTo16(a);
    } else {
        if constexpr (A == TypeU8)
            return float(a) * c255;
        else
            return float(a) * c65535;
    }
}

// Exact zero and full tests of a value in its own type: a float negative zero is zero, NaN neither.
template <int T> constexpr bool isZeroValue(elem_t<T> v) noexcept
{
    return v == elem_t<T>(0);
}
template <int T> constexpr bool isFullValue(elem_t<T> v) noexcept
{
    return v == ElementOf<T>::full;
}

// Products of normalised values, rounded as (a x b + half) / full.
constexpr std::uint32_t mul8(std::uint32_t a, std::uint32_t b) noexcept
{
    return (a * b + 127u) / 255u;
}
constexpr std::uint32_t mul16(std::uint32_t a, std::uint32_t b) noexcept
{
    return (a * b + 32767u) / 65535u;
}

// The product of two normalised values in type T: the 8- and 16-bit forms above, x y for floats.
template <int T> constexpr elem_t<T> mulTyped(elem_t<T> a, elem_t<T> b) noexcept
{
    if constexpr (T == TypeFloat)
        return a * b;
    else if constexpr (T == TypeU16)
        return static_cast<std::uint16_t>(mul16(a, b));
    else
        return static_cast<std::uint8_t>(mul8(a, b));
}

// Interpolation of x toward y by the weight t in type T (a full t gives y). 8-bit:
// (x (255 - t) + y t + 127) / 255; 16-bit: the step (y - x) t rounded as (d t + 32767) / 65535 in
// either direction, so a step down rounds like a step up; float: (y - x) t + x. Every integer
// product fits in 32 bits.
template <int T> constexpr elem_t<T> interpolateTyped(elem_t<T> x, elem_t<T> y, elem_t<T> t) noexcept
{
    if constexpr (T == TypeFloat) {
        return (y - x) * t + x;
    } else if constexpr (T == TypeU16) {
        const std::uint32_t ux = x, uy = y, ut = t;
        return static_cast<std::uint16_t>(
            uy > ux ? ux + ((uy - ux) * ut + 32767u) / 65535u : ux - ((ux - uy) * ut + 32767u) / 65535u);
    } else {
        const std::uint32_t ux = x, uy = y, ut = t;
        return static_cast<std::uint8_t>((ux * (255u - ut) + uy * ut + 127u) / 255u);
    }
}

// A float clamped to 0..1; NaN gives 0.
constexpr float clampToUnit(float v) noexcept
{
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

} // namespace Nuvra::DataStorage
