#include "filtercores/sharpen/boxmean.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <memory>

namespace Nuvra::Document::Filters {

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

#if defined(__SSE2__)
// boxRows<4> with the four rows' running sums in the lanes of one vector: the column sums come
// interleaved (column x of row q at 4x + q) and the means leave the same way. Each lane does the
// scalar row's operations in its order (float adds and subtractions, the full windows' product in
// double rounded to float, the edges' divisions), so the means are those of boxRows<4>. P planes
// of the same rows go along side by side: their sums are independent chains, so one plane's adds
// run while another's wait.
template <int P>
void boxRowsInLanes(const float* const* cols, float* const* out, int w, int r, const int* rowsInside,
    const bool* fullRows, double fullScale)
{
    auto at = [cols](int k, int x) { return _mm_loadu_ps(cols[k] + 4 * size_t(x)); };
    auto put = [out](int k, int x, __m128 v) { _mm_storeu_ps(out[k] + 4 * size_t(x), v); };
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
    __m128 s[P];
    for (int k = 0; k < P; ++k) {
        s[k] = _mm_setzero_ps();
        for (int x = 0; x < r && x < w; ++x)
            s[k] = _mm_add_ps(s[k], at(k, x));
    }
    const int leftEnd = std::min(r + 1, w);
    for (int x = 0; x < leftEnd; ++x) {
        const __m128 d = divisors(std::min(w - 1, x + r) + 1);
        for (int k = 0; k < P; ++k) {
            if (x + r < w)
                s[k] = _mm_add_ps(s[k], at(k, x + r));
            put(k, x, _mm_div_ps(s[k], d));
        }
    }
    const int rightBegin = std::max(r + 1, w - r);
    const bool allFull = fullRows[0] && fullRows[1] && fullRows[2] && fullRows[3];
    if (allFull) {
        for (int x = r + 1; x < rightBegin; ++x)
            for (int k = 0; k < P; ++k) {
                s[k] = _mm_add_ps(s[k], at(k, x + r));
                s[k] = _mm_sub_ps(s[k], at(k, x - r - 1));
                put(k, x, scaled(s[k]));
            }
    } else {
        const __m128 full = _mm_castsi128_ps(
            _mm_setr_epi32(fullRows[0] ? -1 : 0, fullRows[1] ? -1 : 0, fullRows[2] ? -1 : 0, fullRows[3] ? -1 : 0));
        const __m128 partial = divisors(2 * r + 1);
        for (int x = r + 1; x < rightBegin; ++x)
            for (int k = 0; k < P; ++k) {
                s[k] = _mm_add_ps(s[k], at(k, x + r));
                s[k] = _mm_sub_ps(s[k], at(k, x - r - 1));
                put(k, x, _mm_or_ps(_mm_and_ps(full, scaled(s[k])), _mm_andnot_ps(full, _mm_div_ps(s[k], partial))));
            }
    }
    for (int x = rightBegin; x < w; ++x) {
        const __m128 d = divisors(w - (x - r));
        for (int k = 0; k < P; ++k) {
            s[k] = _mm_sub_ps(s[k], at(k, x - r - 1));
            put(k, x, _mm_div_ps(s[k], d));
        }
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

// Every window of a radius at least the larger side covers the whole plane: any larger radius
// gives the same means, and the counts stay far from overflow.
int clampedRadius(int radius, int width, int height)
{
    return std::clamp(radius, 0, std::max(width, height));
}

// The column sums of rows 0 to r - 1 (those inside), from zero and in row order.
template <class RowAt> void primeColumns(int r, int width, int height, const RowAt& rowAt, float* running)
{
    std::fill(running, running + width, 0.0f);
    for (int y = 0; y < r && y < height; ++y) {
        const float* row = rowAt(y);
        for (int x = 0; x < width; ++x)
            running[x] += row[x];
    }
}

// Mean rows y0 to y0 + n - 1 (n at most BoxRowGroup) of P planes, plane k's row y being
// rowAt(k, y). Plane k's running column sums (running + k * width) come in moved down to row
// y0 - 1 and leave at row y0 + n - 1; `cols`, `lanes` and `means` hold BoxRowGroup rows of work
// memory a plane. Row q of plane k's means goes to out[k * BoxRowGroup + q].
template <int P, class RowAt>
void meanGroup(int r, int width, int height, int y0, int n, const RowAt& rowAt, float* running, float* cols,
    [[maybe_unused]] float* lanes, [[maybe_unused]] float* means, float* const* out)
{
    const size_t w = size_t(width);
    const size_t group = w * BoxRowGroup;
    const double side = 2.0 * r + 1.0;
    const double fullScale = 1.0 / (side * side);
    const float* rowCols[P][BoxRowGroup];
    int rowsInside[BoxRowGroup];
    bool fullRows[BoxRowGroup];
    for (int q = 0; q < n; ++q) {
        const int y = y0 + q;
        rowsInside[q] = std::min(height - 1, y + r) - std::max(0, y - r) + 1;
        fullRows[q] = y - r >= 0 && y + r < height;
        for (int k = 0; k < P; ++k) {
            const float* added = y + r < height ? rowAt(k, y + r) : nullptr;
            const float* dropped = y - r - 1 >= 0 ? rowAt(k, y - r - 1) : nullptr;
            float* copy = cols + group * size_t(k) + w * size_t(q);
            advanceColumns(running + w * size_t(k), added, dropped, w, copy);
            rowCols[k][q] = copy;
        }
    }
    if (n == BoxRowGroup) {
#if defined(__SSE2__)
        const float* laneIn[P];
        float* laneOut[P];
        for (int k = 0; k < P; ++k) {
            laneIn[k] = lanes + group * size_t(k);
            laneOut[k] = means + group * size_t(k);
            interleave4(rowCols[k], w, lanes + group * size_t(k));
        }
        boxRowsInLanes<P>(laneIn, laneOut, width, r, rowsInside, fullRows, fullScale);
        for (int k = 0; k < P; ++k)
            deinterleave4(laneOut[k], w, out + k * BoxRowGroup);
#else
        for (int k = 0; k < P; ++k)
            boxRows<BoxRowGroup>(rowCols[k], out + k * BoxRowGroup, width, r, rowsInside, fullRows, fullScale);
#endif
    } else {
        for (int k = 0; k < P; ++k)
            for (int q = 0; q < n; ++q)
                boxRows<1>(
                    rowCols[k] + q, out + k * BoxRowGroup + q, width, r, rowsInside + q, fullRows + q, fullScale);
    }
}

} // namespace

void BoxMean(int radius, int width, int height, const float* input, float* output)
{
    if (width <= 0 || height <= 0)
        return;
    const int r = clampedRadius(radius, width, height);
    const size_t w = size_t(width);
    // The running sums, then the group's column sums, interleaved sums and means.
    std::unique_ptr<float[]> work(new float[w * (3 * BoxRowGroup + 1)]);
    float* const running = work.get();
    float* const cols = running + w;
    float* const lanes = cols + w * BoxRowGroup;
    float* const means = lanes + w * BoxRowGroup;
    const auto rowAt = [input, w](int y) { return input + size_t(y) * w; };
    const auto planeRowAt = [&rowAt](int, int y) { return rowAt(y); };
    primeColumns(r, width, height, rowAt, running);
    for (int y0 = 0; y0 < height; y0 += BoxRowGroup) {
        const int n = std::min(BoxRowGroup, height - y0);
        float* rowOut[BoxRowGroup];
        for (int q = 0; q < n; ++q)
            rowOut[q] = output + size_t(y0 + q) * w;
        meanGroup<1>(r, width, height, y0, n, planeRowAt, running, cols, lanes, means, rowOut);
    }
}

namespace {

// Rows of a plane's ring: a group of mean rows reads from 2r + 1 rows above its first to r rows
// below its last, and a plane has no more rows than its height.
int ringRowsFor(int r, int height)
{
    return int(std::min<long long>(2LL * r + BoxRowGroup + 1, height));
}

// The planes a stream carries: the memory it asks for and the memory it uses agree on this count.
int planeCount(int planes)
{
    return std::clamp(planes, 1, BoxStreamPlanesMax);
}

} // namespace

size_t BoxStream::floatsFor(int planes, int radius, int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    const size_t w = size_t(width);
    const size_t ring = size_t(ringRowsFor(clampedRadius(radius, width, height), height));
    return size_t(planeCount(planes)) * (ring + 1 + 3 * BoxRowGroup) * w;
}

BoxStream::BoxStream(int planes, int radius, int width, int height, float* memory)
    : m_planes(planeCount(planes))
    , m_r(clampedRadius(radius, width, height))
    , m_width(std::max(width, 0))
    , m_height(std::max(height, 0))
    , m_ringRows(ringRowsFor(m_r, m_height))
{
    const size_t w = size_t(m_width);
    m_ring = memory;
    m_running = m_ring + size_t(m_planes) * size_t(m_ringRows) * w;
    m_cols = m_running + size_t(m_planes) * w;
    m_lanes = m_cols + size_t(m_planes) * BoxRowGroup * w;
    m_means = m_lanes + size_t(m_planes) * BoxRowGroup * w;
}

float* BoxStream::slot(int plane, int y) const noexcept
{
    return m_ring + (size_t(plane) * size_t(m_ringRows) + size_t(y % m_ringRows)) * size_t(m_width);
}

void BoxStream::next(int rows, const MakeRow& make, float* const* out)
{
    const int y0 = m_next;
    const int n = std::min({ rows, BoxRowGroup, m_height - y0 });
    if (n <= 0 || m_width <= 0)
        return;
    // The rows the group adds, made just before they are read: the ring still holds the oldest
    // row it drops.
    const int last = std::min(y0 + n - 1 + m_r, m_height - 1);
    for (; m_made <= last; ++m_made) {
        float* into[BoxStreamPlanesMax];
        for (int k = 0; k < m_planes; ++k)
            into[k] = slot(k, m_made);
        make(m_made, into);
    }
    const auto rowAt = [this](int k, int y) -> const float* { return slot(k, y); };
    if (y0 == 0)
        for (int k = 0; k < m_planes; ++k)
            primeColumns(
                m_r, m_width, m_height, [&rowAt, k](int y) { return rowAt(k, y); },
                m_running + size_t(k) * size_t(m_width));
    if (m_planes == 2)
        meanGroup<2>(m_r, m_width, m_height, y0, n, rowAt, m_running, m_cols, m_lanes, m_means, out);
    else
        meanGroup<1>(m_r, m_width, m_height, y0, n, rowAt, m_running, m_cols, m_lanes, m_means, out);
    m_next += n;
}

} // namespace Nuvra::Document::Filters
