#pragma once

// Row codecs of Sony raw data: the Huffman-coded form, which stores the image column by column as
// one running sum of differences, and the 8-bit compressed form, in which every 16 samples share
// a maximum, a minimum and a shift and each result passes through the camera's tone curve.
//
// The Huffman form's code is fixed: its categories 0 to 17 are prefix codes of at most 15 bits
// (bits most significant first, no byte stuffing), so a difference takes at most MaxCategory bits.
// The 8-bit form reads bits least significant first. A tone curve must cover 0..CurveSize - 1:
// break points that do not rise from 0 to CurveSize - 1 would leave entries undefined, and the
// codec then throws "Damaged file!" from every DecodeRow. Columns of a row that no block of 16
// reaches (the row's last ones when its width is no multiple of 32) are 0, and so are the odd
// places of an odd column in the Huffman form, so no call hands out samples of an earlier one. A
// stream that ends early gives a short result. Bytes are read ahead of use (readahead.h). Samples
// have no range check, as the format defines.

#include "formats/codecs/basecodec.h"
#include "formats/codecs/raw/readahead.h"

#include <QtCore/QString>

#include <vector>

namespace Nuvra::Document::FileFormat::Codecs {

class SonyHuffmanCodec : public BaseCodec
{
public:
    // Widest difference: the code of fifteen 0 bits.
    static constexpr unsigned MaxCategory = 17;

    explicit SonyHuffmanCodec(BaseReadWrite* owner) noexcept
        : BaseCodec(owner)
        , bytes(owner)
    {
    }

    // Drops the bytes read ahead, so that the next comes from the owner's position.
    void Reset() override { bytes.Discard(); }
    using BaseCodec::DecodeRow;
    // One column of `count` samples, rows 0, 2, 4, ... then 1, 3, 5, ...
    int DecodeRow(unsigned short* out, int count) override;

private:
    unsigned getBits(unsigned n);
    unsigned category();

    ReadAhead bytes;
    unsigned bitBuffer = 0;
    int bitCount = 0;
    // Kept modulo 2^32: only its low 16 bits reach a sample.
    unsigned sum = 0;
};

class Sony8Bit : public BaseCodec
{
public:
    static constexpr unsigned CurveSize = 4096;
    // Break points that define a curve: 0, four from the file, CurveSize - 1.
    static constexpr size_t CurvePoints = 6;
    static constexpr int BlockSamples = 16;
    // Columns one block spans: 16 samples two apart.
    static constexpr int BlockSpan = 2 * (BlockSamples - 1);

    // curvePoints: fewer than CurvePoints values give the identity curve.
    Sony8Bit(BaseReadWrite* owner, const std::vector<unsigned int>& curvePoints);

    // Drops the bytes read ahead, so that the next comes from the owner's position.
    void Reset() override { bytes.Discard(); }
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* out, int count) override;

    const QString& Error() const noexcept { return error; }

private:
    unsigned getBits(unsigned n);
    void decodeBlock(unsigned short* out, int x);

    ReadAhead bytes;
    unsigned current = 0;
    int bitPosition = 8;
    std::vector<unsigned short> curve;
    QString error;
};

} // namespace Nuvra::Document::FileFormat::Codecs
