#pragma once

// The members of DataProcessing_combiner_fn, for the files that instantiate a mode's tuples.

#include "datastorage/blend/combinerkernel.h"
#include "datastorage/processing/processingkernel.h"

#include <algorithm>

namespace Nuvra::DataStorage {
namespace CombinerDetail {

using namespace BlendMath;

// A mode whose composite is held near a blend value of the two straight colours (hull) in the
// integer working types.
template <class Func, int W>
concept HasHull = W != TypeFloat&& requires(wide_t<W> v)
{
    Func::template hull<W>(v, v);
};

// One element. Inv: blend the complements of the colours (each in its own type, before any
// widening) and complement the result in R. Full: the coefficient is at full scale, a2k = a2.
template <class Func, int R, int X, int X2, int A2, int W>
inline elem_t<R> combineElement(
    elem_t<X> x1, elem_t<X> a1, elem_t<X2> x2, elem_t<A2> a2, wide_t<W> k, bool Inv, bool FullCoeff) noexcept
{
    const wide_t<W> upper = load<W, A2>(a2);
    const wide_t<W> a2k = FullCoeff ? upper : mul<W>(upper, k);
    // Untouched by the upper layer: the lower colour as the driver's copy gives it.
    if (isZero<W>(a2k))
        return Kernel::cv<R, X>(x1);
    const wide_t<W> lower = load<W, X>(a1);
    const wide_t<W> a12 = mul<W>(lower, a2k);
    const wide_t<W> alpha = unionAlpha<W>(lower, a2k, a12);
    if (isZero<W>(alpha)) // only for float operands outside 0..1
        return Kernel::cv<R, X>(x1);

    const wide_t<W> c1 = load<W, X>(Inv ? complement<X>(x1) : x1);
    const wide_t<W> c2 = load<W, X2>(Inv ? complement<X2>(x2) : x2);
    const wide_t<W> n = Func::template numerator<W>(c1, lower, c2, a2k, a12);
    wide_t<W> v = n >= alpha ? Full<W> : quotient<W>(n, alpha);
    if constexpr (Func::Bounded) {
        // The blend of two colours lies between them; the separate roundings of the terms may
        // carry it a unit past either.
        const wide_t<W> lo = c1 < c2 ? c1 : c2;
        const wide_t<W> hi = c1 < c2 ? c2 : c1;
        v = v < lo ? lo : (v > hi ? hi : v);
    }
    if constexpr (HasHull<Func, W>) {
        // The composite is a weighted mean of the two colours and their blend; premultiplied
        // colours rounded at tiny alphas can carry it far outside them (mid-grey to white).
        const wide_t<W> b = Func::template hull<W>(c1, c2);
        const wide_t<W> lo = std::min({ c1, c2, b }), hi = std::max({ c1, c2, b });
        v = v < lo ? lo : (v > hi ? hi : v);
    }
    const elem_t<R> out = Kernel::cv<R, W>(static_cast<elem_t<W>>(v));
    return Inv ? complement<R>(out) : out;
}

// The plain blend has a loop of its own at full and at partial coefficient, with the flags fixed at
// compile time. The inverted blend (only CMYK planes use it) is a generic loop that reads both flags
// as it goes: one loop fewer for every mode and type to compile, the plain loops as they were.
template <class Func, int R, int X, int X2, int A2, int W, bool Generic, bool FullCoeff>
void combinePiece(wide_t<W> k, bool inv, bool full, void* r, const void* x1, const void* a1, const void* x2,
    const void* a2, const SizeT<int>& size) noexcept
{
    using Kernel::typed;
    Kernel::forEachElement<elem_t<R>>(
        r, size,
        [=](elem_t<X> u, elem_t<X> ua, elem_t<X2> v, elem_t<A2> va) {
            if constexpr (Generic)
                return combineElement<Func, R, X, X2, A2, W>(u, ua, v, va, k, inv, full);
            else
                return combineElement<Func, R, X, X2, A2, W>(u, ua, v, va, k, false, FullCoeff);
        },
        typed<X>(x1), typed<X>(a1), typed<X2>(x2), typed<A2>(a2));
}

} // namespace CombinerDetail

template <class Func, int R, int X1, int A1, int X2, int A2>
DataProcessing_combiner_fn<Func, R, X1, A1, X2, A2>::DataProcessing_combiner_fn()
    : CombinerKernelBase(1.0f)
    , m_workCoeff(ElementOf<WorkType>::full)
{
}

template <class Func, int R, int X1, int A1, int X2, int A2>
void DataProcessing_combiner_fn<Func, R, X1, A1, X2, A2>::SetCoeff(float k)
{
    BaseDataProcessing::SetCoeff(k);
    if constexpr (WorkType == TypeFloat)
        m_workCoeff = clampToUnit(k) + 0.0f;
    else
        m_workCoeff = Kernel::cv<WorkType, TypeFloat>(k); // k x full + 0.5, clamped first
}

template <class Func, int R, int X1, int A1, int X2, int A2>
int DataProcessing_combiner_fn<Func, R, X1, A1, X2, A2>::ArgumentType(unsigned index) const
{
    constexpr int codes[] = { R, X1, A1, X2, A2 };
    return index < 5 ? codes[index] : 0;
}

template <class Func, int R, int X1, int A1, int X2, int A2>
bool DataProcessing_combiner_fn<Func, R, X1, A1, X2, A2>::AlwaysCheckMonotone() const
{
    return isZeroValue<WorkType>(m_workCoeff);
}

template <class Func, int R, int X1, int A1, int X2, int A2>
int DataProcessing_combiner_fn<Func, R, X1, A1, X2, A2>::CheckMonotone(
    const void* x1, const void* a1, const void* x2, const void* a2) const
{
    if (isZeroValue<WorkType>(m_workCoeff))
        return 1;
    if (a2 && isZeroValue<A2>(*Kernel::typed<A2>(a2)))
        return 1;
    return x1 && a1 && x2 && a2 ? ShortcutUniform : ShortcutNone;
}

template <class Func, int R, int X1, int A1, int X2, int A2>
void DataProcessing_combiner_fn<Func, R, X1, A1, X2, A2>::Process(
    void* r, const void* x1, const void* a1, const void* x2, const void* a2, const SizeT<int>& size, int) const
{
    using namespace CombinerDetail;
    constexpr int W = WorkType;
    const wide_t<W> k = m_workCoeff;
    const bool full = isFullValue<W>(m_workCoeff);
    if (inverted())
        combinePiece<Func, R, X1, X2, A2, W, true, false>(k, true, full, r, x1, a1, x2, a2, size);
    else if (full)
        combinePiece<Func, R, X1, X2, A2, W, false, true>(k, false, true, r, x1, a1, x2, a2, size);
    else
        combinePiece<Func, R, X1, X2, A2, W, false, false>(k, false, false, r, x1, a1, x2, a2, size);
}

} // namespace Nuvra::DataStorage
