/*
 * Turns a channel's tone curve into a lookup table and tells when a set of tables no longer fits
 * its curves. Constructing a table runs calcLUT, which converts a drawn curve sample by sample or
 * has CreateSpline evaluate the spline with the second derivatives from SplineMoments. The table
 * keeps the curve it was built from, and IsOutdated compares that copy with the current map.
 */
#include "document/adjustments/curvestables.h"

#include <algorithm>

namespace Nuvra::DataStorage {

namespace {

bool near(float a, float b) noexcept
{
    return std::fabs(a - b) <= 1e-6f;
}

// trunc(v) as an index, limited a little beyond 0..count so that out-of-range points (and NaN,
// read as 0) neither overflow nor walk far past the table.
long long indexOf(float v, int count) noexcept
{
    // NaN passes through std::clamp unchanged, and its conversion to an integer is undefined, so
    // it is caught first.
    if (v != v)
        return 0;
    const float limited = std::clamp(v, -2.0f, float(count) + 1.0f);
    return (long long)(limited);
}

} // namespace

bool CurvesParam::IsIdentity() const noexcept
{
    if (!splineMode)
        return curve.empty();
    if (points.size() >= 3)
        return false;
    if (points.size() != 2)
        return true;
    return near(points[0].x, 0.0f) && near(points[0].y, 0.0f) && near(points[1].x, 1.0f) && near(points[1].y, 1.0f);
}

bool CurvesParam::operator==(const CurvesParam& other) const noexcept
{
    if (splineMode != other.splineMode || points.size() != other.points.size() || curve.size() != other.curve.size())
        return false;
    // The sizes are known to be equal here, so one index serves both vectors. A NaN coordinate is
    // near nothing, not even itself, so such a curve never equals its own copy.
    for (std::size_t i = 0; i < points.size(); ++i)
        if (!near(points[i].x, other.points[i].x) || !near(points[i].y, other.points[i].y))
            return false;
    for (std::size_t i = 0; i < curve.size(); ++i)
        if (!near(curve[i], other.curve[i]))
            return false;
    return true;
}

std::vector<float> SplineMoments(const std::vector<PointT<float>>& p)
{
    const std::size_t n = p.size();
    std::vector<float> m(n, 0.0f);
    if (n < 3)
        return m;
    std::vector<std::vector<float>> a(n, std::vector<float>(n, 0.0f));
    std::vector<float> r(n, 0.0f);
    // One equation per inner point. The end moments are zero, so the first and last rows need no
    // term for them.
    for (std::size_t i = 1; i + 1 < n; ++i) {
        a[i][i] = (p[i + 1].x - p[i - 1].x) / 3.0f;
        if (i > 1)
            a[i][i - 1] = (p[i].x - p[i - 1].x) / 6.0f;
        if (i < n - 2)
            a[i][i + 1] = (p[i + 1].x - p[i].x) / 6.0f;
        // The change of slope at the point; equal neighbouring x would divide by zero. For (0,0),
        // (0.5,0.75), (1,1) it is 0.5 - 1.5 = -1, the diagonal is 1/3 and the moment -3.
        r[i] = (p[i + 1].y - p[i].y) / (p[i + 1].x - p[i].x) - (p[i].y - p[i - 1].y) / (p[i].x - p[i - 1].x);
    }
    if (n >= 4) {
        for (std::size_t i = 1; i + 3 <= n; ++i) {
            // a[i + 1][i] is not cleared after the step; the back pass reads it again when it
            // lowers the diagonal.
            const float c = a[i + 1][i] / a[i][i];
            a[i + 1][i + 1] -= a[i][i + 1] * c;
            r[i + 1] -= c * r[i];
        }
        for (std::size_t k = n - 2; k >= 2; --k) {
            const float e = a[k - 1][k] / a[k][k];
            a[k - 1][k - 1] -= a[k][k - 1] * e;
            r[k - 1] -= e * r[k];
        }
    }
    for (std::size_t i = 1; i + 1 < n; ++i)
        m[i] = r[i] / a[i][i];
    return m;
}

template <class T> void CurvesLUT<T>::calcLUT()
{
    table.clear();
    if (param.splineMode) {
        // The table of an identity stays empty, which makes Value return its input.
        if (!param.IsIdentity())
            CreateSpline();
        return;
    }
    table.resize(param.curve.size());
    for (std::size_t j = 0; j < param.curve.size(); ++j)
        table[j] = Round(param.curve[j]);
}

template <class T> void CurvesLUT<T>::CreateSpline()
{
    const std::vector<PointT<float>>& p = param.points;
    const std::size_t n = p.size();
    if (n < 2)
        return;
    constexpr int N = SplineEntries;
    table.assign(std::size_t(N), T(0));
    const std::vector<float> m = SplineMoments(p);

    // Entries before the first point and from the last point on hold the end values. In a
    // 256-entry table, x = 0.25 gives 63.75, so entries 0 to 62 take the first y.
    const long long first = indexOf(p[0].x * InputScale, N);
    for (long long j = 0; j < std::min<long long>(first, N); ++j)
        table[std::size_t(j)] = Round(p[0].y);
    const long long last = indexOf(p[n - 1].x * InputScale, N);
    for (long long j = std::max<long long>(last, 0); j < N; ++j)
        table[std::size_t(j)] = Round(p[n - 1].y);

    if (n == 2) {
        // Two points that fall on the same entry leave no span to divide by; the end fills above
        // already cover the table.
        if (first < last) {
            const float step = (p[1].y - p[0].y) / float(last - first);
            for (long long j = 0; j < last - first; ++j)
                Put(first + j, Round(float(j) * step + p[0].y));
        }
        return;
    }
    // pos runs on from one segment to the next, so an entry exactly on a point is computed by the
    // segment to its left. It may start below 0, where Put drops the value.
    long long pos = first;
    for (std::size_t i = 0; i + 1 < n && pos < N; ++i) {
        const float x0 = p[i].x, x1 = p[i + 1].x, y0 = p[i].y, y1 = p[i + 1].y;
        const float h = x1 - x0, m0 = m[i], m1 = m[i + 1];
        for (float t = float(pos) / InputScale; t <= x1 && pos < N; t = float(pos) / InputScale) {
            const float c = x1 - t, d = t - x0;
            // At t = x0 the moment terms cancel and s is y0, and likewise y1 at x1, so the curve
            // meets its points whatever the moments are.
            const float s
                = (c * c * c * m0 + d * d * d * m1 + c * (6.0f * y0 - m0 * h * h) + d * (6.0f * y1 - m1 * h * h))
                / (6.0f * h);
            // The cubic can overshoot between points, and Round does not limit float entries, so
            // the limit is applied here.
            Put(pos, Round(std::clamp(s, 0.0f, 1.0f)));
            ++pos;
        }
    }
}

bool IsOutdated(const CurvesTableMap& luts, const CurvesParamMap& params)
{
    if (luts.size() != params.size())
        return true;
    const CurvesLUT_Base* composite = nullptr;
    for (const auto& [key, param] : params) {
        const auto found = luts.find(key);
        if (found == luts.end() || !found->second)
            return true;
        const CurvesLUT_Base* table = found->second.get();
        // An identity channel shares the composite's table, whose param is the composite's curve,
        // so the pointer is compared instead. The composite has the lowest key and has therefore
        // been checked already.
        if (key == ChNone)
            composite = table;
        else if (param.IsIdentity() && composite && table == composite)
            continue;
        if (!(table->param == param))
            return true;
    }
    return false;
}

// calcLUT and CreateSpline are defined in this file, so a further element type does not link
// without a line here.
template class CurvesLUT<std::uint8_t>;
template class CurvesLUT<std::uint16_t>;
template class CurvesLUT<float>;

} // namespace Nuvra::DataStorage
