#pragma once

// PackBits rows of PSD and PSB channels (compression 1), for 8-bit, 16-bit and 32-bit float
// samples. Wider samples are packed as their file bytes, most significant byte first in a
// big-endian file. Every row is packed on its own; the format stores each row's packed length.
//
// Packed data that end before the row is full throw the owner's "Read error!": a short row is
// never handed on. Damage inside the data cannot be seen: packets are only cut at the row's end.

#include "formats/codecs/basecodec.h"

#include <vector>

namespace Nuvra::Document::FileFormat::Codecs {

class PackBitsCodec : public BaseCodec
{
public:
    explicit PackBitsCodec(BaseReadWrite* owner);

    using BaseCodec::DecodeRow;
    using BaseCodec::EncodeRow;
    int DecodeRow(unsigned char* row, int count) override;
    int DecodeRow(unsigned short* row, int count) override;
    int DecodeRow(float* row, int count) override;
    int EncodeRow(const unsigned char* row, int count) override;
    int EncodeRow(const unsigned short* row, int count) override;
    int EncodeRow(const float* row, int count) override;

private:
    template <class T> int decodeWide(T* row, int count);
    template <class T, class S> int encodeWide(const T* row, int count, std::vector<S>& scratch);

    std::vector<unsigned short> m_scratch16;
    std::vector<unsigned int> m_scratch32;
};

} // namespace Nuvra::Document::FileFormat::Codecs
