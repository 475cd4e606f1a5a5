#pragma once

// The uncompressed TIFF row codec and the base of every TIFF codec.
//
// The split is between a byte level and a typed level: a compression scheme replaces only the
// byte-level DecodeRow/EncodeRow (and Reset/FlushData where it keeps state); every typed request
// becomes exactly one byte-level call on the same memory plus the file's byte-order conversion,
// so no decompressor deals with sample widths or byte order. The fill order applies to the stored
// bytes: decompressors read through nextByte, which undoes it before they see the stream. The geometry of the owner's
// current directory is copied at construction; the codec never looks at the directory again. The owner outlives its
// codec; one codec serves one thread.

#include "formats/codecs/basecodec.h"

#include <memory>
#include <vector>

namespace Nuvra::Document::FileFormat {

class TiffFileStruct;

namespace Codecs {

class TiffCodec : public BaseCodec
{
public:
    explicit TiffCodec(TiffFileStruct* file);
    ~TiffCodec() override;

    using BaseCodec::DecodeRow;
    using BaseCodec::EncodeRow;

    // Raw bytes from the owner, bit-reversed when the fill order is least significant bit first.
    int DecodeRow(unsigned char* row, int count) override;
    int DecodeRow(unsigned short* row, int count) override;
    int DecodeRow(uint24* row, int count) override;
    int DecodeRow(unsigned int* row, int count) override;
    int DecodeRow(unsigned long long* row, int count) override;
    int DecodeRow(float* row, int count) override;
    int DecodeRow(double* row, int count) override;

    // Typed rows in a big-endian file are byte-reversed into a scratch copy; the caller's row stays.
    int EncodeRow(const unsigned short* row, int count) override;
    int EncodeRow(const unsigned int* row, int count) override;
    int EncodeRow(const unsigned long long* row, int count) override;
    int EncodeRow(const float* row, int count) override;
    int EncodeRow(const double* row, int count) override;

    // Told before each strip or tile is written; only the JPEG encoder needs it.
    virtual void PreEncodeStrip(unsigned rows);
    virtual void PreEncodeTile(unsigned width, unsigned height);

    // A fresh encoder of the same scheme and settings writing to `file`, whose directory equals the
    // one this codec was made from, so that blocks can be encoded apart on other threads with the
    // same bytes; null when blocks cannot be encoded apart. A derived class that does not say how
    // it is made again gets null.
    virtual std::shared_ptr<TiffCodec> NewEncoder(TiffFileStruct* file) const;

    int RowBytes() const noexcept { return rowBytes; }
    int BlockRows() const noexcept { return blockRows; }
    int RowWidth() const noexcept { return rowWidth; }

protected:
    // Whether multi-byte elements are stored in the other order than the machine's.
    bool bigEndianFile() const noexcept;
    // The next compressed byte, most significant bit first whatever the fill order: a file written
    // least significant bit first has its compressed stream reversed too.
    unsigned char nextByte();

    const unsigned char* bitOrder;
    std::vector<unsigned short> swap16;
    std::vector<unsigned int> swap32;
    std::vector<unsigned long long> swap64;
    int maxSample = 0;
    float sampleCenter = 0.0f;
    int blockRows;
    unsigned char samplesPerPixel;
    unsigned char bitsPerSample;
    int rowWidth;
    int rowBytes;
    bool reverseBits;

private:
    template <class T> int decodeTyped(T* row, int count);
    template <class T, class S> int encodeTyped(const T* row, int count, std::vector<S>& scratch);
};

// Entry i is i with its eight bits in reverse order.
const unsigned char* BitReversalTable() noexcept;

} // namespace Codecs

} // namespace Nuvra::Document::FileFormat
