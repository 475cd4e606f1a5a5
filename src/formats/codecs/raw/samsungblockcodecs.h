#pragma once

// Samsung raw rows coded in blocks of 16 samples (SRW compressions 32768 and 32773): each block
// carries its prediction direction or mode and its field lengths, then fixed-length signed
// differences. Bits come most significant first from 32-bit words in the owner's byte order; the
// bit buffer starts empty with every row.
//
// Words come from a buffer filled ChunkBytes at a time, so that decoding pays no device call per
// word; the stream's position is the owner's less the bytes buffered, and the owner stands ahead
// of it until Reset. Reset drops the buffer, so that a reader that seeks to a block and resets
// reads from there; a row that finds the owner moved since the last fill drops it too.
//
// The stream is untrusted: a field length outside 0..MaxFieldBits, or a prediction from a sample
// that does not exist (a row above the first, a column before 0 or past the end of the row it
// comes from), fails the row like a stream that ends early: DecodeRow answers 0 and the row is not
// kept for the rows below. Nothing is written past `count`.

#include "formats/basereadwrite.h"
#include "formats/codecs/basecodec.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Nuvra::Document::FileFormat::Codecs {

class SamsungBlockCodec : public BaseCodec
{
public:
    static constexpr int BlockSize = 16;
    // Longest field: the 64-bit buffer always holds it after one more word.
    static constexpr int MaxFieldBits = 32;
    static constexpr unsigned ChunkBytes = 4096;

    void Reset() override;

protected:
    explicit SamsungBlockCodec(BaseReadWrite* owner) noexcept
        : BaseCodec(owner)
    {
    }

    // Empties the bit buffer; the word buffer too when the owner was moved since it was filled.
    void startRow();
    // n bits (0..MaxFieldBits) as they stand; a longer or negative n fails the row.
    uint32_t bits(int n)
    {
        if (n < 0 || n > MaxFieldBits)
            damaged();
        if (n == 0)
            return 0;
        if (held < n) {
            buffer = buffer << 32 | nextWord();
            held += 32;
        }
        held -= n;
        return static_cast<uint32_t>(buffer >> held) & (0xFFFFFFFFu >> (32 - n));
    }
    // n bits with the top one as the sign.
    int64_t signedBits(int n)
    {
        const int64_t value = bits(n);
        if (n == 0 || ((value >> (n - 1)) & 1) == 0)
            return value;
        return value - (int64_t(1) << n);
    }
    // The sample at column x of the row `up` rows above (1 or 2); a missing one fails the row.
    unsigned short above(int up, long long x) const;
    // Keeps the first `length` samples of the row decoded as the row one above.
    void keepRow(const unsigned short* row, int length);
    [[noreturn]] static void damaged();
    // Where a word-by-word reader would stand: the owner's position less the bytes buffered.
    long long streamPosition();
    // Moves n bytes on in the stream; false when the owner cannot.
    bool skipBytes(long long n);
    void discardWords() noexcept { at = end = 0; }

    int rowCounter = 0;

private:
    // The next 32-bit word in the owner's byte order; the owner's "Read error!" past the data.
    uint32_t nextWord()
    {
        if (end - at < 4)
            fill();
        const unsigned char* b = chunk.data() + at;
        at += 4;
        if (owner->byteOrder == BaseReadWrite::BigEndian)
            return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
        return uint32_t(b[3]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0];
    }
    void fill();

    uint64_t buffer = 0;
    int held = 0;
    std::array<unsigned char, ChunkBytes> chunk {};
    unsigned at = 0;
    unsigned end = 0;
    // The owner's position after the last fill; -1 before any.
    long long devicePosition = -1;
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
