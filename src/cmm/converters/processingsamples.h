#pragma once

// Sample encodings shared by the pixel converters: one stored sample to one 16-bit working
// value and back. The working value spans the full range of the sample (0..255, 0..65535,
// 0.0..1.0); Lab values use the version 2 16-bit encoding (L* 100 = 65280, a*/b* 0 = 32768).
//
// Float inputs are clamped before they become working values (NaN gives 0), so no float ever
// wraps into the 16-bit range. All float arithmetic is single precision.

#include "cmm/math/cie.h"

namespace Nuvra::CMM::Detail {

// Nearest single-precision values to 1/65535, 1/65280 and 100/65280 (IEEE division of exact
// operands is correctly rounded).
inline constexpr float kInv65535 = 1.0f / 65535.0f;
inline constexpr float kInv65280 = 1.0f / 65280.0f;
inline constexpr float kLabLScale = 100.0f / 65280.0f;

// ---- general samples -----------------------------------------------------------------------

inline unsigned short ToWord(unsigned char v) noexcept
{
    return static_cast<unsigned short>(v * 257u);
}
inline unsigned short ToWord(unsigned short v) noexcept
{
    return v;
}
// x * 65535 rounded half away from zero, clamped to 0..65535; NaN gives 0.
inline unsigned short ToWord(float x) noexcept
{
    if (!(x > 0.0f))
        return 0;
    if (x >= 1.0f)
        return 0xFFFF;
    return static_cast<unsigned short>(x * 65535.0f + 0.5f);
}

template <class T> T FromWord(unsigned short w) noexcept;
template <> inline unsigned char FromWord<unsigned char>(unsigned short w) noexcept
{
    return static_cast<unsigned char>((w + 127u) / 257u);
}
template <> inline unsigned short FromWord<unsigned short>(unsigned short w) noexcept
{
    return w;
}
template <> inline float FromWord<float>(unsigned short w) noexcept
{
    return w * kInv65535;
}

// ---- Lab samples of the pixel storage (image converters) ------------------------------------
// 8-bit and float samples map straight onto the working encoding (one 256th; 1.0 = 65280);
// 16-bit samples span the full range (65535 = top of L) and are rescaled to 65280.

inline unsigned short LabToWord(unsigned char v) noexcept
{
    return static_cast<unsigned short>(v * 256u);
}
inline unsigned short LabToWord(unsigned short v) noexcept
{
    return static_cast<unsigned short>((v * 256u + 128u) / 257u);
}
// x * 65280 rounded half away from zero; values outside 0 .. 65535/65280 are clamped (NaN
// gives 0) instead of wrapping.
inline unsigned short LabToWord(float x) noexcept
{
    if (!(x > 0.0f))
        return 0;
    const float v = x * 65280.0f + 0.5f;
    if (v >= 65535.0f)
        return 0xFFFF;
    return static_cast<unsigned short>(v);
}

template <class T> T LabFromWord(unsigned short w) noexcept;
template <> inline unsigned char LabFromWord<unsigned char>(unsigned short w) noexcept
{
    const unsigned v = (w + 127u) / 256u;
    return static_cast<unsigned char>(v > 255u ? 255u : v);
}
template <> inline unsigned short LabFromWord<unsigned short>(unsigned short w) noexcept
{
    return w > 0xFF00 ? 0xFFFF : static_cast<unsigned short>((w * 257u + 128u) / 256u);
}
template <> inline float LabFromWord<float>(unsigned short w) noexcept
{
    return w > 0xFF00 ? 1.0f : w * kInv65280;
}

// ---- CIE Lab floats (the engine's own conversions) -----------------------------------------
// The same arithmetic as sCIELab::ToFixed / SetFromFixed, sample by sample.

inline unsigned short CIELabLToWord(float L) noexcept
{
    if (!(L >= 0.0f))
        return 0;
    if (L > 100.0f)
        return 0xFF00;
    return static_cast<unsigned short>(RoundToInt(L * 652.8f));
}
inline unsigned short CIELabABToWord(float ab) noexcept
{
    if (!(ab >= -128.0f))
        return 0;
    if (ab > 127.9961f)
        return 0xFFFF;
    return static_cast<unsigned short>(RoundToInt((ab + 128.0f) * 256.0f));
}
inline float CIELabLFromWord(unsigned short w) noexcept
{
    return w * kLabLScale;
}
inline float CIELabABFromWord(unsigned short w) noexcept
{
    return w / 256.0f - 128.0f;
}

} // namespace Nuvra::CMM::Detail
