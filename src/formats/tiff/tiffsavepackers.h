#pragma once

// How one sample of a plane becomes one sample of a TIFF file when it is written.
//
// Each packer maps a sample and its channel position within the pixel (0 = first colour channel)
// to the stored element. Lab planes keep a* and b* with a neutral value at half range, while the
// format stores them as two's-complement numbers, so those two channels have their top bit
// inverted. Float samples are clamped to 0..1 exactly: values inside the range keep every bit (an
// arithmetic clamp would round some of them), and NaN stays NaN. Float Lab is stored as the
// format's numbers, L* 0..100 and signed a*, b*, from the planes' normalised Lab (L* = 100 v,
// a* = 255 v - 128), computed in double precision so that the reader's inverse gives the plane's
// value back.

#include <cmath>

namespace Nuvra::Document::FileFormat {

struct SaveArray8
{
    using Element = unsigned char;
    static Element pack(Element v, unsigned) noexcept { return v; }
};

struct SaveArray8Lab
{
    using Element = unsigned char;
    static constexpr Element SignBit = 0x80;
    static Element pack(Element v, unsigned channel) noexcept
    {
        return (channel == 1 || channel == 2) ? Element(v ^ SignBit) : v;
    }
};

struct SaveArray16
{
    using Element = unsigned short;
    static Element pack(Element v, unsigned) noexcept { return v; }
};

struct SaveArray16Lab
{
    using Element = unsigned short;
    static constexpr Element SignBit = 0x8000;
    static Element pack(Element v, unsigned channel) noexcept
    {
        return (channel == 1 || channel == 2) ? Element(v ^ SignBit) : v;
    }
};

struct SaveArrayFloat
{
    using Element = float;
    static Element pack(Element v, unsigned) noexcept
    {
        if (std::isnan(v))
            return v;
        return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
    }
};

struct SaveArrayFloatLab
{
    using Element = float;
    static constexpr double LRange = 100.0;
    static constexpr double ABRange = 255.0;
    static constexpr double ABOffset = 128.0;
    static Element pack(Element v, unsigned channel) noexcept
    {
        const float unit = SaveArrayFloat::pack(v, channel);
        if (channel == 0)
            return static_cast<float>(double(unit) * LRange);
        if (channel == 1 || channel == 2)
            return static_cast<float>(double(unit) * ABRange - ABOffset);
        return unit;
    }
};

} // namespace Nuvra::Document::FileFormat
