/*
 * Blurs one rectangle around a centre by way of a polar grid whose rows are radii and whose
 * columns are angles. radialKernel clips the rectangle, fills a RadialWork with the geometry and
 * the trigonometric tables, then runs radialSample, radialBlur and radialBack in that order over
 * the shared work. A spin blurs along the rows, a zoom along the columns. Rectangles that
 * radialTakesLargePath picks go to RadialLargePath instead. The pixel buffer holds the source
 * first and the result last, so sampling must be over before radialBack starts.
 */
#pragma once

// The radial blur's per-rectangle template; included only by the three radialkernel_*.cpp files.

#include "datastorage/plane/pixelformat.h"
#include "datastorage/plane/planeops.h"
#include "filters/motion/blurradialcore.h"
#include "datastorage/processing/parallelrows.h"
#include "filters/motion/radialkernel.h"
#include "filters/motion/radialkernellarge.h"
#include "filters/motion/radialwork.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace Nuvra::Document::Filters {

// Steps 3 and 4: every grid cell samples the source (bilinear inside S, nearest at its edge) and
// gets its luminance.
template <class T> void radialSample(RadialWork<T>& w, DataStorage::ProgressData* progress, int threads)
{
    const DataStorage::RectT<int>& S = w.g.source;
    const int sw = S.width(), nc = w.nc;
    DataStorage::parallelRows(w.g.nR, RadialChunkLines, threads, [&](int first, int end) {
        // Progress counts chunks, not rows, to match the estimate in radialKernel.
        if (progress)
            progress->addDone(nc);
        for (int row = first; row < end && !radialCanceled(progress); ++row) {
            const float rho = float(w.g.RminP + row);
            for (int j = 0; j < w.g.nA; ++j) {
                // The tables hold negated cosines and sines, so the column of angle 0 lies to the
                // left of the centre.
                const float x = w.cosT[size_t(j)] * rho + w.cxf;
                const float y = w.sinT[size_t(j)] * rho + w.cyf;
                const float flx = std::floor(x), fly = std::floor(y);
                float* out = w.cell(row, j);
                // Bilinear only if all four neighbours lie in S. The tests run on floats and so
                // keep the int conversion below in range. With S from 0 to 10, x = 8.75 mixes
                // columns 8 and 9 by 0.25 and 0.75, while x = 9 fails 10 < 10 and takes the
                // nearest column, 9.
                if (flx >= float(S.left) && fly >= float(S.top) && flx + 1.0f < float(S.right)
                    && fly + 1.0f < float(S.bottom)) {
                    const int fx = int(flx), fy = int(fly);
                    const float w00 = (flx + 1.0f - x) * (fly + 1.0f - y), w10 = (x - flx) * (fly + 1.0f - y);
                    const float w01 = (flx + 1.0f - x) * (y - fly), w11 = (x - flx) * (y - fly);
                    // Pixels are interleaved with nc values each, so p0 + nc is the right
                    // neighbour and p0 + sw * nc the pixel below.
                    const T* p0
                        = w.pixels.data() + (size_t(fy - S.top) * size_t(sw) + size_t(fx - S.left)) * size_t(nc);
                    const T* p1 = p0 + size_t(sw) * size_t(nc);
                    for (int c = 0; c < nc; ++c)
                        out[c] = w00 * float(p0[c]) + w10 * float(p0[c + nc]) + w01 * float(p1[c])
                            + w11 * float(p1[c + nc]);
                } else {
                    const float px = std::round(std::clamp(x, float(S.left), float(S.right - 1)));
                    const float py = std::round(std::clamp(y, float(S.top), float(S.bottom - 1)));
                    // Clamped again as integers: above 2^24 a float cannot hold every int, so
                    // float(S.right - 1) may round up past the last column.
                    const int ix = std::clamp(int(px), S.left, S.right - 1) - S.left;
                    const int iy = std::clamp(int(py), S.top, S.bottom - 1) - S.top;
                    const T* p = w.pixels.data() + (size_t(iy) * size_t(sw) + size_t(ix)) * size_t(nc);
                    for (int c = 0; c < nc; ++c)
                        out[c] = float(p[c]);
                }
                // Taken while the cell is still unblurred: radialBlur overwrites the channels one
                // after another and mixes them all by this one value. With fewer than three
                // channels the first alone is passed.
                w.luma[size_t(row) * size_t(w.g.nA) + size_t(j)]
                    = radialLuma<T>(w.rgb, out[0], nc > 2 ? out[1] : 0.0f, nc > 2 ? out[2] : 0.0f);
            }
        }
    });
}

// Step 5 for one line of n cells lying `stride` floats apart: both averages of every channel,
// mixed by each cell's luminance.
template <class T> struct RadialLineBlur
{
    // Kept between calls so that lines of the same length reuse the memory.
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
            // Both copies start as the same line; average must leave its two results in a and b,
            // with the third buffer as working space.
            average(a.data(), b.data(), scratch.data());
            for (int i = 0; i < n; ++i) {
                const float y = luma[size_t(i) * lumaStride];
                // Bright cells lean to a, the average over D, and dark ones to b, the average over
                // Lw: y = 0.25, a = 0.8 and b = 0.4 give 0.75 * 0.4 + 0.25 * 0.8 = 0.5.
                first[size_t(i) * stride + size_t(c)] = (1.0f - y) * b[size_t(i)] + y * a[size_t(i)];
            }
        }
    }
};

// Replaces the grid's cells by their blurred values; the luminances are read and stay as they
// were.
template <class T> void radialBlur(RadialWork<T>& w, bool zoom, DataStorage::ProgressData* progress, int threads)
{
    const RadialGrid& g = w.g;
    const int nc = w.nc;
    if (!zoom) {
        // The spin window never exceeds the grid: at most the whole row.
        const int limit = (g.nA - 1) / 2;
        // With nA = 100 and D = 240 the limit is 49, so hd drops from 120 to 49 and the window
        // spans 99 cells.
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
    // cache lines), blurred column by column and copied back.
    const float r0 = float(g.RminP), r1 = float(g.RmaxP);
    // Rounded up so that a narrower last block takes the rest: at 16 columns a block, 100 angles
    // would make 7 blocks, the last of 4 columns.
    const int blocks = (g.nA + RadialBlockColumns - 1) / RadialBlockColumns;
    DataStorage::parallelRows(blocks, RadialChunkLines / RadialBlockColumns, threads, [&](int first, int end) {
        if (progress)
            progress->addDone(nc);
        RadialLineBlur<T> line;
        std::vector<float> block, blockLuma;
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
            // Inside the block the cells of one column lie rowFloats apart and their luminances
            // cols apart, hence the two strides.
            for (int j = 0; j < cols; ++j)
                line.run(block.data() + size_t(j) * size_t(nc), rowFloats, blockLuma.data() + j, size_t(cols), g.nR, nc,
                    [&](float* a, float* b2, float* s) {
                        ProportionalBoxAverage(g.D, g.nR, a, s, r0, r1);
                        ProportionalBoxAverage(g.Lw, g.nR, b2, s, r0, r1);
                    });
            for (int row = 0; row < g.nR; ++row) {
                const float* from = block.data() + size_t(row) * rowFloats;
                std::copy(from, from + rowFloats, w.cell(row, j0));
            }
        }
    });
}

// Step 6: every pixel of K interpolates the grid at its radius and angle.
template <class T> void radialBack(RadialWork<T>& w, DataStorage::ProgressData* progress, int threads)
{
    const RadialGrid& g = w.g;
    const int nc = w.nc, kw = w.k.width();
    DataStorage::parallelRows(w.k.height(), RadialChunkLines, threads, [&](int first, int end) {
        if (progress)
            progress->addDone(nc);
        for (int row = first; row < end && !radialCanceled(progress); ++row) {
            const int y = w.k.top + row;
            // Subtracted in double and then narrowed, so that large coordinates do not cost the
            // fraction of the distance.
            const float dy = float(double(y) - w.cy);
            const bool above = double(y) < w.cy;
            // The result overwrites the source pixels, packed at the width of K; the grid now
            // carries all the image data this step reads.
            T* out = w.pixels.data() + size_t(row) * size_t(kw) * size_t(nc);
            for (int x = w.k.left; x < w.k.right; ++x, out += nc) {
                const RadialBackCell c = radialBackCell(g, float(double(x) - w.cx), dy, above);
                // Row c.gr + 1 is read as well, so radialBackCell must keep gr at least one row
                // short of the grid's end.
                const float* g00 = w.cell(c.gr, c.c0);
                const float* g01 = w.cell(c.gr, c.c1);
                const float* g10 = w.cell(c.gr + 1, c.c0);
                const float* g11 = w.cell(c.gr + 1, c.c1);
                for (int ch = 0; ch < nc; ++ch)
                    out[ch] = radialBackValue<T>(c, g00[ch], g01[ch], g10[ch], g11[ch]);
            }
        }
    });
}

// Blurs the part of rect that lies in both planes, for those channels of set that src has. If the
// rectangle is empty or no channel is left, dst stays unchanged.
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
    // Entry j - f belongs to the angle j * step, so nA must cover the e - f entries written here.
    for (int j = g.f; j < g.e; ++j) {
        const float theta = float(j * g.step);
        w.cosT[size_t(j - g.f)] = -std::cos(theta);
        w.sinT[size_t(j - g.f)] = -std::sin(theta);
    }
    // Stands after the geometry and the tables, which the large path receives in w, and before the
    // buffers are sized, so that a large rectangle does not allocate them here.
    if (radialTakesLargePath(w.k)) {
        RadialLargePath<T>(src, dst, channels, w, zoom, progress, threads).run();
        return;
    }
    if (progress) {
        const int lines = zoom ? g.nA : g.nR;
        // Counted in chunks, with one more for the remainder of each of the three passes. At 32
        // lines a chunk, a spin with height 100 and nR = 200 gives 3 + 3 + 6 + 6 = 18, the same as
        // 4 + 7 + 7 chunks.
        progress->setEstimate((w.k.height() / 32 + 3 + lines / 32 + g.nR / 32) * w.nc);
    }
    const PixelFormat format(channels, RadialType<T>::type);
    const size_t pixelBytes = size_t(w.nc) * sizeof(T);
    const RectT<int>& S = g.source;
    // Sized for the larger of S and K, because the buffer holds both in turn.
    w.pixels.resize(
        std::max(size_t(S.width()) * size_t(S.height()), size_t(w.k.width()) * size_t(w.k.height())) * size_t(w.nc));
    getData(src, S, w.pixels.data(), unsigned(size_t(S.width()) * pixelBytes), format);
    w.grid.resize(size_t(g.nR) * size_t(g.nA) * size_t(w.nc));
    w.luma.resize(size_t(g.nR) * size_t(g.nA));

    radialSample(w, progress, threads);
    if (radialCanceled(progress))
        return;
    radialBlur(w, zoom, progress, threads);
    if (radialCanceled(progress))
        return;
    radialBack(w, progress, threads);
    if (radialCanceled(progress))
        return;
    // The one write to dst on this path, after the last cancel test, so a run cancelled before it
    // leaves dst as it was.
    setData(dst, w.k, w.pixels.data(), unsigned(size_t(w.k.width()) * pixelBytes), format);
}

} // namespace Nuvra::Document::Filters
