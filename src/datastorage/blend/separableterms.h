#pragma once

#include "datastorage/blend/blendarithmetic.h"

#include <cstdint>

// Numerators shared by several separable modes, in the working type W of the blend kernels.

namespace Nuvra::DataStorage::BlendMath {

// The source-over composite with a blend value b of the two straight colours where both layers are
// present: N = a1 a2k b + (1 - a2k) a1 x1 + (1 - a1) a2k x2. The 8-bit working type forms both
// parts from three-factor products rounded once each; the 16-bit one rounds (b a1) before the
// product with a2k and the premultiplied colours before the cross terms; float adds the blend part
// last.
template <int W>
inline wide_t<W> compositeWith(wide_t<W> b, wide_t<W> x1, wide_t<W> a1, wide_t<W> x2, wide_t<W> a2k) noexcept
{
    if constexpr (W == TypeFloat)
        return crossTerms<W>(x1 * a1, x2 * a2k, a1, a2k) + (b * a1) * a2k;
    else if constexpr (W == TypeU8)
        return mul3(a1, a2k, b) + crossTerms3(x1, a1, x2, a2k);
    else
        return mul<W>(mul<W>(b, a1), a2k) + crossTerms<W>(mul<W>(x1, a1), mul<W>(x2, a2k), a1, a2k);
}

// The hard mix shared by Overlay and Hard Light, from the premultiplied colours: where the deciding
// colour is at most one half, twice the product of the colours; elsewhere their doubled screen.
// T = 2 (P1 P2) or a12 - 2 ((a1 - P1)(a2k - P2)), each product rounded before it is doubled, and
// N = cross terms + T. The screen term alone may be -1 in the integer types; N never is negative.
template <int W>
inline wide_t<W> hardMix(bool multiply, wide_t<W> p1, wide_t<W> a1, wide_t<W> p2, wide_t<W> a2k, wide_t<W> a12) noexcept
{
    const wide_t<W> s = crossTerms<W>(p1, p2, a1, a2k);
    if constexpr (W == TypeFloat) {
        if (multiply) {
            const float q = p1 * p2 + 0.0f;
            return s + (q + q);
        }
        const float r = (a1 - p1) * (a2k - p2) + 0.0f;
        return s + (a12 - 2.0f * r);
    } else {
        if (multiply)
            return s + 2u * mul<W>(p1, p2);
        const std::int64_t n = std::int64_t(s) + std::int64_t(a12) - 2 * std::int64_t(mul<W>(a1 - p1, a2k - p2));
        return n > 0 ? wide_t<W>(n) : 0u;
    }
}

// The same hard mix of two straight colours in the integer working types, x deciding: the blend
// value that the composite of the two layers must stay near.
template <int W> inline wide_t<W> hardMixOf(wide_t<W> x, wide_t<W> other) noexcept
{
    if (2u * x <= Full<W>)
        return 2u * mul<W>(x, other);
    return Full<W> - 2u * mul<W>(Full<W> - x, Full<W> - other);
}

} // namespace Nuvra::DataStorage::BlendMath
