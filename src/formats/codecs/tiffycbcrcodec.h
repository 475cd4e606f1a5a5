#pragma once

// Subsampled TIFF YCbCr (photometric 6) in uncompressed (TiffYCbCrCodec) and LZW-compressed
// (TiffLZWYCbCrCodec) strips and tiles, decoded into interleaved 8-bit RGB rows, so that the
// readers treat such images as ordinary RGB.
//
// The stored data units (H x V luma samples, then Cb and Cr) of one row of units are fetched as
// the strip's own codec delivers them and converted with the TIFF 6.0 default coefficients and a
// chroma offset of 128; chroma is replicated over the unit, not interpolated. Only three 8-bit
// samples per pixel are decoded (the directory check refuses other layouts). Data that end
// before the rows asked for are a short count, which the reader reports, never rows of old bytes.

#include "formats/codecs/tifflzwcodec.h"

#include <functional>
#include <vector>

namespace Nuvra::Document::FileFormat::Codecs {

// The unit assembly both codecs share; `fetch` delivers stored bytes as the codec reads them.
class YCbCrUnits
{
public:
    // Largest line buffer: the readers' largest block.
    static constexpr std::size_t MaxLineBytes = std::size_t(1) << 30;

    void init(int horizontal, int vertical, int samples, int rowWidth, float center, int maxSample);
    void reset();
    // Rows of rowBytes bytes until count bytes are delivered; the bytes delivered.
    int decodeRows(unsigned char* row, int count, int rowBytes, const std::function<int(unsigned char*, int)>& fetch);

    int horizontalFactor = 1;
    int verticalFactor = 1;

private:
    void decodeStrip(const std::function<int(unsigned char*, int)>& fetch);
    void readUnit(unsigned& position, std::vector<unsigned char*>& lines);

    int currentRow = 0;
    int decodedRows = -1;
    int samples = 3;
    int rowWidth = 0;
    float sampleCenter = 128.5f;
    int maxSample = 255;
    std::size_t lineBytes = 0;
    std::vector<unsigned char> lineBuffer;
    std::vector<unsigned char> stripData;
    std::vector<unsigned char*> linePointers;
};

class TiffYCbCrCodec : public TiffCodec
{
public:
    explicit TiffYCbCrCodec(TiffFileStruct* file);

    void Reset() override;
    using TiffCodec::DecodeRow;
    int DecodeRow(unsigned char* row, int count) override;

private:
    YCbCrUnits units;
};

class TiffLZWYCbCrCodec : public TiffLZWCodec
{
public:
    explicit TiffLZWYCbCrCodec(TiffFileStruct* file);

    void Reset() override;
    using TiffLZWCodec::DecodeRow;
    int DecodeRow(unsigned char* row, int count) override;

private:
    YCbCrUnits units;
};

} // namespace Nuvra::Document::FileFormat::Codecs
