#pragma once

// What the DNG sample readers share: the packed pixel record their row buffers hold, the
// conversion of each decoded sample type and the read of a block's rows. Floats are read as
// IEEE-style numbers (a stored zero is 0, subnormals and infinities kept) and not-a-number as 0, so
// that no later stage sees a NaN from the file; integers stay unscaled. Internal to the DNG
// reader's sources.

#include "formats/basereadwrite.h"
#include "formats/raw/dng/dngfilestruct.h"
#include "formats/tiff/tiffwidesamples.h"

#include <algorithm>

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

// count samples of a strip or tile in rows of rowSamples through reader, whose codec is the
// file's. Packed rows (packedRows) each start on a byte boundary: every row but the first after the
// block was opened (fresh, cleared here) gets a fresh codec, which drops the padding bits of the row
// before. False when fewer samples arrived.
template <class Src>
bool readBlockRows(
    const DngFileStruct& file, BaseReadWrite& reader, Src* buffer, unsigned count, unsigned rowSamples, bool& fresh)
{
    if (!file.packedRows() || rowSamples == 0) {
        fresh = false;
        return reader.ReadDecoded(buffer, count) == int(count);
    }
    for (unsigned at = 0; at < count; at += rowSamples) {
        const unsigned n = std::min(rowSamples, count - at);
        if (!fresh)
            reader.SetCodec(file.makeCodec(&reader));
        fresh = false;
        if (reader.ReadDecoded(buffer + at, n) != int(n))
            return false;
    }
    return true;
}

} // namespace Nuvra::Document::FileFormat::DngDetail
