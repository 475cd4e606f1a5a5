#pragma once

// The bit-field row decoders of BMP files: pixels whose red, green, blue and alpha lie in bit
// fields of a 32-bit (BitFields32) or 16-bit (BitFields16) little-endian word.
//
// Each field is moved so that its highest bit lands on bit 7 of a byte (a field wider than 8 bits
// keeps its top 8 bits) and a narrower field is widened by repeating its bits, so that its largest
// value becomes 255. A zero mask gives 0, and a zero alpha mask gives an opaque pixel. A decoded
// row holds four bytes a pixel: blue, green, red, alpha. The owner's read failures pass on.

#include "formats/codecs/basecodec.h"

#include <array>
#include <vector>

namespace Nuvra::Document::FileFormat::Codecs {

class BitFieldsDecoder : public BaseCodec
{
public:
    using BaseCodec::DecodeRow;
    // len / 4 pixels into len bytes; returns len.
    int DecodeRow(unsigned char* row, int len) override;

    // The byte of one field of a pixel word.
    unsigned char field(unsigned word, int index) const noexcept;

protected:
    // Reads red, green, blue and alpha masks as 32-bit words at the owner's position.
    explicit BitFieldsDecoder(BaseReadWrite* owner, int wordBytes);
    BitFieldsDecoder(BaseReadWrite* owner, int wordBytes, const std::array<unsigned, 4>& masks);

private:
    void computeShifts();

    int wordBytes;
    std::array<unsigned, 4> masks {};
    std::array<int, 4> shifts {};
    std::array<int, 4> widths {};
    std::vector<unsigned short> words16;
    std::vector<unsigned> words32;
};

class BitFields32 : public BitFieldsDecoder
{
public:
    explicit BitFields32(BaseReadWrite* owner)
        : BitFieldsDecoder(owner, 4)
    {
    }
    BitFields32(BaseReadWrite* owner, unsigned red, unsigned green, unsigned blue, unsigned alpha)
        : BitFieldsDecoder(owner, 4, { red, green, blue, alpha })
    {
    }
};

class BitFields16 : public BitFieldsDecoder
{
public:
    explicit BitFields16(BaseReadWrite* owner)
        : BitFieldsDecoder(owner, 2)
    {
    }
    BitFields16(
        BaseReadWrite* owner, unsigned short red, unsigned short green, unsigned short blue, unsigned short alpha)
        : BitFieldsDecoder(owner, 2, { red, green, blue, alpha })
    {
    }
};

} // namespace Nuvra::Document::FileFormat::Codecs
