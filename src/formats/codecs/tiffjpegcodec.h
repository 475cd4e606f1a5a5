#pragma once

// JPEG compression inside TIFF: baseline sequential DCT with Huffman coding, our own encoder and
// decoder.
//
// Reading takes both forms: compression 7, where every strip or tile is a JPEG stream whose
// tables come with it or from the "JPEGTables" stream, and the old compression 6, whose tables lie
// at the offsets of "JPEGQTables", "JPEGDCTables" and "JPEGACTables" and whose strips may hold bare
// entropy-coded data. A stream header may redefine the frame; what the buffers and the MCU layout
// rely on is checked there (1, 3 or 4 components of 8 or 12 bits, luma and black at the largest
// sampling factors, chroma at 1 x 1, factors up to MaxSampling) and anything else is "Damaged
// file!". A component that selects a table never defined, or one rejected as over-subscribed,
// fails its block the same way. DecodeRow absorbs every failure of an MCU row and answers the bytes
// delivered before it, so the reader reports a short read.
//
// Writing: 8-bit samples only.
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

#include "formats/codecs/huffmantree.h"
#include "formats/codecs/tiffcodec.h"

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
    // Largest sampling factor a frame may give a component.
    static constexpr unsigned MaxSampling = 4;
    // Largest row of MCUs the decoder buffers.
    static constexpr unsigned long long MaxBufferBytes = 1ull << 28;
    // Largest magnitude category of a coefficient (12-bit data reaches 15).
    static constexpr unsigned MaxCategory = 15;

    // An 8 x 8 block of samples or coefficients in row-major order.
    using float8X8 = std::array<float, 64>;
    // An encoding Huffman table: the code and its length in bits for each symbol (0: no code).
    struct c_derived_tbl
    {
        std::array<unsigned, 256> code {};
        std::array<unsigned char, 256> size {};
    };

    // Decoders: tables in every strip; the "JPEGTables" stream; old-style table offsets (at most
    // MaxComponents of each kind, else "Damaged file!").
    explicit TiffJpegCodec(TiffFileStruct* file);
    TiffJpegCodec(TiffFileStruct* file, const QByteArray& jpegTables);
    TiffJpegCodec(TiffFileStruct* file, const std::vector<unsigned int>& qTables,
        const std::vector<unsigned int>& dcTables, const std::vector<unsigned int>& acTables);
    // The encoder for the image that the writer's directory fields describe.
    TiffJpegCodec(TiffFileStruct* file, unsigned quality);
    ~TiffJpegCodec() override;

    // Builds an encoding table from the standard's BITS (bits[1..16]) and HUFFVAL lists; throws
    // "Bad huff table" for lists that are not a prefix code or repeat a symbol.
    static void jpeg_make_c_derived_tbl(
        c_derived_tbl* table, int maxSymbol, const unsigned char* bits, const unsigned char* values);

    // Reading: parses the strip's or tile's stream header at the current position and prepares
    // the buffers.
    void Reset() override;
    using TiffCodec::DecodeRow;
    int DecodeRow(unsigned char* row, int count) override;

    // Parses an abbreviated tables-only stream; true when it reached EOI.
    bool ReadJpegHeader(BaseReadWrite* stream);
    // Parses the header of the stream at the owner's position; false for bare entropy-coded data.
    bool ReadJpegHeader();

    void PreEncodeStrip(unsigned rows) override;
    void PreEncodeTile(unsigned width, unsigned height) override;
    using TiffCodec::EncodeRow;
    int EncodeRow(const unsigned char* row, int count) override;
    int FlushData() override;
    // Strips only: tiles are told their place by counting, so they must all pass one encoder.
    std::shared_ptr<TiffCodec> NewEncoder(TiffFileStruct* file) const override;

    // The abbreviated tables-only stream for "JPEGTables".
    QByteArray Tables() const;

    const std::vector<short>& quantTable(int id) const { return quantTables.at(static_cast<unsigned char>(id)); }
    unsigned horizontalSampling() const noexcept { return maxH; }
    unsigned verticalSampling() const noexcept { return maxV; }

    // Row x (sample position), column u (frequency) of the 8-point DCT basis with the standard's
    // scaling, and its transpose (row u, column x) that the forward transform uses.
    static const float8X8& DCT();
    static const float8X8& ODCT();

    bool hasHuffmanTable(bool ac, int id) const;
    bool jfif() const noexcept { return jfifSeen; }
    bool adobe() const noexcept { return adobeSeen; }
    int adobeTransformCode() const noexcept { return adobeTransform; }
    bool rgbComponents() const noexcept { return rgbIds; }
    bool cmykComponents() const noexcept { return cmyk; }
    unsigned restartMcus() const noexcept { return restartInterval; }
    int samplePrecision() const noexcept { return bitsPerSample; }
    int components() const noexcept { return samplesPerPixel; }
    int scanDcSelector(int c) const { return dcSelector.at(c); }

private:
    void initDecoder(TiffFileStruct* file);
    void ReadDQTable(int index, unsigned long long& position);
    void ReadDCTable(int index, unsigned long long& position);
    void ReadACTable(int index, unsigned long long& position);
    HuffmanTree readOldStyleHuffman(unsigned long long& position);
    // Segment bodies of a stream read through `in`; n is the body length.
    bool readHuffmanSegment(BaseReadWrite& in, int n);
    void readQuantSegment(BaseReadWrite& in, int n);
    void readFrame(int n);
    void readScan(int n);
    void checkFrame() const;
    void DecodeStrip();
    void ReadMCU();
    void ReadBlock(short* coefficients, int component);
    void DecodeDCT(float8X8& block, const short* coefficients, const std::vector<short>& quant) const;
    void writeMcuPixels();
    void writeMcuPixels8Bit3();
    bool convertsColour() const;
    unsigned char GetHufValue(const HuffmanTree& table);
    unsigned GetBits(unsigned n);
    unsigned char nextDataByte();
    unsigned char takeBit();
    const HuffmanTree& tableFor(const std::map<unsigned char, HuffmanTree>& tables, int id) const;
    const std::vector<short>& quantFor(int component) const;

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

    unsigned mcuCount = 0;
    unsigned restartInterval = 0;
    int adobeTransform = 0;
    unsigned bitBuffer = 0;
    int bitCount = 0;
    unsigned maxV = 1;
    unsigned maxH = 1;
    int rowIndex = 0;
    int lastRow = -1;
    bool jfifSeen = false;
    bool adobeSeen = false;
    bool rgbIds = false;
    bool cmyk = false;
    bool rowsPending = false;
    std::vector<unsigned char> hSampling;
    std::vector<unsigned char> vSampling;
    int photometric = 0;
    std::vector<short> dcPredictors;
    std::array<int, MaxComponents> quantSelector {};
    std::array<int, MaxComponents> dcSelector {};
    std::array<int, MaxComponents> acSelector {};
    std::vector<unsigned char> mcuRowBuffer;
    std::vector<unsigned char*> rowStarts;
    std::vector<std::vector<float8X8>> blocks;
    std::vector<unsigned char*> rowCursors;
    std::map<unsigned char, HuffmanTree> dcTables;
    std::map<unsigned char, HuffmanTree> acTables;
    std::map<unsigned char, std::vector<short>> quantTables;
    std::array<c_derived_tbl, 2> dcEncodeTables;
    std::array<c_derived_tbl, 2> acEncodeTables;

    // Image and tile geometry, to tell the image's pixels from the padding of edge blocks.
    unsigned imageWidth = 0;
    unsigned imageHeight = 0;
    unsigned tilesStarted = 0;
    // The encoder's quality, 0 for a decoder.
    unsigned encoderQuality = 0;
    int validColumns = 0;
    int validRows = 0;
    // The block's last image row as stored, for the rows below it.
    std::vector<unsigned char> edgeRow;
    int bytesWritten = 0;
};

} // namespace Nuvra::Document::FileFormat::Codecs
