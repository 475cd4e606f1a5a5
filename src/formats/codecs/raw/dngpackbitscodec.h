#pragma once

// PackBits for DNG strips and tiles: each row is packed on its own, so a literal or run that
// reaches the end of the row stops there and the next row starts with a new control byte. The
// 16-bit form unpacks twice the bytes and puts each sample in the machine's order.
//
// A stream that ends early ends the row: the result counts the bytes (or whole samples) that
// arrived, which the reader reports; nothing is written past `count`.

#include "formats/codecs/basecodec.h"

namespace Nuvra::Document::FileFormat::Codecs {

class DNGPackBitsCodec : public BaseCodec
{
public:
    explicit DNGPackBitsCodec(BaseReadWrite* owner) noexcept
        : BaseCodec(owner)
    {
    }

    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned char* row, int count) override;
    int DecodeRow(unsigned short* row, int count) override;
};

} // namespace Nuvra::Document::FileFormat::Codecs
