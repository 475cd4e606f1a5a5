#include "filtercores/lensblur/fft2d.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <numbers>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace Nuvra::Document::Filters {

namespace {

struct Complex
{
    double re;
    double im;
};

inline Complex mul(Complex a, Complex b)
{
    return { a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re };
}

// Rotation factors of one block. The data sit in bit-reversed order, so block b of a stage
// works on the sub-transform element whose index is the bit reverse of b; the table is stored
// in that same order, which makes pair b the factor the block needs.
template <int Sign> struct BlockFactors
{
    Complex w1, w2, w3;
    BlockFactors(const double* w, int block)
    {
        w1 = { w[2 * block], Sign * w[2 * block + 1] };
        w2 = mul(w1, w1);
        w3 = mul(w1, w2);
    }
};

// The four values of a radix-4 butterfly sit as (a, c, b, d): the permutation put the second
// and third quarter of the sub-transform in swapped places. Outputs go back in natural order.
template <int Sign, bool Rotate>
inline void butterfly4Plain(double* x0, double* x1, double* x2, double* x3, int count, const BlockFactors<Sign>* f)
{
    for (int k = 0; k < 2 * count; k += 2) {
        const double acr = x0[k] + x1[k], aci = x0[k + 1] + x1[k + 1];
        const double amcr = x0[k] - x1[k], amci = x0[k + 1] - x1[k + 1];
        const double bdr = x2[k] + x3[k], bdi = x2[k + 1] + x3[k + 1];
        const double bmdr = x2[k] - x3[k], bmdi = x2[k + 1] - x3[k + 1];
        // Sign x i x (b - d)
        const double ir = -Sign * bmdi, ii = Sign * bmdr;
        Complex y0 { acr + bdr, aci + bdi };
        Complex y1 { amcr + ir, amci + ii };
        Complex y2 { acr - bdr, aci - bdi };
        Complex y3 { amcr - ir, amci - ii };
        if constexpr (Rotate) {
            y1 = mul(y1, f->w1);
            y2 = mul(y2, f->w2);
            y3 = mul(y3, f->w3);
        }
        x0[k] = y0.re, x0[k + 1] = y0.im;
        x1[k] = y1.re, x1[k + 1] = y1.im;
        x2[k] = y2.re, x2[k + 1] = y2.im;
        x3[k] = y3.re, x3[k + 1] = y3.im;
    }
}

std::atomic<bool> wideAllowed { true };

#if defined(__x86_64__) || defined(__i386__)
// Chosen at the first call, not by the loader: a loader-time resolver runs before a sanitizer's
// runtime is ready.
bool wideLoops()
{
    static const bool have = __builtin_cpu_supports("avx2");
    return have && wideAllowed.load(std::memory_order_relaxed);
}

// a x w for two complex values at once, each part formed as the plain loop forms it (the sum of
// the imaginary part in the other order, which IEEE addition does not tell apart). Built for AVX2
// alone, without FMA, so that no product is fused into a sum.
__attribute__((target("avx2"))) inline __m256d mulWide(__m256d a, __m256d wRe, __m256d wIm)
{
    return _mm256_addsub_pd(_mm256_mul_pd(a, wRe), _mm256_mul_pd(_mm256_permute_pd(a, 0b0101), wIm));
}

// butterfly4Plain on two complex values per step; an odd last value goes through the plain loop.
template <int Sign, bool Rotate>
__attribute__((target("avx2"))) void butterfly4Wide(
    double* x0, double* x1, double* x2, double* x3, int count, const BlockFactors<Sign>* f)
{
    // (re, im) x (-Sign, Sign): the plain loop's (-Sign x im, Sign x re) once re and im are swapped.
    const __m256d turn = _mm256_set_pd(Sign, -Sign, Sign, -Sign);
    __m256d w1Re, w1Im, w2Re, w2Im, w3Re, w3Im;
    if constexpr (Rotate) {
        w1Re = _mm256_set1_pd(f->w1.re), w1Im = _mm256_set1_pd(f->w1.im);
        w2Re = _mm256_set1_pd(f->w2.re), w2Im = _mm256_set1_pd(f->w2.im);
        w3Re = _mm256_set1_pd(f->w3.re), w3Im = _mm256_set1_pd(f->w3.im);
    }
    const int end = 2 * (count & ~1);
    for (int k = 0; k < end; k += 4) {
        const __m256d a = _mm256_loadu_pd(x0 + k), c = _mm256_loadu_pd(x1 + k);
        const __m256d b = _mm256_loadu_pd(x2 + k), d = _mm256_loadu_pd(x3 + k);
        const __m256d ac = _mm256_add_pd(a, c), amc = _mm256_sub_pd(a, c);
        const __m256d bd = _mm256_add_pd(b, d), bmd = _mm256_sub_pd(b, d);
        const __m256d i = _mm256_mul_pd(_mm256_permute_pd(bmd, 0b0101), turn);
        __m256d y1 = _mm256_add_pd(amc, i);
        __m256d y2 = _mm256_sub_pd(ac, bd);
        __m256d y3 = _mm256_sub_pd(amc, i);
        if constexpr (Rotate) {
            y1 = mulWide(y1, w1Re, w1Im);
            y2 = mulWide(y2, w2Re, w2Im);
            y3 = mulWide(y3, w3Re, w3Im);
        }
        _mm256_storeu_pd(x0 + k, _mm256_add_pd(ac, bd));
        _mm256_storeu_pd(x1 + k, y1);
        _mm256_storeu_pd(x2 + k, y2);
        _mm256_storeu_pd(x3 + k, y3);
    }
    if (count & 1)
        butterfly4Plain<Sign, Rotate>(x0 + end, x1 + end, x2 + end, x3 + end, 1, f);
}
#else
bool wideLoops()
{
    return false;
}
#endif

template <int Sign, bool Rotate>
inline void butterfly4(double* x0, double* x1, double* x2, double* x3, int count, const BlockFactors<Sign>* f)
{
#if defined(__x86_64__) || defined(__i386__)
    if (count >= 2 && wideLoops()) {
        butterfly4Wide<Sign, Rotate>(x0, x1, x2, x3, count, f);
        return;
    }
#endif
    butterfly4Plain<Sign, Rotate>(x0, x1, x2, x3, count, f);
}

inline void butterfly2(double* x0, double* x1, int count)
{
    for (int k = 0; k < 2 * count; ++k) {
        const double u = x0[k], v = x1[k];
        x0[k] = u + v;
        x1[k] = u - v;
    }
}

// One transform over n values of `count` complex numbers each; value q starts at at(q).
// Radix-4 stages on spans 1, 4, 16, ..., then one radix-2 stage when n is not a power of 4.
inline bool stopped(const std::atomic<bool>* stop)
{
    return stop && stop->load(std::memory_order_relaxed);
}

// Contiguous: value q + 1 follows value q in memory (count is 1), so the span of butterflies of a
// block runs as one call over span values, each value seeing the same operations.
template <int Sign, bool Contiguous, class At>
bool transform(int n, int count, const double* w, At at, const std::atomic<bool>* stop = nullptr)
{
    int span = 1;
    for (; span * 4 <= n; span *= 4) {
        if (stopped(stop))
            return false;
        const int block = span * 4;
        for (int b = 0, base = 0; base < n; ++b, base += block) {
            // Across rows a block moves 4 x span whole rows: worth a look at the flag.
            if (count > 1 && stopped(stop))
                return false;
            const auto run = [&]<bool Rotate>(const BlockFactors<Sign>* f) {
                if constexpr (Contiguous) {
                    butterfly4<Sign, Rotate>(
                        at(base), at(base + span), at(base + 2 * span), at(base + 3 * span), span, f);
                } else {
                    for (int q = base; q < base + span; ++q)
                        butterfly4<Sign, Rotate>(at(q), at(q + span), at(q + 2 * span), at(q + 3 * span), count, f);
                }
            };
            if (b == 0) {
                run.template operator()<false>(nullptr);
                continue;
            }
            const BlockFactors<Sign> f(w, b);
            run.template operator()<true>(&f);
        }
    }
    if (span * 2 == n) {
        if constexpr (Contiguous) {
            butterfly2(at(0), at(span), span);
        } else {
            for (int p = 0; p < span; ++p)
                butterfly2(at(p), at(p + span), count);
        }
    }
    return true;
}

template <int Sign>
bool passAlongRows(int n1, int rowDoubles, double** a, const double* w, const std::atomic<bool>* stop = nullptr)
{
    const int n2 = rowDoubles / 2;
    for (int r = 0; r < n1; ++r) {
        if ((r & 63) == 0 && stopped(stop))
            return false;
        double* row = a[r];
        transform<Sign, true>(n2, 1, w, [row](int q) { return row + 2 * q; });
    }
    return true;
}

// Complex values per strip of the pass across rows: every stage of a strip runs while the strip
// (n1 x StripValues values) stays in cache, instead of each stage streaming the whole array.
// Each value sees the same operations in the same order, so results do not change.
constexpr int StripValues = 32;

template <int Sign>
bool passAcrossRows(int n1, int rowDoubles, double** a, const double* w, const std::atomic<bool>* stop = nullptr,
    int firstElement = 0, int endElement = std::numeric_limits<int>::max())
{
    const int n2 = std::min(rowDoubles / 2, endElement);
    for (int first = firstElement / StripValues * StripValues; first < n2; first += StripValues) {
        const int count = std::min(StripValues, n2 - first);
        if (!transform<Sign, false>(
                n1, count, w, [a, first](int q) { return a[q] + 2 * first; }, stop))
            return false;
    }
    return true;
}

int log2Of(int m)
{
    int b = 0;
    while ((1 << b) < m)
        ++b;
    return b;
}

// Bit-reversal permutation of m = 2^b items by pair swaps. An index splits into its top and
// bottom halfBits bits and, for odd b, one middle bit; the reversal of a half comes from a
// table of 2^halfBits <= sqrt(m) entries kept in the scratch.
template <class Swap> void bitReverse(int m, int* scratch, Swap swapItems)
{
    const int b = log2Of(m);
    const int halfBits = b / 2;
    const int lowShift = b - halfBits; // position of the top part
    const int halfCount = 1 << halfBits;
    const int midCount = 1 << (b - 2 * halfBits);
    for (int u = 0; u < halfCount; ++u) {
        int r = 0;
        for (int bit = 0; bit < halfBits; ++bit)
            r |= ((u >> bit) & 1) << (halfBits - 1 - bit);
        scratch[u] = r;
    }
    for (int top = 0; top < halfCount; ++top) {
        for (int mid = 0; mid < midCount; ++mid) {
            for (int low = 0; low < halfCount; ++low) {
                const int q = (top << lowShift) | (mid << halfBits) | low;
                const int r = (scratch[low] << lowShift) | (mid << halfBits) | scratch[top];
                if (q < r)
                    swapItems(q, r);
            }
        }
    }
}

} // namespace

void makewt(int nw, int* ip, double* w)
{
    ip[0] = nw;
    ip[1] = 1;
    if (nw < 3)
        return;
    const int h = nw / 2;
    const double delta = (std::numbers::pi / 4) / h;
    w[0] = 1;
    w[1] = 0;
    w[h] = w[h + 1] = std::cos(delta * h);
    for (int j = 2; j <= h - 2; j += 2) {
        const double c = std::cos(delta * j), s = std::sin(delta * j);
        w[j] = c;
        w[j + 1] = s;
        w[nw - j] = s;
        w[nw - j + 1] = c;
    }
    bitrv2(nw, ip + 2, w);
}

void bitrv2(int n, int* scratch, double* a)
{
    bitReverse(n / 2, scratch, [a](int q, int r) {
        std::swap(a[2 * q], a[2 * r]);
        std::swap(a[2 * q + 1], a[2 * r + 1]);
    });
}

void bitrv2col(int n1, int rowDoubles, int* scratch, double** a)
{
    for (int r = 0; r < n1; ++r)
        bitrv2(rowDoubles, scratch, a[r]);
}

void bitrv2row(int n1, int rowDoubles, int* scratch, double** a)
{
    bitReverse(n1, scratch, [a, rowDoubles](int q, int r) { std::swap_ranges(a[q], a[q] + rowDoubles, a[r]); });
}

void cftfcol(int n1, int rowDoubles, double** a, const double* w)
{
    passAlongRows<-1>(n1, rowDoubles, a, w);
}
void cftfrow(int n1, int rowDoubles, double** a, const double* w)
{
    passAcrossRows<-1>(n1, rowDoubles, a, w);
}
void cftbcol(int n1, int rowDoubles, double** a, const double* w)
{
    passAlongRows<1>(n1, rowDoubles, a, w);
}
void cftbrow(int n1, int rowDoubles, double** a, const double* w)
{
    passAcrossRows<1>(n1, rowDoubles, a, w);
}

void cdft2d(int n1, int rowDoubles, int direction, double** a, int* ip, double* w)
{
    cdft2d(n1, rowDoubles, direction, a, ip, w, nullptr);
}

namespace {

void ensureTable(int n1, int rowDoubles, int* ip, double* w)
{
    const int n = std::max(2 * n1, rowDoubles);
    if (n > 4 * ip[0])
        makewt(n / 4, ip, w);
}

bool passes(int n1, int rowDoubles, int direction, double** a, const double* w, const std::atomic<bool>* stop,
    int firstElement, int endElement)
{
    if (direction >= 0)
        return passAlongRows<1>(n1, rowDoubles, a, w, stop)
            && passAcrossRows<1>(n1, rowDoubles, a, w, stop, firstElement, endElement);
    return passAlongRows<-1>(n1, rowDoubles, a, w, stop)
        && passAcrossRows<-1>(n1, rowDoubles, a, w, stop, firstElement, endElement);
}

} // namespace

bool cdft2d(int n1, int rowDoubles, int direction, double** a, int* ip, double* w, const std::atomic<bool>* stop)
{
    ensureTable(n1, rowDoubles, ip, w);
    if (rowDoubles > 4)
        bitrv2col(n1, rowDoubles, ip + 2, a);
    if (stopped(stop))
        return false;
    if (n1 > 2)
        bitrv2row(n1, rowDoubles, ip + 2, a);
    return passes(n1, rowDoubles, direction, a, w, stop, 0, rowDoubles / 2);
}

bool cdft2dReordered(int n1, int rowDoubles, int direction, double** a, int* ip, double* w,
    const std::atomic<bool>* stop, int firstElement, int endElement)
{
    ensureTable(n1, rowDoubles, ip, w);
    return passes(n1, rowDoubles, direction, a, w, stop, std::max(0, firstElement), endElement);
}

void allowWideFftLoops(bool allowed)
{
    wideAllowed.store(allowed, std::memory_order_relaxed);
}

void bitReversalOrder(int m, int* order)
{
    const int bits = log2Of(m);
    for (int i = 0; i < m; ++i) {
        int r = 0;
        for (int b = 0; b < bits; ++b)
            r |= ((i >> b) & 1) << (bits - 1 - b);
        order[i] = r;
    }
}

} // namespace Nuvra::Document::Filters
