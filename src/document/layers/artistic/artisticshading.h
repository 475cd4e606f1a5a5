#pragma once

// The lighting of artistic paint: only the luma of a colour is lit, by the angle between the
// surface normal and a fixed light; the chroma stays. Full-range BT.601 YCbCr, single precision.

#include <algorithm>
#include <cmath>

namespace Nuvra::Document::PrivateArtistic {

struct sYCbCr
{
    float y, cb, cr;
};

inline sYCbCr ToYCbCr(float r, float g, float b)
{
    return { 0.299f * r + 0.587f * g + 0.114f * b, -0.16874f * r - 0.33126f * g + 0.5f * b,
        0.5f * r - 0.41869f * g - 0.08131f * b };
}

inline void FromYCbCr(const sYCbCr& c, float& r, float& g, float& b)
{
    r = std::clamp(c.y + 1.402f * c.cr, 0.0f, 1.0f);
    g = std::clamp(c.y - 0.34414f * c.cb - 0.71414f * c.cr, 0.0f, 1.0f);
    b = std::clamp(c.y + 1.772f * c.cb, 0.0f, 1.0f);
}

// The light direction, a unit vector.
inline constexpr float LightDirection[3] = { -0.399317712f, -0.691638708f, 0.601815045f };

// Lights (r, g, b) in 0..1 in place for the unit normal n.
inline void ShadeColor(const float* light, const float* n, float& r, float& g, float& b)
{
    const float d = std::max(0.0f, n[0] * light[0] + n[1] * light[1] + n[2] * light[2]);
    const float s = std::max(0.0f, 2.0f * d * n[2] - light[2]);
    sYCbCr c = ToYCbCr(r, g, b);
    c.y += (d - 0.602f) * 0.5f;
    if (s > 0.0f)
        c.y += std::pow(s, 32.0f) * std::min(1.0f - c.y, 0.8f * c.y);
    FromYCbCr(c, r, g, b);
}

} // namespace Nuvra::Document::PrivateArtistic
