#include "formats/codecs/bmpbitfieldcodecs.h"

#include "formats/basereadwrite.h"
#include "formats/fileformaterror.h"

#include <bit>

namespace Nuvra::Document::FileFormat::Codecs {

namespace {

constexpr int Red = 0;
constexpr int Green = 1;
constexpr int Blue = 2;
constexpr int Alpha = 3;
constexpr int PixelBytes = 4;

} // namespace

BitFieldsDecoder::BitFieldsDecoder(BaseReadWrite* owner, int wordBytes)
    : BaseCodec(owner)
    , wordBytes(wordBytes)
{
    for (unsigned& mask : masks)
        mask = owner->ReadLong();
    computeShifts();
}

BitFieldsDecoder::BitFieldsDecoder(BaseReadWrite* owner, int wordBytes, const std::array<unsigned, 4>& masks)
    : BaseCodec(owner)
    , wordBytes(wordBytes)
    , masks(masks)
{
    computeShifts();
}

void BitFieldsDecoder::computeShifts()
{
    for (int i = 0; i < 4; ++i) {
        shifts[i] = 24 - std::countl_zero(masks[i]);
        widths[i] = std::popcount(masks[i]);
    }
}

unsigned char BitFieldsDecoder::field(unsigned word, int index) const noexcept
{
    const unsigned bits = word & masks[index];
    const int shift = shifts[index];
    unsigned v = (shift >= 0 ? bits >> shift : bits << -shift) & 0xFF;
    const int k = widths[index];
    // Repeat the field's bits below it until the byte is full.
    if (k >= 1 && k <= 7)
        for (int s = k; s < 8; s += k)
            v |= v >> s;
    return static_cast<unsigned char>(v);
}

int BitFieldsDecoder::DecodeRow(unsigned char* row, int len)
{
    const int pixels = len / PixelBytes;
    if (pixels <= 0)
        return len;
    long long got = 0;
    if (wordBytes == 2) {
        words16.resize(std::size_t(pixels));
        got = owner->ReadBuffer(words16.data(), pixels);
    } else {
        words32.resize(std::size_t(pixels));
        got = owner->ReadBuffer(words32.data(), pixels);
    }
    if (got != pixels)
        throw FileFormatError::translated(ReadErrorText);
    for (int i = 0; i < pixels; ++i) {
        const unsigned word = wordBytes == 2 ? words16[std::size_t(i)] : words32[std::size_t(i)];
        unsigned char* p = row + std::size_t(i) * PixelBytes;
        p[0] = field(word, Blue);
        p[1] = field(word, Green);
        p[2] = field(word, Red);
        p[3] = masks[Alpha] == 0 ? 255 : field(word, Alpha);
    }
    return len;
}

} // namespace Nuvra::Document::FileFormat::Codecs
