#include "formats/codecs/raw/panasoniccodec.h"

#include "formats/basereadwrite.h"
#include "formats/fileformaterror.h"

#include <QtCore/QtGlobal>

#include <algorithm>

namespace Nuvra::Document::FileFormat::Codecs {

namespace {

const char* const DamagedText = "Damaged file!";
// Bit positions of one block; positions run down from the top.
constexpr int PositionMask = 0x1FFFF;
// Bytes are taken 16 at a time, each run from its last byte down.
constexpr unsigned ByteOrderMask = 0x3FF0;
constexpr int LargeStep = 0x80;
// Highest shift; at it the loaded value's low bits restart from the predictor's own.
constexpr int MaxShift = 4;
// Groups with no loaded value yet load it in their last two samples whatever it is.
constexpr unsigned LastFlagColumn = 11;

} // namespace

PanasonicCodec::PanasonicCodec(BaseReadWrite* owner, unsigned split) noexcept
    : BaseCodec(owner)
    , split(std::min(split, BlockBytes))
{
}

void PanasonicCodec::loadBlock()
{
    const long long first = owner->ReadBuffer(buffer.data() + split, BlockBytes - split);
    tail = first > 0 ? static_cast<unsigned>(first) : 0;
    head = 0;
    if (tail == BlockBytes - split) {
        const long long second = owner->ReadBuffer(buffer.data(), split);
        head = second > 0 ? static_cast<unsigned>(second) : 0;
    }
    complete = tail == BlockBytes - split && head == split;
}

bool PanasonicCodec::delivered(unsigned byte) const noexcept
{
    return complete || byte < head || (byte >= split && byte - split < tail);
}

unsigned PanasonicCodec::GetBits(unsigned n)
{
    if (n == 0) {
        position = 0;
        return 0;
    }
    if (n > MaxFieldBits)
        qFatal("PanasonicCodec::GetBits: %u bits asked, at most %u", n, MaxFieldBits);
    if (position == 0)
        loadBlock();
    position = (position - static_cast<int>(n)) & PositionMask;
    const unsigned byte = (static_cast<unsigned>(position) >> 3) ^ ByteOrderMask;
    const unsigned offset = static_cast<unsigned>(position) & 7;
    const bool wide = offset + n > 8;
    if (wide && byte + 1 >= BlockBytes) {
        pastBlock = true;
        throw FileFormatError::translated(DamagedText);
    }
    if (!delivered(byte) || (wide && !delivered(byte + 1)))
        throw FileFormatError::translated(ReadErrorText);
    const unsigned high = wide ? buffer[byte + 1] : 0;
    return ((buffer[byte] | high << 8) >> offset) & ((1u << n) - 1);
}

int PanasonicCodec::DecodeRow(unsigned short* out, int count)
{
    int i = 0;
    pastBlock = false;
    try {
        for (; i < count; ++i) {
            const unsigned k = static_cast<unsigned>(i) % GroupSamples;
            const int q = i & 1;
            if (k == 0) {
                predictor[0] = predictor[1] = 0;
                nonzero[0] = nonzero[1] = 0;
            } else if (k % 3 == 2) {
                shift = MaxShift >> (3 - GetBits(2));
            }
            if (nonzero[q] == 0) {
                nonzero[q] = static_cast<int>(GetBits(8));
                if (nonzero[q] != 0 || k > LastFlagColumn)
                    predictor[q] = nonzero[q] << 4 | static_cast<int>(GetBits(4));
            } else {
                const int j = static_cast<int>(GetBits(8));
                if (j != 0) {
                    predictor[q] -= LargeStep << shift;
                    if (predictor[q] < 0 || shift == MaxShift)
                        predictor[q] &= (1 << shift) - 1;
                    predictor[q] += j << shift;
                }
            }
            out[i] = static_cast<unsigned short>(predictor[q]);
        }
    } catch (const FileFormatError&) {
        // A field past the block's end is a damaged stream, not its end.
        if (pastBlock)
            throw;
    }
    return i;
}

} // namespace Nuvra::Document::FileFormat::Codecs
