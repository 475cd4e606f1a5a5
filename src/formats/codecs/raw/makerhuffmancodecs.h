#pragma once

// The makers' Huffman-coded raw rows (NEF, PEF, SRW): each sample is a Huffman-coded bit length
// followed by that many bits of a signed difference. The first two samples of a row are
// predicted from the first two of the row two above (a pair of vertical predictors per row
// parity), the others from the sample two places to the left; sums are 16 bits. Bits come most
// significant first with no byte stuffing: 0xFF is data.
//
// Tables from a file are untrusted: a table that is no prefix code, lists fewer values than its
// counts name or has a length above MaxDifferenceBits gives no tree, and a codec without a tree
// decodes nothing (DecodeRow answers 0). A stream that ends early ends the row: the result counts
// the samples completed before it, which the readers report; nothing is written past `count`.

#include "formats/codecs/basecodec.h"
#include "formats/codecs/raw/huffmanlookup.h"
#include "formats/codecs/raw/rawbitpump.h"

#include <memory>
#include <vector>

namespace Nuvra::Document::FileFormat::Codecs {

class MakerHuffmanCodec : public BaseCodec
{
public:
    // Longest difference a leaf may ask for: more would shift past the bit buffer.
    static constexpr unsigned MaxDifferenceBits = 16;
    // Code-length counts of a table: lengths 1 to 16.
    static constexpr unsigned CountsSize = 16;

    bool HasTree() const noexcept { return tree != nullptr; }

protected:
    MakerHuffmanCodec(BaseReadWrite* owner, HuffmanLookup::Leaves leaves);
    ~MakerHuffmanCodec() override;

    void setTree(std::unique_ptr<HuffmanNode> root);
    uint16_t nextLength() { return lookup.Decode(bits); }
    // Pentax and Samsung differences: n bits, the top one clear for a negative difference.
    int nextDifference();
    // Decodes `count` samples of the row with the vertical pair `pair`; map takes each 16-bit
    // horizontal predictor to the output. The samples completed.
    template <class Difference, class Map>
    int decodeRow(unsigned short* out, int count, unsigned pair, Difference difference, Map map);

    RawBitPump bits;
    unsigned rowCounter = 0;
    unsigned short vertical[2][2] = {};

private:
    const HuffmanLookup::Leaves leaves;
    std::unique_ptr<HuffmanNode> tree;
    HuffmanLookup lookup;
};

class NikonHuffmanCodec : public MakerHuffmanCodec
{
public:
    // Built-in tables, and the curve that stands in for a missing one.
    static constexpr unsigned TableCount = 6;
    static constexpr unsigned DefaultCurveSize = 1000;
    static constexpr unsigned short DefaultPredictor = 500;

    // predictors: pair 0 column 0, pair 0 column 1, pair 1 column 0, pair 1 column 1; used only
    // with a curve (null: all 0). A table index without a table (and a split to one) leaves the codec without
    // a tree from that row on.
    NikonHuffmanCodec(BaseReadWrite* owner, unsigned table, unsigned splitRow, const unsigned short* predictors,
        const std::vector<unsigned short>& curve);

    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int count) override;

    // The tree of a built-in table; null for an index without one.
    static std::unique_ptr<HuffmanNode> BuildTable(unsigned index);

private:
    int nextDifference();

    unsigned table;
    const unsigned splitRow;
    std::vector<unsigned short> curve;
};

class PentaxHuffmanCodec : public MakerHuffmanCodec
{
public:
    // counts: the 16 code-length counts; values: the lengths in code order.
    PentaxHuffmanCodec(
        BaseReadWrite* owner, const std::vector<unsigned char>& counts, const std::vector<unsigned char>& values);

    // Drops the held bits (the device goes back to the last byte consumed from).
    void Reset() override;
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int count) override;
};

class SamsungHuffmanCodec : public MakerHuffmanCodec
{
public:
    explicit SamsungHuffmanCodec(BaseReadWrite* owner);

    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int count) override;

    // (length, left-aligned code) per difference length 0 to 13.
    static const std::vector<unsigned short>& CodeTable();
};

} // namespace Nuvra::Document::FileFormat::Codecs
