// The reading side of the JPEG codec: construction from the image's tables, the tables-only
// stream, old-style table offsets, and the header of every strip's or tile's stream.

#include "formats/basereadwrite.h"
#include "formats/codecs/jpegbaselinetables.h"
#include "formats/codecs/tiffjpegcodec.h"
#include "formats/fileformaterror.h"
#include "formats/tiff/tifffilestruct.h"

#include <QtCore/QBuffer>

#include <algorithm>
#include <numeric>

namespace Nuvra::Document::FileFormat::Codecs {

using namespace JpegBaseline;

namespace {

constexpr unsigned short MarkerSOI = 0xFFD8;
constexpr unsigned short MarkerEOI = 0xFFD9;
constexpr unsigned short MarkerSOF0 = 0xFFC0;
// Extended sequential frames are read like baseline ones; they are the kind that allows 12-bit
// samples.
constexpr unsigned short MarkerSOF1 = 0xFFC1;
constexpr unsigned short MarkerDHT = 0xFFC4;
constexpr unsigned short MarkerDQT = 0xFFDB;
constexpr unsigned short MarkerDRI = 0xFFDD;
constexpr unsigned short MarkerSOS = 0xFFDA;
constexpr unsigned short MarkerAPP0 = 0xFFE0;
constexpr unsigned short MarkerAPP14 = 0xFFEE;
// A DHT body holds at least the class byte, 16 counts and one symbol.
constexpr int MinHuffmanSegment = 18;
// Bodies of APP0 and APP14 that can hold a JFIF or Adobe segment.
constexpr int MinJfifSegment = 14;
constexpr int MinAdobeSegment = 12;
// The name takes 5 bytes and is followed by three words, so the transform flag is at offset 11 and
// the body needs at least 12 bytes.
constexpr int AdobeTransformByte = 11;
// Precision, height, width and component count: 1 + 2 + 2 + 1.
constexpr int FrameHeaderBytes = 6;
constexpr int FrameComponentBytes = 3;

[[noreturn]] void damaged()
{
    throw FileFormatError::translated("Damaged file!");
}

// Counts of 0 or less do nothing, so a segment whose stated length is too small does not move the
// stream backwards.
void skipBytes(BaseReadWrite& in, int n)
{
    if (n > 0 && !in.Skip(n))
        throw FileFormatError::translated(ReadErrorText);
}

// Gives exactly n bytes or throws, so callers can index the result without another check.
QByteArray readBytes(BaseReadWrite& in, int n)
{
    QByteArray bytes = in.Read(n);
    if (bytes.size() != n)
        throw FileFormatError::translated(ReadErrorText);
    return bytes;
}

} // namespace

// Starts without any tables; for decoding they then have to come from the strip or tile streams
// themselves.
TiffJpegCodec::TiffJpegCodec(TiffFileStruct* file)
    : TiffCodec(file)
{
    initDecoder(file);
}

// Takes the shared tables from a tables-only stream. They stay in the maps across Reset, so blocks
// that carry no tables of their own can use them.
TiffJpegCodec::TiffJpegCodec(TiffFileStruct* file, const QByteArray& jpegTables)
    : TiffCodec(file)
{
    initDecoder(file);
    // QBuffer works on a non-const array that must outlive it, hence the local copy.
    QByteArray copy = jpegTables;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    BaseReadWrite stream(&buffer, BaseReadWrite::BigEndian);
    ReadJpegHeader(&stream);
}

// Takes old-style tables from separate file offsets. The place in each list serves as both table
// number and component number, so component 1 uses the second table of each kind.
TiffJpegCodec::TiffJpegCodec(TiffFileStruct* file, const std::vector<unsigned int>& qTables,
    const std::vector<unsigned int>& dcTables, const std::vector<unsigned int>& acTables)
    : TiffCodec(file)
{
    initDecoder(file);
    // The selectors hold one table per component.
    if (qTables.size() > MaxComponents || dcTables.size() > MaxComponents || acTables.size() > MaxComponents)
        damaged();
    for (std::size_t i = 0; i < qTables.size(); ++i) {
        // The readers take a 64-bit position by reference, so the 32-bit offset needs a variable
        // of its own.
        unsigned long long position = qTables[i];
        ReadDQTable(int(i), position);
    }
    for (std::size_t i = 0; i < dcTables.size(); ++i) {
        unsigned long long position = dcTables[i];
        ReadDCTable(int(i), position);
    }
    for (std::size_t i = 0; i < acTables.size(); ++i) {
        unsigned long long position = acTables[i];
        ReadACTable(int(i), position);
    }
}

// Sets the sampling from the image's tags. The encoder writes these factors into its headers; when
// decoding, a frame header replaces them.
void TiffJpegCodec::initDecoder(TiffFileStruct* file)
{
    photometric = int(file->photometric);
    maxH = std::clamp<unsigned>(file->ycbcrSubsampling[0], 1, MaxSampling);
    maxV = std::clamp<unsigned>(file->ycbcrSubsampling[1], 1, MaxSampling);
    // Only YCbCr data is subsampled; one component is never interleaved.
    if (photometric != 6 || samplesPerPixel == 1)
        maxH = maxV = 1;
    hSampling.assign(samplesPerPixel, 1);
    vSampling.assign(samplesPerPixel, 1);
    if (samplesPerPixel > 0) {
        // Only the first component gets the larger factors; the others stay at 1 x 1, the layout
        // that loadMcu and checkFrame work with.
        hSampling[0] = static_cast<unsigned char>(maxH);
        vSampling[0] = static_cast<unsigned char>(maxV);
    }
}

// Reads 64 single-byte values and keeps them in their stored zigzag order, since DecodeDCT and
// EncodeDCT look them up by zigzag position.
void TiffJpegCodec::ReadDQTable(int index, unsigned long long& position)
{
    unsigned char values[BlockValues];
    if (owner->ReadBuffer(values, BlockValues, position) != BlockValues)
        throw FileFormatError::translated(ReadErrorText);
    quantTables[static_cast<unsigned char>(index)] = std::vector<short>(values, values + BlockValues);
    quantSelector[index] = index;
}

HuffmanTree TiffJpegCodec::readOldStyleHuffman(unsigned long long& position)
{
    // A table whose bytes are not all there counts as missing: its use fails the block.
    unsigned char counts[MaxCodeLength];
    if (owner->ReadBuffer(counts, MaxCodeLength, position) != MaxCodeLength)
        return HuffmanTree();
    // The 16 counts say how many codes there are of each length, so their sum is the number of
    // symbol bytes that follow: counts of 0, 1, 5 and then six ones mean 12 symbols.
    const int symbols = std::accumulate(counts, counts + MaxCodeLength, 0);
    if (symbols <= 0 || symbols > int(HuffmanNode::MaxSymbols))
        return HuffmanTree();
    unsigned char values[HuffmanNode::MaxSymbols];
    if (owner->ReadBuffer(values, symbols, position) != symbols)
        return HuffmanTree();
    return HuffmanTree::BuildTree(counts, values);
}

void TiffJpegCodec::ReadDCTable(int index, unsigned long long& position)
{
    dcTables[static_cast<unsigned char>(index)] = readOldStyleHuffman(position);
    dcSelector[index] = index;
}

void TiffJpegCodec::ReadACTable(int index, unsigned long long& position)
{
    acTables[static_cast<unsigned char>(index)] = readOldStyleHuffman(position);
    acSelector[index] = index;
}

// Reads all the tables of one DHT body of n bytes. Returns false only for a body too short to hold
// a table. A table number used before is overwritten.
bool TiffJpegCodec::readHuffmanSegment(BaseReadWrite& in, int n)
{
    if (n < MinHuffmanSegment)
        return false;
    while (n > 0) {
        const unsigned char classAndId = in.GetChar();
        unsigned char counts[MaxCodeLength];
        for (unsigned char& c : counts)
            c = in.GetChar();
        const int symbols = std::accumulate(counts, counts + MaxCodeLength, 0);
        // More symbols than a table can hold: the counts are over-subscribed or bogus; the
        // bytes are still passed over so that the segment ends where it says.
        std::vector<unsigned char> values(std::size_t(symbols), 0);
        for (unsigned char& v : values)
            v = in.GetChar();
        HuffmanTree tree
            = symbols <= int(HuffmanNode::MaxSymbols) ? HuffmanTree::BuildTree(counts, values.data()) : HuffmanTree();
        // Bit 4 selects the class and the low nibble the number: 0x11 is AC table 1.
        auto& tables = (classAndId & 0x10) ? acTables : dcTables;
        tables[classAndId & 0x0F] = std::move(tree);
        // One table with 12 symbols takes 1 + 16 + 12 = 29 bytes; if n is still positive, another
        // table follows.
        n -= 1 + MaxCodeLength + symbols;
    }
    return true;
}

// Reads all the tables of one DQT body. Bit 4 of the first byte selects 16-bit entries, so a table
// takes 129 bytes instead of 65; a body of 130 bytes holds two 8-bit tables.
void TiffJpegCodec::readQuantSegment(BaseReadWrite& in, int n)
{
    while (n > 0) {
        const unsigned char precisionAndId = in.GetChar();
        std::vector<short> table(BlockValues);
        const bool wide = precisionAndId & 0x10;
        for (short& v : table)
            v = wide ? short(in.ReadWord()) : short(in.GetChar());
        quantTables[precisionAndId & 0x0F] = std::move(table);
        n -= wide ? 1 + 2 * BlockValues : 1 + BlockValues;
    }
}

// Reads a tables-only stream up to its end marker and keeps only the Huffman and quantisation
// tables. Returns false if there is no start marker, nothing after it, or something other than a
// marker where one is due.
bool TiffJpegCodec::ReadJpegHeader(BaseReadWrite* stream)
{
    const long long size = stream->Size();
    const ByteOrderScope scope(*stream, BaseReadWrite::BigEndian);
    if (stream->ReadWord() != MarkerSOI) {
        // Puts the two bytes back, so the stream stands where it did before the call.
        stream->Skip(-2);
        return false;
    }
    if (size <= 2)
        return false;
    for (;;) {
        const unsigned short marker = stream->ReadWord();
        if (marker == MarkerEOI)
            return true;
        if ((marker >> 8) != 0xFF)
            return false;
        // The stated length includes its own two bytes: 67 leaves 65, one 8-bit quantisation
        // table.
        const int n = int(stream->ReadWord()) - 2;
        if (marker == MarkerDHT) {
            if (!readHuffmanSegment(*stream, n))
                return false;
        } else if (marker == MarkerDQT) {
            readQuantSegment(*stream, n);
        } else {
            skipBytes(*stream, n);
        }
    }
}

// Takes size, precision and components from the frame header, which replace the values from the
// TIFF tags. The count is checked before anything is indexed by it.
void TiffJpegCodec::readFrame(int n)
{
    bitsPerSample = owner->GetChar();
    blockRows = owner->ReadWord();
    rowWidth = owner->ReadWord();
    const int count = owner->GetChar();
    if (count < 1 || count > MaxComponents)
        damaged();
    samplesPerPixel = static_cast<unsigned char>(count);
    // Rows are packed and end on a whole byte: 5 pixels of three 12-bit samples are 180 bits,
    // which take 23 bytes.
    rowBytes = int((long long)(bitsPerSample)*rowWidth * count + 7) / 8;
    maxH = maxV = 1;
    hSampling.assign(count, 1);
    vSampling.assign(count, 1);
    unsigned char ids[MaxComponents] {};
    for (int i = 0; i < count; ++i) {
        ids[i] = owner->GetChar();
        // 0x21 means two samples across and one down. Whether the decoder can handle the
        // combination is decided later, in checkFrame.
        const unsigned char sampling = owner->GetChar();
        hSampling[i] = sampling >> 4;
        vSampling[i] = sampling & 0x0F;
        maxH = std::max<unsigned>(maxH, hSampling[i]);
        maxV = std::max<unsigned>(maxV, vSampling[i]);
        quantSelector[i] = owner->GetChar();
    }
    // Component ids that spell out the colour space: rgbIds lets convertsColour leave the samples
    // as they are, and cmyk keeps writeMcuPixels from treating the data as YCCK.
    rgbIds = count >= 3 && ids[0] == 'R' && ids[1] == 'G' && ids[2] == 'B';
    cmyk = !rgbIds && count >= 4 && ids[0] == 'C' && ids[1] == 'M' && ids[2] == 'Y' && ids[3] == 'K';
    skipBytes(*owner, n - FrameHeaderBytes - FrameComponentBytes * count);
}

// Assigns the Huffman tables. The component id is passed over, so the tables go to the components
// in scan order.
void TiffJpegCodec::readScan(int n)
{
    const int count = owner->GetChar();
    if (count > MaxComponents)
        damaged();
    for (int i = 0; i < count; ++i) {
        owner->GetChar();
        const unsigned char tables = owner->GetChar();
        dcSelector[i] = tables >> 4;
        acSelector[i] = tables & 0x0F;
    }
    // For three components n is 10, and 10 - 7 leaves the three bytes of the spectral range and
    // approximation. Afterwards the stream stands at the first entropy-coded byte.
    skipBytes(*owner, n - (2 * count + 1));
}

// Reads the header at the start of a strip or tile and returns true once the scan header is done.
// Tables found on the way replace those with the same number; the others remain in force.
bool TiffJpegCodec::ReadJpegHeader()
{
    const ByteOrderScope scope(*owner, BaseReadWrite::BigEndian);
    if (owner->ReadWord() != MarkerSOI) {
        // Data without a start marker may be bare entropy-coded bytes. Stepping back leaves them
        // for the decoder, and Reset goes on with the frame values and tables it already has.
        owner->Skip(-2);
        return false;
    }
    for (;;) {
        const unsigned short marker = owner->ReadWord();
        if ((marker >> 8) != 0xFF)
            return false;
        const int n = int(owner->ReadWord()) - 2;
        switch (marker) {
        case MarkerSOF0:
        case MarkerSOF1:
            readFrame(n);
            break;
        case MarkerDHT:
            if (!readHuffmanSegment(*owner, n))
                return false;
            break;
        case MarkerDQT:
            readQuantSegment(*owner, n);
            break;
        case MarkerDRI:
            // The number of MCUs between restarts; DecodeStrip takes 0 as no restarts.
            restartInterval = owner->ReadWord();
            skipBytes(*owner, n - 2);
            break;
        case MarkerSOS:
            readScan(n);
            return true;
        case MarkerAPP0:
            // Reading the body also moves past it, so the shorter segments need the explicit skip.
            if (n >= MinJfifSegment)
                jfifSeen = readBytes(*owner, n).startsWith("JFIF");
            else
                skipBytes(*owner, n);
            break;
        case MarkerAPP14:
            if (n >= MinAdobeSegment) {
                adobeSeen = true;
                adobeTransform = static_cast<unsigned char>(readBytes(*owner, n).at(AdobeTransformByte));
            } else {
                skipBytes(*owner, n);
            }
            break;
        default:
            skipBytes(*owner, n);
            break;
        }
    }
}

void TiffJpegCodec::checkFrame() const
{
    // The MCU layout: luma (and black) at the largest factors, every other component at 1 x 1.
    const int count = samplesPerPixel;
    // The MCU reader and the pixel writer handle one, three or four components of 8 or 12 bits.
    if ((count != 1 && count != 3 && count != MaxComponents) || (bitsPerSample != 8 && bitsPerSample != 12))
        damaged();
    if (rowWidth <= 0 || int(hSampling.size()) < count || int(vSampling.size()) < count)
        damaged();
    if (maxH < 1 || maxH > MaxSampling || maxV < 1 || maxV > MaxSampling)
        damaged();
    // One row of MCUs is buffered whole.
    const unsigned long long columns = 8ull * maxH;
    // The width is rounded up to whole MCUs: 100 pixels with maxH 2 give (100 + 15) / 16 = 7 MCUs,
    // or 112 columns.
    const unsigned long long padded = (static_cast<unsigned long long>(rowWidth) + columns - 1) / columns * columns;
    // The bytes of one padded row times the 8 * maxV rows of an MCU. This limit has to be checked
    // before InitBuffer sets up the buffer.
    if ((padded * count * bitsPerSample + 7) / 8 * 8 * maxV > MaxBufferBytes)
        damaged();
    for (int c = 0; c < count; ++c) {
        const bool full = c == 0 || c == 3;
        const unsigned h = full ? maxH : 1;
        const unsigned v = full ? maxV : 1;
        if (hSampling[c] != h || vSampling[c] != v)
            damaged();
    }
}

// Prepares the decoder for the next strip or tile, with the owner positioned at its data. Must run
// before DecodeRow. The flags are cleared first because they describe a single stream, while the
// tables are kept.
void TiffJpegCodec::Reset()
{
    restartInterval = 0;
    adobeTransform = 0;
    jfifSeen = adobeSeen = rgbIds = cmyk = false;
    if (ReadJpegHeader() && samplesPerPixel == 1) {
        // One component is coded without interleaving, one block per MCU, whatever its factors.
        maxH = maxV = 1;
        hSampling.assign(1, 1);
        vSampling.assign(1, 1);
    }
    checkFrame();
    maxSample = (1 << bitsPerSample) - 1;
    // For 8 bits this is 257 / 2 = 128.5: the level shift of 128 plus a half, so that the
    // truncation in the pixel writer rounds to nearest. For 12 bits it is 2048.5.
    sampleCenter = float((1 << bitsPerSample) + 1) * 0.5f;
    InitBuffer();
    // Bits left over from the previous block must not run into this one.
    bitCount = 0;
    bitBuffer = 0;
    dcPredictors.assign(samplesPerPixel, 0);
    mcuCount = 0;
    rowIndex = 0;
    // Being below rowIndex, this makes the first DecodeRow decode an MCU row before it copies
    // anything.
    lastRow = -1;
}

// An empty tree counts as missing, just as in tableFor. Looking up with find keeps the query from
// adding an entry to the map.
bool TiffJpegCodec::hasHuffmanTable(bool ac, int id) const
{
    const auto& tables = ac ? acTables : dcTables;
    const auto it = tables.find(static_cast<unsigned char>(id));
    return it != tables.end() && !it->second.IsEmpty();
}

} // namespace Nuvra::Document::FileFormat::Codecs
