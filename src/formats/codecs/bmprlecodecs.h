#pragma once

// The run-length row codecs of BMP files: RLE8 (compression 1, read and written) and RLE4
// (compression 2, read only).
//
// A decoded RLE8 row holds one palette index a byte; a decoded RLE4 row holds two a byte, the
// first in the high nibble, as an uncompressed 4-bit row does. Runs and literals that do not fit
// the row are cut at its end and their surplus bytes passed over; a delta that reaches beyond
// the row is carried into the following rows as a pending skip of zeros. A decoder never throws
// for bad data: a read failure of the owner ends the row early with a short count, which the
// reader reports. Every call ends after at most one row, and every byte pair read produces at
// least one pixel or ends the row, so hostile data cannot make a row loop.
//
// The end-of-line escape that follows a row filled in the same call belongs to that row and is
// consumed with it, so that rows which the encoder (or another writer) ends explicitly are not
// followed by empty ones.

#include "formats/codecs/basecodec.h"

namespace Nuvra::Document::FileFormat::Codecs {

class RLE8 : public BaseCodec
{
public:
    // Longest run or literal one packet holds.
    static constexpr int MaxPacket = 255;

    explicit RLE8(BaseReadWrite* owner) noexcept
        : BaseCodec(owner)
    {
    }

    using BaseCodec::DecodeRow;
    using BaseCodec::EncodeRow;
    // The row's len bytes; fewer when the bitmap ended or the data ran out.
    int DecodeRow(unsigned char* row, int len) override;
    // One row as runs and literals and the end-of-line escape; the bytes written.
    int EncodeRow(const unsigned char* row, int len) override;

private:
    long long pendingSkip = 0;
};

class RLE4 : public BaseCodec
{
public:
    explicit RLE4(BaseReadWrite* owner) noexcept
        : BaseCodec(owner)
    {
    }

    using BaseCodec::DecodeRow;
    // len bytes (2 x len pixels); fewer (whole bytes) when the bitmap ended or the data ran out.
    int DecodeRow(unsigned char* row, int len) override;

private:
    // In pixels.
    long long pendingSkip = 0;
};

// Consumes an end-of-line escape (0, 0) at the owner's position, or leaves the stream as it was.
void ConsumeEndOfLine(BaseReadWrite* owner);

} // namespace Nuvra::Document::FileFormat::Codecs
