#pragma once

#include "datastorage/processing/baseprocessing.h"
#include "datastorage/processing/elementtraits.h"

#include <cstdint>

namespace Nuvra::DataStorage {

namespace MulDetail {

// a x b in the working type W: integers rounded as (a x b + half) / full, float in single precision.
template <int W> inline elem_t<W> productIn(elem_t<W> a, elem_t<W> b) noexcept
{
    if constexpr (W == TypeU8)
        return static_cast<std::uint8_t>(mul8(a, b));
    else if constexpr (W == TypeU16)
        return static_cast<std::uint16_t>(mul16(a, b));
    else
        return a * b;
}

// A x B (or A x (1 - B) with Invert), formed in the wider operand type and only then converted to R,
// so the product keeps the working precision.
template <int R, int A, int B, bool Invert> inline elem_t<R> mulElement(elem_t<A> a, elem_t<B> b) noexcept
{
    constexpr int W = widerType(A, B);
    if constexpr (Invert) {
        if constexpr (B == TypeFloat)
            b = 1.0f - b;
        else
            b = static_cast<elem_t<B>>(ElementOf<B>::full - b);
    }
    // Widening: 8 -> 16 bits by x 257, integers -> float by the reciprocals.
    const elem_t<W> p = productIn<W>(convertElement<W, A>(a), convertElement<W, B>(b));
    return convertElement<R, W>(p);
}

template <int R, int A, int B, bool Invert>
inline void mulPiece(void* r, const void* a1, const void* a2, const SizeT<int>& size) noexcept
{
    auto* out = static_cast<elem_t<R>*>(r);
    const auto* pa = static_cast<const elem_t<A>*>(a1);
    const auto* pb = static_cast<const elem_t<B>*>(a2);
    for (int j = 0; j < size.height; ++j, out += TileSide, pa += TileSide, pb += TileSide) {
        for (int i = 0; i < size.width; ++i)
            out[i] = mulElement<R, A, B, Invert>(pa[i], pb[i]);
    }
}

} // namespace MulDetail

// R = A x B.
template <int R, int A, int B> class DataProcessing_mul : public TypedDataProcessing<R, A, B>
{
public:
    using BaseDataProcessing::CheckMonotone;
    int CheckMonotone(const void* a1, const void* a2) const override
    {
        if (a1 && isZeroValue<A>(*static_cast<const elem_t<A>*>(a1)))
            return 1;
        if (a2 && isZeroValue<B>(*static_cast<const elem_t<B>*>(a2)))
            return 2;
        if (a1 && a2)
            return ShortcutUniform;
        return ShortcutNone;
    }

    using BaseDataProcessing::Process;
    void Process(void* r, const void* a1, const void* a2, const SizeT<int>& size, int /*tile*/) const override
    {
        MulDetail::mulPiece<R, A, B, false>(r, a1, a2, size);
    }
};

// R = A x (1 - B), B inverted in its own type before widening.
template <int R, int A, int B> class DataProcessing_invert_mul : public TypedDataProcessing<R, A, B>
{
public:
    using BaseDataProcessing::CheckMonotone;
    int CheckMonotone(const void* a1, const void* a2) const override
    {
        if (a1 && isZeroValue<A>(*static_cast<const elem_t<A>*>(a1)))
            return 1;
        if (a2) {
            const elem_t<B> b = *static_cast<const elem_t<B>*>(a2);
            if (isZeroValue<B>(b))
                return 1; // A x full is A
            if (isFullValue<B>(b))
                return ShortcutUniform; // zero whatever A holds
        }
        if (a1 && a2)
            return ShortcutUniform;
        return ShortcutNone;
    }

    using BaseDataProcessing::Process;
    void Process(void* r, const void* a1, const void* a2, const SizeT<int>& size, int /*tile*/) const override
    {
        MulDetail::mulPiece<R, A, B, true>(r, a1, a2, size);
    }
};

// Factories: r, a and b each -1, -2 or -3; anything else reports and returns null.
ProcessingPtr GetDataProcessing_mul(int r, int a, int b);
ProcessingPtr GetDataProcessing_invert_mul(int r, int a, int b);

} // namespace Nuvra::DataStorage
