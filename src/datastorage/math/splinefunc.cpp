/*
 * Samples a curve given as points into a table of integer levels. SplineFunc filters the points,
 * fills both ends of the table with the first and last level, then fills the stretch between: by a
 * straight line for two points, by one cubic per segment for three or more. The filter leaves x
 * strictly increasing, and the divisions by point distances rely on that.
 */
#include "datastorage/math/splinefunc.h"

#include <QtCore/QtGlobal>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Nuvra::GUI {

namespace {
using Nuvra::DataStorage::PointT;

float unit(float v)
{
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

std::vector<PointT<float>> checkedPoints(const std::vector<PointT<float>>& points)
{
    std::vector<PointT<float>> kept;
    kept.reserve(points.size());
    for (const PointT<float>& p : points) {
        const PointT<float> q(unit(p.x), unit(p.y));
        // Clamping comes before this test: x values 0.9, 1.2 and 1.5 become 0.9, 1 and 1, so the
        // third point is dropped.
        if (kept.empty() || q.x > kept.back().x)
            kept.push_back(q);
    }
    return kept;
}

// Rounds half away from zero into [0, top].
long long level(float v, long long top)
{
    // NaN would fail both comparisons below and reach the integer cast, which is undefined for it.
    if (std::isnan(v))
        return 0;
    const float r = std::round(v);
    if (r <= 0.0f)
        return 0;
    if (r >= float(top))
        return top;
    return (long long)r;
}

long long index(float v, int size)
{
    return std::clamp<long long>((long long)std::round(v), -1, size);
}

// The second derivatives of the natural spline (Thomas algorithm, single precision).
std::vector<float> secondDerivatives(const std::vector<PointT<float>>& p)
{
    // Row r is the equation of inner point r + 1; the two end values stay 0. For (0, 0), (0.5, 1),
    // (1, 0) the single row has diagonal 1/3 and right side -4, so m[1] is -12.
    const size_t n = p.size();
    std::vector<float> m(n, 0.0f);
    if (n < 3)
        return m;
    const size_t rows = n - 2;
    std::vector<float> diagonal(rows), upper(rows), rhs(rows);
    for (size_t r = 0; r < rows; ++r) {
        const size_t j = r + 1;
        const float h0 = p[j].x - p[j - 1].x;
        const float h1 = p[j + 1].x - p[j].x;
        diagonal[r] = (p[j + 1].x - p[j - 1].x) / 3.0f;
        upper[r] = h1 / 6.0f;
        rhs[r] = (p[j + 1].y - p[j].y) / h1 - (p[j].y - p[j - 1].y) / h0;
        if (r > 0) {
            const float lower = h0 / 6.0f;
            const float factor = lower / diagonal[r - 1];
            // Eliminates the m[j - 1] term, which lets the back substitution below solve from the
            // last row upwards.
            diagonal[r] -= factor * upper[r - 1];
            rhs[r] -= factor * rhs[r - 1];
        }
    }
    m[rows] = rhs[rows - 1] / diagonal[rows - 1];
    for (size_t r = rows - 1; r-- > 0;)
        m[r + 1] = (rhs[r] - upper[r] * m[r + 2]) / diagonal[r];
    return m;
}
} // namespace

template <class T> void SplineFunc(const std::vector<PointT<float>>& input, std::vector<T>& table, int size, int range)
{
    if (size > 0 && table.size() < size_t(size))
        qFatal("SplineFunc: the table holds %zu entries, not %d", table.size(), size);
    const std::vector<PointT<float>> p = checkedPoints(input);
    if (p.empty() || size <= 0 || range <= 0)
        return;
    // A range beyond the element type is capped instead of wrapping: 100000 with unsigned short
    // gives 65535.
    const long long top = std::min<long long>(range - 1LL, std::numeric_limits<T>::max());
    const size_t n = p.size();
    const float last = float(size - 1);

    const long long f = index(last * p[0].x, size);
    const T v0 = T(level(float(range - 1) * p[0].y, top));
    for (long long k = 0; k <= std::min<long long>(f, size - 1); ++k)
        table[size_t(k)] = v0;
    const long long g = index(last * p[n - 1].x, size);
    const T v1 = T(level(float(range - 1) * p[n - 1].y, top));
    for (long long k = std::max<long long>(g, 0); k < size; ++k)
        table[size_t(k)] = v1;

    if (n == 2) {
        // With f == g the loop does not run, so the division by g - f never sees 0.
        for (long long k = 0; f + k < g; ++k) {
            const float step = float(k) * (float(v1) - float(v0)) / float(g - f);
            table[size_t(f + k)] = T(std::clamp<long long>((long long)std::round(step) + v0, 0, top));
        }
        return;
    }
    // A single point has f == g, so the two fills above have already covered the whole table.
    if (n < 3)
        return;
    const std::vector<float> m = secondDerivatives(p);
    for (size_t j = 0; j + 1 < n; ++j) {
        const long long a = std::max<long long>(index(last * p[j].x, size), 0);
        const long long b = std::min<long long>(index(last * p[j + 1].x, size), size);
        const float h = p[j + 1].x - p[j].x;
        // b is exclusive: entry g keeps v1, and points rounding to the same entry give an empty
        // run.
        for (long long k = a; k < b; ++k) {
            const float t = float(k) / float(size);
            const float A = p[j + 1].x - t;
            const float B = t - p[j].x;
            // At t = p[j].x, B is 0 and A is h, so the m terms cancel and p[j].y remains. Between
            // points the cubic can leave 0..1, which level() cuts off.
            const float value = (B * (6.0f * p[j + 1].y - m[j + 1] * h * h) + A * (6.0f * p[j].y - m[j] * h * h)
                                    + m[j + 1] * B * B * B + m[j] * A * A * A)
                * float(range) / (6.0f * h);
            table[size_t(k)] = T(level(value, top));
        }
    }
}

template void SplineFunc<unsigned short>(const std::vector<PointT<float>>&, std::vector<unsigned short>&, int, int);

} // namespace Nuvra::GUI
