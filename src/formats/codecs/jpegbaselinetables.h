#pragma once

// The fixed tables of baseline JPEG: the zigzag scan order and the example quantisation and
// Huffman tables of the JPEG standard. Huffman tables are kept as the standard lists them: the
// count of codes of each length 1 to 16 (index 0 unused) followed by the symbols in code order.

#include <array>

namespace Nuvra::Document::FileFormat::Codecs::JpegBaseline {

inline constexpr int BlockSize = 8;
inline constexpr int BlockValues = BlockSize * BlockSize;
// Longest Huffman code length.
inline constexpr int MaxCodeLength = 16;

// Natural (row-major) position of each zigzag index, and back.
extern const std::array<unsigned char, BlockValues> ZigzagToNatural;
extern const std::array<unsigned char, BlockValues> NaturalToZigzag;

// Quantisation bases in natural order: luminance and chrominance.
extern const std::array<unsigned char, BlockValues> LuminanceQuantBase;
extern const std::array<unsigned char, BlockValues> ChrominanceQuantBase;

struct HuffmanSpec
{
    const unsigned char* bits; // bits[1..16]: codes of each length
    const unsigned char* values;
    int valueCount;
    int maxSymbol;
};

extern const HuffmanSpec LuminanceDC;
extern const HuffmanSpec ChrominanceDC;
extern const HuffmanSpec LuminanceAC;
extern const HuffmanSpec ChrominanceAC;

} // namespace Nuvra::Document::FileFormat::Codecs::JpegBaseline
