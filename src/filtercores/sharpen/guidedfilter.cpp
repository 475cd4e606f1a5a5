#include "filtercores/sharpen/guidedfilter.h"

#include <QtCore/QMutexLocker>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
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
            if (y + r < height) {
                const float* row = input + size_t(y + r) * w;
                for (size_t x = 0; x < w; ++x)
                    running[x] += row[x];
            }
            if (y - r - 1 >= 0) {
                const float* row = input + size_t(y - r - 1) * w;
                for (size_t x = 0; x < w; ++x)
                    running[x] -= row[x];
            }
            float* copy = cols.get() + w * size_t(q);
#if defined(__SSE2__)
            if (n == BoxRowGroup)
                for (size_t x = 0; x < w; ++x)
                    lanes[BoxRowGroup * x + size_t(q)] = running[x];
            else
                std::copy(running, running + w, copy);
#else
            std::copy(running, running + w, copy);
#endif
            rowCols[q] = copy;
            rowOut[q] = output + size_t(y) * w;
            rowsInside[q] = std::min(height - 1, y + r) - std::max(0, y - r) + 1;
            fullRows[q] = y - r >= 0 && y + r < height;
        }
        if (n == BoxRowGroup) {
#if defined(__SSE2__)
            boxRowsInLanes(lanes, means, width, r, rowsInside, fullRows, fullScale);
            for (int q = 0; q < BoxRowGroup; ++q)
                for (size_t x = 0; x < w; ++x)
                    rowOut[q][x] = means[BoxRowGroup * x + size_t(q)];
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

void GuidedFilterWith(const SizeT<int>& size, const float* input, const float* guide, int radius, float* output,
    ProgressData* progress, float eps, QMutex* progressMutex, LentikoScratch& scratch)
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
    // Every element of the eight planes is written before it is read.
    float* const meanI = scratch.block(4, n);
    float* const work1 = scratch.block(5, n); // I^2, then the channel, then a
    float* const varI = scratch.block(6, n);
    float* const meanP = scratch.block(7, n);
    float* const work2 = scratch.block(8, n); // channel x guide, then b
    float* const corrIp = scratch.block(9, n);
    float* const meanA = scratch.block(10, n);
    float* const meanB = scratch.block(11, n);
    // Each step ends with the cancel test and one unit.
    auto done = [&]() {
        if (step.canceled())
            return false;
        step.unit();
        return true;
    };

    BoxMean(radius, w, h, guide, meanI);
    if (!done())
        return;
    for (size_t i = 0; i < n; ++i)
        work1[i] = guide[i] * guide[i];
    if (!done())
        return;
    BoxMean(radius, w, h, work1, varI);
    if (!done())
        return;
    for (size_t i = 0; i < n; ++i)
        varI[i] = std::max(varI[i] - meanI[i] * meanI[i], 0.0f) + eps;
    if (!done())
        return;
    for (int c = 0; c < 3; ++c) {
        for (size_t i = 0; i < n; ++i) {
            const float p = input[i * 3 + size_t(c)];
            work1[i] = p;
            work2[i] = p * guide[i];
        }
        if (!done())
            return;
        BoxMean(radius, w, h, work1, meanP);
        if (!done())
            return;
        BoxMean(radius, w, h, work2, corrIp);
        if (!done())
            return;
        for (size_t i = 0; i < n; ++i) {
            const float a = (corrIp[i] - meanI[i] * meanP[i]) / varI[i];
            work1[i] = a;
            work2[i] = meanP[i] - a * meanI[i];
        }
        if (!done())
            return;
        BoxMean(radius, w, h, work1, meanA);
        if (!done())
            return;
        BoxMean(radius, w, h, work2, meanB);
        if (!done())
            return;
        for (size_t i = 0; i < n; ++i) {
            const float v = meanA[i] * guide[i] + meanB[i];
            output[i * 3 + size_t(c)] = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
        }
        if (!done())
            return;
    }
}

} // namespace Nuvra::Document::Filters
