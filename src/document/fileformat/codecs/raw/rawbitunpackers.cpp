/*
 * Unpacks raw sensor samples stored at fixed widths, one class per packing. Each DecodeRow returns
 * how many samples it produced; a read error inside the sample loops is caught and shows up only
 * as a count below the one asked for. Bits left over at the end of a row stay in members and open
 * the next one, so rows must be decoded in stream order.
 */
#include "document/fileformat/codecs/raw/rawbitunpackers.h"

#include "document/fileformat/basereadwrite.h"
#include "document/fileformat/fileformaterror.h"

namespace Nuvra::Document::FileFormat::Codecs {

TwelveBitPairs::TwelveBitPairs(BaseReadWrite* owner, bool reversed, bool skipping) noexcept
    : BaseCodec(owner)
    , reversed(reversed)
    , skipping(skipping)
{
}

unsigned char TwelveBitPairs::fetch()
{
    unsigned char byte = owner->GetChar();
    // The byte whose count is a multiple of SkipPeriod is dropped and the next one returned. The
    // second increment counts that next byte, which keeps the period steady.
    if (skipping && ++byteCounter % SkipPeriod == 0) {
        ++byteCounter;
        byte = owner->GetChar();
    }
    return byte;
}

int TwelveBitPairs::DecodeRow(unsigned short* row, int count)
{
    int i = 0;
    try {
        for (; i < count; ++i) {
            // Three bytes hold two samples: 12 34 56 gives 0x123 and 0x456, or 0x412 and 0x563
            // when reversed. With an odd count the second half waits in pending for the next row.
            if (!halfPair) {
                const unsigned b0 = fetch();
                const unsigned b1 = fetch();
                row[i] = reversed ? (b0 | (b1 & 0x0F) << 8) : (b0 << 4 | b1 >> 4);
                pending = static_cast<unsigned char>(b1);
                halfPair = true;
            } else {
                const unsigned b2 = fetch();
                row[i] = reversed ? (b2 << 4 | pending >> 4) : ((pending & 0x0F) << 8 | b2);
                halfPair = false;
            }
        }
    } catch (const FileFormatError&) {
    }
    return i;
}

int Packed12Bit::DecodeRow(unsigned short* row, int count)
{
    int i = 0;
    try {
        for (; i < count; ++i) {
            if (bits < 12) {
                // The held bits form the low part of the sample. From word 0x87654321 come 0x321
                // and 0x654; the remaining 0x87 then takes the next word's low four bits on top.
                const unsigned word = owner->ReadLong();
                row[i] = (buffer + (word << bits)) & 0xFFF;
                buffer = word >> (12 - bits);
                bits += 32 - 12;
            } else {
                row[i] = buffer & 0xFFF;
                buffer >>= 12;
                bits -= 12;
            }
        }
    } catch (const FileFormatError&) {
    }
    return i;
}

int PackedWordsMsbFirst::DecodeRow(unsigned short* row, int count)
{
    const unsigned mask = (1u << width) - 1;
    int i = 0;
    try {
        for (; i < count; ++i) {
            if (bits >= width) {
                bits -= width;
                row[i] = (buffer >> bits) & mask;
            } else {
                // The held bits become the top of the sample. With width 14 and 4 bits held, they
                // move up by 10 and the new word's top 10 bits fill the gap, leaving 22.
                unsigned sample = buffer << (width - bits);
                const unsigned word = owner->ReadLong();
                buffer = word;
                bits += 32 - width;
                sample += word >> bits;
                row[i] = sample & mask;
            }
        }
    } catch (const FileFormatError&) {
    }
    return i;
}

int Canon10Bit::DecodeRow(unsigned short* row, int count)
{
    int i = 0;
    try {
        for (; i < count; ++i) {
            // At most 9 + 16 = 25 bits are held. The word 0xABCD gives 0x2AF first, and its last 6
            // bits lead the next sample.
            if (bits <= 9) {
                buffer = (buffer << 16) + owner->ReadWord();
                bits += 16;
            }
            bits -= 10;
            row[i] = (buffer >> bits) & 0x3FF;
        }
    } catch (const FileFormatError&) {
    }
    return i;
}

int Dng8Bit::DecodeRow(unsigned char* row, int count)
{
    int i = 0;
    try {
        for (; i < count; ++i)
            row[i] = owner->GetChar();
    } catch (const FileFormatError&) {
    }
    return i;
}

int Dng8Bit::DecodeRow(unsigned short* row, int count)
{
    int i = 0;
    try {
        for (; i < count; ++i)
            row[i] = owner->GetChar();
    } catch (const FileFormatError&) {
    }
    return i;
}

void DngPackedBits::Reset()
{
    // Drops leftover bits, so the next sample begins on a fresh byte.
    buffer = 0;
    bits = 0;
}

int DngPackedBits::DecodeRow(unsigned short* row, int count)
{
    const unsigned mask = (1u << width) - 1;
    int i = 0;
    try {
        for (; i < count; ++i) {
            // One sample may need several bytes: width 10 from an empty buffer reads two and keeps
            // 6 bits.
            while (bits < width) {
                buffer = (buffer << 8) + owner->GetChar();
                bits += 8;
            }
            bits -= width;
            row[i] = (buffer >> bits) & mask;
        }
    } catch (const FileFormatError&) {
    }
    return i;
}

int FujiCodec::DecodeRow(unsigned short* row, int count)
{
    if (count <= 0)
        return 0;
    // The row is stored as two runs of words, and a sample is the sum of its two entries. If the
    // first run is short there is nothing to add, and its length is the answer.
    const long long first = owner->ReadBuffer(row, count);
    if (first < count)
        return static_cast<int>(first < 0 ? 0 : first);
    int i = 0;
    try {
        for (; i < count; ++i)
            row[i] = static_cast<unsigned short>(row[i] + owner->ReadWord());
    } catch (const FileFormatError&) {
    }
    return i;
}

int PanasonicUnpacked::DecodeRow(unsigned short* row, int count)
{
    if (count <= 0)
        return 0;
    const long long delivered = owner->ReadBuffer(row, count);
    const int k = static_cast<int>(delivered < 0 ? 0 : delivered);
    // Fills a zero with the mean of the samples two columns away, so 100 and 104 give 102. The
    // bounds keep both neighbours inside the delivered part; zeros in the outer two columns stay.
    for (int j = 2; j <= k - 3; ++j) {
        if (row[j] == 0)
            row[j] = static_cast<unsigned short>((row[j - 2] + row[j + 2]) >> 1);
    }
    // Shifting comes after the repair, since a small sample shifted down to 0 would otherwise be
    // taken for a gap.
    const unsigned shift = MaxBits - bits;
    for (int j = 0; j < k; ++j)
        row[j] = static_cast<unsigned short>(static_cast<unsigned>(row[j]) >> shift);
    return k;
}

void FujiHuffmanCodec::Reset()
{
    // Thrown from Reset, outside the row loops that swallow errors, so the message reaches the
    // caller.
    throw FileFormatError(Translate("Unsupported compression: %1").arg(QStringLiteral("Fuji GFX 50S")));
}

} // namespace Nuvra::Document::FileFormat::Codecs
