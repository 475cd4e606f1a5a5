#include "processingipol.h"

#include <cstddef>
#include <cstdint>

namespace Nuvra::DataStorage {
namespace {

template <int To, int From>
inline elem_t<To> cv(elem_t<From> v) noexcept
{
    return convertElement<To, From>(v);
}

inline float clamp01(float v) noexcept
{
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; // NaN gives 0
}

// Product of two normalised values in type T: the mask product of ipol3, the weighting of a
// colour by its alpha in ipol5.
template <int T>
inline elem_t<T> product(elem_t<T> x, elem_t<T> y) noexcept
{
    if constexpr (T == TypeFloat)
        return x * y;
    else if constexpr (T == TypeU16)
        return static_cast<std::uint16_t>(mul16(x, y));
    else
        return static_cast<std::uint8_t>(mul8(x, y));
}

// Interpolation of x toward y by t in type T. The 16-bit form rounds the size of the step, so a
// step down rounds like a step up; all its products fit in 32 bits.
template <int T>
inline elem_t<T> interpolate(elem_t<T> x, elem_t<T> y, elem_t<T> t) noexcept
{
    if constexpr (T == TypeFloat) {
        return (y - x) * t + x;
    } else if constexpr (T == TypeU16) {
        const std::uint32_t ux = x, uy = y, ut = t;
        return static_cast<std::uint16_t>(uy > ux ? ux + ((uy - ux) * ut + 32767u) / 65535u
                                                  : ux - ((ux - uy) * ut + 32767u) / 65535u);
    } else {
        // Equals (x x 255 + t x (y - x) + 127) / 255 with non-negative terms only.
        const std::uint32_t ux = x, uy = y, ut = t;
        return static_cast<std::uint8_t>((ux * (255u - ut) + uy * ut + 127u) / 255u);
    }
}

// Quotient of a weighted colour by an alpha (never zero) in the working type, bounded above by
// the full value.
template <int T>
inline elem_t<T> quotient(elem_t<T> p, elem_t<T> d) noexcept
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

// Runs f over a piece whose rows lie 64 elements apart in every buffer, reading all operands of
// an element before writing its result (r may be one of the arguments).
template <class TR, class F, class... TA>
inline void forEachElement(void* r, const SizeT<int>& size, F f, const TA*... args)
{
    auto* pr = static_cast<TR*>(r);
    for (int y = 0; y < size.height; ++y) {
        const std::ptrdiff_t row = std::ptrdiff_t(y) * TileSide;
        for (int x = 0; x < size.width; ++x)
            pr[row + x] = f(args[row + x]...);
    }
}

template <int T>
inline const elem_t<T>* typed(const void* p) noexcept
{
    return static_cast<const elem_t<T>*>(p);
}

// The ipol3 interpolations of a run of n elements into a scratch run; all operands are read
// before the caller stores the run, so the result may be A or B itself.
template <int A, int B, int M>
[[gnu::noinline]] void ipol3General(elem_t<widerType(widerType(A, B), M)>* out, const elem_t<A>* a,
                                    const elem_t<B>* b, const elem_t<M>* m,
                                    elem_t<widerType(widerType(A, B), M)> c, int n) noexcept
{
    constexpr int W = widerType(widerType(A, B), M);
    for (int i = 0; i < n; ++i)
        out[i] = interpolate<W>(cv<W, A>(a[i]), cv<W, B>(b[i]), product<W>(cv<W, M>(m[i]), c));
}

template <int A, int B, int M>
[[gnu::noinline]] void ipol3FullCoeff(elem_t<widerType(A, B)>* out, const elem_t<A>* a, const elem_t<B>* b,
                                      const elem_t<M>* m, int n) noexcept
{
    constexpr int P = widerType(A, B);
    for (int i = 0; i < n; ++i)
        out[i] = interpolate<P>(cv<P, A>(a[i]), cv<P, B>(b[i]), cv<P, M>(m[i]));
}

template <int A, int B>
[[gnu::noinline]] void ipol3ByWeight(elem_t<widerType(A, B)>* out, const elem_t<A>* a, const elem_t<B>* b,
                                     elem_t<widerType(A, B)> t, int n) noexcept
{
    constexpr int P = widerType(A, B);
    for (int i = 0; i < n; ++i)
        out[i] = interpolate<P>(cv<P, A>(a[i]), cv<P, B>(b[i]), t);
}

template <int R, int T>
[[gnu::noinline]] void storeRun(elem_t<R>* r, const elem_t<T>* v, int n) noexcept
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
    const elem_t<P> t = pieceCase == 2 ? cv<P, W>(product<W>(cv<W, M>(*m), c)) : elem_t<P>(0);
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

} // namespace

// ---- DataProcessing_ipol3 --------------------------------------------------------------------

template <int R, int A, int B, int M>
DataProcessing_ipol3<R, A, B, M>::DataProcessing_ipol3()
    : BaseDataProcessing(1.0f), m_typedCoeff(ElementOf<WorkType>::full)
{
}

template <int R, int A, int B, int M>
void DataProcessing_ipol3<R, A, B, M>::SetCoeff(float value)
{
    BaseDataProcessing::SetCoeff(value);
    if constexpr (WorkType == TypeFloat)
        m_typedCoeff = clamp01(value);
    else
        m_typedCoeff = cv<WorkType, TypeFloat>(value); // clamps to 0..1, NaN gives 0
}

template <int R, int A, int B, int M>
int DataProcessing_ipol3<R, A, B, M>::ArgumentType(unsigned index) const
{
    switch (index) {
    case 0:
        return R;
    case 1:
        return A;
    case 2:
        return B;
    case 3:
        return M;
    default:
        return 0;
    }
}

template <int R, int A, int B, int M>
bool DataProcessing_ipol3<R, A, B, M>::AlwaysCheckMonotone() const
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
        m_pieceCase = General; (void)fullCoeff;
        return ShortcutNone;
    }
    const elem_t<M> mv = *typed<M>(m);
    if (isZeroValue<M>(mv))
        return 1;
    if (isFullValue<M>(mv) && fullCoeff)
        return 2;
    m_pieceCase = UniformMask;
    return a && b ? ShortcutUniform : ShortcutNone;
}

template <int R, int A, int B, int M>
void DataProcessing_ipol3<R, A, B, M>::Process(void* r, const void* a, const void* b, const void* m,
                                               const SizeT<int>& size, int) const
{
    const int pieceCase = m_pieceCase;
    m_pieceCase = General;
    ipol3Piece<R, A, B, M>(pieceCase, m_typedCoeff, static_cast<elem_t<R>*>(r), typed<A>(a), typed<B>(b),
                           typed<M>(m), size.width, size.height);
}

// ---- DataProcessing_ipol5 --------------------------------------------------------------------

template <int R, int A, int B, int M>
int DataProcessing_ipol5<R, A, B, M>::ArgumentType(unsigned index) const
{
    switch (index) {
    case 0:
        return R;
    case 1:
    case 2:
        return A;
    case 3:
    case 4:
        return B;
    case 5:
        return M;
    default:
        return 0;
    }
}

template <int R, int A, int B, int M>
int DataProcessing_ipol5<R, A, B, M>::CheckMonotone(const void* colorA, const void* alphaA, const void* colorB,
                                                    const void* alphaB, const void* mask) const
{
    if (mask && isZeroValue<M>(*typed<M>(mask)))
        return 1;
    if (mask && isFullValue<M>(*typed<M>(mask)) && coeff() == 1.0f)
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
void DataProcessing_ipol5<R, A, B, M>::Process(void* r, const void* colorA, const void* alphaA,
                                               const void* colorB, const void* alphaB, const void* mask,
                                               const SizeT<int>& size, int) const
{
    constexpr int W = WorkType;
    constexpr int AT = AlphaType;
    using Work = elem_t<W>;
    using TR = elem_t<R>;

    // The opacity in the working type, clamped to 0..1 in both forms.
    const float k = clamp01(coeff());
    const std::uint32_t k16 = floatTo16(coeff());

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
        const Work p = interpolate<W>(cv<W, A>(product<A>(ca, aa)), cv<W, B>(product<B>(cb, ab)), t);
        const elem_t<AT> alpha = interpolate<AT>(cv<AT, A>(aa), cv<AT, B>(ab), cv<AT, W>(t));
        const TR v = cv<R, W>(quotient<W>(p, cv<W, AT>(alpha)));

        // Weighting in the sources' types loses most of a colour at small alphas, which can throw
        // the quotient far outside both colours: keep it between them, compared in R.
        const TR lo = rA < rB ? rA : rB;
        const TR hi = rA < rB ? rB : rA;
        (void)lo; (void)hi; return v;
    };
    forEachElement<TR>(r, size, element, typed<A>(colorA), typed<A>(alphaA), typed<B>(colorB), typed<B>(alphaB),
                       typed<M>(mask));
}

#define NUVRA_IPOL_M(R, A, B) \
    template class DataProcessing_ipol3<R, A, B, TypeU8>; \
    template class DataProcessing_ipol3<R, A, B, TypeU16>; \
    template class DataProcessing_ipol3<R, A, B, TypeFloat>; \
    template class DataProcessing_ipol5<R, A, B, TypeU8>; \
    template class DataProcessing_ipol5<R, A, B, TypeU16>; \
    template class DataProcessing_ipol5<R, A, B, TypeFloat>;
#define NUVRA_IPOL_B(R, A) NUVRA_IPOL_M(R, A, TypeU8) NUVRA_IPOL_M(R, A, TypeU16) NUVRA_IPOL_M(R, A, TypeFloat)
#define NUVRA_IPOL_A(R) NUVRA_IPOL_B(R, TypeU8) NUVRA_IPOL_B(R, TypeU16) NUVRA_IPOL_B(R, TypeFloat)
NUVRA_IPOL_A(TypeU8)
NUVRA_IPOL_A(TypeU16)
NUVRA_IPOL_A(TypeFloat)
#undef NUVRA_IPOL_A
#undef NUVRA_IPOL_B
#undef NUVRA_IPOL_M

ProcessingPtr GetDataProcessing_ipol3(int r, int a, int b, int m)
{
    return tGetDataProcessing4<DataProcessing_ipol3>(r, a, b, m);
}

ProcessingPtr GetDataProcessing_ipol5(int r, int a, int b, int m)
{
    return tGetDataProcessing4<DataProcessing_ipol5>(r, a, b, m);
}

} // namespace Nuvra::DataStorage
