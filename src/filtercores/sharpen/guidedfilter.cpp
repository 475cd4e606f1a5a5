#include "filtercores/sharpen/guidedfilter.h"

#include "datastorage/processing/parallelrows.h"

#include <QtCore/QMutexLocker>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace Nuvra::Document::Filters {

using namespace Nuvra::DataStorage;

void LentikoProgressStep::unit() const
{
    if (!m_progress)
        return;
    if (m_mutex) {
        QMutexLocker lock(m_mutex);
        m_progress->addDone();
    } else {
        m_progress->addDone();
    }
}

namespace {

// N output rows from the column sums of their vertical windows. The left r + 1 columns, the
// middle and the right r columns are separate loops, so each divisor is the exact inside count
// without a test per pixel; a plane narrower than the window has no middle. The running sums of
// the N rows are independent chains computed side by side (each row's operations and their order
// are those of a row on its own), which keeps the adder busy instead of waiting on one chain.
template <int N>
void boxRows(const float* const* cols, float* const* out, int w, int r, const int* rowsInside, const bool* fullRows,
    double fullScale)
{
    float s[N];
    for (int q = 0; q < N; ++q) {
        s[q] = 0.0f;
        for (int x = 0; x < r && x < w; ++x)
            s[q] += cols[q][x];
    }
    const int leftEnd = std::min(r + 1, w);
    for (int x = 0; x < leftEnd; ++x) {
        const int colsInside = std::min(w - 1, x + r) + 1;
        for (int q = 0; q < N; ++q) {
            if (x + r < w)
                s[q] += cols[q][x + r];
            out[q][x] = s[q] / float(rowsInside[q] * colsInside);
        }
    }
    const int rightBegin = std::max(r + 1, w - r);
    bool allFull = true;
    for (int q = 0; q < N; ++q)
        allFull = allFull && fullRows[q];
    if (allFull) {
        // Where the whole window is inside: the sum times 1 / (2r + 1)^2 in double, rounded to float.
        for (int x = r + 1; x < rightBegin; ++x)
            for (int q = 0; q < N; ++q) {
                s[q] += cols[q][x + r];
                s[q] -= cols[q][x - r - 1];
                out[q][x] = float(double(s[q]) * fullScale);
            }
    } else {
        for (int x = r + 1; x < rightBegin; ++x)
            for (int q = 0; q < N; ++q) {
                s[q] += cols[q][x + r];
                s[q] -= cols[q][x - r - 1];
                out[q][x] = fullRows[q] ? float(double(s[q]) * fullScale) : s[q] / float(rowsInside[q] * (2 * r + 1));
            }
    }
    for (int x = rightBegin; x < w; ++x) {
        const int colsInside = w - (x - r);
        for (int q = 0; q < N; ++q) {
            s[q] -= cols[q][x - r - 1];
            out[q][x] = s[q] / float(rowsInside[q] * colsInside);
        }
    }
}

// Rows computed side by side.
constexpr int BoxRowGroup = 4;

#if defined(__SSE2__)
// boxRows<4> with the four rows' running sums in the lanes of one vector: the column sums come
// interleaved (column x of row q at 4x + q) and the means leave the same way. Each lane does the
// scalar row's operations in its order (float adds and subtractions, the full windows' product in
// double rounded to float, the edges' divisions), so the means are those of boxRows<4>.
void boxRowsInLanes(
    const float* cols, float* out, int w, int r, const int* rowsInside, const bool* fullRows, double fullScale)
{
    auto at = [cols](int x) { return _mm_loadu_ps(cols + 4 * size_t(x)); };
    auto put = [out](int x, __m128 v) { _mm_storeu_ps(out + 4 * size_t(x), v); };
    auto divisors = [rowsInside](int colsInside) {
        return _mm_setr_ps(float(rowsInside[0] * colsInside), float(rowsInside[1] * colsInside),
            float(rowsInside[2] * colsInside), float(rowsInside[3] * colsInside));
    };
    const __m128d scale = _mm_set1_pd(fullScale);
    auto scaled = [scale](__m128 v) {
        const __m128 low = _mm_cvtpd_ps(_mm_mul_pd(_mm_cvtps_pd(v), scale));
        const __m128 high = _mm_cvtpd_ps(_mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(v, v)), scale));
        return _mm_movelh_ps(low, high);
    };
    __m128 s = _mm_setzero_ps();
    for (int x = 0; x < r && x < w; ++x)
        s = _mm_add_ps(s, at(x));
    const int leftEnd = std::min(r + 1, w);
    for (int x = 0; x < leftEnd; ++x) {
        const int colsInside = std::min(w - 1, x + r) + 1;
        if (x + r < w)
            s = _mm_add_ps(s, at(x + r));
        put(x, _mm_div_ps(s, divisors(colsInside)));
    }
    const int rightBegin = std::max(r + 1, w - r);
    const bool allFull = fullRows[0] && fullRows[1] && fullRows[2] && fullRows[3];
    if (allFull) {
        for (int x = r + 1; x < rightBegin; ++x) {
            s = _mm_add_ps(s, at(x + r));
            s = _mm_sub_ps(s, at(x - r - 1));
            put(x, scaled(s));
        }
    } else {
        const __m128 full = _mm_castsi128_ps(
            _mm_setr_epi32(fullRows[0] ? -1 : 0, fullRows[1] ? -1 : 0, fullRows[2] ? -1 : 0, fullRows[3] ? -1 : 0));
        const __m128 partial = divisors(2 * r + 1);
        for (int x = r + 1; x < rightBegin; ++x) {
            s = _mm_add_ps(s, at(x + r));
            s = _mm_sub_ps(s, at(x - r - 1));
            put(x, _mm_or_ps(_mm_and_ps(full, scaled(s)), _mm_andnot_ps(full, _mm_div_ps(s, partial))));
        }
    }
    for (int x = rightBegin; x < w; ++x) {
        const int colsInside = w - (x - r);
        s = _mm_sub_ps(s, at(x - r - 1));
        put(x, _mm_div_ps(s, divisors(colsInside)));
    }
}
#endif

// The column sums moved down one row, the entering row added and then the leaving one taken away
// (each optional), in one pass that also copies the sums out.
void advanceColumns(
    float* __restrict running, const float* added, const float* dropped, size_t w, float* __restrict out)
{
    if (added && dropped) {
        for (size_t x = 0; x < w; ++x) {
            float v = running[x] + added[x];
            v -= dropped[x];
            running[x] = v;
            out[x] = v;
        }
    } else if (added) {
        for (size_t x = 0; x < w; ++x) {
            const float v = running[x] + added[x];
            running[x] = v;
            out[x] = v;
        }
    } else if (dropped) {
        for (size_t x = 0; x < w; ++x) {
            const float v = running[x] - dropped[x];
            running[x] = v;
            out[x] = v;
        }
    } else {
        std::copy(running, running + w, out);
    }
}

#if defined(__SSE2__)
// Four rows into the lanes' layout: column x of row q at 4x + q.
void interleave4(const float* const* rows, size_t w, float* lanes)
{
    size_t x = 0;
    for (; x + 4 <= w; x += 4) {
        __m128 a = _mm_loadu_ps(rows[0] + x), b = _mm_loadu_ps(rows[1] + x);
        __m128 c = _mm_loadu_ps(rows[2] + x), d = _mm_loadu_ps(rows[3] + x);
        _MM_TRANSPOSE4_PS(a, b, c, d);
        _mm_storeu_ps(lanes + 4 * x, a);
        _mm_storeu_ps(lanes + 4 * x + 4, b);
        _mm_storeu_ps(lanes + 4 * x + 8, c);
        _mm_storeu_ps(lanes + 4 * x + 12, d);
    }
    for (; x < w; ++x)
        for (size_t q = 0; q < 4; ++q)
            lanes[4 * x + q] = rows[q][x];
}

// The lanes' layout back into four rows.
void deinterleave4(const float* lanes, size_t w, float* const* rows)
{
    size_t x = 0;
    for (; x + 4 <= w; x += 4) {
        __m128 a = _mm_loadu_ps(lanes + 4 * x), b = _mm_loadu_ps(lanes + 4 * x + 4);
        __m128 c = _mm_loadu_ps(lanes + 4 * x + 8), d = _mm_loadu_ps(lanes + 4 * x + 12);
        _MM_TRANSPOSE4_PS(a, b, c, d);
        _mm_storeu_ps(rows[0] + x, a);
        _mm_storeu_ps(rows[1] + x, b);
        _mm_storeu_ps(rows[2] + x, c);
        _mm_storeu_ps(rows[3] + x, d);
    }
    for (; x < w; ++x)
        for (size_t q = 0; q < 4; ++q)
            rows[q][x] = lanes[4 * x + q];
}
#endif

} // namespace

void BoxMean(int radius, int width, int height, const float* input, float* output)
{
    if (width <= 0 || height <= 0)
        return;
    // Every window of a radius at least the larger side covers the whole plane: any larger
    // radius gives the same means, and the counts below stay far from overflow.
    const int r = std::clamp(radius, 0, std::max(width, height));
    const size_t w = size_t(width);
    // The group's column sums row by row, the running sums, and the interleaved sums and means.
    std::unique_ptr<float[]> cols(new float[w * (3 * BoxRowGroup + 1)]());
    float* const running = cols.get() + w * BoxRowGroup;
    [[maybe_unused]] float* const lanes = running + w;
    [[maybe_unused]] float* const means = lanes + w * BoxRowGroup;
    for (int y = 0; y < r && y < height; ++y) {
        const float* row = input + size_t(y) * w;
        for (size_t x = 0; x < w; ++x)
            running[x] += row[x];
    }
    const double side = 2.0 * r + 1.0;
    const double fullScale = 1.0 / (side * side);
    for (int y0 = 0; y0 < height; y0 += BoxRowGroup) {
        const int n = std::min(BoxRowGroup, height - y0);
        const float* rowCols[BoxRowGroup];
        float* rowOut[BoxRowGroup];
        int rowsInside[BoxRowGroup];
        bool fullRows[BoxRowGroup];
        for (int q = 0; q < n; ++q) {
            const int y = y0 + q;
            const float* added = y + r < height ? input + size_t(y + r) * w : nullptr;
            const float* dropped = y - r - 1 >= 0 ? input + size_t(y - r - 1) * w : nullptr;
            float* copy = cols.get() + w * size_t(q);
            advanceColumns(running, added, dropped, w, copy);
            rowCols[q] = copy;
            rowOut[q] = output + size_t(y) * w;
            rowsInside[q] = std::min(height - 1, y + r) - std::max(0, y - r) + 1;
            fullRows[q] = y - r >= 0 && y + r < height;
        }
        if (n == BoxRowGroup) {
#if defined(__SSE2__)
            interleave4(rowCols, w, lanes);
            boxRowsInLanes(lanes, means, width, r, rowsInside, fullRows, fullScale);
            deinterleave4(means, w, rowOut);
#else
            boxRows<BoxRowGroup>(rowCols, rowOut, width, r, rowsInside, fullRows, fullScale);
#endif
        } else {
            for (int q = 0; q < n; ++q)
                boxRows<1>(rowCols + q, rowOut + q, width, r, rowsInside + q, fullRows + q, fullScale);
        }
    }
}

float* LentikoScratch::block(int k, size_t count)
{
    if (m_sizes[k] < count) {
        m_blocks[k].reset();
        m_blocks[k].reset(new float[count]);
        m_sizes[k] = count;
    }
    return m_blocks[k].get();
}

void GuidedFilter(const SizeT<int>& size, const float* input, const float* guide, int radius, float* output,
    ProgressData* progress, float eps, QMutex* progressMutex)
{
    LentikoScratch scratch;
    GuidedFilterWith(size, input, guide, radius, output, progress, eps, progressMutex, scratch);
}

namespace {

// The planes of one channel's pass: its samples, their product with the guide, their means, and
// the coefficients a and b with their means.
struct ChannelPlanes
{
    float* work1; // the channel, then a
    float* meanP;
    float* work2; // channel x guide, then b
    float* corrIp;
    float* meanA;
    float* meanB;
};

// Blocks of the scratch memory: the guide's mean and variance, then six a channel. Channel 0 uses
// the blocks a filter on one thread always used; the others are taken only when channels run side
// by side.
constexpr int MeanIBlock = 4;
constexpr int VarIBlock = 6;
ChannelPlanes channelPlanes(LentikoScratch& scratch, int c, size_t n)
{
    if (c == 0)
        return { scratch.block(5, n), scratch.block(7, n), scratch.block(8, n), scratch.block(9, n),
            scratch.block(10, n), scratch.block(11, n) };
    const int first = 12 + 6 * (c - 1);
    return { scratch.block(first, n), scratch.block(first + 1, n), scratch.block(first + 2, n),
        scratch.block(first + 3, n), scratch.block(first + 4, n), scratch.block(first + 5, n) };
}

// One channel of the filter, 7 steps; false once cancelled.
bool filterChannel(int c, int w, int h, int radius, const float* input, const float* guide, const float* meanI,
    const float* varI, const ChannelPlanes& planes, float* output, const std::function<bool()>& done)
{
    const size_t n = size_t(w) * size_t(h);
    for (size_t i = 0; i < n; ++i) {
        const float p = input[i * 3 + size_t(c)];
        planes.work1[i] = p;
        planes.work2[i] = p * guide[i];
    }
    if (!done())
        return false;
    BoxMean(radius, w, h, planes.work1, planes.meanP);
    if (!done())
        return false;
    BoxMean(radius, w, h, planes.work2, planes.corrIp);
    if (!done())
        return false;
    for (size_t i = 0; i < n; ++i) {
        const float a = (planes.corrIp[i] - meanI[i] * planes.meanP[i]) / varI[i];
        planes.work1[i] = a;
        planes.work2[i] = planes.meanP[i] - a * meanI[i];
    }
    if (!done())
        return false;
    BoxMean(radius, w, h, planes.work1, planes.meanA);
    if (!done())
        return false;
    BoxMean(radius, w, h, planes.work2, planes.meanB);
    if (!done())
        return false;
    for (size_t i = 0; i < n; ++i) {
        const float v = planes.meanA[i] * guide[i] + planes.meanB[i];
        output[i * 3 + size_t(c)] = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    }
    return done();
}

} // namespace

void GuidedFilterWith(const SizeT<int>& size, const float* input, const float* guide, int radius, float* output,
    ProgressData* progress, float eps, QMutex* progressMutex, LentikoScratch& scratch, int threads)
{
    const LentikoProgressStep step(progress, progressMutex);
    std::optional<ProgressDataIsolation> isolation;
    if (step.ownsRange()) {
        isolation.emplace(progress);
        progress->setEstimate(GuidedFilterSteps);
    }
    if (size.width <= 0 || size.height <= 0)
        return;
    const int w = size.width, h = size.height;
    const size_t n = size_t(w) * size_t(h);
    const int workers = std::clamp(threads, 1, 3);
    // Every element of the planes is written before it is read. All are taken here, so that the
    // workers allocate nothing.
    float* const meanI = scratch.block(MeanIBlock, n);
    float* const varI = scratch.block(VarIBlock, n);
    ChannelPlanes planes[3];
    for (int c = 0; c < workers; ++c)
        planes[c] = channelPlanes(scratch, c, n);
    // Each step ends with the cancel test and one unit.
    const std::function<bool()> done = [&step]() {
        if (step.canceled())
            return false;
        step.unit();
        return true;
    };

    // The guide's mean, and its variance from the mean of its square: independent passes.
    auto guidePass = [&](int part) {
        if (part == 0) {
            BoxMean(radius, w, h, guide, meanI);
            return done();
        }
        float* const squares = planes[0].work1;
        for (size_t i = 0; i < n; ++i)
            squares[i] = guide[i] * guide[i];
        if (!done())
            return false;
        BoxMean(radius, w, h, squares, varI);
        return done();
    };
    if (workers > 1) {
        parallelRows(2, 1, 2, [&](int first, int) { guidePass(first); });
        if (step.canceled())
            return;
    } else if (!guidePass(0) || !guidePass(1)) {
        return;
    }
    for (size_t i = 0; i < n; ++i)
        varI[i] = std::max(varI[i] - meanI[i] * meanI[i], 0.0f) + eps;
    if (!done())
        return;
    // The channels do the same operations in the same order whichever thread runs them.
    if (workers > 1) {
        parallelFor(3, 1, workers, [&](int worker, int first, int) {
            filterChannel(first, w, h, radius, input, guide, meanI, varI, planes[worker], output, done);
        });
        return;
    }
    for (int c = 0; c < 3; ++c)
        if (!filterChannel(c, w, h, radius, input, guide, meanI, varI, planes[0], output, done))
            return;
}

} // namespace Nuvra::Document::Filters
