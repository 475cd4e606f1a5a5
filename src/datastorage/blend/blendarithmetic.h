#pragma once

#include "datastorage/processing/elementtraits.h"

#include <cstdint>
#include <type_traits>

// The arithmetic of the separable blend kernels in their working type W: 8-bit and 16-bit values
// are held in unsigned 32-bit integers (every intermediate of the kernels fits), float values in
// single precision with one rounding per operation in the order written. The integer roundings are
// exact: a product of two normalised values rounds to nearest, a quotient by the result alpha
// truncates, so that a colour below full scale is never rounded up to it.

namespace Nuvra::DataStorage::BlendMath {

template <int W> using wide_t = std::conditional_t<W == TypeFloat, float, std::uint32_t>;

// Full scale and rounding half of the working type.
template <int W> inline constexpr wide_t<W> Full = wide_t<W>(ElementOf<W>::full);
template <int W> inline constexpr std::uint32_t Half = W == TypeU8 ? 127u : 32767u;

// The rounding term of an 8-bit product of three values over 65025 (255 x 255). It is 32258,
// not the half 32512: the quotient is raised only for a remainder of 32767 or more.
inline constexpr std::uint32_t Triple8Round = 32258u;
inline constexpr std::uint32_t Triple8Divisor = 65025u;

// An element of type T in the working type W: 8-bit to 16-bit by x 257, integers to float by
// one multiplication with the rounded reciprocal of their full scale.
template <int W, int T> inline wide_t<W> load(elem_t<T> v) noexcept
{
    if constexpr (W == TypeFloat)
        return convertElement<TypeFloat, T>(v);
    else if constexpr (W == TypeU16 && T == TypeU8)
        return std::uint32_t(v) * 257u;
    else
        return std::uint32_t(v);
}

// The complement of an element in its own type; the float form adds +0 so that 1 - 1 leaves as +0.
template <int T> inline elem_t<T> complement(elem_t<T> v) noexcept
{
    if constexpr (T == TypeFloat)
        return (1.0f - v) + 0.0f;
    else
        return static_cast<elem_t<T>>(ElementOf<T>::full - v);
}

// Normalised product a x b: (a b + half) / full in the integer types, a b + 0 in float.
template <int W> inline wide_t<W> mul(wide_t<W> a, wide_t<W> b) noexcept
{
    if constexpr (W == TypeFloat)
        return a * b + 0.0f;
    else
        return (a * b + Half<W>) / Full<W>;
}

// An 8-bit product of three values, formed whole and rounded once.
inline std::uint32_t mul3(std::uint32_t a, std::uint32_t b, std::uint32_t c) noexcept
{
    return (a * b * c + Triple8Round) / Triple8Divisor;
}

// The result alpha a1 + a2k - a12.
template <int W> inline wide_t<W> unionAlpha(wide_t<W> a1, wide_t<W> a2k, wide_t<W> a12) noexcept
{
    return (a1 + a2k) - a12;
}

// The cross terms of two premultiplied colours: the lower colour where only the lower layer is
// present plus the upper colour where only the upper layer is, (1 - a2k) P1 + (1 - a1) P2, with
// the two integer products summed exactly and rounded once. P1 <= a1 and P2 <= a2k keep the
// 16-bit sum within 65535 x 65535.
template <int W> inline wide_t<W> crossTerms(wide_t<W> p1, wide_t<W> p2, wide_t<W> a1, wide_t<W> a2k) noexcept
{
    if constexpr (W == TypeFloat)
        return ((1.0f - a1) * p2 + (1.0f - a2k) * p1) + 0.0f;
    else
        return ((Full<W> - a2k) * p1 + (Full<W> - a1) * p2 + Half<W>) / Full<W>;
}

// The 8-bit cross terms from unrounded three-factor products, divided once.
inline std::uint32_t crossTerms3(std::uint32_t x1, std::uint32_t a1, std::uint32_t x2, std::uint32_t a2k) noexcept
{
    return ((255u - a2k) * a1 * x1 + (255u - a1) * a2k * x2 + Triple8Round) / Triple8Divisor;
}

// The straight colour n / alpha for n < alpha: truncated in the integer types.
template <int W> inline wide_t<W> quotient(wide_t<W> n, wide_t<W> alpha) noexcept
{
    if constexpr (W == TypeFloat)
        return n / alpha + 0.0f;
    else
        return n * Full<W> / alpha;
}

template <int W> inline bool isZero(wide_t<W> v) noexcept
{
    return v == wide_t<W>(0); // a float negative zero is zero, NaN is not
}

} // namespace Nuvra::DataStorage::BlendMath
