#pragma once

// The members of DataProcessing_ipol3, for the files that instantiate its tuples.

#include "datastorage/processing/processingipol.h"
#include "datastorage/processing/processingkernel.h"

#include <cstddef>
#include <cstdint>

namespace Nuvra::DataStorage {
namespace Ipol3Detail {

using namespace Kernel;

// The ipol3 interpolations of a run of n elements into a scratch run; all operands are read
// before the caller stores the run, so the result may be A or B itself. Kept out of line, they
// exist once per (A, B, M) instead of once per class.
template <int A, int B, int M>
[[gnu::noinline]] void ipol3General(elem_t<widerType(widerType(A, B), M)>* out, const elem_t<A>* a, const elem_t<B>* b,
    const elem_t<M>* m, elem_t<widerType(widerType(A, B), M)> c, int n) noexcept
{
    constexpr int W = widerType(widerType(A, B), M);
    for (int i = 0; i < n; ++i)
        out[i] = interpolateTyped<W>(cv<W, A>(a[i]), cv<W, B>(b[i]), mulTyped<W>(cv<W, M>(m[i]), c));
}

template <int A, int B, int M>
[[gnu::noinline]] void ipol3FullCoeff(
    elem_t<widerType(A, B)>* out, const elem_t<A>* a, const elem_t<B>* b, const elem_t<M>* m, int n) noexcept
{
    constexpr int P = widerType(A, B);
    for (int i = 0; i < n; ++i)
        out[i] = interpolateTyped<P>(cv<P, A>(a[i]), cv<P, B>(b[i]), cv<P, M>(m[i]));
}

template <int A, int B>
[[gnu::noinline]] void ipol3ByWeight(
    elem_t<widerType(A, B)>* out, const elem_t<A>* a, const elem_t<B>* b, elem_t<widerType(A, B)> t, int n) noexcept
{
    constexpr int P = widerType(A, B);
    for (int i = 0; i < n; ++i)
        out[i] = interpolateTyped<P>(cv<P, A>(a[i]), cv<P, B>(b[i]), t);
}

template <int R, int T> [[gnu::noinline]] void storeRun(elem_t<R>* r, const elem_t<T>* v, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        r[i] = cv<R, T>(v[i]);
}

// One ipol3 piece by its case (0 general, 1 full coefficient, 2 uniform mask). Runs of at most 64
// elements go through a scratch run in the interpolation's type, so that the interpolations
// depend only on A, B and M and the 81 classes stay small.
template <int R, int A, int B, int M>
void ipol3Piece(int pieceCase, elem_t<widerType(widerType(A, B), M)> c, elem_t<R>* r, const elem_t<A>* a,
    const elem_t<B>* b, const elem_t<M>* m, int width, int height) noexcept
{
    constexpr int P = widerType(A, B);
    constexpr int W = widerType(P, M);
    // A uniform mask is read once and never advanced.
    const elem_t<P> t = pieceCase == 2 ? cv<P, W>(mulTyped<W>(cv<W, M>(*m), c)) : elem_t<P>(0);
    elem_t<P> pairRun[TileSide];
    elem_t<W> workRun[TileSide];
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; x += TileSide) {
            const std::ptrdiff_t at = std::ptrdiff_t(y) * TileSide + x;
            const int n = width - x < TileSide ? width - x : TileSide;
            switch (pieceCase) {
            case 1:
                ipol3FullCoeff<A, B, M>(pairRun, a + at, b + at, m + at, n);
                storeRun<R, P>(r + at, pairRun, n);
                break;
            case 2:
                ipol3ByWeight<A, B>(pairRun, a + at, b + at, t, n);
                storeRun<R, P>(r + at, pairRun, n);
                break;
            default:
                ipol3General<A, B, M>(workRun, a + at, b + at, m + at, c, n);
                storeRun<R, W>(r + at, workRun, n);
                break;
            }
        }
    }
}

} // namespace Ipol3Detail

// ---- DataProcessing_ipol3 --------------------------------------------------------------------

template <int R, int A, int B, int M>
DataProcessing_ipol3<R, A, B, M>::DataProcessing_ipol3()
    : TypedDataProcessing<R, A, B, M>(1.0f)
    , m_typedCoeff(ElementOf<WorkType>::full)
{
}

template <int R, int A, int B, int M> void DataProcessing_ipol3<R, A, B, M>::SetCoeff(float value)
{
    BaseDataProcessing::SetCoeff(value);
    if constexpr (WorkType == TypeFloat)
        m_typedCoeff = clampToUnit(value);
    else
        m_typedCoeff = Kernel::cv<WorkType, TypeFloat>(value); // clamps to 0..1, NaN gives 0
}

template <int R, int A, int B, int M> bool DataProcessing_ipol3<R, A, B, M>::AlwaysCheckMonotone() const
{
    return isZeroValue<WorkType>(m_typedCoeff) || isFullValue<WorkType>(m_typedCoeff);
}

template <int R, int A, int B, int M>
int DataProcessing_ipol3<R, A, B, M>::CheckMonotone(const void* a, const void* b, const void* m) const
{
    const bool fullCoeff = isFullValue<WorkType>(m_typedCoeff);
    if (isZeroValue<WorkType>(m_typedCoeff))
        return 1;
    if (!m) {
        m_pieceCase = fullCoeff ? FullCoeff : General;
        return ShortcutNone;
    }
    const elem_t<M> mv = *Kernel::typed<M>(m);
    if (isZeroValue<M>(mv))
        return 1;
    if (isFullValue<M>(mv) && fullCoeff)
        return 2;
    m_pieceCase = UniformMask;
    return a && b ? ShortcutUniform : ShortcutNone;
}

template <int R, int A, int B, int M>
void DataProcessing_ipol3<R, A, B, M>::Process(
    void* r, const void* a, const void* b, const void* m, const SizeT<int>& size, int) const
{
    const int pieceCase = m_pieceCase;
    m_pieceCase = General;
    Ipol3Detail::ipol3Piece<R, A, B, M>(pieceCase, m_typedCoeff, static_cast<elem_t<R>*>(r), Kernel::typed<A>(a),
        Kernel::typed<B>(b), Kernel::typed<M>(m), size.width, size.height);
}

} // namespace Nuvra::DataStorage
