#pragma once

// JPEG compression inside TIFF (compression 7): baseline sequential DCT with Huffman coding on
// 8-bit samples, written by our own encoder.
//
// Every strip or tile is an abbreviated JPEG stream (SOI, frame, scan, entropy-coded data, EOI)
// without tables; the quantisation and Huffman tables of the whole image form one tables-only
// stream (Tables()) that the writer stores in "JPEGTables". Three samples are RGB and become
// YCbCr, with chroma subsampled by averaging as the directory's YCbCr subsampling says; one is
// gray. Four are CMYK and are stored as they are, marked so by an Adobe segment with no
// transform: TIFF readers pass a CMYK image's JPEG components through unconverted, and refuse
// subsampling outside YCbCr, so CMYK must be written at full resolution (the writer does).
//
// Rows are buffered until a row of MCUs is complete. Pixels outside the image (the right and
// bottom padding of the MCUs, and the part of an edge tile beyond the image) repeat the nearest
// image pixel, so that averaged chroma and the transform of edge blocks see only image colours.
// Tiles must be handed over in raster order, one plane: the codec counts them to know which are
// edge tiles. Quality is clamped to 1..100. The owner outlives the codec; one thread.

#include "document/fileformat/codecs/tiffcodec.h"

#include <QtCore/QByteArray>

#include <array>
#include <map>
#include <vector>

namespace Nuvra::Document::FileFormat::Codecs {

class TiffJpegCodec : public TiffCodec
{
public:
    static constexpr unsigned MinQuality = 1;
    static constexpr unsigned MaxQuality = 100;
    // Components a frame may hold, and what the selector arrays keep.
    static constexpr int MaxComponents = 4;

    // An 8 x 8 block of samples or coefficients in row-major order.
    using float8X8 = std::array<float, 64>;
    // An encoding Huffman table: the code and its length in bits for each symbol (0: no code).
    struct c_derived_tbl
    {
        std::array<unsigned, 256> code {};
        std::array<unsigned char, 256> size {};
    };

    // The encoder for the image that the writer's directory fields describe.
    TiffJpegCodec(TiffFileStruct* file, unsigned quality);
    ~TiffJpegCodec() override;

    // Builds an encoding table from the standard's BITS (bits[1..16]) and HUFFVAL lists; throws
    // "Bad huff table" for lists that are not a prefix code or repeat a symbol.
    static void jpeg_make_c_derived_tbl(
        c_derived_tbl* table, int maxSymbol, const unsigned char* bits, const unsigned char* values);

    void PreEncodeStrip(unsigned rows) override;
    void PreEncodeTile(unsigned width, unsigned height) override;
    using TiffCodec::EncodeRow;
    int EncodeRow(const unsigned char* row, int count) override;
    int FlushData() override;

    // The abbreviated tables-only stream for "JPEGTables".
    QByteArray Tables() const;

    const std::vector<short>& quantTable(int id) const { return quantTables.at(static_cast<unsigned char>(id)); }
    unsigned horizontalSampling() const noexcept { return maxH; }
    unsigned verticalSampling() const noexcept { return maxV; }

    // Row x (sample position), column u (frequency) of the 8-point DCT basis with the standard's
    // scaling, and its transpose (row u, column x) that the forward transform uses.
    static const float8X8& DCT();
    static const float8X8& ODCT();

private:
    void InitBuffer();
    void startBlock();
    void WriteJpegHeader();
    void storeRow(const unsigned char* row, int bytes);
    void padMcuRow();
    void EncodeStrip();
    void WriteMCU();
    void loadMcu();
    void pixelComponents(const unsigned char* pixel, float* out) const;
    void EncodeDCT(short* coefficients, const float8X8& block, const std::vector<short>& quant) const;
    void WriteBlock(
        const short* coefficients, short& predictor, const c_derived_tbl* dcTable, const c_derived_tbl* acTable);
    void emit_bits(unsigned code, int size);
    void putByte(unsigned char byte);
    int mcuRows() const noexcept { return 8 * int(maxV); }
    int mcuColumns() const noexcept { return 8 * int(maxH); }

    unsigned bitBuffer = 0;
    int bitCount = 0;
    unsigned maxV = 1;
    unsigned maxH = 1;
    int rowIndex = 0;
    int lastRow = -1;
    bool cmyk = false;
    bool rowsPending = false;
    std::vector<unsigned char> hSampling;
    std::vector<unsigned char> vSampling;
    std::vector<short> dcPredictors;
    std::array<int, MaxComponents> quantSelector {};
    std::array<int, MaxComponents> dcSelector {};
    std::array<int, MaxComponents> acSelector {};
    std::vector<unsigned char> mcuRowBuffer;
    std::vector<unsigned char*> rowStarts;
    std::vector<std::vector<float8X8>> blocks;
    std::vector<unsigned char*> rowCursors;
    std::map<unsigned char, std::vector<short>> quantTables;
    std::array<c_derived_tbl, 2> dcEncodeTables;
    std::array<c_derived_tbl, 2> acEncodeTables;

    // Image and tile geometry, to tell the image's pixels from the padding of edge blocks.
    unsigned imageWidth;
    unsigned imageHeight;
    unsigned tilesStarted = 0;
    int validColumns = 0;
    int validRows = 0;
    // The block's last image row as stored, for the rows below it.
    std::vector<unsigned char> edgeRow;
    int bytesWritten = 0;
};

} // namespace Nuvra::Document::FileFormat::Codecs
