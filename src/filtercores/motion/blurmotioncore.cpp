#include "filtercores/motion/blurmotioncore.h"

#include "filtercores/motion/blurchannels.h"
#include "filtercores/motion/widegather.h"

#include "datastorage/blur/scratchblock.h"
#include "datastorage/plane/planeops.h"
#include "datastorage/processing/paralleltransfer.h"
#include "datastorage/processing/workerteam.h"
#include "datastorage/tiles/datachannel.h"

#include <QtCore/QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <type_traits>
#include <vector>

namespace Nuvra::Document::Filters {

using namespace DataStorage;

namespace {

int roundHalfAway(float v)
{
    return int(std::round(v));
}

// std::round, halves away from zero, without the library call it takes on every stored value:
// the fraction v - trunc(v) is exact, so the result is the same for every float.
float roundAway(float v)
{
    const float t = std::trunc(v);
    return std::fabs(v - t) >= 0.5f ? t + std::copysign(1.0f, v) : t;
}

template <class T> struct MotionType;
template <> struct MotionType<std::uint8_t>
{
    static std::uint8_t store(float v) { return std::uint8_t(std::clamp(roundAway(v), 0.0f, 255.0f)); }
};
template <> struct MotionType<std::uint16_t>
{
    static std::uint16_t store(float v) { return std::uint16_t(std::clamp(roundAway(v), 0.0f, 65535.0f)); }
};
template <> struct MotionType<float>
{
    // NaN gives 0 as every float-to-storage conversion does.
    static float store(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
};

// The part of the source that the grid's cells (and their bilinear neighbours) can reach,
// clipped to the plane: the rotated grid's corners with a margin.
RectT<int> sourceReach(const MotionGrid& g, const RectT<int>& planeRect)
{
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    const float xs[2] = { 0.0f, float(g.gridWidth - 1) }, ys[2] = { 0.0f, float(g.gridHeight - 1) };
    bool first = true;
    for (float X : xs)
        for (float Y : ys) {
            const float sx = g.xc + g.c * (X - g.Xc) - g.sn * (Y - g.Yc);
            const float sy = g.yc + g.sn * (X - g.Xc) + g.c * (Y - g.Yc);
            minX = first ? sx : std::min(minX, sx);
            maxX = first ? sx : std::max(maxX, sx);
            minY = first ? sy : std::min(minY, sy);
            maxY = first ? sy : std::max(maxY, sy);
            first = false;
        }
    const auto lo = [](float v, int bound) { return v <= float(bound) ? bound : int(std::floor(v)) - 1; };
    const auto hi = [](float v, int bound) { return v >= float(bound) ? bound : int(std::ceil(v)) + 2; };
    const RectT<int> reach(
        lo(minX, planeRect.left), lo(minY, planeRect.top), hi(maxX, planeRect.right), hi(maxY, planeRect.bottom));
    const RectT<int> clipped = reach & planeRect;
    // The positions clamp into the plane: a reach that misses it still samples the nearest edge.
    if (!clipped.isEmpty())
        return clipped;
    const int x = std::clamp(int(std::floor(minX)), planeRect.left, planeRect.right - 1);
    const int y = std::clamp(int(std::floor(minY)), planeRect.top, planeRect.bottom - 1);
    return RectT<int>(x, y, x + 1, y + 1);
}

bool canceled(const ProgressData* progress)
{
    return progress && progress->isCanceled();
}

// Channels resampled together: the positions, cells and weights of a sample serve each of them.
constexpr int MotionGroupChannels = 4;
// Grid bytes above which channels are resampled one at a time, so that a large image needs no
// more memory than one channel's grid.
constexpr std::size_t MotionGroupGridBytes = std::size_t(96) << 20;

// Rasters of w x h values whose positions are clamped into them: the bilinear sample of both
// resamplings, edge values repeated, at one position in each raster of a group.
template <class T> struct ClampedGroup
{
    const T* data[MotionGroupChannels];
    int count, left, top, width, height;

    void sample(float x, float y, float* values) const
    {
        const float fi = std::floor(x), fj = std::floor(y);
        const float fx = x - fi, fy = y - fj;
        // Positions are bounded by the grid geometry; the float clamp keeps the int conversion defined.
        const int i = int(std::clamp(fi, -1.0f, float(left + width))) - left;
        const int j = int(std::clamp(fj, -1.0f, float(top + height))) - top;
        const int i0 = std::clamp(i, 0, width - 1), i1 = std::clamp(i + 1, 0, width - 1);
        const int j0 = std::clamp(j, 0, height - 1), j1 = std::clamp(j + 1, 0, height - 1);
        const float w00 = (1.0f - fx) * (1.0f - fy), w01 = fx * (1.0f - fy), w10 = (1.0f - fx) * fy, w11 = fx * fy;
        const size_t o0 = size_t(j0) * size_t(width), o1 = size_t(j1) * size_t(width);
        for (int k = 0; k < count; ++k) {
            const T* r0 = data[k] + o0;
            const T* r1 = data[k] + o1;
            values[k] = w00 * float(r0[i0]) + w01 * float(r0[i1]) + w10 * float(r1[i0]) + w11 * float(r1[i1]);
        }
    }
};

// One grid line's cells [x0, x1) sampled from the picture: the line lies dy = Y - Yc from the
// grid's centre; rows[k] is the line in channel k's grid.
template <class T>
void forwardCells(const MotionGrid& g, const ClampedGroup<T>& picture, float dy, int x0, int x1, float* const* rows)
{
    float v[MotionGroupChannels];
    for (int X = x0; X < x1; ++X) {
        const float dx = float(X) - g.Xc;
        picture.sample(g.xc + g.c * dx - g.sn * dy, g.yc + g.sn * dx + g.c * dy, v);
        for (int k = 0; k < picture.count; ++k)
            rows[k][X] = v[k];
    }
}

// One line of the rectangle r, columns [c0, c1), read back from the blurred grid: the line lies
// dy = y - yc from the rectangle's centre; lines[k] is the line in channel k's result.
template <class T>
void backPixels(
    const MotionGrid& g, const ClampedGroup<float>& grid, int left, float dy, int c0, int c1, T* const* lines)
{
    float v[MotionGroupChannels];
    for (int col = c0; col < c1; ++col) {
        const float dx = float(left + col) - g.xc;
        grid.sample(g.Xc + g.c * dx + g.sn * dy, g.Yc - g.sn * dx + g.c * dy, v);
        for (int k = 0; k < grid.count; ++k)
            lines[k][col] = MotionType<T>::store(v[k]);
    }
}

#if defined(__x86_64__) || defined(__i386__)
// The same two loops eight elements at a time with AVX2: the same float operations in the same
// order on every element (the products with dy are the scalar ones, clamps are compares and
// selections), so the results are those of the loops above bit for bit. Rasters are addressed
// with 32-bit offsets, so the callers take these only for rasters below 2^31 elements.

// ClampedGroup::sample for eight positions.
template <class T>
__attribute__((target("avx2"))) inline void sampleEight(
    const ClampedGroup<T>& raster, __m256 x, __m256 y, __m256* values)
{
    const __m256 fi = _mm256_floor_ps(x), fj = _mm256_floor_ps(y);
    const __m256 fx = _mm256_sub_ps(x, fi), fy = _mm256_sub_ps(y, fj);
    const __m256 minusOne = _mm256_set1_ps(-1.0f);
    const __m256i i = _mm256_sub_epi32(_mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(fi, minusOne),
                                           _mm256_set1_ps(float(raster.left + raster.width)))),
        _mm256_set1_epi32(raster.left));
    const __m256i j = _mm256_sub_epi32(_mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(fj, minusOne),
                                           _mm256_set1_ps(float(raster.top + raster.height)))),
        _mm256_set1_epi32(raster.top));
    const __m256i zero = _mm256_setzero_si256(), one = _mm256_set1_epi32(1);
    const __m256i lastI = _mm256_set1_epi32(raster.width - 1), lastJ = _mm256_set1_epi32(raster.height - 1);
    const __m256i i0 = _mm256_min_epi32(_mm256_max_epi32(i, zero), lastI);
    const __m256i i1 = _mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(i, one), zero), lastI);
    const __m256i j0 = _mm256_min_epi32(_mm256_max_epi32(j, zero), lastJ);
    const __m256i j1 = _mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(j, one), zero), lastJ);
    const __m256 unit = _mm256_set1_ps(1.0f);
    const __m256 gx = _mm256_sub_ps(unit, fx), gy = _mm256_sub_ps(unit, fy);
    const __m256 w00 = _mm256_mul_ps(gx, gy), w01 = _mm256_mul_ps(fx, gy), w10 = _mm256_mul_ps(gx, fy),
                 w11 = _mm256_mul_ps(fx, fy);
    const __m256i width = _mm256_set1_epi32(raster.width);
    const __m256i o0 = _mm256_mullo_epi32(j0, width), o1 = _mm256_mullo_epi32(j1, width);
    const __m256i a = _mm256_add_epi32(o0, i0), b = _mm256_add_epi32(o0, i1);
    const __m256i c = _mm256_add_epi32(o1, i0), d = _mm256_add_epi32(o1, i1);
    for (int k = 0; k < raster.count; ++k) {
        const T* base = raster.data[k];
        __m256 v = _mm256_mul_ps(w00, gatherFloats(base, a));
        v = _mm256_add_ps(v, _mm256_mul_ps(w01, gatherFloats(base, b)));
        v = _mm256_add_ps(v, _mm256_mul_ps(w10, gatherFloats(base, c)));
        values[k] = _mm256_add_ps(v, _mm256_mul_ps(w11, gatherFloats(base, d)));
    }
}

__attribute__((target("avx2"))) inline __m256 lanePositions(int first)
{
    return _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(first), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
}

template <class T>
__attribute__((target("avx2"))) void forwardCellsAvx2(
    const MotionGrid& g, const ClampedGroup<T>& picture, float dy, int x0, int x1, float* const* rows)
{
    const __m256 Xc = _mm256_set1_ps(g.Xc), xc = _mm256_set1_ps(g.xc), yc = _mm256_set1_ps(g.yc);
    const __m256 c = _mm256_set1_ps(g.c), sn = _mm256_set1_ps(g.sn);
    const __m256 snDy = _mm256_set1_ps(g.sn * dy), cDy = _mm256_set1_ps(g.c * dy);
    __m256 v[MotionGroupChannels];
    int X = x0;
    for (; X + 8 <= x1; X += 8) {
        const __m256 dx = _mm256_sub_ps(lanePositions(X), Xc);
        const __m256 x = _mm256_sub_ps(_mm256_add_ps(xc, _mm256_mul_ps(c, dx)), snDy);
        const __m256 y = _mm256_add_ps(_mm256_add_ps(yc, _mm256_mul_ps(sn, dx)), cDy);
        sampleEight(picture, x, y, v);
        for (int k = 0; k < picture.count; ++k)
            _mm256_storeu_ps(rows[k] + X, v[k]);
    }
    forwardCells(g, picture, dy, X, x1, rows);
}

// MotionType::store for eight values: the float store's NaN and clamps as selections, so that
// -0 stays -0 as std::clamp leaves it.
template <class T> __attribute__((target("avx2"))) inline void storeEight(T* out, __m256 v)
{
    if constexpr (std::is_same_v<T, float>) {
        const __m256 zero = _mm256_setzero_ps(), unit = _mm256_set1_ps(1.0f);
        __m256 r = _mm256_blendv_ps(v, zero, _mm256_cmp_ps(v, zero, _CMP_LT_OQ));
        r = _mm256_blendv_ps(r, unit, _mm256_cmp_ps(unit, v, _CMP_LT_OQ));
        _mm256_storeu_ps(out, _mm256_blendv_ps(r, zero, _mm256_cmp_ps(v, v, _CMP_UNORD_Q)));
    } else {
        // roundAway: the truncation plus one away from zero when the dropped fraction is a half or
        // more; then the clamp into the type's range.
        const __m256 t = _mm256_round_ps(v, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        const __m256 sign = _mm256_and_ps(v, _mm256_set1_ps(-0.0f));
        const __m256 away = _mm256_add_ps(t, _mm256_or_ps(_mm256_set1_ps(1.0f), sign));
        const __m256 fraction = _mm256_andnot_ps(_mm256_set1_ps(-0.0f), _mm256_sub_ps(v, t));
        const __m256 rounded = _mm256_blendv_ps(t, away, _mm256_cmp_ps(fraction, _mm256_set1_ps(0.5f), _CMP_GE_OQ));
        const __m256 zero = _mm256_setzero_ps();
        const __m256 top = _mm256_set1_ps(std::is_same_v<T, std::uint8_t> ? 255.0f : 65535.0f);
        __m256 r = _mm256_blendv_ps(rounded, zero, _mm256_cmp_ps(rounded, zero, _CMP_LT_OQ));
        r = _mm256_blendv_ps(r, top, _mm256_cmp_ps(top, rounded, _CMP_LT_OQ));
        const __m256i n = _mm256_cvttps_epi32(r);
        const __m128i words = _mm_packus_epi32(_mm256_castsi256_si128(n), _mm256_extracti128_si256(n, 1));
        if constexpr (std::is_same_v<T, std::uint8_t>)
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(words, words));
        else
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), words);
    }
}

template <class T>
__attribute__((target("avx2"))) void backPixelsAvx2(
    const MotionGrid& g, const ClampedGroup<float>& grid, int left, float dy, int c0, int c1, T* const* lines)
{
    const __m256 Xc = _mm256_set1_ps(g.Xc), Yc = _mm256_set1_ps(g.Yc), xc = _mm256_set1_ps(g.xc);
    const __m256 c = _mm256_set1_ps(g.c), sn = _mm256_set1_ps(g.sn);
    const __m256 snDy = _mm256_set1_ps(g.sn * dy), cDy = _mm256_set1_ps(g.c * dy);
    __m256 v[MotionGroupChannels];
    int col = c0;
    for (; col + 8 <= c1; col += 8) {
        const __m256 dx = _mm256_sub_ps(lanePositions(left + col), xc);
        const __m256 x = _mm256_add_ps(_mm256_add_ps(Xc, _mm256_mul_ps(c, dx)), snDy);
        const __m256 y = _mm256_add_ps(_mm256_sub_ps(Yc, _mm256_mul_ps(sn, dx)), cDy);
        sampleEight(grid, x, y, v);
        for (int k = 0; k < grid.count; ++k)
            storeEight(lines[k] + col, v[k]);
    }
    backPixels(g, grid, left, dy, col, c1, lines);
}

#endif

// The loops a pass takes: the AVX2 ones where the processor has them and the rasters are
// addressable with 32-bit offsets.
template <class T> struct MotionLoops
{
    decltype(&forwardCells<T>) forward = forwardCells<T>;
    decltype(&backPixels<T>) back = backPixels<T>;

    MotionLoops(size_t sourceElements, size_t gridElements)
    {
#if defined(__x86_64__) || defined(__i386__)
        constexpr size_t Limit = size_t(1) << 31;
        if (hasAvx2() && Detail::wideLoopsAllowed() && sourceElements < Limit && gridElements < Limit) {
            forward = forwardCellsAvx2<T>;
            back = backPixelsAvx2<T>;
        }
#else
        (void)sourceElements;
        (void)gridElements;
#endif
    }
};

// Box averages of radius r along `count` rows of `width` values, edge values repeated, in lockstep:
// each row's running sum takes boxBlurRow's steps in its order, and the rows' independent sums
// keep the floating-point units busy where a single row waits on its own additions.
template <int N> void boxBlurRows(float* const* rows, float* const* outs, int width, int r)
{
    const int last = width - 1;
    const float divisor = float(2 * r + 1);
    float sum[N];
    for (int k = 0; k < N; ++k) {
        const float* row = rows[k];
        sum[k] = float(r) * row[0];
        for (int j = 0; j <= r; ++j)
            sum[k] += row[std::min(j, last)];
        outs[k][0] = sum[k] / divisor;
    }
    // Where neither end of the window is clamped, the indices need no bounds.
    const int inner = std::clamp(r + 1, 1, width), innerEnd = std::clamp(last - r + 1, inner, width);
    const auto edgeStep = [&](int x) {
        for (int k = 0; k < N; ++k) {
            sum[k] += rows[k][std::min(x + r, last)];
            sum[k] -= rows[k][std::max(x - r - 1, 0)];
            outs[k][x] = sum[k] / divisor;
        }
    };
    int x = 1;
    for (; x < inner; ++x)
        edgeStep(x);
    for (; x < innerEnd; ++x)
        for (int k = 0; k < N; ++k) {
            sum[k] += rows[k][x + r];
            sum[k] -= rows[k][x - r - 1];
            outs[k][x] = sum[k] / divisor;
        }
    for (; x < width; ++x)
        edgeStep(x);
}

void boxBlurGroup(float* const* rows, float* const* outs, int count, int width, int r)
{
    if (width <= 0)
        return;
    switch (count) {
    case 1:
        boxBlurRows<1>(rows, outs, width, r);
        break;
    case 2:
        boxBlurRows<2>(rows, outs, width, r);
        break;
    case 3:
        boxBlurRows<3>(rows, outs, width, r);
        break;
    default:
        boxBlurRows<MotionGroupChannels>(rows, outs, width, r);
        break;
    }
}

// Columns of one strip of a resampling pass: a block of lines walks the columns a strip at a
// time, so that the diagonal reads of a turned grid stay within a few cache lines and pages
// instead of crossing the whole raster on every line.
constexpr int MotionStripColumns = 64;

template <class T>
void motionPass(const PixelPlane& src, PixelPlane& dst, const RectT<int>& rect, const ChannelSet& set,
    ProgressData* progress, float angle, float d, int threads)
{
    ProgressDataIsolation isolation(progress);
    const RectT<int> r = rect & src.rect() & dst.rect();
    if (r.isEmpty())
        return;
    const MotionGrid g = motionGrid(r, angle, d);
    std::vector<Channel> codes;
    for (Channel c : set)
        if (src.hasChannel(c))
            codes.push_back(c);
    const int channels = int(codes.size());
    if (progress)
        progress->setEstimate((2 * g.gridHeight + r.height()) * channels);

    const RectT<int> reach = sourceReach(g, src.rect());
    const int W = g.gridWidth;
    const size_t reachSize = size_t(reach.width()) * size_t(reach.height());
    const size_t gridSize = size_t(W) * size_t(g.gridHeight);
    const size_t outSize = size_t(r.width()) * size_t(r.height());
    const int group = int(std::clamp<size_t>(
        MotionGroupGridBytes / std::max<size_t>(gridSize * sizeof(float), 1), 1, size_t(MotionGroupChannels)));

    for (int first = 0; first < channels; first += group) {
        const int count = std::min(group, channels - first);
        // Every element is written before it is read. Scratch blocks are neither zeroed nor
        // touched here: on a large preview that took the job 100 ms or more in which it could not
        // see a cancel, and their pages are first touched by the parallel passes, on huge pages,
        // or were touched by the previous preview when its mode keeps them.
        const ScratchArray<T> source(reachSize * size_t(count) + WideGatherPadding, ScratchBlock::Reusable);
        const ScratchArray<float> grid(gridSize * size_t(count), ScratchBlock::Reusable);
        const MotionLoops<T> loops(source.size(), grid.size());
        const ScratchArray<T> out(outSize * size_t(count), ScratchBlock::Reusable);
        ClampedGroup<T> picture { {}, count, reach.left, reach.top, reach.width(), reach.height() };
        ClampedGroup<float> blurredGrid { {}, count, 0, 0, W, g.gridHeight };
        const DataChannel* ins[MotionGroupChannels];
        void* parts[MotionGroupChannels];
        for (int k = 0; k < count; ++k) {
            ins[k] = src.channelReadOnly(codes[size_t(first + k)]);
            if (!ins[k])
                return;
            T* part = source.data() + reachSize * size_t(k);
            parts[k] = part;
            picture.data[k] = part;
            blurredGrid.data[k] = grid.data() + gridSize * size_t(k);
        }
        if (canceled(progress))
            return;
        getDataParallel(std::span(ins, size_t(count)), reach, std::span(parts, size_t(count)),
            unsigned(reach.width() * sizeof(T)), threads);
        // Each block of grid lines is sampled and then box-averaged while it is still in the cache.
        parallelRows(g.gridHeight, MotionChunkLines, threads, [&](int begin, int end) {
            float* rows[MotionGroupChannels];
            for (int x0 = 0; x0 < W && !canceled(progress); x0 += MotionStripColumns) {
                const int x1 = std::min(W, x0 + MotionStripColumns);
                for (int Y = begin; Y < end; ++Y) {
                    for (int k = 0; k < count; ++k)
                        rows[k] = grid.data() + gridSize * size_t(k) + size_t(Y) * size_t(W);
                    loops.forward(g, picture, float(Y) - g.Yc, x0, x1, rows);
                }
            }
            if (canceled(progress))
                return;
            if (progress)
                progress->addDone(count * (end - begin));
            std::vector<float> blurred(size_t(W) * size_t(count));
            float* outs[MotionGroupChannels];
            for (int k = 0; k < count; ++k)
                outs[k] = blurred.data() + size_t(W) * size_t(k);
            for (int Y = begin; Y < end && !canceled(progress); ++Y) {
                for (int k = 0; k < count; ++k)
                    rows[k] = grid.data() + gridSize * size_t(k) + size_t(Y) * size_t(W);
                boxBlurGroup(rows, outs, count, W, g.radius);
                for (int k = 0; k < count; ++k)
                    std::copy(outs[k], outs[k] + W, rows[k]);
                if (progress)
                    progress->addDone(count);
            }
        });
        if (canceled(progress))
            return;
        parallelRows(r.height(), MotionChunkLines, threads, [&](int begin, int end) {
            T* lines[MotionGroupChannels];
            for (int c0 = 0; c0 < r.width() && !canceled(progress); c0 += MotionStripColumns) {
                const int c1 = std::min(r.width(), c0 + MotionStripColumns);
                for (int row = begin; row < end; ++row) {
                    for (int k = 0; k < count; ++k)
                        lines[k] = out.data() + outSize * size_t(k) + size_t(row) * size_t(r.width());
                    loops.back(g, blurredGrid, r.left, float(r.top + row) - g.yc, c0, c1, lines);
                }
            }
            if (progress && !canceled(progress))
                progress->addDone(count * (end - begin));
        });
        if (canceled(progress))
            return;
        DataChannel* targets[MotionGroupChannels];
        const void* results[MotionGroupChannels];
        int written = 0;
        for (int k = 0; k < count; ++k)
            if (DataChannel* target = dst.channelReadWrite(codes[size_t(first + k)])) {
                targets[written] = target;
                results[written++] = out.data() + outSize * size_t(k);
            }
        setDataParallel(std::span(targets, size_t(written)), r, std::span(results, size_t(written)),
            unsigned(r.width() * sizeof(T)), threads);
    }
}

} // namespace

MotionGrid motionGrid(const RectT<int>& rect, float angleDegrees, float d)
{
    MotionGrid g;
    const float theta = float(-double(angleDegrees) * std::numbers::pi / 180.0);
    g.c = std::cos(theta);
    g.sn = std::sin(theta);
    const int w = rect.width(), h = rect.height();
    const int gridW = roundHalfAway(float(w) * std::abs(g.c) + float(h) * std::abs(g.sn) + d);
    const int gridH = roundHalfAway(float(h) * std::abs(g.c) + float(w) * std::abs(g.sn));
    g.gridWidth = gridW + 2;
    g.gridHeight = gridH + 2;
    g.radius = int(d / 2.0f);
    g.xc = float(rect.left + rect.right) / 2.0f;
    g.yc = float(rect.top + rect.bottom) / 2.0f;
    g.Xc = float(g.gridWidth) / 2.0f;
    g.Yc = float(g.gridHeight) / 2.0f;
    return g;
}

void boxBlurRow(const float* row, float* out, int width, int r)
{
    if (width <= 0)
        return;
    const int last = width - 1;
    const float divisor = float(2 * r + 1);
    float sum = float(r) * row[0];
    for (int j = 0; j <= r; ++j)
        sum += row[std::min(j, last)];
    out[0] = sum / divisor;
    for (int x = 1; x < width; ++x) {
        sum += row[std::min(x + r, last)];
        sum -= row[std::max(x - r - 1, 0)];
        out[x] = sum / divisor;
    }
}

void BlurMotionCoreFloat(const PixelPlane& src, PixelPlane& dst, const RectT<int>& rect, const ChannelSet& set,
    ProgressData* progress, float angle, float d, int threads)
{
    motionPass<float>(src, dst, rect, set, progress, angle, d, threads);
}

void BlurMotionCoreU16(const PixelPlane& src, PixelPlane& dst, const RectT<int>& rect, const ChannelSet& set,
    ProgressData* progress, float angle, float d, int threads)
{
    motionPass<std::uint16_t>(src, dst, rect, set, progress, angle, d, threads);
}

void BlurMotionCoreU8(const PixelPlane& src, PixelPlane& dst, const RectT<int>& rect, const ChannelSet& set,
    ProgressData* progress, float angle, float d, int threads)
{
    motionPass<std::uint8_t>(src, dst, rect, set, progress, angle, d, threads);
}

bool BlurMotionCore(const PixelPlane& src, PixelPlane& dst, const tRegion<int>& region, int level,
    const BlurMotionParams::sParams& params, ProgressData* progress, int threads)
{
    if (src.size() != dst.size())
        qFatal("BlurMotionCore: the destination plane must have the size of the source");
    const float scale = level > 0 ? std::ldexp(1.0f, -std::min(level, 64)) : 1.0f;
    const int distance = std::clamp(params.Distance, MotionEngineDistanceMin, MotionEngineDistanceMax);
    const float d = scale * float(distance);
    const float angle = float(params.Angle);
    ProgressDataIsolation isolation(progress);

    const tRegion<int> work = region & src.rect();
    // The smear reads as far as its length beyond the work.
    const int grow = roundHalfAway(d);
    const tRegion<int> reach = work.adjusted(grow, grow) & src.rect();
    return BlurChannels(src, dst, work, reach, progress,
        [=](const PixelPlane& s, PixelPlane& t, const RectT<int>& r, const ChannelSet& set, int type) {
            if (type == TypeFloat)
                BlurMotionCoreFloat(s, t, r, set, progress, angle, d, threads);
            else if (type == TypeU16)
                BlurMotionCoreU16(s, t, r, set, progress, angle, d, threads);
            else
                BlurMotionCoreU8(s, t, r, set, progress, angle, d, threads);
        });
}

} // namespace Nuvra::Document::Filters
