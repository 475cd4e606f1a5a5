#pragma once

// TIFF PackBits (compression 32773): byte-oriented run lengths. Stateless between calls: every
// EncodeRow writes complete runs, so a strip written one row per call never has a run across rows.
// Decoding cuts a run at the requested count; packed data that end early throw "Read error!".

#include "formats/codecs/tiffcodec.h"

namespace Nuvra::Document::FileFormat::Codecs {

class TiffPackBitsCodec : public TiffCodec
{
public:
    explicit TiffPackBitsCodec(TiffFileStruct* file);

    std::shared_ptr<TiffCodec> NewEncoder(TiffFileStruct* file) const override;

    using TiffCodec::DecodeRow;
    using TiffCodec::EncodeRow;
    int DecodeRow(unsigned char* row, int count) override;
    int EncodeRow(const unsigned char* row, int count) override;
};

} // namespace Nuvra::Document::FileFormat::Codecs
