// Construction of the JPEG encoder: quantisation tables scaled by quality, Huffman code tables,
// component layout, buffers, and the tables-only stream.

#include "formats/codecs/tiffjpegcodec.h"

#include "formats/basereadwrite.h"
#include "formats/codecs/jpegbaselinetables.h"
#include "formats/fileformaterror.h"
#include "formats/tiff/tifffilestruct.h"

#include <QtCore/QBuffer>

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace Nuvra::Document::FileFormat::Codecs {

using namespace JpegBaseline;

namespace {

constexpr unsigned ColorSpaceCMYK = 3;
// Markers are written as 16-bit words, which puts the 0xFF byte first only because the writer is
// opened big-endian.
constexpr unsigned short MarkerSOI = 0xFFD8;
constexpr unsigned short MarkerEOI = 0xFFD9;
constexpr unsigned short MarkerDQT = 0xFFDB;
constexpr unsigned short MarkerDHT = 0xFFC4;
// Quantisation values of a baseline table lie in 1..255.
constexpr int MinQuant = 1;
constexpr int MaxQuant = 255;

// Scale of the example tables in percent for a quality of 1 to 100: 50 keeps them as they are.
int qualityScale(unsigned quality)
{
    // Clamping first keeps the division away from zero. Quality 25 gives 200 percent, 75 gives 50,
    // and 100 gives 0, where scaledTable raises every entry to MinQuant.
    const int q = int(std::clamp(quality, TiffJpegCodec::MinQuality, TiffJpegCodec::MaxQuality));
    return q < 50 ? 5000 / q : 200 - 2 * q;
}

// Entry z is taken from the base table through ZigzagToNatural, so the result is in zigzag order
// and Tables can write it out as it stands. Adding 50 rounds to nearest: a base value of 11 at 50
// percent becomes (550 + 50) / 100 = 6.
std::vector<short> scaledTable(const std::array<unsigned char, BlockValues>& base, int scale)
{
    std::vector<short> table(BlockValues);
    for (int z = 0; z < BlockValues; ++z) {
        const int value = (scale * base[ZigzagToNatural[z]] + 50) / 100;
        table[z] = short(std::clamp(value, MinQuant, MaxQuant));
    }
    return table;
}

// The factor for u = 0 differs so that all eight basis columns have unit length; the transposed
// matrix is then also the inverse.
TiffJpegCodec::float8X8 makeBasis(bool transposed)
{
    TiffJpegCodec::float8X8 m {};
    const double pi = std::acos(-1.0);
    for (int x = 0; x < BlockSize; ++x)
        for (int u = 0; u < BlockSize; ++u) {
            const double v = u == 0 ? 1.0 / (2.0 * std::sqrt(2.0)) : 0.5 * std::cos((2 * x + 1) * u * pi / 16.0);
            m[transposed ? u * BlockSize + x : x * BlockSize + u] = float(v);
        }
    return m;
}

void writeHuffmanSegment(BaseReadWrite& out, unsigned char classAndId, const HuffmanSpec& spec)
{
    out.WriteWord(MarkerDHT);
    // The segment length counts its own two bytes, the class byte, one count per code length and
    // the symbols: 12 symbols with 16 lengths give 31. Entry 0 of the counts is unused and skipped
    // below.
    out.WriteWord(static_cast<unsigned short>(2 + 1 + MaxCodeLength + spec.valueCount));
    out.PutChar(classAndId);
    out.WriteBuffer(spec.bits + 1, MaxCodeLength);
    out.WriteBuffer(spec.values, spec.valueCount);
}

} // namespace

const TiffJpegCodec::float8X8& TiffJpegCodec::DCT()
{
    // Built on the first call and shared by all codecs; C++ makes the initialisation of a local
    // static thread-safe.
    static const float8X8 basis = makeBasis(false);
    return basis;
}

const TiffJpegCodec::float8X8& TiffJpegCodec::ODCT()
{
    static const float8X8 basis = makeBasis(true);
    return basis;
}

TiffJpegCodec::TiffJpegCodec(TiffFileStruct* file, unsigned quality)
    : TiffCodec(file)
    , imageWidth(file->width)
    , imageHeight(file->height)
    , encoderQuality(std::clamp(quality, MinQuality, MaxQuality))
{
    // A layout outside these limits ends the program instead of throwing, so the caller must check
    // it beforehand. The limit on samples also keeps the loop below inside the selector arrays,
    // which hold MaxComponents entries.
    if (bitsPerSample != 8 || file->planarConfig != 1
        || (samplesPerPixel != 1 && samplesPerPixel != 3 && samplesPerPixel != MaxComponents))
        qFatal("TiffJpegCodec: only one, three or four contiguous 8-bit samples per pixel can be encoded");
    cmyk = file->colorSpace == ColorSpaceCMYK;
    const int scale = qualityScale(quality);
    quantTables[0] = scaledTable(LuminanceQuantBase, scale);
    quantTables[1] = scaledTable(ChrominanceQuantBase, scale);

    // A directory value of 0 counts as 1; otherwise mcuColumns would be 0 and InitBuffer would
    // divide by it.
    maxH = std::max<unsigned>(file->ycbcrSubsampling[0], 1);
    maxV = std::max<unsigned>(file->ycbcrSubsampling[1], 1);
    hSampling.assign(samplesPerPixel, 1);
    vSampling.assign(samplesPerPixel, 1);
    for (int c = 0; c < samplesPerPixel; ++c) {
        // The first and the fourth component (luma, black) keep full resolution.
        const bool full = c == 0 || c == 3;
        hSampling[c] = static_cast<unsigned char>(full ? maxH : 1);
        vSampling[c] = static_cast<unsigned char>(full ? maxV : 1);
        // Index 0 selects the luminance tables and 1 the chrominance tables. The same numbers
        // index the encoding tables below and are the ids written by Tables, so the three must
        // change together.
        quantSelector[c] = dcSelector[c] = acSelector[c] = full ? 0 : 1;
    }
    jpeg_make_c_derived_tbl(&dcEncodeTables[0], LuminanceDC.maxSymbol, LuminanceDC.bits, LuminanceDC.values);
    jpeg_make_c_derived_tbl(&acEncodeTables[0], LuminanceAC.maxSymbol, LuminanceAC.bits, LuminanceAC.values);
    jpeg_make_c_derived_tbl(&dcEncodeTables[1], ChrominanceDC.maxSymbol, ChrominanceDC.bits, ChrominanceDC.values);
    jpeg_make_c_derived_tbl(&acEncodeTables[1], ChrominanceAC.maxSymbol, ChrominanceAC.bits, ChrominanceAC.values);
    // Must come last, as it sizes the buffers from the sampling factors set above.
    InitBuffer();
}

TiffJpegCodec::~TiffJpegCodec() = default;

std::shared_ptr<TiffCodec> TiffJpegCodec::NewEncoder(TiffFileStruct* file) const
{
    if (typeid(*this) != typeid(TiffJpegCodec) || encoderQuality == 0 || file->tiled)
        return nullptr;
    return std::make_shared<TiffJpegCodec>(file, encoderQuality);
}

void TiffJpegCodec::jpeg_make_c_derived_tbl(
    c_derived_tbl* table, int maxSymbol, const unsigned char* bits, const unsigned char* values)
{
    // One length per symbol, shortest first: two codes of length 2 and one of length 3 give 2, 2,
    // 3.
    std::vector<int> sizes;
    for (int length = 1; length <= MaxCodeLength; ++length)
        sizes.insert(sizes.end(), bits[length], length);
    const auto bad = [] { throw FileFormatError(QStringLiteral("Bad huff table")); };
    std::vector<unsigned> codes(sizes.size());
    std::size_t p = 0;
    unsigned code = 0;
    int size = sizes.empty() ? 0 : sizes[0];
    // Codes count upward within a length and gain a zero bit when moving to the next. For lengths
    // 2, 2, 3 this yields 00, 01 and 100. A length without codes only shifts.
    while (p < sizes.size()) {
        while (p < sizes.size() && sizes[p] == size)
            codes[p++] = code++;
        // A code of all one-bits, or more codes than the length holds, is no prefix code.
        if (code >= (1u << size))
            bad();
        code <<= 1;
        ++size;
    }
    // Size 0 marks a symbol without a code, so clearing also lets the loop below detect a repeated
    // symbol. Bad lengths throw before this point and leave the table untouched; a bad symbol
    // throws with it partly filled.
    table->code.fill(0);
    table->size.fill(0);
    for (p = 0; p < sizes.size(); ++p) {
        const unsigned char symbol = values[p];
        if (symbol > maxSymbol || table->size[symbol] != 0)
            bad();
        table->code[symbol] = codes[p];
        table->size[symbol] = static_cast<unsigned char>(sizes[p]);
    }
}

void TiffJpegCodec::InitBuffer()
{
    const int columns = mcuColumns();
    // The width is rounded up to whole MCUs, at least one: 100 pixels with 16 columns per MCU
    // become 112, or 336 bytes for three 8-bit samples.
    const std::size_t padded = (std::size_t(std::max(rowWidth, 1)) + columns - 1) / columns * columns;
    const std::size_t bufferRowBytes = (padded * samplesPerPixel * bitsPerSample + 7) / 8;
    mcuRowBuffer.resize(bufferRowBytes * std::size_t(mcuRows()));
    rowStarts.resize(std::size_t(mcuRows()));
    // These pointers go into mcuRowBuffer and must be set again after any resize, which may move
    // its storage.
    for (int r = 0; r < mcuRows(); ++r)
        rowStarts[r] = mcuRowBuffer.data() + std::size_t(r) * bufferRowBytes;
    blocks.resize(samplesPerPixel);
    for (int c = 0; c < samplesPerPixel; ++c)
        blocks[c].resize(std::size_t(hSampling[c]) * vSampling[c]);
}

QByteArray TiffJpegCodec::Tables() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    BaseReadWrite out(&buffer, BaseReadWrite::BigEndian);
    out.WriteWord(MarkerSOI);
    for (const auto& [id, table] : quantTables) {
        // The encoder's own tables are clamped to MaxQuant and so take one byte per entry; larger
        // values need two. The high half of the byte before the entries tells which, the low half
        // is the table id.
        const bool wide = std::any_of(table.begin(), table.end(), [](short v) { return v > MaxQuant; });
        out.WriteWord(MarkerDQT);
        out.WriteWord(static_cast<unsigned short>(2 + 1 + BlockValues * (wide ? 2 : 1)));
        out.PutChar(static_cast<unsigned char>((wide ? 0x10 : 0x00) + id));
        for (short v : table) {
            if (wide)
                out.WriteWord(static_cast<unsigned short>(v));
            else
                out.PutChar(static_cast<unsigned char>(v));
        }
    }
    writeHuffmanSegment(out, 0x00, LuminanceDC);
    writeHuffmanSegment(out, 0x10, LuminanceAC);
    // The encoder's constructor stores two quantisation tables whatever the sample count, so the
    // chrominance codes are written for gray images too.
    if (quantTables.size() > 1) {
        writeHuffmanSegment(out, 0x01, ChrominanceDC);
        writeHuffmanSegment(out, 0x11, ChrominanceAC);
    }
    out.WriteWord(MarkerEOI);
    buffer.close();
    return bytes;
}

} // namespace Nuvra::Document::FileFormat::Codecs
