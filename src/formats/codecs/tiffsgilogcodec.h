#pragma once

// The rarely used TIFF compressions read by byte: ThunderScan 4-bit rows (32809) and the SGI
// LogLuv encodings of high-dynamic-range data (34676 LogL and LogLuv 32-bit, 34677 LogLuv 24-bit).
//
// The SGI Log decoders deliver 16-bit samples in host order: the square root of the linear value
// scaled to 0..65535 (a gamma of 2), clamped, so the reader takes the image as 16-bit gray or
// RGB whatever depth the directory states. Their run-length bytes never spill past a row, and a
// ThunderScan code never stores past its row (pixels beyond are dropped). Data that end inside a
// row end the request with the rows completed before it; nothing is encoded.

#include "formats/codecs/tiffcodec.h"
#include "formats/rgbstruct.h"

#include <vector>

namespace Nuvra::Document::FileFormat::Codecs {

class TiffThunderScanCodec : public TiffCodec
{
public:
    using TiffCodec::TiffCodec;

    using TiffCodec::DecodeRow;
    int DecodeRow(unsigned char* row, int count) override;
    // One row of `pixels` 4-bit pixels; the pixel count reached.
    int ReadRow(unsigned char* row, int pixels);
};

class TiffSGILogCodec : public TiffCodec
{
public:
    using TiffCodec::TiffCodec;

    using TiffCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int count) override;
    void ReadRow(unsigned short* row, int count);
    // One LogL value as a 16-bit sample.
    static unsigned short LogLToSample(unsigned value) noexcept;
};

class TiffSGILog32Codec : public TiffCodec
{
public:
    using TiffCodec::TiffCodec;

    void Reset() override;
    using TiffCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int count) override;
    void ReadRow(unsigned short* row, int count);
    static void Luv32toRGB(unsigned value, RGBstruct<unsigned short>& out) noexcept;

private:
    std::vector<unsigned> packedRow;
};

class TiffSGILog24Codec : public TiffCodec
{
public:
    using TiffCodec::TiffCodec;

    using TiffCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int count) override;
    static void Luv24toRGB(unsigned value, RGBstruct<unsigned short>& out) noexcept;

    struct UvRow
    {
        float ustart;
        short nus;
        short ncum;
    };
    static const UvRow uv_row[163];
};

// The run-length byte planes of one SGI Log row: `planes` bytes of each of `pixels` values,
// most significant plane first, shifted into `values`.
void ReadLogRuns(BaseReadWrite* owner, unsigned* values, int pixels, int planes);

} // namespace Nuvra::Document::FileFormat::Codecs
