#pragma once

// The row codecs of Radiance RGBE scanlines: NewRleCodec reads and writes the per-component
// run-length scanlines (those that start with the bytes 2, 2); OldRleCodec stands for every other
// layout and passes the bytes through as stored.
//
// A scanline is four bytes a pixel (red, green and blue mantissas, a shared exponent). Decoding
// never throws and never writes outside the row: an invalid count byte, a run longer than the
// rest of the scanline or a packet that overflows its component ends the scanline with a short
// count, which the reader reports. Encoding never throws either: a failed write gives 0.

#include "formats/codecs/basecodec.h"

namespace Nuvra::Document::FileFormat::Codecs {

class OldRleCodec : public BaseCodec
{
public:
    using BaseCodec::BaseCodec;
};

class NewRleCodec : public BaseCodec
{
public:
    // Longest packet the writer emits.
    static constexpr int MaxPacket = 127;

    using BaseCodec::BaseCodec;

    using BaseCodec::DecodeRow;
    using BaseCodec::EncodeRow;
    // len = 4 x width bytes; len for a complete scanline, fewer otherwise.
    int DecodeRow(unsigned char* row, int len) override;
    // One scanline of len / 4 pixels; the bytes written after the 4-byte header, 0 on failure.
    int EncodeRow(const unsigned char* row, int len) override;
};

} // namespace Nuvra::Document::FileFormat::Codecs
