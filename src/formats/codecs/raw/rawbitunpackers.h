#pragma once

// Row codecs for uncompressed camera raw data: sensor samples packed at 8, 10, 12 or 14 bits in
// the byte and bit orders the cameras store, delivered as 16-bit samples.
//
// Each codec keeps only the carry-over of a packed group (a pending byte, a bit buffer), so a
// row that ends inside a group continues it in the next row. Reset, which the readers call after
// seeking to the next strip, drops the carry-over: a strip is a stream of its own, and half a pair
// or the bits of a word left from the last one belong to no sample of it. Bytes come in stream order, words through the
// owner's byte order. Decoding never throws for a short stream: the owner's "Read error!" ends the row, and the result
// counts only the samples completed before it (the sample in progress is lost, its bytes stay consumed), which the
// readers report as a read error. Nothing is written past `count`.
//
// The 12-bit codecs (and the 14-bit words) take a row's bytes from the owner in a few buffer
// reads of exactly the bytes its samples need, never more, and unpack them in memory: the owner's
// position, the carry-over and the result are those of reading sample by sample, at a fraction of
// the cost. At most ChunkSamples are unpacked per read, so an absurd row length never allocates.

#include "formats/codecs/basecodec.h"

#include <cstddef>
#include <vector>

namespace Nuvra::Document::FileFormat::Codecs {

// Two 12-bit samples in three bytes b0 b1 b2, shared by the pair layouts below. Reversed: s0 =
// b0 | (b1 & 0x0F) << 8, s1 = b2 << 4 | b1 >> 4; otherwise s0 = b0 << 4 | b1 >> 4, s1 = (b1 &
// 0x0F) << 8 | b2. With skipping, every 16th byte of the stream (15, 31, 47, ...) is padding.
class TwelveBitPairs : public BaseCodec
{
public:
    // Bytes in one skipping period; its last byte is padding.
    static constexpr unsigned SkipPeriod = 16;
    // Samples unpacked per read of the owner (even: a chunk ends on a whole pair).
    static constexpr int ChunkSamples = 8192;

    TwelveBitPairs(BaseReadWrite* owner, bool reversed, bool skipping) noexcept;

    // Also restarts the skipping period: the padding bytes count from the strip's start.
    void Reset() override;
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int count) override;

private:
    // Up to count samples from the owner; fewer when the stream ends.
    int decodeChunk(unsigned short* row, int count);
    // Reads the stream bytes holding `data` data bytes and drops the padding; the data bytes kept.
    std::size_t readData(std::size_t data);
    std::size_t readSkipping(std::size_t data);

    const bool reversed;
    const bool skipping;
    unsigned char pending = 0;
    bool halfPair = false;
    // Stream bytes consumed; only its value modulo SkipPeriod matters, so wrapping is harmless.
    unsigned byteCounter = 0;
    std::vector<unsigned char> bytes;
};

class Raw12Bit : public TwelveBitPairs
{
public:
    explicit Raw12Bit(BaseReadWrite* owner) noexcept
        : TwelveBitPairs(owner, false, false)
    {
    }
};

class Raw12BitR : public TwelveBitPairs
{
public:
    explicit Raw12BitR(BaseReadWrite* owner) noexcept
        : TwelveBitPairs(owner, true, false)
    {
    }
};

class PackedRaw : public TwelveBitPairs
{
public:
    explicit PackedRaw(BaseReadWrite* owner) noexcept
        : TwelveBitPairs(owner, true, true)
    {
    }
};

class Nikon12Bit : public TwelveBitPairs
{
public:
    explicit Nikon12Bit(BaseReadWrite* owner) noexcept
        : TwelveBitPairs(owner, false, true)
    {
    }
};

// Samples of `width` bits packed into 32-bit words in the owner's byte order, taken from the
// least or the most significant end of each word.
class PackedWords : public BaseCodec
{
public:
    // Samples unpacked per read of the owner.
    static constexpr int ChunkSamples = 8192;

    PackedWords(BaseReadWrite* owner, int width, bool msbFirst) noexcept
        : BaseCodec(owner)
        , width(width)
        , msbFirst(msbFirst)
    {
    }
    void Reset() override;
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int count) override;

private:
    int decodeChunk(unsigned short* row, int count);

    const int width;
    const bool msbFirst;
    // The last word's bits not yet used: the low `bits` bits of `buffer` (msbFirst), or all of
    // `buffer`, holding `bits` bits (least significant first).
    unsigned buffer = 0;
    int bits = 0;
    std::vector<unsigned char> bytes;
};

// 12-bit samples from the least significant end of 32-bit words.
class Packed12Bit : public PackedWords
{
public:
    explicit Packed12Bit(BaseReadWrite* owner) noexcept
        : PackedWords(owner, 12, false)
    {
    }
};

// 12- or 14-bit samples from the most significant end of 32-bit words.
class PackedWordsMsbFirst : public PackedWords
{
public:
    PackedWordsMsbFirst(BaseReadWrite* owner, int width) noexcept
        : PackedWords(owner, width, true)
    {
    }
};

class Packed12BitR : public PackedWordsMsbFirst
{
public:
    explicit Packed12BitR(BaseReadWrite* owner) noexcept
        : PackedWordsMsbFirst(owner, 12)
    {
    }
};

class Packed14BitR : public PackedWordsMsbFirst
{
public:
    explicit Packed14BitR(BaseReadWrite* owner) noexcept
        : PackedWordsMsbFirst(owner, 14)
    {
    }
};

// 10-bit samples, most significant bit first, fed by 16-bit words.
class Canon10Bit : public BaseCodec
{
public:
    using BaseCodec::BaseCodec;
    void Reset() override;
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int count) override;

private:
    unsigned buffer = 0;
    int bits = 0;
};

// One byte a sample.
class Dng8Bit : public BaseCodec
{
public:
    using BaseCodec::BaseCodec;
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned char* row, int count) override;
    int DecodeRow(unsigned short* row, int count) override;
};

// 10- or 14-bit samples, most significant bit first, fed byte by byte; Reset starts a new
// byte-aligned stream.
class DngPackedBits : public BaseCodec
{
public:
    DngPackedBits(BaseReadWrite* owner, int width) noexcept
        : BaseCodec(owner)
        , width(width)
    {
    }
    void Reset() override;
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int count) override;

private:
    const int width;
    unsigned buffer = 0;
    int bits = 0;
};

class Dng10Bit : public DngPackedBits
{
public:
    explicit Dng10Bit(BaseReadWrite* owner) noexcept
        : DngPackedBits(owner, 10)
    {
    }
};

class Dng14Bit : public DngPackedBits
{
public:
    explicit Dng14Bit(BaseReadWrite* owner) noexcept
        : DngPackedBits(owner, 14)
    {
    }
};

// A row stored as two arrays of `count` words whose sums (modulo 65536) are the samples.
class FujiCodec : public BaseCodec
{
public:
    using BaseCodec::BaseCodec;
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int count) override;
};

// Left-aligned 16-bit words of `bits` significant bits; a zero word (a defect the camera marks)
// away from the row's ends becomes the mean of the words two places either side.
class PanasonicUnpacked : public BaseCodec
{
public:
    static constexpr unsigned MaxBits = 16;

    PanasonicUnpacked(BaseReadWrite* owner, unsigned bitsPerSample) noexcept
        : BaseCodec(owner)
        , bits(bitsPerSample < MaxBits ? bitsPerSample : MaxBits)
    {
    }
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int count) override;

private:
    const unsigned bits;
};

// Stands for the compressed layout that is not decoded: Reset refuses it, so the file fails to
// open with "Unsupported compression: Fuji GFX 50S".
class FujiHuffmanCodec : public BaseCodec
{
public:
    using BaseCodec::BaseCodec;
    void Reset() override;
};

} // namespace Nuvra::Document::FileFormat::Codecs
