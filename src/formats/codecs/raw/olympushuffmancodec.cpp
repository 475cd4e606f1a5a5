#include "formats/codecs/raw/olympushuffmancodec.h"

#include "formats/basereadwrite.h"
#include "formats/fileformaterror.h"

#include <algorithm>
#include <cstdlib>

namespace Nuvra::Document::FileFormat::Codecs {

namespace {

const char* const DamagedText = "Damaged file!";
// Gradients larger than this predict from the plane through the neighbours.
constexpr int EdgeThreshold = 32;
constexpr unsigned SampleMask = 0xFFFF;
// Width of the magnitude's low field: MinFieldBits, widened by FlatWidening until FlatRun small
// magnitudes (at most SmallMagnitude) have come in a row, and by as many bits as the last one needs.
constexpr int MinFieldBits = 2;
constexpr int FlatWidening = 2;
constexpr int FlatRun = 3;
constexpr int SmallMagnitude = 16;

// Per column parity: the last magnitude, the running correction and the count of small steps.
struct Carry
{
    int c0 = 0;
    int c1 = 0;
    int c2 = 0;
};

int predict(int w, int n, int nw)
{
    if ((w < nw && nw < n) || (n < nw && nw < w)) {
        if (std::abs(w - nw) > EdgeThreshold || std::abs(n - nw) > EdgeThreshold)
            return w + n - nw;
        return (w + n) >> 1;
    }
    return std::abs(n - nw) < std::abs(w - nw) ? w : n;
}

} // namespace

OlympusHuffmanCodec::OlympusHuffmanCodec(BaseReadWrite* owner, unsigned width)
    : BaseCodec(owner)
    , bytes(owner)
    , width(width)
    , rows(width >= MinWidth ? 2 * static_cast<size_t>(width) : 0, 0)
{
}

void OlympusHuffmanCodec::Reset()
{
    bytes.Discard();
}

unsigned OlympusHuffmanCodec::getBits(unsigned n)
{
    if (n == 0)
        return 0;
    // n is at most EscapeBits, so two bytes always complete it and the buffer keeps < 32 bits.
    while (bitCount < static_cast<int>(n)) {
        bitBuffer = bitBuffer << 8 | bytes.Next();
        bitCount += 8;
    }
    bitCount -= static_cast<int>(n);
    return (bitBuffer >> bitCount) & ((1u << n) - 1);
}

unsigned OlympusHuffmanCodec::prefix()
{
    unsigned zeros = 0;
    while (zeros < EscapePrefix && getBits(1) == 0)
        ++zeros;
    return zeros;
}

void OlympusHuffmanCodec::decodeRow(unsigned short* out, unsigned count, unsigned& i)
{
    unsigned short* old = rows.data() + static_cast<size_t>(older) * width;
    Carry carry[2];
    for (i = 0; i < count; ++i) {
        Carry& c = carry[i & 1];
        const int j = c.c2 < FlatRun ? FlatWidening : 0;
        int nbits = MinFieldBits + j;
        while (((static_cast<unsigned>(c.c0) & SampleMask) >> (nbits + j)) != 0)
            ++nbits;

        const unsigned head = getBits(3);
        const unsigned low = head & 3;
        const int sign = (head & 4) ? -1 : 0;
        unsigned high = prefix();
        if (high == EscapePrefix)
            high = getBits(EscapeBits - static_cast<unsigned>(nbits)) >> 1;
        c.c0 = static_cast<int>(high << nbits | getBits(static_cast<unsigned>(nbits)));
        const int diff = (c.c0 ^ sign) + c.c1;
        c.c1 = (3 * diff + c.c1) >> 5;
        c.c2 = c.c0 > SmallMagnitude ? 0 : c.c2 + 1;

        int prediction = old[i];
        if (i >= 2)
            prediction = predict(out[i - 2], old[i], old[i - 2]);
        out[i] = static_cast<unsigned short>(
            (static_cast<unsigned>(prediction) + (static_cast<unsigned>(diff) << 2 | low)) & SampleMask);
        if (i >= 2)
            old[i - 2] = out[i - 2];
    }
    old[count - 2] = out[count - 2];
    old[count - 1] = out[count - 1];
    older ^= 1;
}

int OlympusHuffmanCodec::DecodeRow(unsigned short* out, int count)
{
    if (width < MinWidth)
        throw FileFormatError::translated(DamagedText);
    if (count <= 0)
        return 0;
    const unsigned n = std::min(static_cast<unsigned>(count), width);
    if (n < MinWidth)
        throw FileFormatError::translated(DamagedText);
    unsigned i = 0;
    try {
        decodeRow(out, n, i);
    } catch (const FileFormatError&) {
        return static_cast<int>(i);
    }
    return static_cast<int>(n);
}

} // namespace Nuvra::Document::FileFormat::Codecs
