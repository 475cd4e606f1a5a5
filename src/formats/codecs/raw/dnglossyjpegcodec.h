#pragma once

// Row codecs for DNG image data stored as baseline (lossy) JPEG: each tile or strip is one JPEG
// stream, read through libjpeg (jpeg/jpegfilestruct.h) from the owner's position at Reset. A
// pixel's components come interleaved as libjpeg delivers them, 8 bits each.
//
// The stream is untrusted: a stream that declares more pixels than its place holds is refused at
// Reset, before libjpeg makes the whole-image buffers of a stream of several scans (a few bytes can
// declare a frame of gigabytes); a tile stream larger than the caller's room, or a strip line wider
// than it, is refused before anything is written, and a scanline decoded after the data ran out is
// never counted, so such streams, and streams smaller than the room or cut short, give a short
// result (which the reader reports), never a write past the room or rows of filler. Reset lets
// libjpeg's errors pass; after a failed Reset nothing of an earlier stream is delivered again.

#include "formats/codecs/basecodec.h"

#include <memory>

namespace Nuvra::Document::FileFormat {

class JpegFileStruct;

namespace Codecs {

class LossyJpegCodec : public BaseCodec
{
public:
    // maxPixels: the most pixels a stream may declare, at most the JPEG reader's own limit.
    explicit LossyJpegCodec(BaseReadWrite* owner, unsigned long long maxPixels = MaxPixels);
    ~LossyJpegCodec() override;

    // The JPEG reader's limit on a picture's pixels.
    static const unsigned long long MaxPixels;

    // Reads the header of the stream at the owner's position, refuses a frame of no pixels or of
    // more than maxPixels ("Damaged file!"), and starts decompressing.
    void Reset() override;

protected:
    // Bytes of one decoded scanline; 0 without a started stream.
    unsigned ScanlineBytes() const;
    // Decodes the next scanline into `out`, which must hold ScanlineBytes(); false when the
    // stream has no further line or its data ran out during this one.
    bool ReadScanline(unsigned char* out);

    std::unique_ptr<JpegFileStruct> jpeg;

private:
    const unsigned long long m_maxPixels;
};

// One call decodes the whole tile: its scanlines follow each other in `out`. The result is the
// bytes of the scanlines stored: `count` for a stream that fills the room exactly.
class TileLossyJpegCodec : public LossyJpegCodec
{
public:
    using LossyJpegCodec::LossyJpegCodec;

    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned char* out, int count) override;
};

// One scanline per call; the strip is never finished, as the reader stops at its rows.
class StripLossyJpegCodec : public LossyJpegCodec
{
public:
    using LossyJpegCodec::LossyJpegCodec;

    // One scanline into `out`: its bytes (`count` when the stream is as wide as the row), or 0
    // when it does not fit in `count` bytes, the strip has no further line or its data ran out.
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned char* out, int count) override;
};

} // namespace Codecs

} // namespace Nuvra::Document::FileFormat
