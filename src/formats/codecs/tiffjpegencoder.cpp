// The strip and tile encoding of the JPEG codec: stream headers, row buffering with edge
// padding, colour conversion, forward DCT, quantisation and Huffman coding with byte stuffing.

#include "formats/basereadwrite.h"
#include "formats/codecs/jpegbaselinetables.h"
#include "formats/codecs/tiffjpegcodec.h"
#include "formats/fileformaterror.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Nuvra::Document::FileFormat::Codecs {

using namespace JpegBaseline;

namespace {

constexpr unsigned short MarkerSOI = 0xFFD8;
constexpr unsigned short MarkerEOI = 0xFFD9;
constexpr unsigned short MarkerSOF0 = 0xFFC0;
constexpr unsigned short MarkerSOS = 0xFFDA;
constexpr unsigned short MarkerAPP14 = 0xFFEE;
// The Adobe segment of a CMYK stream: its components are stored without a colour transform.
constexpr unsigned char TransformNone = 0;
// Samples 0..255 become -128..127 before the transform. The decoder adds the same 128 back as part
// of sampleCenter.
constexpr float LevelShift = 128.0f;
// Magnitude categories the baseline Huffman tables can code.
constexpr int MaxDcCategory = 11;
// AC magnitudes up to 1023 fit in 10 bits. A DC difference spans two coefficients, so its limit is
// one bit more, 2047.
constexpr int MaxAcCategory = 10;
constexpr int ZeroRunLength = 16;
// Run 15 in the high nibble and size 0 in the low one: fifteen zeros and a zero value, which makes
// the 16 of ZeroRunLength.
constexpr unsigned SymbolZRL = 0xF0;
constexpr unsigned SymbolEOB = 0x00;

// The magnitude category of a coefficient, that is, the number of bits its absolute value needs: 5
// goes 5, 2, 1, 0 and gives 3, while 0 gives 0.
int bitLength(unsigned magnitude)
{
    int n = 0;
    for (; magnitude != 0; magnitude >>= 1)
        ++n;
    return n;
}

// Truncated toward zero into the 16-bit range; NaN gives 0.
short truncatedCoefficient(float v)
{
    // NaN is the one value unequal to itself. It has to be caught here, because clamp would let it
    // through and converting it to short is undefined.
    if (!(v == v))
        return 0;
    // The clamp comes before the conversion, since a float outside the range of short has no
    // defined result. Infinities end at the limits.
    return short(std::clamp(std::trunc(v), -32768.0f, 32767.0f));
}

} // namespace

// Begins the stream of one strip. A strip spans the full image width and is as high as its rows,
// so there is nothing to pad but the rest of the last MCUs. After this the rows go through
// EncodeRow, and FlushData ends the stream.
void TiffJpegCodec::PreEncodeStrip(unsigned rows)
{
    // The frame header holds the height in 16 bits.
    blockRows = int(std::min<unsigned>(rows, 0xFFFF));
    validColumns = rowWidth;
    validRows = blockRows;
    startBlock();
}

// Begins the stream of one tile. The header states the full tile size even at the image's edge.
// validColumns and validRows record how much of the tile is image, and storeRow fills the rest
// from there.
void TiffJpegCodec::PreEncodeTile(unsigned width, unsigned height)
{
    const int newWidth = int(std::clamp<unsigned>(width, 1, 0xFFFF));
    // The buffer layout depends on the row width, so it is set up again only when the width
    // changes. rowBytes has to follow as well, as EncodeRow cuts its input by it.
    if (newWidth != rowWidth) {
        rowWidth = newWidth;
        rowBytes = rowWidth * samplesPerPixel;
        InitBuffer();
    }
    blockRows = int(std::clamp<unsigned>(height, 1, 0xFFFF));
    // Tiles arrive in raster order: the count tells which part of this one lies inside the image.
    const unsigned across = std::max((imageWidth + unsigned(rowWidth) - 1) / unsigned(rowWidth), 1u);
    // Both divisions round up so that a partly covered tile counts. With an image 100 wide and
    // tiles of 64, across is 2; the second tile starts at x0 = 64 and has 36 valid columns.
    const unsigned down = std::max((imageHeight + unsigned(blockRows) - 1) / unsigned(blockRows), 1u);
    const unsigned long long x0 = (unsigned long long)(tilesStarted % across) * unsigned(rowWidth);
    const unsigned long long y0 = (unsigned long long)((tilesStarted / across) % down) * unsigned(blockRows);
    ++tilesStarted;
    // At least one column and one row stay valid, because the padding in storeRow copies the last
    // valid pixel and needs one to exist.
    validColumns = int(std::clamp<unsigned long long>(imageWidth > x0 ? imageWidth - x0 : 1, 1, rowWidth));
    validRows = int(std::clamp<unsigned long long>(imageHeight > y0 ? imageHeight - y0 : 1, 1, blockRows));
    startBlock();
}

// Writes the header and puts the coder in its starting state. rowWidth, blockRows and the valid
// size must be set before the call. The predictors return to 0 because each strip or tile is a
// separate JPEG stream that a reader starts afresh.
void TiffJpegCodec::startBlock()
{
    WriteJpegHeader();
    dcPredictors.assign(samplesPerPixel, 0);
    rowIndex = 0;
    // lastRow is the index of the bottom row of the MCU row being filled, so storeRow encodes as
    // soon as rowIndex passes it.
    lastRow = mcuRows() - 1;
    bitBuffer = 0;
    bitCount = 0;
    rowsPending = false;
    // An edge row left from the previous tile would otherwise be copied into this one.
    edgeRow.clear();
}

// Writes everything up to the entropy-coded data. No quantisation or Huffman tables are written
// here; the frame and scan refer to them only by number, so a reader must have them from
// elsewhere, such as a tables-only stream.
void TiffJpegCodec::WriteJpegHeader()
{
    // JPEG words are big-endian, whatever byte order the TIFF around them uses.
    const ByteOrderScope order(*owner, BaseReadWrite::BigEndian);
    owner->WriteWord(MarkerSOI);
    if (cmyk) {
        static constexpr unsigned char adobe[5] = { 'A', 'd', 'o', 'b', 'e' };
        owner->WriteWord(MarkerAPP14);
        // A segment length counts its own two bytes: 2 + 5 for the name + three words + the
        // transform byte = 14.
        owner->WriteWord(14);
        owner->WriteBuffer(adobe, 5);
        owner->WriteWord(100);
        owner->WriteWord(0);
        owner->WriteWord(0);
        owner->PutChar(TransformNone);
    }
    owner->WriteWord(MarkerSOF0);
    // Two length bytes, precision, height, width and the component count make 8. Each component
    // adds its id, its sampling factors and its table number.
    owner->WriteWord(static_cast<unsigned short>(8 + 3 * samplesPerPixel));
    owner->PutChar(8);
    owner->WriteWord(static_cast<unsigned short>(blockRows));
    owner->WriteWord(static_cast<unsigned short>(rowWidth));
    owner->PutChar(samplesPerPixel);
    for (int c = 0; c < samplesPerPixel; ++c) {
        owner->PutChar(static_cast<unsigned char>(c + 1));
        // Horizontal factor in the high nibble, vertical in the low one: 2 x 2 is written as 0x22.
        owner->PutChar(static_cast<unsigned char>((hSampling[c] << 4) + vSampling[c]));
        owner->PutChar(static_cast<unsigned char>(quantSelector[c]));
    }
    owner->WriteWord(MarkerSOS);
    owner->WriteWord(static_cast<unsigned short>(6 + 2 * samplesPerPixel));
    owner->PutChar(samplesPerPixel);
    for (int c = 0; c < samplesPerPixel; ++c) {
        owner->PutChar(static_cast<unsigned char>(c + 1));
        owner->PutChar(static_cast<unsigned char>((dcSelector[c] << 4) + acSelector[c]));
    }
    // A baseline scan covers all coefficients, 0 to 63, in one pass without successive
    // approximation.
    owner->PutChar(0);
    owner->PutChar(63);
    owner->PutChar(0);
}

// Cuts the input into rows of rowBytes and returns the number of entropy-coded bytes this call
// produced. That is 0 as long as the rows only collect in the buffer, since output comes one MCU
// row at a time.
int TiffJpegCodec::EncodeRow(const unsigned char* row, int count)
{
    const int before = bytesWritten;
    // A step of 0 would keep the loop from ending.
    const int step = std::max(rowBytes, 1);
    for (int used = 0; used < count; used += step)
        storeRow(row + used, std::min(step, count - used));
    return bytesWritten - before;
}

// One row into the MCU-row buffer, its right padding repeating the last image pixel; rows below
// the image repeat the last image row. Rows beyond the block's height are ignored.
void TiffJpegCodec::storeRow(const unsigned char* row, int bytes)
{
    if (rowIndex >= blockRows)
        return;
    // The buffer holds only one MCU row, so the row index is taken relative to its first row: with
    // 16 rows and lastRow 31, row 20 goes to buffer row 4.
    unsigned char* target = rowStarts[std::size_t(rowIndex - (lastRow - mcuRows() + 1))];
    const std::size_t pixelBytes = samplesPerPixel;
    const std::size_t bufferRowBytes = mcuRowBuffer.size() / std::size_t(mcuRows());
    if (rowIndex < validRows || edgeRow.empty()) {
        const std::size_t imageBytes = std::size_t(validColumns) * pixelBytes;
        // Input shorter than the image part of the row is completed with zeros, and input beyond
        // it is left out.
        const std::size_t taken = std::min(imageBytes, std::size_t(std::max(bytes, 0)));
        std::memcpy(target, row, taken);
        std::memset(target + taken, 0, imageBytes - taken);
        // The padding goes up to the full buffer row, which covers whole MCUs. Repeating the edge
        // pixel avoids a hard step inside a block, which would cost bits and show as ringing.
        for (std::size_t at = imageBytes; at < bufferRowBytes; at += pixelBytes)
            std::memcpy(target + at, target + imageBytes - pixelBytes, pixelBytes);
        // Kept with its right padding, so the rows below the image need a single copy.
        if (rowIndex == validRows - 1)
            edgeRow.assign(target, target + bufferRowBytes);
    } else {
        std::memcpy(target, edgeRow.data(), bufferRowBytes);
    }
    // A full buffer is encoded at once, which frees it for the next row. Otherwise rowsPending
    // tells FlushData that rows are still waiting.
    if (rowIndex++ == lastRow) {
        EncodeStrip();
        lastRow += mcuRows();
        rowsPending = false;
    } else {
        rowsPending = true;
    }
}

// Fills the rows of a partial last MCU row with copies of its last stored row.
void TiffJpegCodec::padMcuRow()
{
    // With 16 buffer rows, lastRow 31 and rowIndex 20, first is 16 and 4 rows are stored; rows 4
    // to 15 become copies of row 3.
    const int first = lastRow - mcuRows() + 1;
    const int stored = rowIndex - first;
    if (stored <= 0)
        return;
    const std::size_t bufferRowBytes = mcuRowBuffer.size() / std::size_t(mcuRows());
    for (int r = stored; r < mcuRows(); ++r)
        std::memcpy(rowStarts[std::size_t(r)], rowStarts[std::size_t(stored - 1)], bufferRowBytes);
}

// Encodes the buffered MCU row from left to right. All buffer rows must be filled, including their
// padding, because whole MCUs are read from them.
void TiffJpegCodec::EncodeStrip()
{
    // The cursors are working copies that move on by one MCU width each time; rowStarts stays as
    // it is for the next MCU row.
    rowCursors = rowStarts;
    const int mcus = (rowWidth + mcuColumns() - 1) / mcuColumns();
    const std::size_t advance = std::size_t(samplesPerPixel) * std::size_t(mcuColumns());
    for (int m = 0; m < mcus; ++m) {
        WriteMCU();
        for (unsigned char*& cursor : rowCursors)
            cursor += advance;
    }
}

// Codes one MCU: component by component, and within a component its blocks in turn. ReadMCU takes
// them in the same order, and the stream holds no other sign of which block comes next.
void TiffJpegCodec::WriteMCU()
{
    loadMcu();
    short coefficients[BlockValues];
    for (int c = 0; c < samplesPerPixel; ++c)
        for (const float8X8& block : blocks[std::size_t(c)]) {
            EncodeDCT(coefficients, block, quantTables[static_cast<unsigned char>(quantSelector[c])]);
            WriteBlock(coefficients, dcPredictors[std::size_t(c)], &dcEncodeTables[std::size_t(dcSelector[c])],
                &acEncodeTables[std::size_t(acSelector[c])]);
        }
}

// Component values of one pixel: RGB as level-shifted luma and chroma; gray and CMYK as they
// stand, since TIFF readers hand JPEG components of a CMYK image over without a colour transform.
void TiffJpegCodec::pixelComponents(const unsigned char* pixel, float* out) const
{
    if (samplesPerPixel != 3) {
        for (int c = 0; c < samplesPerPixel; ++c)
            out[c] = float(pixel[c]) - LevelShift;
        return;
    }
    // The factors of each chroma row add up to 0, so grey pixels give zero chroma without a level
    // shift. Only luma needs it: white gives 255 - 128 = 127.
    const float red = float(pixel[0]);
    const float green = float(pixel[1]);
    const float blue = float(pixel[2]);
    out[0] = 0.299f * red + 0.587f * green + 0.114f * blue - LevelShift;
    out[1] = -0.16874f * red - 0.33126f * green + 0.5f * blue;
    out[2] = 0.5f * red - 0.41869f * green - 0.08131f * blue;
}

// Components at full resolution go to their blocks; subsampled ones are the plain average of the
// pixels each of their samples covers.
void TiffJpegCodec::loadMcu()
{
    const int h = int(maxH);
    const int v = int(maxV);
    // Subsampled blocks are built up by adding, so they have to start at zero. Full-resolution
    // blocks are simply overwritten.
    for (int c = 0; c < samplesPerPixel; ++c)
        if (hSampling[std::size_t(c)] != maxH || vSampling[std::size_t(c)] != maxV)
            blocks[std::size_t(c)][0].fill(0.0f);
    float values[MaxComponents];
    for (int r = 0; r < mcuRows(); ++r) {
        const unsigned char* pixel = rowCursors[std::size_t(r)];
        for (int x = 0; x < mcuColumns(); ++x, pixel += samplesPerPixel) {
            pixelComponents(pixel, values);
            // With 2 x 2 sampling, the pixel at row 9, column 10 belongs to luma block 2 * 1 + 1 =
            // 3, at position 1 * 8 + 2 = 10. Its chroma is added to position 4 * 8 + 5 = 37 of the
            // single chroma block.
            const std::size_t full = std::size_t(h * (r / BlockSize) + x / BlockSize);
            const std::size_t inBlock = std::size_t((r % BlockSize) * BlockSize + x % BlockSize);
            const std::size_t sub = std::size_t((r / v) * BlockSize + x / h);
            for (int c = 0; c < samplesPerPixel; ++c) {
                if (hSampling[std::size_t(c)] == maxH && vSampling[std::size_t(c)] == maxV)
                    blocks[std::size_t(c)][full][inBlock] = values[c];
                else
                    blocks[std::size_t(c)][0][sub] += values[c];
            }
        }
    }
    // Each subsampled value has collected h * v pixels, four for 2 x 2.
    const float cells = float(h * v);
    for (int c = 0; c < samplesPerPixel; ++c)
        if (hSampling[std::size_t(c)] != maxH || vSampling[std::size_t(c)] != maxV)
            for (float& value : blocks[std::size_t(c)][0])
                value /= cells;
}

// The separable forward transform in two passes, followed by quantisation. The results are stored
// in zigzag order, the order in which WriteBlock codes them.
void TiffJpegCodec::EncodeDCT(short* coefficients, const float8X8& block, const std::vector<short>& quant) const
{
    const float8X8& basis = ODCT();
    float tmp[BlockSize][BlockSize];
    for (int i = 0; i < BlockSize; ++i)
        for (int m = 0; m < BlockSize; ++m) {
            float sum = 0.0f;
            for (int k = 0; k < BlockSize; ++k)
                sum += block[std::size_t(m * BlockSize + k)] * basis[std::size_t(i * BlockSize + k)];
            // The first pass transforms along the rows: i is the horizontal frequency and m the
            // row it came from.
            tmp[i][m] = sum;
        }
    for (int i = 0; i < BlockSize; ++i)
        for (int m = 0; m < BlockSize; ++m) {
            float sum = 0.0f;
            for (int k = 0; k < BlockSize; ++k)
                sum += tmp[m][k] * basis[std::size_t(i * BlockSize + k)];
            // The second pass transforms along the columns, so here i is the vertical and m the
            // horizontal frequency. The quantisation table is in zigzag order too, hence z indexes
            // both.
            const int z = NaturalToZigzag[std::size_t(i * BlockSize + m)];
            coefficients[z] = truncatedCoefficient(sum / float(quant[std::size_t(z)]));
        }
}

// Huffman-codes one quantised block: the DC value as a difference from the previous block of the
// same component, then the AC values as pairs of zero run and size. The predictor is passed by
// reference and carries over to the next block.
void TiffJpegCodec::WriteBlock(
    const short* coefficients, short& predictor, const c_derived_tbl* dcTable, const c_derived_tbl* acTable)
{
    const int diff = int(coefficients[0]) - int(predictor);
    predictor = coefficients[0];
    const int dcBits = bitLength(unsigned(std::abs(diff)));
    if (dcBits > MaxDcCategory)
        throw FileFormatError(QStringLiteral("Bad DCT coefficient"));
    emit_bits(dcTable->code[std::size_t(dcBits)], dcTable->size[std::size_t(dcBits)]);
    // A negative value is sent as the low bits of value - 1. For -3 the size is 2 and -4 ends in
    // 00, which extend() in the decoder turns back into 0 - 4 + 1 = -3.
    if (dcBits > 0)
        emit_bits(unsigned(diff < 0 ? diff - 1 : diff), dcBits);
    int run = 0;
    for (int k = 1; k < BlockValues; ++k) {
        const int value = coefficients[k];
        if (value == 0) {
            ++run;
            continue;
        }
        // A symbol has four bits for the run, so longer runs are split. Twenty zeros before a 5
        // become one ZRL and then run 4, size 3, symbol 0x43.
        for (; run >= ZeroRunLength; run -= ZeroRunLength)
            emit_bits(acTable->code[SymbolZRL], acTable->size[SymbolZRL]);
        const int acBits = bitLength(unsigned(std::abs(value)));
        if (acBits > MaxAcCategory)
            throw FileFormatError(QStringLiteral("Bad DCT coefficient"));
        const std::size_t symbol = std::size_t((run << 4) + acBits);
        emit_bits(acTable->code[symbol], acTable->size[symbol]);
        emit_bits(unsigned(value < 0 ? value - 1 : value), acBits);
        run = 0;
    }
    // Trailing zeros collapse into one end-of-block code. If the last coefficient is not zero, the
    // block ends by its count and no code is written.
    if (run > 0)
        emit_bits(acTable->code[SymbolEOB], acTable->size[SymbolEOB]);
}

// Appends the low size bits of code, first bit highest, and writes out whole bytes. A size of 0
// means that the table has no code for the symbol.
void TiffJpegCodec::emit_bits(unsigned code, int size)
{
    if (size == 0)
        throw FileFormatError(QStringLiteral("Invalid Huffman table entry"));
    bitCount += size;
    // Waiting bits sit at the top of a 24-bit window. At most 7 remain from before, so a 16-bit
    // code still fits. With 3 bits waiting and a size of 5, the shift is 24 - 8 = 16.
    bitBuffer |= (code & ((1u << size) - 1u)) << (24 - bitCount);
    while (bitCount >= 8) {
        const auto byte = static_cast<unsigned char>((bitBuffer >> 16) & 0xFF);
        putByte(byte);
        // A zero is stuffed after 0xFF so that a reader does not take coded data for a marker.
        if (byte == 0xFF)
            putByte(0);
        bitBuffer = (bitBuffer << 8) & 0xFFFFFF;
        bitCount -= 8;
    }
}

// Counts the bytes that EncodeRow and FlushData report. The header goes to the owner directly and
// is not in the count.
void TiffJpegCodec::putByte(unsigned char byte)
{
    owner->PutChar(byte);
    ++bytesWritten;
}

// Ends the stream begun by PreEncodeStrip or PreEncodeTile: codes a partly filled MCU row, pads
// the last byte and writes the end marker.
int TiffJpegCodec::FlushData()
{
    const int before = bytesWritten;
    if (rowsPending) {
        padMcuRow();
        EncodeStrip();
        rowsPending = false;
    }
    // Seven one-bits complete any byte that was begun. With 3 bits waiting, five of them fill it
    // and the other two are dropped below; with none waiting, no byte is written.
    emit_bits(0x7F, 7);
    bitBuffer = 0;
    bitCount = 0;
    // The marker bypasses emit_bits, which would stuff a zero after its 0xFF.
    putByte(MarkerEOI >> 8);
    putByte(MarkerEOI & 0xFF);
    return bytesWritten - before;
}

} // namespace Nuvra::Document::FileFormat::Codecs
