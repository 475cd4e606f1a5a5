#pragma once

// The levels curve of one channel and its lookup tables for the three element types.

#include "base/refcounted.h"
#include "base/smartptr.h"
#include "base/types.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <type_traits>

namespace Nuvra::DataStorage {

// Input black and white points, midtone gamma, output black and white points, all as fractions
// of the channel's full range. The default record is the identity.
struct LevelsParam
{
    float SrcDark = 0.0f;
    float SrcLight = 1.0f;
    float Gamma = 1.0f;
    float DstDark = 0.0f;
    float DstLight = 1.0f;

    bool isIdentity() const noexcept
    {
        return std::fabs(SrcDark) <= 1e-6f && std::fabs(SrcLight - 1.0f) <= 1e-6f && std::fabs(Gamma - 1.0f) <= 1e-6f
            && std::fabs(DstDark) <= 1e-6f && std::fabs(DstLight - 1.0f) <= 1e-6f;
    }
    bool isEqual(const LevelsParam& o) const noexcept
    {
        return std::fabs(SrcDark - o.SrcDark) <= 1e-6f && std::fabs(SrcLight - o.SrcLight) <= 1e-6f
            && std::fabs(Gamma - o.Gamma) <= 1e-6f && std::fabs(DstDark - o.DstDark) <= 1e-6f
            && std::fabs(DstLight - o.DstLight) <= 1e-6f;
    }
    // The curve at x in 0..1. The black test comes first, so SrcDark >= SrcLight never divides by zero.
    float operator()(float x) const noexcept
    {
        if (x <= SrcDark)
            return DstDark;
        if (x >= SrcLight)
            return DstLight;
        float t = (x - SrcDark) / (SrcLight - SrcDark);
        if (std::fabs(Gamma - 1.0f) > 1e-6f)
            t = std::pow(t, 1.0f / Gamma);
        const float f = DstDark + (DstLight - DstDark) * t;
        return f > 0.0f ? (f < 1.0f ? f : 1.0f) : 0.0f;
    }
};

// The parameters a table was built from.
class LevelsLUT_Base : public RefCounted<MultiThreadedLocks>
{
public:
    explicit LevelsLUT_Base(const LevelsParam& param)
        : m_param(param)
    {
    }
    const LevelsParam& param() const noexcept { return m_param; }

private:
    LevelsParam m_param;
};

// A table of 256 entries for 8-bit data, 1024 for 16-bit and float data. With `inverted` (CMYK,
// where samples are amounts of ink) the curve acts on the brightness 1 - sample.
template <class T> class LevelsLUT : public LevelsLUT_Base
{
public:
    static constexpr int Size = std::is_same_v<T, std::uint8_t> ? 256 : 1024;

    LevelsLUT(const LevelsParam& param, bool inverted)
        : LevelsLUT_Base(param)
        , inverted(inverted)
    {
    }

    void calcLUT() noexcept
    {
        for (int i = 0; i < Size; ++i) {
            float x = float(i) / float(Size - 1);
            if (inverted)
                x = 1.0f - x;
            float v = param()(x);
            if (inverted)
                v = 1.0f - v;
            if constexpr (std::is_same_v<T, float>)
                table[i] = v;
            else if constexpr (std::is_same_v<T, std::uint8_t>)
                table[i] = T(std::floor(255.0f * v + 0.5f));
            else
                table[i] = T(std::floor(65535.0f * v + 0.5f));
        }
    }

    T lookup(T a) const noexcept
    {
        if constexpr (std::is_same_v<T, std::uint8_t>) {
            return table[a];
        } else if constexpr (std::is_same_v<T, std::uint16_t>) {
            // Position in 32nds of a table step, interpolated and rounded to the nearest.
            const std::uint32_t p = std::uint32_t(a) * 32736u / 65535u;
            const std::uint32_t i = p / 32u, k = p % 32u;
            if (k == 0)
                return table[i];
            const std::uint32_t b = table[i], c = table[i + 1];
            return c > b ? T(b + ((c - b) * k + 16u) / 32u) : T(b - ((b - c) * k + 16u) / 32u);
        } else {
            const float s = a * 1023.0f;
            if (!(a >= 0.0f)) // below 0, or NaN
                return table[0];
            if (s >= 1023.0f)
                return table[1023];
            const int i = int(s);
            return table[i] + (table[i + 1] - table[i]) * (s - float(i));
        }
    }

    T table[Size] = {};
    bool inverted;
};

using LevelsParamMap = std::map<Channel, LevelsParam>;
using LevelsTableMap = std::map<Channel, SmartPtr<LevelsLUT_Base>>;

// Rebuilds the tables from the parameters: identity entries share the composite table (key 0)
// when there is one and are left out otherwise; the composite curve is folded into every other
// channel's table, so a sample costs one lookup.
template <class T> void Create(LevelsTableMap& tables, const LevelsParamMap& params, bool inverted)
{
    tables.clear();
    LevelsLUT<T>* composite = nullptr;
    for (const auto& [key, param] : params) {
        if (param.isIdentity()) {
            if (composite)
                tables[key] = SmartPtr<LevelsLUT_Base>(composite);
            continue;
        }
        auto* lut = new LevelsLUT<T>(param, inverted);
        lut->calcLUT();
        tables[key] = SmartPtr<LevelsLUT_Base>(lut);
        if (key == ChNone)
            composite = lut;
        else if (composite)
            for (T& e : lut->table)
                e = composite->lookup(e);
    }
}

} // namespace Nuvra::DataStorage
