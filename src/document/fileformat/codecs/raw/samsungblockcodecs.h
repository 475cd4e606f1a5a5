#pragma once

// Samsung raw rows coded in blocks of 16 samples (SRW compressions 32768 and 32773): each block
// carries its prediction direction or mode and its field lengths, then fixed-length signed
// differences. Bits come most significant first from 32-bit words in the owner's byte order; the
// bit buffer starts empty with every row.
//
// The stream is untrusted: a field length outside 0..MaxFieldBits, or a prediction from a sample
// that does not exist (a row above the first, a column before 0 or past the end of the row it
// comes from), fails the row like a stream that ends early: DecodeRow answers 0 and the row is not
// kept for the rows below. Nothing is written past `count`.

#include "document/fileformat/codecs/basecodec.h"

#include <cstdint>
#include <vector>

namespace Nuvra::Document::FileFormat::Codecs {

class SamsungBlockCodec : public BaseCodec
{
public:
    static constexpr int BlockSize = 16;
    // Longest field: the 64-bit buffer always holds it after one more word.
    static constexpr int MaxFieldBits = 32;

protected:
    explicit SamsungBlockCodec(BaseReadWrite* owner) noexcept
        : BaseCodec(owner)
    {
    }

    void startRow()
    {
        buffer = 0;
        held = 0;
    }
    // n bits (0..MaxFieldBits) as they stand; a longer or negative n fails the row.
    uint32_t bits(int n);
    // n bits with the top one as the sign.
    int64_t signedBits(int n);
    // The sample at column x of the row `up` rows above (1 or 2); a missing one fails the row.
    unsigned short above(int up, long long x) const;
    // Keeps the first `length` samples of the row decoded as the row one above.
    void keepRow(const unsigned short* row, int length);
    [[noreturn]] static void damaged();

    int rowCounter = 0;

private:
    uint64_t buffer = 0;
    int held = 0;
    // One and two rows above.
    std::vector<unsigned short> previous[2];
};

// Compression 32768: the reader seeks to each row's data.
class SamsungCodec : public SamsungBlockCodec
{
public:
    explicit SamsungCodec(BaseReadWrite* owner) noexcept
        : SamsungBlockCodec(owner)
    {
    }

    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int count) override;

private:
    void decodeRow(unsigned short* row, int count);
};

// Compression 32773: one stream after a 16-byte header, each row starting at the same position
// modulo 16 as the first. A last partial block of a row is neither decoded nor written.
class SamsungCodec5 : public SamsungBlockCodec
{
public:
    static constexpr int HeaderSize = 16;
    static constexpr int RowAlignment = 16;

    explicit SamsungCodec5(BaseReadWrite* owner) noexcept
        : SamsungBlockCodec(owner)
    {
    }

    // Reads the header at the owner's position.
    void Reset() override;
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int count) override;

private:
    // Columns decoded (whole blocks).
    int decodeRow(unsigned short* row, int count);
    void readLengths();
    unsigned short predict(const unsigned short* row, int t, int x, int mode) const;

    unsigned char option = 0;
    unsigned short initial = 0;
    int lengthSlots[3][2] = {};
    // The lengths of the last block; the first row's start value until a block sets them.
    int lengths[4] = { 7, 7, 7, 7 };
};

} // namespace Nuvra::Document::FileFormat::Codecs
