#pragma once

// Quantised DCT blocks, optimal Huffman tables and the entropy-coded scan of a whole 8-bit plane,
// computed on several threads; the library writes only the stream's header. The arithmetic is the
// library's own for its accurate integer transform (colour conversion, edge replication, level
// shift, transform, rounding division, Huffman counts, table construction, coding and stuffing),
// so the stream is the one the library writes from rows with optimised tables, byte for byte.

#include "datastorage/plane/pixelplane.h"

#include <cstdio> // jpeglib.h needs FILE
#include <jpeglib.h>

#include <array>
#include <cstdint>
#include <vector>

namespace Nuvra::Document::FileFormat {

class JpegFileStruct;
class ProgressHelper;

namespace JpegBlocks {

// Whether the compressor's settings are ones reproduced here: one baseline sequential scan with
// Huffman coding, the accurate integer transform, one sample per block in every component, no
// restarts or smoothing, and Gray to Gray, RGB to YCbCr or CMYK to CMYK.
bool Reproducible(const jpeg_compress_struct& c);

// One block's quantised coefficients (row-major) from its level-shifted samples (row-major) and
// the quantisation table, by the portable code or, where the processor has it, the vector code.
void TransformBlock(const std::int32_t* samples, const UINT16* quantval, JCOEF* out, bool vector);

// Symbol counts of one Huffman table; entry 256 is the reserved code point.
using Counts = std::array<long, 257>;

struct HuffmanTable
{
    UINT8 bits[17] {};
    UINT8 values[256] {};
};

// The table the library builds from the counts (code lengths by Huffman's procedure, limited to
// 16 bits, no code of all ones).
HuffmanTable OptimalTable(Counts counts);

// Fills the block arrays `rows` (JpegFileStruct::StartBlocks) from the plane, 8 bits per sample in
// the compressor's input colour space (CMYK stored inverted, as Adobe writes it), and sets the
// optimal tables on the compressor. Returns the length in bits of each band's entropy-coded data.
std::vector<std::uint64_t> FillBlocks(JpegFileStruct& jpeg, const std::vector<JBLOCKARRAY>& rows,
    const DataStorage::PixelPlane& plane, DataStorage::ColorSpace space, const ProgressHelper& progress);

// Writes the rest of the stream after FillBlocks: the tables, frame and scan headers, the
// entropy-coded data (coded on several threads) and the end marker, as the library writes them,
// and ends the compression.
void WriteScan(JpegFileStruct& jpeg, const std::vector<JBLOCKARRAY>& rows, const std::vector<std::uint64_t>& bandBits);

} // namespace JpegBlocks

} // namespace Nuvra::Document::FileFormat
