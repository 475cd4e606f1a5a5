#pragma once

// Row codec of Olympus compressed raw data: each sample is an adaptive variable-length difference
// added to a gradient-selected prediction from the sample two to the left and the samples two
// rows up.
//
// The difference's high part is a unary code (the number of 0 bits before the next 1 bit, 12 after
// twelve 0 bits, which escapes to a longer plain field); bits are read most significant first with
// no byte stuffing. Rows are decoded top to bottom, each call one row; the first two rows predict
// from zeros. The codec keeps the two previous rows itself, so a row is at most the width given at
// construction: a longer request decodes that width and answers it. Bytes are read ahead of use
// (readahead.h). A width below MinWidth has no
// sample two to the left to keep and is refused with FileFormatError. A stream that ends early
// ends the row: the result is the index of the sample being decoded. Samples are 16 bits with no
// range check, as the format defines.

#include "formats/codecs/basecodec.h"
#include "formats/codecs/raw/readahead.h"

#include <vector>

namespace Nuvra::Document::FileFormat::Codecs {

class OlympusHuffmanCodec : public BaseCodec
{
public:
    // Predictions reach two columns to the left.
    static constexpr unsigned MinWidth = 2;
    // Prefix value that escapes to a plain field, and the width that field completes.
    static constexpr unsigned EscapePrefix = 12;
    static constexpr unsigned EscapeBits = 16;

    OlympusHuffmanCodec(BaseReadWrite* owner, unsigned width);

    // Drops the bytes read ahead, so that the next comes from the owner's position.
    void Reset() override;
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* out, int count) override;

private:
    unsigned getBits(unsigned n);
    unsigned prefix();

    ReadAhead bytes;
    void decodeRow(unsigned short* out, unsigned count, unsigned& column);

    unsigned bitBuffer = 0;
    int bitCount = 0;
    const unsigned width;
    // Two rows; `older` indexes the one two rows above the next row.
    std::vector<unsigned short> rows;
    unsigned older = 0;
};

} // namespace Nuvra::Document::FileFormat::Codecs
