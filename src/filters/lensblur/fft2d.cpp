#include "filters/lensblur/fft2d.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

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
inline void butterfly4(double* x0, double* x1, double* x2, double* x3, int count, const BlockFactors<Sign>* f)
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

template <int Sign, class At>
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
            if (b == 0) {
                for (int q = base; q < base + span; ++q)
                    butterfly4<Sign, false>(at(q), at(q + span), at(q + 2 * span), at(q + 3 * span), count, nullptr);
                continue;
            }
            const BlockFactors<Sign> f(w, b);
            for (int q = base; q < base + span; ++q)
                butterfly4<Sign, true>(at(q), at(q + span), at(q + 2 * span), at(q + 3 * span), count, &f);
        }
    }
    if (span * 2 == n) {
        for (int p = 0; p < span; ++p)
            butterfly2(at(p), at(p + span), count);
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
        transform<Sign>(n2, 1, w, [row](int q) { return row + 2 * q; });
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
        if (!transform<Sign>(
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
