#pragma once

// What the DNG sample readers share: the packed pixel record their row buffers hold and the
// conversion of each decoded sample type. Floats are read as IEEE-style numbers (a stored zero is
// 0, subnormals and infinities kept) and not-a-number as 0, so that no later stage sees a NaN from
// the file; integers stay unscaled. Internal to the DNG reader's sources.

#include "document/fileformat/tiff/tiffwidesamples.h"

#include <cmath>
#include <cstdint>

namespace Nuvra::Document::FileFormat::DngDetail {

// N values of T packed in channel order: one pixel of the readers' buffers, laid out like the
// plane's pixel format for its colour channels.
template <int N, class T> struct PIXEL
{
    T v[N];
};

// Sample conversions: floats exactly as IEEE-style numbers (a stored zero is 0, subnormals,
// infinities), not-a-number as 0; integers unscaled.
inline float sampleValue(float16 s) noexcept
{
    const float v = float(TiffWideDetail::decodeSmallFloat<5, 10>(s.bits));
    return std::isnan(v) ? 0.0f : v;
}

inline float sampleValue(float24 s) noexcept
{
    const std::uint32_t word
        = std::uint32_t(s.bytes[0]) | std::uint32_t(s.bytes[1]) << 8 | std::uint32_t(s.bytes[2]) << 16;
    const float v = float(TiffWideDetail::decodeSmallFloat<7, 16>(word));
    return std::isnan(v) ? 0.0f : v;
}

inline float sampleValue(float s) noexcept
{
    return std::isnan(s) ? 0.0f : s;
}

inline unsigned sampleValue(unsigned short s) noexcept
{
    return s;
}

inline unsigned sampleValue(unsigned char s) noexcept
{
    return s;
}

} // namespace Nuvra::Document::FileFormat::DngDetail
