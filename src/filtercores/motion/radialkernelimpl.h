#pragma once

// The radial blur's per-rectangle template; included only by the three radialkernel_*.cpp files.

#include "datastorage/plane/pixelformat.h"
#include "datastorage/plane/planeops.h"
#include "datastorage/processing/workerteam.h"
#include "filtercores/motion/blurchannels.h"
#include "filtercores/motion/blurradialcore.h"
#include "filtercores/motion/radialkernel.h"
#include "filtercores/motion/radialkernellarge.h"
#include "filtercores/motion/radialwork.h"
#include "filtercores/motion/widegather.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <type_traits>
#include <vector>

namespace Nuvra::Document::Filters {

// Cells of one strip: a block of lines walks its cells a strip at a time, so that the arcs a grid
// line reads from the source (and the grid cells a pixel line reads on the way back) stay within
// a few cache lines instead of crossing the whole raster on every line.
inline constexpr int RadialStripCells = 64;

// Steps 3 and 4 for one cell: the cell at column j of the line at radius rho samples the source
// (bilinear inside S, nearest at its edge) and gets its luminance.
template <class T> inline void radialSampleCell(RadialWork<T>& w, int row, float rho, int j)
{
    const DataStorage::RectT<int>& S = w.g.source;
    const int sw = S.width(), nc = w.nc;
    const float x = w.cosT[size_t(j)] * rho + w.cxf;
    const float y = w.sinT[size_t(j)] * rho + w.cyf;
    const float flx = std::floor(x), fly = std::floor(y);
    float* out = w.cell(row, j);
    if (flx >= float(S.left) && fly >= float(S.top) && flx + 1.0f < float(S.right) && fly + 1.0f < float(S.bottom)) {
        const int fx = int(flx), fy = int(fly);
        const float w00 = (flx + 1.0f - x) * (fly + 1.0f - y), w10 = (x - flx) * (fly + 1.0f - y);
        const float w01 = (flx + 1.0f - x) * (y - fly), w11 = (x - flx) * (y - fly);
        const T* p0 = w.pixels.data() + (size_t(fy - S.top) * size_t(sw) + size_t(fx - S.left)) * size_t(nc);
        const T* p1 = p0 + size_t(sw) * size_t(nc);
        for (int c = 0; c < nc; ++c)
            out[c] = w00 * float(p0[c]) + w10 * float(p0[c + nc]) + w01 * float(p1[c]) + w11 * float(p1[c + nc]);
    } else {
        const float px = std::round(std::clamp(x, float(S.left), float(S.right - 1)));
        const float py = std::round(std::clamp(y, float(S.top), float(S.bottom - 1)));
        const int ix = std::clamp(int(px), S.left, S.right - 1) - S.left;
        const int iy = std::clamp(int(py), S.top, S.bottom - 1) - S.top;
        const T* p = w.pixels.data() + (size_t(iy) * size_t(sw) + size_t(ix)) * size_t(nc);
        for (int c = 0; c < nc; ++c)
            out[c] = float(p[c]);
    }
    w.luma[size_t(row) * size_t(w.g.nA) + size_t(j)]
        = radialLuma<T>(w.rgb, out[0], nc > 2 ? out[1] : 0.0f, nc > 2 ? out[2] : 0.0f);
}

#if defined(__x86_64__) || defined(__i386__)
// radialSampleCell for the eight cells from column j, when all of them fall inside S for the
// bilinear sample: the same float operations in the same order, eight at a time. False (nothing
// written) when one of them does not; the source must have fewer than 2^31 elements.
template <class T> __attribute__((target("avx2"))) bool radialSampleEight(RadialWork<T>& w, int row, float rho, int j)
{
    const DataStorage::RectT<int>& S = w.g.source;
    const int sw = S.width(), nc = w.nc;
    const __m256 x
        = _mm256_add_ps(_mm256_mul_ps(_mm256_loadu_ps(w.cosT.data() + j), _mm256_set1_ps(rho)), _mm256_set1_ps(w.cxf));
    const __m256 y
        = _mm256_add_ps(_mm256_mul_ps(_mm256_loadu_ps(w.sinT.data() + j), _mm256_set1_ps(rho)), _mm256_set1_ps(w.cyf));
    const __m256 flx = _mm256_floor_ps(x), fly = _mm256_floor_ps(y);
    const __m256 unit = _mm256_set1_ps(1.0f);
    const __m256 flx1 = _mm256_add_ps(flx, unit), fly1 = _mm256_add_ps(fly, unit);
    const __m256 inside = _mm256_and_ps(_mm256_and_ps(_mm256_cmp_ps(flx, _mm256_set1_ps(float(S.left)), _CMP_GE_OQ),
                                            _mm256_cmp_ps(fly, _mm256_set1_ps(float(S.top)), _CMP_GE_OQ)),
        _mm256_and_ps(_mm256_cmp_ps(flx1, _mm256_set1_ps(float(S.right)), _CMP_LT_OQ),
            _mm256_cmp_ps(fly1, _mm256_set1_ps(float(S.bottom)), _CMP_LT_OQ)));
    if (_mm256_movemask_ps(inside) != 0xff)
        return false;
    const __m256 ax = _mm256_sub_ps(flx1, x), bx = _mm256_sub_ps(x, flx);
    const __m256 ay = _mm256_sub_ps(fly1, y), by = _mm256_sub_ps(y, fly);
    const __m256 w00 = _mm256_mul_ps(ax, ay), w10 = _mm256_mul_ps(bx, ay);
    const __m256 w01 = _mm256_mul_ps(ax, by), w11 = _mm256_mul_ps(bx, by);
    const __m256i fx = _mm256_sub_epi32(_mm256_cvttps_epi32(flx), _mm256_set1_epi32(S.left));
    const __m256i fy = _mm256_sub_epi32(_mm256_cvttps_epi32(fly), _mm256_set1_epi32(S.top));
    const __m256i channels = _mm256_set1_epi32(nc), down = _mm256_set1_epi32(sw * nc);
    const __m256i i00
        = _mm256_mullo_epi32(_mm256_add_epi32(_mm256_mullo_epi32(fy, _mm256_set1_epi32(sw)), fx), channels);
    const __m256i i10 = _mm256_add_epi32(i00, channels), i01 = _mm256_add_epi32(i00, down);
    const __m256i i11 = _mm256_add_epi32(i01, channels);
    alignas(32) float values[4][8];
    const int kept = std::min(nc, 4);
    for (int c = 0; c < nc; ++c) {
        const T* base = w.pixels.data() + c;
        __m256 v = _mm256_mul_ps(w00, gatherFloats(base, i00));
        v = _mm256_add_ps(v, _mm256_mul_ps(w10, gatherFloats(base, i10)));
        v = _mm256_add_ps(v, _mm256_mul_ps(w01, gatherFloats(base, i01)));
        v = _mm256_add_ps(v, _mm256_mul_ps(w11, gatherFloats(base, i11)));
        if (c < kept) {
            _mm256_store_ps(values[c], v);
        } else {
            alignas(32) float lane[8];
            _mm256_store_ps(lane, v);
            for (int l = 0; l < 8; ++l)
                w.cell(row, j + l)[c] = lane[l];
        }
    }
    for (int l = 0; l < 8; ++l) {
        float* out = w.cell(row, j + l);
        for (int c = 0; c < kept; ++c)
            out[c] = values[c][l];
        w.luma[size_t(row) * size_t(w.g.nA) + size_t(j + l)]
            = radialLuma<T>(w.rgb, out[0], nc > 2 ? out[1] : 0.0f, nc > 2 ? out[2] : 0.0f);
    }
    return true;
}

template <class T> __attribute__((target("avx2"))) void radialSampleStripAvx2(RadialWork<T>& w, int row, int j0, int j1)
{
    const float rho = float(w.g.RminP + row);
    int j = j0;
    for (; j + 8 <= j1; j += 8)
        if (!radialSampleEight(w, row, rho, j))
            for (int l = 0; l < 8; ++l)
                radialSampleCell(w, row, rho, j + l);
    for (; j < j1; ++j)
        radialSampleCell(w, row, rho, j);
}
#endif

template <class T> void radialSampleStrip(RadialWork<T>& w, int row, int j0, int j1)
{
    const float rho = float(w.g.RminP + row);
    for (int j = j0; j < j1; ++j)
        radialSampleCell(w, row, rho, j);
}

// Steps 3 and 4: every grid cell samples the source and gets its luminance; eight cells at a time
// where the processor has AVX2 and the source is addressable with 32-bit offsets.
template <class T> void radialSample(RadialWork<T>& w, DataStorage::ProgressData* progress, int threads)
{
    auto strip = radialSampleStrip<T>;
#if defined(__x86_64__) || defined(__i386__)
    const DataStorage::RectT<int>& S = w.g.source;
    if (hasAvx2() && Detail::wideLoopsAllowed()
        && size_t(S.width()) * size_t(S.height()) * size_t(w.nc) + size_t(S.width() + 1) * size_t(w.nc)
            < (size_t(1) << 31))
        strip = radialSampleStripAvx2<T>;
#endif
    DataStorage::parallelRows(w.g.nR, RadialChunkLines, threads, [&](int first, int end) {
        if (progress)
            progress->addDone(w.nc);
        for (int j0 = 0; j0 < w.g.nA && !radialCanceled(progress); j0 += RadialStripCells)
            for (int row = first; row < end; ++row)
                strip(w, row, j0, std::min(w.g.nA, j0 + RadialStripCells));
    });
}

// Step 5 for one line of n cells lying `stride` floats apart: both averages of every channel,
// mixed by each cell's luminance.
template <class T> struct RadialLineBlur
{
    std::vector<float> a, b, scratch;

    template <class Average>
    void run(float* first, size_t stride, const float* luma, size_t lumaStride, int n, int nc, Average&& average)
    {
        a.resize(size_t(n));
        b.resize(size_t(n));
        scratch.resize(size_t(n));
        for (int c = 0; c < nc; ++c) {
            for (int i = 0; i < n; ++i)
                a[size_t(i)] = b[size_t(i)] = first[size_t(i) * stride + size_t(c)];
            average(a.data(), b.data(), scratch.data());
            for (int i = 0; i < n; ++i) {
                const float y = luma[size_t(i) * lumaStride];
                first[size_t(i) * stride + size_t(c)] = (1.0f - y) * b[size_t(i)] + y * a[size_t(i)];
            }
        }
    }
};

// ProportionalBoxAverage's window at each of n rows: the mean of row i is
// (P[hi1[i]] - P[lo[i]]) / count[i] over prefix sums P with P[0] = 0, which gives its values: a
// window that starts at row 0 subtracts nothing.
struct RadialWindows
{
    std::vector<int> lo, hi1;
    std::vector<float> count;

    RadialWindows(int width, int n, float r0, float r1)
        : lo(size_t(n))
        , hi1(size_t(n))
        , count(size_t(n))
    {
        for (int i = 0; i < n; ++i) {
            const int g = int((float(i) * (r1 - r0) / float(n) + r0) * float(width) / r1);
            const int hi = std::min(i + g, n - 1);
            const int first = std::max(i - g, 0);
            lo[size_t(i)] = first;
            hi1[size_t(i)] = hi + 1;
            count[size_t(i)] = float(hi - first + 1);
        }
    }

    float mean(const float* prefix, int i) const
    {
        return (prefix[hi1[size_t(i)]] - prefix[lo[size_t(i)]]) / count[size_t(i)];
    }
};

template <class T> void radialBlur(RadialWork<T>& w, bool zoom, DataStorage::ProgressData* progress, int threads)
{
    const RadialGrid& g = w.g;
    const int nc = w.nc;
    if (!zoom) {
        // The spin window never exceeds the grid: at most the whole row.
        const int limit = (g.nA - 1) / 2;
        const int hd = std::min(g.D / 2, limit), hl = std::min(g.Lw / 2, limit);
        DataStorage::parallelRows(g.nR, RadialChunkLines, threads, [&](int first, int end) {
            if (progress)
                progress->addDone(nc);
            RadialLineBlur<T> line;
            for (int row = first; row < end && !radialCanceled(progress); ++row)
                line.run(w.cell(row, 0), size_t(nc), w.luma.data() + size_t(row) * size_t(g.nA), 1, g.nA, nc,
                    [&](float* a, float* b, float* s) {
                        CircularBoxAverage(hd, g.nA, a, s);
                        CircularBoxAverage(hl, g.nA, b, s);
                    });
        });
        return;
    }
    // Zoom lines are grid columns: a block of neighbouring columns is copied out row by row (whole
    // cache lines), blurred column by column and copied back. ProportionalBoxAverage's windows
    // depend on the row only and both strengths average the same prefix sums, so the windows are
    // worked out once per grid and the sums once per line.
    const float r0 = float(g.RminP), r1 = float(g.RmaxP);
    const RadialWindows dark(g.D, g.nR, r0, r1), light(g.Lw, g.nR, r0, r1);
    const int blocks = (g.nA + RadialBlockColumns - 1) / RadialBlockColumns;
    DataStorage::parallelRows(blocks, RadialChunkLines / RadialBlockColumns, threads, [&](int first, int end) {
        if (progress)
            progress->addDone(nc);
        std::vector<float> block, blockLuma, prefix(size_t(g.nR) + 1);
        for (int b = first; b < end && !radialCanceled(progress); ++b) {
            const int j0 = b * RadialBlockColumns, cols = std::min(RadialBlockColumns, g.nA - j0);
            const size_t rowFloats = size_t(cols) * size_t(nc);
            block.resize(size_t(g.nR) * rowFloats);
            blockLuma.resize(size_t(g.nR) * size_t(cols));
            for (int row = 0; row < g.nR; ++row) {
                const float* cells = w.cell(row, j0);
                std::copy(cells, cells + rowFloats, block.data() + size_t(row) * rowFloats);
                const float* luma = w.luma.data() + size_t(row) * size_t(g.nA) + size_t(j0);
                std::copy(luma, luma + cols, blockLuma.data() + size_t(row) * size_t(cols));
            }
            for (int j = 0; j < cols; ++j)
                for (int c = 0; c < nc; ++c) {
                    float* line = block.data() + size_t(j) * size_t(nc) + size_t(c);
                    float sum = 0.0f;
                    for (int i = 0; i < g.nR; ++i) {
                        sum += line[size_t(i) * rowFloats];
                        prefix[size_t(i) + 1] = sum;
                    }
                    for (int i = 0; i < g.nR; ++i) {
                        const float y = blockLuma[size_t(i) * size_t(cols) + size_t(j)];
                        line[size_t(i) * rowFloats]
                            = (1.0f - y) * light.mean(prefix.data(), i) + y * dark.mean(prefix.data(), i);
                    }
                }
            for (int row = 0; row < g.nR; ++row) {
                const float* from = block.data() + size_t(row) * rowFloats;
                std::copy(from, from + rowFloats, w.cell(row, j0));
            }
        }
    });
}

// Step 6 for one pixel at x on the row dy from the centre.
template <class T> inline void radialBackPixel(RadialWork<T>& w, int x, float dy, bool above, T* out)
{
    const RadialBackCell c = radialBackCell(w.g, float(double(x) - w.cx), dy, above);
    const float* g00 = w.cell(c.gr, c.c0);
    const float* g01 = w.cell(c.gr, c.c1);
    const float* g10 = w.cell(c.gr + 1, c.c0);
    const float* g11 = w.cell(c.gr + 1, c.c1);
    for (int ch = 0; ch < w.nc; ++ch)
        out[ch] = radialBackValue<T>(c, g00[ch], g01[ch], g10[ch], g11[ch]);
}

template <class T> void radialBackStrip(RadialWork<T>& w, int x0, int x1, float dy, bool above, T* out)
{
    for (int x = x0; x < x1; ++x, out += w.nc)
        radialBackPixel(w, x, dy, above, out);
}

#if defined(__x86_64__) || defined(__i386__)
// radialBackCell and radialBackValue for the eight pixels from x: the angle is glibc's atan2f per
// pixel as there, the rest the same float and double operations in the same order, eight at a
// time. False (nothing written) where a full turn's column falls outside its first two turns;
// the grid must have fewer than 2^31 elements.
template <class T>
__attribute__((target("avx2"))) bool radialBackEight(RadialWork<T>& w, int x, float dy, bool above, T* out)
{
    const RadialGrid& g = w.g;
    const int nc = w.nc;
    alignas(32) float dxs[8], thetas[8];
    const __m256d first = _mm256_set1_pd(double(x)), centre = _mm256_set1_pd(w.cx);
    const __m256d left = _mm256_sub_pd(_mm256_add_pd(first, _mm256_setr_pd(0, 1, 2, 3)), centre);
    const __m256d right = _mm256_sub_pd(_mm256_add_pd(first, _mm256_setr_pd(4, 5, 6, 7)), centre);
    const __m256 dx = _mm256_set_m128(_mm256_cvtpd_ps(right), _mm256_cvtpd_ps(left));
    _mm256_store_ps(dxs, dx);
    for (int l = 0; l < 8; ++l) {
        float theta = float(double(std::atan2(dy, dxs[l])) + std::numbers::pi);
        if (g.wrap && above)
            theta += 6.2831855f;
        thetas[l] = theta;
    }
    const __m256 dyv = _mm256_set1_ps(dy);
    const __m256 rho = _mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dyv, dyv)));
    const __m256 theta = _mm256_load_ps(thetas);
    const __m256d step = _mm256_set1_pd(g.step);
    const __m256 quotient
        = _mm256_set_m128(_mm256_cvtpd_ps(_mm256_div_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(theta, 1)), step)),
            _mm256_cvtpd_ps(_mm256_div_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(theta)), step)));
    const __m256 zero = _mm256_setzero_ps(), unit = _mm256_set1_ps(1.0f);
    const __m256 a = _mm256_blendv_ps(quotient, _mm256_set1_ps(float(g.f)), _mm256_cmp_ps(rho, zero, _CMP_EQ_OQ));
    const __m256i ri = _mm256_min_epi32(
        _mm256_max_epi32(_mm256_cvttps_epi32(rho), _mm256_set1_epi32(g.RminP)), _mm256_set1_epi32(g.RmaxP - 2));
    __m256 wa0, wa1;
    __m256i c0, c1;
    if (g.fullTurn) {
        const __m256 fa = _mm256_floor_ps(a);
        wa1 = _mm256_sub_ps(a, fa);
        wa0 = _mm256_sub_ps(unit, wa1);
        c0 = _mm256_cvttps_epi32(fa);
        const __m256i n = _mm256_set1_epi32(g.nA);
        const __m256i outside = _mm256_or_si256(
            _mm256_cmpgt_epi32(_mm256_setzero_si256(), c0), _mm256_cmpgt_epi32(c0, _mm256_set1_epi32(2 * g.nA - 1)));
        if (!_mm256_testz_si256(outside, outside))
            return false;
        // c0 >= nA: one turn less.
        c0 = _mm256_sub_epi32(c0, _mm256_andnot_si256(_mm256_cmpgt_epi32(n, c0), n));
        c1 = _mm256_add_epi32(c0, _mm256_set1_epi32(1));
        c1 = _mm256_andnot_si256(_mm256_cmpeq_epi32(c1, n), c1);
    } else {
        const __m256 ac = _mm256_min_ps(_mm256_max_ps(a, _mm256_set1_ps(float(g.f))), _mm256_set1_ps(float(g.e - 2)));
        const __m256i ai = _mm256_cvttps_epi32(ac);
        wa0 = _mm256_sub_ps(_mm256_cvtepi32_ps(_mm256_add_epi32(ai, _mm256_set1_epi32(1))), a);
        wa1 = _mm256_sub_ps(a, _mm256_cvtepi32_ps(ai));
        c0 = _mm256_sub_epi32(ai, _mm256_set1_epi32(g.f));
        c1 = _mm256_add_epi32(c0, _mm256_set1_epi32(1));
    }
    const __m256 wr0 = _mm256_sub_ps(_mm256_cvtepi32_ps(_mm256_add_epi32(ri, _mm256_set1_epi32(1))), rho);
    const __m256 wr1 = _mm256_sub_ps(rho, _mm256_cvtepi32_ps(ri));
    const __m256i gr = _mm256_sub_epi32(ri, _mm256_set1_epi32(g.RminP));
    const __m256 w00 = _mm256_mul_ps(wr0, wa0), w01 = _mm256_mul_ps(wr0, wa1);
    const __m256 w10 = _mm256_mul_ps(wr1, wa0), w11 = _mm256_mul_ps(wr1, wa1);
    const __m256i channels = _mm256_set1_epi32(nc), columns = _mm256_set1_epi32(g.nA);
    const __m256i row0 = _mm256_mullo_epi32(gr, columns), row1 = _mm256_add_epi32(row0, columns);
    const __m256i i00 = _mm256_mullo_epi32(_mm256_add_epi32(row0, c0), channels);
    const __m256i i01 = _mm256_mullo_epi32(_mm256_add_epi32(row0, c1), channels);
    const __m256i i10 = _mm256_mullo_epi32(_mm256_add_epi32(row1, c0), channels);
    const __m256i i11 = _mm256_mullo_epi32(_mm256_add_epi32(row1, c1), channels);
    const float top = std::is_same_v<T, float> ? 1.0f : std::is_same_v<T, std::uint8_t> ? 255.0f : 65535.0f;
    for (int ch = 0; ch < nc; ++ch) {
        const float* base = w.grid.data() + ch;
        __m256 v = _mm256_mul_ps(w00, _mm256_i32gather_ps(base, i00, 4));
        v = _mm256_add_ps(v, _mm256_mul_ps(w01, _mm256_i32gather_ps(base, i01, 4)));
        v = _mm256_add_ps(v, _mm256_mul_ps(w10, _mm256_i32gather_ps(base, i10, 4)));
        v = _mm256_add_ps(v, _mm256_mul_ps(w11, _mm256_i32gather_ps(base, i11, 4)));
        // RadialType::store: at or above the top the top, above 0 the value (truncated for
        // integers), else (NaN too) 0; max_ps gives its second operand for NaN.
        const __m256 clamped = _mm256_min_ps(_mm256_max_ps(v, zero), _mm256_set1_ps(top));
        if constexpr (std::is_same_v<T, float>) {
            alignas(32) float lanes[8];
            _mm256_store_ps(lanes, clamped);
            for (int l = 0; l < 8; ++l)
                out[size_t(l) * size_t(nc) + size_t(ch)] = lanes[l];
        } else {
            alignas(32) int lanes[8];
            _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), _mm256_cvttps_epi32(clamped));
            for (int l = 0; l < 8; ++l)
                out[size_t(l) * size_t(nc) + size_t(ch)] = T(lanes[l]);
        }
    }
    return true;
}

template <class T>
__attribute__((target("avx2"))) void radialBackStripAvx2(RadialWork<T>& w, int x0, int x1, float dy, bool above, T* out)
{
    int x = x0;
    for (; x + 8 <= x1; x += 8, out += 8 * w.nc)
        if (!radialBackEight(w, x, dy, above, out))
            radialBackStrip(w, x, x + 8, dy, above, out);
    radialBackStrip(w, x, x1, dy, above, out);
}
#endif

// Step 6: every pixel of K interpolates the grid at its radius and angle; eight pixels at a time
// where the processor has AVX2 and the grid is addressable with 32-bit offsets.
template <class T> void radialBack(RadialWork<T>& w, DataStorage::ProgressData* progress, int threads)
{
    const int nc = w.nc, kw = w.k.width();
    auto strip = radialBackStrip<T>;
#if defined(__x86_64__) || defined(__i386__)
    if (hasAvx2() && Detail::wideLoopsAllowed() && w.grid.size() < (size_t(1) << 31))
        strip = radialBackStripAvx2<T>;
#endif
    DataStorage::parallelRows(w.k.height(), RadialChunkLines, threads, [&](int first, int end) {
        if (progress)
            progress->addDone(nc);
        for (int x0 = w.k.left; x0 < w.k.right && !radialCanceled(progress); x0 += RadialStripCells)
            for (int row = first; row < end; ++row) {
                const int y = w.k.top + row;
                T* out = w.pixels.data() + (size_t(row) * size_t(kw) + size_t(x0 - w.k.left)) * size_t(nc);
                strip(
                    w, x0, std::min(w.k.right, x0 + RadialStripCells), float(double(y) - w.cy), double(y) < w.cy, out);
            }
    });
}

template <class T>
void radialKernel(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst, double cx, double cy, bool zoom,
    const DataStorage::RectT<int>& rect, const DataStorage::ChannelSet& set, float Ad, float Al,
    DataStorage::ProgressData* progress, int threads)
{
    using namespace DataStorage;
    ProgressDataIsolation isolation(progress);
    RadialWork<T> w;
    w.k = rect & src.rect() & dst.rect();
    if (w.k.isEmpty())
        return;
    ChannelSet channels;
    for (Channel c : set)
        if (src.hasChannel(c))
            channels.addChannel(c);
    w.nc = channels.count();
    if (w.nc == 0)
        return;
    w.rgb = set.colorSpace() == CsRGB;
    w.cx = cx;
    w.cy = cy;
    w.cxf = float(cx);
    w.cyf = float(cy);
    w.g = radialGrid(w.k, cx, cy, zoom, Ad, Al, src.rect());
    const RadialGrid& g = w.g;
    w.cosT.resize(size_t(g.nA));
    w.sinT.resize(size_t(g.nA));
    for (int j = g.f; j < g.e; ++j) {
        const float theta = float(j * g.step);
        w.cosT[size_t(j - g.f)] = -std::cos(theta);
        w.sinT[size_t(j - g.f)] = -std::sin(theta);
    }
    if (radialTakesLargePath(w.k)) {
        RadialLargePath<T>(src, dst, channels, w, zoom, progress, threads).run();
        return;
    }
    if (progress) {
        const int lines = zoom ? g.nA : g.nR;
        progress->setEstimate((w.k.height() / 32 + 3 + lines / 32 + g.nR / 32) * w.nc);
    }
    const PixelFormat format(channels, RadialType<T>::type);
    const size_t pixelBytes = size_t(w.nc) * sizeof(T);
    const RectT<int>& S = g.source;
    w.pixels = ScratchArray<T>(
        std::max(size_t(S.width()) * size_t(S.height()), size_t(w.k.width()) * size_t(w.k.height())) * size_t(w.nc)
            + WideGatherPadding,
        ScratchBlock::Reusable);
    getData(src, S, w.pixels.data(), unsigned(size_t(S.width()) * pixelBytes), format);
    w.grid = ScratchArray<float>(size_t(g.nR) * size_t(g.nA) * size_t(w.nc), ScratchBlock::Reusable);
    w.luma = ScratchArray<float>(size_t(g.nR) * size_t(g.nA), ScratchBlock::Reusable);

    radialSample(w, progress, threads);
    if (radialCanceled(progress))
        return;
    radialBlur(w, zoom, progress, threads);
    if (radialCanceled(progress))
        return;
    radialBack(w, progress, threads);
    if (radialCanceled(progress))
        return;
    setData(dst, w.k, w.pixels.data(), unsigned(size_t(w.k.width()) * pixelBytes), format);
}

} // namespace Nuvra::Document::Filters
