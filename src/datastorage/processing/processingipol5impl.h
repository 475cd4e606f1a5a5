#pragma once

// The members of DataProcessing_ipol5, for the files that instantiate its tuples.

#include "datastorage/processing/processingipol.h"
#include "datastorage/processing/processingkernel.h"

#include <cstddef>
#include <cstdint>

namespace Nuvra::DataStorage {
namespace Ipol5Detail {

using namespace Kernel;

// Quotient of a weighted colour by an alpha (never zero) in the working type, bounded above by
// the full value.
template <int T> inline elem_t<T> quotient(elem_t<T> p, elem_t<T> d) noexcept
{
    if constexpr (T == TypeFloat) {
        const float q = p / d;
        return q > 1.0f ? 1.0f : q;
    } else {
        static_assert(T == TypeU16);
        // p <= 65535 and d / 2 <= 32767: the numerator fits in 32 bits.
        const std::uint32_t q = (std::uint32_t(p) * 65535u + std::uint32_t(d) / 2u) / d;
        return static_cast<std::uint16_t>(q > 65535u ? 65535u : q);
    }
}

} // namespace Ipol5Detail

// ---- DataProcessing_ipol5 --------------------------------------------------------------------

template <int R, int A, int B, int M>
DataProcessing_ipol5<R, A, B, M>::DataProcessing_ipol5()
    : TypedDataProcessing<R, A, A, B, B, M>(1.0f)
{
}

template <int R, int A, int B, int M>
int DataProcessing_ipol5<R, A, B, M>::CheckMonotone(
    const void* colorA, const void* alphaA, const void* colorB, const void* alphaB, const void* mask) const
{
    using namespace Kernel;
    if (mask && isZeroValue<M>(*typed<M>(mask)))
        return 1;
    if (mask && isFullValue<M>(*typed<M>(mask)) && this->coeff() == 1.0f)
        return 3;
    if (alphaB && isZeroValue<B>(*typed<B>(alphaB)))
        return 1;
    if (alphaA && isZeroValue<A>(*typed<A>(alphaA)))
        return 3;
    if (colorA && colorB && cv<R, A>(*typed<A>(colorA)) == cv<R, B>(*typed<B>(colorB)))
        return 1;
    if (colorA && alphaA && colorB && alphaB && mask)
        return ShortcutUniform;
    return ShortcutNone;
}

template <int R, int A, int B, int M>
void DataProcessing_ipol5<R, A, B, M>::Process(void* r, const void* colorA, const void* alphaA, const void* colorB,
    const void* alphaB, const void* mask, const SizeT<int>& size, int) const
{
    using namespace Kernel;
    using Ipol5Detail::quotient;
    constexpr int W = WorkType;
    constexpr int AT = AlphaType;
    using Work = elem_t<W>;
    using TR = elem_t<R>;

    // The opacity in the working type, clamped to 0..1 in both forms.
    const float k = clampToUnit(this->coeff());
    const std::uint32_t k16 = floatTo16(this->coeff());

    const auto element = [k, k16](elem_t<A> ca, elem_t<A> aa, elem_t<B> cb, elem_t<B> ab, elem_t<M> m) -> TR {
        const TR rA = cv<R, A>(ca);
        if (isZeroValue<M>(m))
            return rA;
        const TR rB = cv<R, B>(cb);
        Work t;
        if constexpr (W == TypeFloat)
            t = cv<TypeFloat, M>(m) * k;
        else
            t = static_cast<std::uint16_t>(mul16(cv<TypeU16, M>(m), k16));
        if (isFullValue<W>(t))
            return rB;
        if (isZeroValue<B>(ab))
            return rA;
        if (isZeroValue<A>(aa))
            return rB;

        // Each colour is weighted in its source's own type, then widened.
        const Work p = interpolateTyped<W>(cv<W, A>(mulTyped<A>(ca, aa)), cv<W, B>(mulTyped<B>(cb, ab)), t);
        const elem_t<AT> alpha = interpolateTyped<AT>(cv<AT, A>(aa), cv<AT, B>(ab), cv<AT, W>(t));
        const TR v = cv<R, W>(quotient<W>(p, cv<W, AT>(alpha)));

        // Weighting in the sources' types loses most of a colour at small alphas, which can throw
        // the quotient far outside both colours: keep it between them, compared in R.
        const TR lo = rA < rB ? rA : rB;
        const TR hi = rA < rB ? rB : rA;
        return v < lo ? lo : (v > hi ? hi : v);
    };
    forEachElement<TR>(
        r, size, element, typed<A>(colorA), typed<A>(alphaA), typed<B>(colorB), typed<B>(alphaB), typed<M>(mask));
}

} // namespace Nuvra::DataStorage
