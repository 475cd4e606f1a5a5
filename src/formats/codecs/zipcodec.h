#pragma once

// The zlib codecs of PSD and PSB channels: ZipCodec (compression 2) and ZipPredCodec
// (compression 3, zlib over horizontal differences). One zlib stream holds a whole channel: the
// rows go in and out in order, and FlushData ends the channel (writing: finishes the stream, the
// bytes written; reading: reads the stream's end and leaves the owner on the first byte after
// it, whatever was read ahead). Samples are big-endian in the file.
//
// Layouts, as other PSD readers and writers store them:
// - ZipCodec: 16-bit and 32-bit float samples in row order, each most significant byte first.
// - ZipPredCodec: 8-bit and 16-bit rows as differences to the sample before (the first sample as
//   it is), modulo 2^8 or 2^16. A 32-bit float row is cut into four byte planes, the most
//   significant bytes of all samples first, and the 4 x count bytes are differenced as bytes with
//   one running predecessor that starts at 0.
//
// Decoding answers the whole samples delivered; a stream that ends before the row is full gives
// fewer (0 once the stream has ended), never a row padded with old bytes. zlib's failures throw
// FileFormatError with zlib's text, a failed read "Read error!". Compressed bytes move in blocks
// of BlockBytes; scratch rows only grow, so a channel costs no allocation per row after the first.

#include "formats/codecs/basecodec.h"
#include "formats/codecs/zlibstream.h"

#include <vector>

namespace Nuvra::Document::FileFormat::Codecs {

class ZipCodec : public BaseCodec
{
public:
    static constexpr int BlockBytes = 4096;

    explicit ZipCodec(BaseReadWrite* owner);
    // Ends an open channel as FlushData does; a failure there is logged, never thrown.
    ~ZipCodec() override;

    // Drops an open stream without reading or writing: the reader moves to another channel.
    void Reset() override;
    int FlushData() override;

    using BaseCodec::DecodeRow;
    using BaseCodec::EncodeRow;
    int DecodeRow(unsigned char* row, int count) override;
    int DecodeRow(unsigned short* row, int count) override;
    int DecodeRow(float* row, int count) override;
    // The bytes written to the owner during the call: often 0, the stream writes whole blocks.
    int EncodeRow(const unsigned char* row, int count) override;
    int EncodeRow(const unsigned short* row, int count) override;
    int EncodeRow(const float* row, int count) override;

protected:
    std::vector<unsigned char> scratch8;
    std::vector<unsigned short> scratch16;
    std::vector<unsigned int> scratch32;

private:
    ZlibStream m_zip;
};

class ZipPredCodec : public ZipCodec
{
public:
    explicit ZipPredCodec(BaseReadWrite* owner);

    using ZipCodec::DecodeRow;
    using ZipCodec::EncodeRow;
    int DecodeRow(unsigned char* row, int count) override;
    int DecodeRow(unsigned short* row, int count) override;
    int DecodeRow(float* row, int count) override;
    int EncodeRow(const unsigned char* row, int count) override;
    int EncodeRow(const unsigned short* row, int count) override;
    int EncodeRow(const float* row, int count) override;
};

} // namespace Nuvra::Document::FileFormat::Codecs
