#include "formats/codecs/raw/sonycodecs.h"

#include "formats/basereadwrite.h"
#include "formats/fileformaterror.h"

#include <algorithm>

namespace Nuvra::Document::FileFormat::Codecs {

namespace {

const char* const DamagedText = "Damaged file!";
constexpr unsigned SampleMask = 0xFFFF;
// Zero bits after which the Huffman form's code ends without a closing 1 bit.
constexpr unsigned LongestRun = 15;
// Fields of one 8-bit block.
constexpr unsigned ExtremeBits = 11;
constexpr unsigned IndexBits = 4;
constexpr unsigned ValueBits = 7;
// Ranges below this take shift 0; each doubling one more, up to MaxShift.
constexpr int SmallRange = 128;
constexpr unsigned MaxShift = 4;

} // namespace

unsigned SonyHuffmanCodec::getBits(unsigned n)
{
    if (n == 0)
        return 0;
    // n <= MaxCategory: at most 7 bits stay over, so the buffer holds at most 24.
    while (bitCount < static_cast<int>(n)) {
        bitBuffer = bitBuffer << 8 | bytes.Next();
        bitCount += 8;
    }
    bitCount -= static_cast<int>(n);
    return (bitBuffer >> bitCount) & ((1u << n) - 1);
}

// The code: 11 is 1, 10 is 2, 011 is 0, 010 is 3; after two or more 0 bits a 1 bit ends the code
// as zeros + 2, and fifteen 0 bits are 17 with no closing bit.
unsigned SonyHuffmanCodec::category()
{
    if (getBits(1))
        return getBits(1) ? 1 : 2;
    if (getBits(1))
        return getBits(1) ? 0 : 3;
    unsigned zeros = 2;
    while (zeros < LongestRun && getBits(1) == 0)
        ++zeros;
    return zeros + 2;
}

int SonyHuffmanCodec::DecodeRow(unsigned short* out, int count)
{
    if (count <= 0)
        return 0;
    int decoded = 0;
    try {
        int p = 0;
        for (;;) {
            const unsigned n = category();
            unsigned d = getBits(n);
            if (n > 0 && (d & (1u << (n - 1))) == 0)
                d += 1 - (1u << n);
            sum += d;
            out[p] = static_cast<unsigned short>(sum & SampleMask);
            ++decoded;
            if (p + 1 >= count)
                break;
            p += 2;
            if (p == count)
                p = 1;
        }
    } catch (const FileFormatError&) {
        return decoded;
    }
    // An odd column fills only its even places.
    if (count % 2)
        for (int p = 1; p < count; p += 2)
            out[p] = 0;
    return count;
}

Sony8Bit::Sony8Bit(BaseReadWrite* owner, const std::vector<unsigned int>& points)
    : BaseCodec(owner)
    , bytes(owner)
    , curve(CurveSize)
{
    if (points.size() < CurvePoints) {
        for (unsigned i = 0; i < CurveSize; ++i)
            curve[i] = static_cast<unsigned short>(i);
        return;
    }
    const bool rising = points[0] == 0 && points[CurvePoints - 1] == CurveSize - 1
        && std::is_sorted(points.begin(), points.begin() + CurvePoints);
    if (!rising) {
        error = Translate(DamagedText);
        return;
    }
    curve[0] = 0;
    for (unsigned i = 0; i + 1 < CurvePoints; ++i)
        for (unsigned j = points[i] + 1; j <= points[i + 1]; ++j)
            curve[j] = static_cast<unsigned short>(curve[j - 1] + (1u << i));
}

unsigned Sony8Bit::getBits(unsigned n)
{
    unsigned value = 0;
    for (unsigned k = 0; k < n; ++k) {
        if (bitPosition == 8) {
            current = bytes.Next();
            bitPosition = 0;
        }
        value |= ((current >> bitPosition++) & 1) << k;
    }
    return value;
}

void Sony8Bit::decodeBlock(unsigned short* out, int x)
{
    const unsigned max = getBits(ExtremeBits);
    const unsigned min = getBits(ExtremeBits);
    const unsigned imax = getBits(IndexBits);
    const unsigned imin = getBits(IndexBits);
    // A maximum below the minimum counts as a small range.
    const int range = static_cast<int>(max) - static_cast<int>(min);
    unsigned shift = 0;
    while (shift < MaxShift && range >= (SmallRange << shift))
        ++shift;
    for (unsigned i = 0; i < BlockSamples; ++i) {
        unsigned index;
        if (i == imax) {
            index = 2 * max;
        } else if (i == imin) {
            index = 2 * min;
        } else {
            const unsigned long long wide
                = 2ull * ((static_cast<unsigned long long>(getBits(ValueBits)) << shift) + min);
            index = static_cast<unsigned>(std::min<unsigned long long>(wide, CurveSize - 1));
        }
        out[x + 2 * static_cast<int>(i)] = static_cast<unsigned short>(curve[index] >> 1);
    }
}

int Sony8Bit::DecodeRow(unsigned short* out, int count)
{
    if (!error.isEmpty())
        throw FileFormatError(error);
    if (count <= 0)
        return 0;
    // Columns no block reaches stay 0.
    std::fill(out, out + count, 0);
    int blocks = 0;
    try {
        for (int x = 0; x < count - BlockSpan; x += (x & 1) ? BlockSpan + 1 : 1) {
            decodeBlock(out, x);
            ++blocks;
        }
    } catch (const FileFormatError&) {
        return BlockSamples * blocks;
    }
    return count;
}

} // namespace Nuvra::Document::FileFormat::Codecs
