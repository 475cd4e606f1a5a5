/*
 * Unites two coverage buffers piece by piece as A + kB - AkB, with the opacity k held in the wider
 * of the operand types. SetCoeff() fixes k, then for a piece CheckMonotone() looks at whichever
 * operands are uniform and either names the argument that already is the result (1 or 2) or
 * records a case in m_pending. Process() takes that case and picks its loop by it, so a check must
 * be followed by the Process() call of the same piece. The state is mutable behind const methods,
 * so two interleaved runs need an instance each.
 */
#include "datastorage/processing/processingalphablend.h"

#include <cstdint>

namespace Nuvra::DataStorage {
namespace {

// Runs f(a, b) over a piece whose rows lie 64 elements apart in all three buffers. Both operands
// of an element are read before its result is written, so r may be a (the usual in-place use).
template <int R, int A, int B, class F>
inline void forEachElement(void* r, const void* a, const void* b, const SizeT<int>& size, F f)
{
    auto* pr = static_cast<elem_t<R>*>(r);
    auto* pa = static_cast<const elem_t<A>*>(a);
    auto* pb = static_cast<const elem_t<B>*>(b);
    for (int y = 0; y < size.height; ++y) {
        const std::ptrdiff_t row = std::ptrdiff_t(y) * TileSide;
        for (int x = 0; x < size.width; ++x) {
            // Both operands are read even in the cases whose f ignores one, so a and b must span
            // the whole piece also when their tile is uniform.
            const elem_t<A> av = pa[row + x];
            const elem_t<B> bv = pb[row + x];
            pr[row + x] = f(av, bv);
        }
    }
}

// Hands the 16-bit value back in 32 unsigned bits: 65535 x 65535 fits there, but would overflow
// the int to which two std::uint16_t operands promote.
template <int T> inline std::uint32_t to16(elem_t<T> v) noexcept
{
    return convertElement<TypeU16, T>(v);
}

template <int T> inline float toFloat(elem_t<T> v) noexcept
{
    return convertElement<TypeFloat, T>(v);
}

} // namespace

template <int R, int A, int B>
DataProcessing_alpha_blend<R, A, B>::DataProcessing_alpha_blend()
    : TypedDataProcessing<R, A, B>(1.0f)
    , m_opacity(ElementOf<WorkType>::full)
{
}

template <int R, int A, int B> void DataProcessing_alpha_blend<R, A, B>::SetCoeff(float value)
{
    // The base receives the value as given; only m_opacity is clamped.
    BaseDataProcessing::SetCoeff(value);
    if constexpr (WorkType == TypeFloat)
        m_opacity = clampToUnit(value); // NaN gives 0
    else
        m_opacity = convertElement<WorkType, TypeFloat>(value); // clamps to 0..1, NaN gives 0
}

// At these two ends a check pays even when neither tile is uniform: zero opacity leaves A as it
// is, and full opacity selects the loop without weighting.
template <int R, int A, int B> bool DataProcessing_alpha_blend<R, A, B>::AlwaysCheckMonotone() const
{
    return isZeroValue<WorkType>(m_opacity) || isFullValue<WorkType>(m_opacity);
}

// A null pointer means that the operand varies over the piece, otherwise it points to the uniform
// value. Returns of 1 and 2 leave m_pending untouched, as no case is needed for them.
template <int R, int A, int B>
int DataProcessing_alpha_blend<R, A, B>::CheckMonotone(const void* a, const void* b) const
{
    const auto* ua = static_cast<const elem_t<A>*>(a);
    const auto* ub = static_cast<const elem_t<B>*>(b);
    const bool fullOpacity = isFullValue<WorkType>(m_opacity);

    if (isZeroValue<WorkType>(m_opacity))
        return 1;
    // 1 + kB - kB is 1, whatever B holds.
    if (ua && isFullValue<A>(*ua))
        return 1;
    if (ua && isZeroValue<A>(*ua)) {
        if (!ub) {
            m_pending = ZeroA;
            return ShortcutNone;
        }
        // The weighted B, brought back to B's type as a result would be: when it is B itself the
        // piece is a copy of B.
        elem_t<B> weighted;
        // Weighted with the same arithmetic as the zero-A loops of Process(), so that the
        // comparison below judges the value they would write.
        if constexpr (WorkType == TypeU8) {
            weighted = static_cast<elem_t<B>>(mul8(m_opacity, *ub));
        } else if constexpr (WorkType == TypeU16) {
            weighted = convertElement<B, TypeU16>(static_cast<std::uint16_t>(mul16(m_opacity, to16<B>(*ub))));
        } else {
            weighted = convertElement<B, TypeFloat>(toFloat<B>(*ub) * m_opacity);
        }
        // Holds for a zero B too, which gets here before the zero test further down.
        if (weighted == *ub)
            return 2;
        m_pending = ZeroAUniformB;
        return ShortcutUniform;
    }
    // A is neither uniform zero nor uniform full here, so with a varying B all that can be saved
    // is the weighting.
    if (!ub) {
        m_pending = fullOpacity ? FullOpacity : General;
        return ShortcutNone;
    }
    if (isZeroValue<B>(*ub))
        return 1;
    // A + 1 - A is 1, which is B itself.
    if (isFullValue<B>(*ub) && fullOpacity)
        return 2;
    // One kB serves the piece, but the result is uniform only if A is as well.
    m_pending = UniformB;
    return ua ? ShortcutUniform : ShortcutNone;
}

template <int R, int A, int B>
void DataProcessing_alpha_blend<R, A, B>::Process(
    void* r, const void* a, const void* b, const SizeT<int>& size, int) const
{
    // Taken once and reset: General is right for any tiles, whereas a stale UniformB would spread
    // the first B over a varying piece.
    const int pending = m_pending;
    m_pending = General;
    // B's single value when its tile is uniform (read only in that case).
    const elem_t<B> b0 = *static_cast<const elem_t<B>*>(b);

    if constexpr (WorkType == TypeFloat) {
        const float k = m_opacity;
        const auto unite = [](float af, float kb) { return convertElement<R, TypeFloat>((af + kb) - kb * af); };
        switch (pending) {
        case UniformB: {
            const float kb = toFloat<B>(b0) * k;
            forEachElement<R, A, B>(r, a, b, size, [&](elem_t<A> av, elem_t<B>) { return unite(toFloat<A>(av), kb); });
            break;
        }
        case FullOpacity:
            forEachElement<R, A, B>(
                r, a, b, size, [&](elem_t<A> av, elem_t<B> bv) { return unite(toFloat<A>(av), toFloat<B>(bv)); });
            break;
        // With A zero the union is kB alone; a uniform B just yields the same value at each
        // element.
        case ZeroAUniformB:
        case ZeroA:
            forEachElement<R, A, B>(r, a, b, size,
                [&](elem_t<A>, elem_t<B> bv) { return convertElement<R, TypeFloat>(toFloat<B>(bv) * k); });
            break;
        default:
            forEachElement<R, A, B>(
                r, a, b, size, [&](elem_t<A> av, elem_t<B> bv) { return unite(toFloat<A>(av), toFloat<B>(bv) * k); });
            break;
        }
    } else {
        // Both integer working types form the union in 16 bits; kb and a16 are at most 65535, so
        // every product fits in 32 bits and the union never exceeds 65535.
        const std::uint32_t k = m_opacity;
        // For example a16 = 32896 and kb = 16448 (8-bit 128 and 64) give 49344 - 8256 = 41088,
        // about 159.9 x 257.
        const auto unite = [](std::uint32_t a16, std::uint32_t kb) {
            return convertElement<R, TypeU16>(static_cast<std::uint16_t>(kb + a16 - mul16(kb, a16)));
        };
        if constexpr (WorkType == TypeU16) {
            switch (pending) {
            case UniformB: {
                const std::uint32_t kb = mul16(k, to16<B>(b0));
                forEachElement<R, A, B>(r, a, b, size, [&](elem_t<A> av, elem_t<B>) { return unite(to16<A>(av), kb); });
                break;
            }
            case FullOpacity:
                forEachElement<R, A, B>(
                    r, a, b, size, [&](elem_t<A> av, elem_t<B> bv) { return unite(to16<A>(av), to16<B>(bv)); });
                break;
            case ZeroAUniformB:
            case ZeroA:
                forEachElement<R, A, B>(r, a, b, size, [&](elem_t<A>, elem_t<B> bv) {
                    return convertElement<R, TypeU16>(static_cast<std::uint16_t>(mul16(k, to16<B>(bv))));
                });
                break;
            default:
                forEachElement<R, A, B>(r, a, b, size,
                    [&](elem_t<A> av, elem_t<B> bv) { return unite(to16<A>(av), mul16(k, to16<B>(bv))); });
                break;
            }
        } else {
            // Both operands 8-bit: B is weighted in 16-bit precision in general, but rounded to
            // 8 bits first when its tile is uniform or A is zero.
            switch (pending) {
            case UniformB: {
                // The factor 257 takes 0..255 exactly onto 0..65535. With k = 128 and B = 64, mul8
                // gives 32 and kb 8224, where the general case below forms 8256.
                const std::uint32_t kb = mul8(k, b0) * 257u;
                forEachElement<R, A, B>(r, a, b, size, [&](elem_t<A> av, elem_t<B>) { return unite(av * 257u, kb); });
                break;
            }
            case FullOpacity:
                forEachElement<R, A, B>(
                    r, a, b, size, [&](elem_t<A> av, elem_t<B> bv) { return unite(av * 257u, bv * 257u); });
                break;
            case ZeroAUniformB:
            case ZeroA:
                // Stays in 8 bits, as the comparison in CheckMonotone() does.
                forEachElement<R, A, B>(r, a, b, size, [&](elem_t<A>, elem_t<B> bv) {
                    return convertElement<R, TypeU8>(static_cast<std::uint8_t>(mul8(k, bv)));
                });
                break;
            default:
                forEachElement<R, A, B>(r, a, b, size,
                    [&](elem_t<A> av, elem_t<B> bv) { return unite(av * 257u, mul16(k * 257u, bv * 257u)); });
                break;
            }
        }
    }
}

#define NUVRA_ALPHABLEND_DEFINE(R, A, B) template class DataProcessing_alpha_blend<R, A, B>;
NUVRA_ENGINE_TUPLES3(NUVRA_ALPHABLEND_DEFINE)
#undef NUVRA_ALPHABLEND_DEFINE

ProcessingPtr GetDataProcessing_alpha_blend(int r, int a, int b)
{
    // Maps the three run-time type codes to the instance compiled for them.
    return tGetDataProcessing<DataProcessing_alpha_blend>(r, a, b);
}

} // namespace Nuvra::DataStorage
