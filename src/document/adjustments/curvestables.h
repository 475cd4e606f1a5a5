#pragma once

// The tone curve of one channel and its lookup tables for the three element types.

#include "base/geometry.h"
#include "base/refcounted.h"
#include "base/smartptr.h"
#include "base/types.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <type_traits>
#include <vector>

namespace Nuvra::DataStorage {

using Nuvra::Detail::PointT;

// A spline through control points (x input, y output, both 0..1, ascending distinct x), or a
// free-drawn curve of equally spaced samples from input 0 to input 1.
struct CurvesParam
{
    bool splineMode = true;
    std::vector<PointT<float>> points;
    std::vector<float> curve;

    // Fewer than three points that are none, one, or the diagonal's two ends; an empty drawn curve.
    bool IsIdentity() const noexcept;
    // Same mode and sizes, every coordinate and value within 1e-6.
    bool operator==(const CurvesParam& other) const noexcept;
};

// The second derivatives of the curve at the points (natural ends), single precision. For four
// or more points the elimination leaves the diagonal lowered by the back pass, so the moments are
// not the exact spline's; the curve editor draws with the same numbers.
std::vector<float> SplineMoments(const std::vector<PointT<float>>& points);

// The curve a table was built from, kept to tell whether a table set still matches a curve map.
class CurvesLUT_Base : public RefCounted<MultiThreadedLocks>
{
public:
    explicit CurvesLUT_Base(const CurvesParam& p)
        : param(p)
    {
    }
    ~CurvesLUT_Base() override = default;

    CurvesParam param;
};

// 256 entries for 8-bit data, 4096 for 16-bit and float; a drawn curve has one entry per sample.
// An identity curve has an empty table.
template <class T> class CurvesLUT : public CurvesLUT_Base
{
public:
    static constexpr int SplineEntries = std::is_same_v<T, std::uint8_t> ? 256 : 4096;
    static constexpr float InputScale = std::is_same_v<T, std::uint8_t> ? 255.0f : 4095.0f;
    static constexpr float ValueScale
        = std::is_same_v<T, std::uint8_t> ? 255.0f : (std::is_same_v<T, std::uint16_t> ? 65535.0f : 1.0f);

    explicit CurvesLUT(const CurvesParam& p)
        : CurvesLUT_Base(p)
    {
        calcLUT();
    }

    void calcLUT();
    void CreateSpline();

    // The curve at v: integer data interpolates between the entries and rounds, float data
    // interpolates and holds the ends. NaN reads as 0 and infinities as the nearest end.
    T Value(T v) const noexcept
    {
        const std::size_t n = table.size();
        if (n == 0)
            return v;
        if constexpr (std::is_same_v<T, float>) {
            if (v != v)
                v = 0.0f;
            const float p = v * float(n - 1);
            if (!(p < float(n - 1)))
                return table[n - 1];
            if (!(p > -1.0f))
                return table[0];
            const int i = int(p);
            if (i < 0)
                return table[0];
            return table[std::size_t(i)] + (table[std::size_t(i) + 1] - table[std::size_t(i)]) * (p - float(i));
        } else {
            constexpr double top = std::is_same_v<T, std::uint8_t> ? 255.0 : 65535.0;
            const double p = double(v) * double(n - 1) / top;
            const std::size_t i = std::size_t(p);
            const double f = p - double(i);
            if (f == 0.0 || i + 1 >= n)
                return table[std::min(i, n - 1)];
            const double a = table[i], b = table[i + 1];
            return T(std::lround(a + (b - a) * f));
        }
    }

    std::vector<T> table;

private:
    // Half away from zero for integer entries, after limiting the value to 0..1 (NaN gives 0).
    static T Round(float v) noexcept
    {
        if constexpr (std::is_same_v<T, float>) {
            return v;
        } else {
            const float c = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
            return T(c * ValueScale + 0.5f);
        }
    }
    void Put(long long index, T value) noexcept
    {
        if (index >= 0 && index < (long long)(table.size()))
            table[std::size_t(index)] = value;
    }
};

using CurvesParamMap = std::map<Channel, CurvesParam>;
using CurvesTableMap = std::map<Channel, SmartPtr<CurvesLUT_Base>>;

// Rebuilds the tables of a curve map: the composite (key 0) first; identity channels share its
// table, and every other channel's table is folded through it, so a sample costs one lookup.
template <class T> void Create(CurvesTableMap& luts, const CurvesParamMap& params)
{
    luts.clear();
    CurvesLUT<T>* composite = nullptr;
    for (const auto& [key, param] : params) {
        if (param.IsIdentity()) {
            if (composite)
                luts[key] = SmartPtr<CurvesLUT_Base>(composite);
            continue;
        }
        auto* lut = new CurvesLUT<T>(param);
        luts[key] = SmartPtr<CurvesLUT_Base>(lut);
        if (key == ChNone)
            composite = lut;
        else if (composite)
            for (T& e : lut->table)
                e = composite->Value(e);
    }
}

// Whether the tables no longer match the curve map.
bool IsOutdated(const CurvesTableMap& luts, const CurvesParamMap& params);

extern template class CurvesLUT<std::uint8_t>;
extern template class CurvesLUT<std::uint16_t>;
extern template class CurvesLUT<float>;

} // namespace Nuvra::DataStorage
