#pragma once

// The members of DataProcessing_blend, for the files that instantiate its tuples.

#include "datastorage/processing/processingblend.h"
#include "datastorage/processing/processingkernel.h"

#include <cstdint>

namespace Nuvra::DataStorage {
namespace BlendDetail {

using namespace Kernel;

template <int T> inline std::uint32_t to16(elem_t<T> v) noexcept
{
    return cv<TypeU16, T>(v);
}

template <int T> inline float toFloat(elem_t<T> v) noexcept
{
    return cv<TypeFloat, T>(v);
}

// Normalised product in type T; the float form adds +0 so that a negative zero leaves as +0.
template <int T> inline elem_t<T> product(elem_t<T> a, elem_t<T> b) noexcept
{
    if constexpr (T == TypeFloat)
        return a * b + 0.0f;
    else
        return mulTyped<T>(a, b);
}

// x1 toward x2 by the weight t in type T; the integer forms round the step to the nearest unit in
// either direction. A full float weight gives x2 itself, as the copy of a fully covered piece does:
// (x2 - x1) + x1 may lie a few steps off it.
template <int T> inline elem_t<T> lerp(elem_t<T> x1, elem_t<T> x2, elem_t<T> t) noexcept
{
    if constexpr (T == TypeFloat)
        return t == 1.0f ? x2 : ((x2 - x1) * t + x1) + 0.0f;
    else
        return interpolateTyped<T>(x1, x2, t);
}

// The full formula for one element with the weighted upper alpha A in the formula type P: 16-bit
// fixed point with one truncating division, or single precision in a fixed order of operations.
// A vanishing alpha keeps x1; a full A gives x2 itself, as the copy of a fully covered piece does (the
// float order of operations leaves it a few steps off; the fixed point form is exact there).
template <int R, int X, int X2, int P>
inline elem_t<R> formula(elem_t<X> x1, elem_t<X> a1, elem_t<X2> x2, elem_t<P> A) noexcept
{
    if constexpr (P == TypeU16) {
        const std::uint32_t a = A;
        const std::uint32_t lower = to16<X>(a1);
        const std::uint32_t alpha = lower + a - mul16(lower, a);
        if (alpha == 0)
            return cv<R, X>(x1);
        // n never exceeds alpha: the two rounded shares of a1, mul16(a1, 1 - A) and mul16(a1, A),
        // sum to at most a1. So n x 65535 fits in 32 bits and the quotient in 16.
        const std::uint32_t n = mul16(to16<X2>(x2), a) + mul16(65535u - a, mul16(lower, to16<X>(x1)));
        return cv<R, TypeU16>(static_cast<std::uint16_t>(n * 65535u / alpha));
    } else {
        if (A == 1.0f)
            return cv<R, X2>(x2);
        const float lower = toFloat<X>(a1);
        const float alpha = (lower + A) - (lower * A + 0.0f);
        if (alpha == 0.0f)
            return cv<R, X>(x1);
        const float n = ((toFloat<X>(x1) * lower) * (1.0f - A) + 0.0f) + (A * toFloat<X2>(x2) + 0.0f);
        return cv<R, TypeFloat>(n / alpha + 0.0f);
    }
}

// One piece by its kernel case. Every operand of an element is read before its result is stored,
// so r may be x1 itself (the combiner's in-place use). Uniform operands (a2 in cases 1 and 4) are
// read once through their pointer and never advanced.
template <int R, int X, int X2, int A2, int W>
void blendPiece(int kernelCase, elem_t<W> k, void* r, const void* x1p, const void* a1p, const void* x2p,
    const void* a2p, const SizeT<int>& size) noexcept
{
    constexpr int C = widerType(X, X2);
    constexpr int P = W == TypeFloat ? TypeFloat : TypeU16;
    using TR = elem_t<R>;
    using TX = elem_t<X>;
    using TX2 = elem_t<X2>;
    using TA2 = elem_t<A2>;
    const TX* x1 = typed<X>(x1p);
    const TX* a1 = typed<X>(a1p);
    const TX2* x2 = typed<X2>(x2p);
    const TA2* a2 = typed<A2>(a2p);

    switch (kernelCase) {
    case 1: { // uniform upper alpha: A once for the piece; its value is never 0 here
        const elem_t<P> A = cv<P, W>(product<W>(cv<W, A2>(*a2), k));
        forEachElement<TR>(
            r, size, [A](TX u, TX ua, TX2 v) { return formula<R, X, X2, P>(u, ua, v, A); }, x1, a1, x2);
        break;
    }
    case 2: // full opacity
        forEachElement<TR>(
            r, size,
            [](TX u, TX ua, TX2 v, TA2 va) {
                return isZeroValue<A2>(va) ? cv<R, X>(u) : formula<R, X, X2, P>(u, ua, v, cv<P, A2>(va));
            },
            x1, a1, x2, a2);
        break;
    case 3: // opaque lower at full opacity
        forEachElement<TR>(
            r, size, [](TX u, TX2 v, TA2 va) { return cv<R, C>(lerp<C>(cv<C, X>(u), cv<C, X2>(v), cv<C, A2>(va))); },
            x1, x2, a2);
        break;
    case 4: { // opaque lower, uniform upper alpha: one weight for the piece
        const elem_t<C> t = cv<C, W>(product<W>(cv<W, A2>(*a2), k));
        forEachElement<TR>(
            r, size, [t](TX u, TX2 v) { return cv<R, C>(lerp<C>(cv<C, X>(u), cv<C, X2>(v), t)); }, x1, x2);
        break;
    }
    case 5: // opaque lower
        forEachElement<TR>(
            r, size,
            [k](TX u, TX2 v, TA2 va) {
                return cv<R, W>(lerp<W>(cv<W, X>(u), cv<W, X2>(v), product<W>(cv<W, A2>(va), k)));
            },
            x1, x2, a2);
        break;
    case 6: // transparent lower: the upper colour wherever the layer shows at all
        forEachElement<TR>(
            r, size, [](TX u, TX2 v, TA2 va) { return isZeroValue<A2>(va) ? cv<R, X>(u) : cv<R, X2>(v); }, x1, x2, a2);
        break;
    default: // general: A = a2 k per element
        forEachElement<TR>(
            r, size,
            [k](TX u, TX ua, TX2 v, TA2 va) {
                if (isZeroValue<A2>(va))
                    return cv<R, X>(u);
                elem_t<P> A;
                if constexpr (P == TypeFloat)
                    A = toFloat<A2>(va) * k + 0.0f;
                else
                    A = static_cast<std::uint16_t>(mul16(to16<A2>(va), to16<W>(k)));
                return formula<R, X, X2, P>(u, ua, v, A);
            },
            x1, a1, x2, a2);
        break;
    }
}

} // namespace BlendDetail

// ---- DataProcessing_blend --------------------------------------------------------------------

template <int R, int X1, int A1, int X2, int A2>
DataProcessing_blend<R, X1, A1, X2, A2>::DataProcessing_blend()
    : TypedDataProcessing<R, X1, A1, X2, A2>(1.0f)
    , m_workingCoeff(ElementOf<WorkType>::full)
{
}

template <int R, int X1, int A1, int X2, int A2> void DataProcessing_blend<R, X1, A1, X2, A2>::SetCoeff(float value)
{
    BaseDataProcessing::SetCoeff(value);
    if constexpr (WorkType == TypeFloat)
        m_workingCoeff = clampToUnit(value) + 0.0f; // NaN gives 0
    else
        m_workingCoeff = Kernel::cv<WorkType, TypeFloat>(value); // c x full + 0.5, clamped; NaN gives 0
}

template <int R, int X1, int A1, int X2, int A2>
bool DataProcessing_blend<R, X1, A1, X2, A2>::AlwaysCheckMonotone() const
{
    return isZeroValue<WorkType>(m_workingCoeff) || isFullValue<WorkType>(m_workingCoeff);
}

template <int R, int X1, int A1, int X2, int A2>
int DataProcessing_blend<R, X1, A1, X2, A2>::CheckMonotone(
    const void* x1, const void* a1, const void* x2, const void* a2) const
{
    using Kernel::typed;
    if (isZeroValue<WorkType>(m_workingCoeff))
        return 1;
    const bool fullCoeff = isFullValue<WorkType>(m_workingCoeff);
    const bool a2Zero = a2 && isZeroValue<A2>(*typed<A2>(a2));
    const bool a2Full = a2 && isFullValue<A2>(*typed<A2>(a2));

    if (a1 && isZeroValue<X1>(*typed<X1>(a1))) {
        // Nothing below: the upper colour, except where the layer is transparent too, which keeps
        // x1 as every other path does for a2 = 0.
        if (a2Zero)
            return 1;
        if (a2)
            return 3;
        m_kernelCase = TransparentLower;
        return ShortcutNone;
    }
    const bool opaqueLower = a1 && isFullValue<X1>(*typed<X1>(a1));
    if (!a2) {
        m_kernelCase = opaqueLower ? (fullCoeff ? OpaqueLowerFull : OpaqueLower) : (fullCoeff ? FullOpacity : General);
        return ShortcutNone;
    }
    if (a2Zero)
        return 1;
    if (a2Full && fullCoeff)
        return 3;
    if (opaqueLower) {
        m_kernelCase = OpaqueLowerUniform;
        return x1 && x2 ? ShortcutUniform : ShortcutNone;
    }
    m_kernelCase = UniformUpperAlpha;
    return a1 && x1 && x2 ? ShortcutUniform : ShortcutNone;
}

template <int R, int X1, int A1, int X2, int A2>
void DataProcessing_blend<R, X1, A1, X2, A2>::Process(
    void* r, const void* x1, const void* a1, const void* x2, const void* a2, const SizeT<int>& size, int) const
{
    const int kernelCase = m_kernelCase;
    m_kernelCase = General;
    BlendDetail::blendPiece<R, X1, X2, A2, WorkType>(kernelCase, m_workingCoeff, r, x1, a1, x2, a2, size);
}

} // namespace Nuvra::DataStorage
