/*
 * Reads and writes PNG at the level of chunks and rows. ReadHeader scans the file once, indexes
 * the chunk positions by type and fills the header fields; the other readers then find their chunk
 * through that index, in whatever order they are called. Damage to the header or palette throws,
 * while damage to optional chunks makes them count as absent. Rows pass through the PNG filters on
 * their way from the decoder or to the encoder. Both directions share the buffers m_rawRow and
 * m_previousRow, so one object handles one row at a time.
 */
#include "formats/png/pngfilestruct.h"

#include "formats/codecs/basecodec.h"
#include "formats/fileformatbase.h"
#include "formats/fileformaterror.h"

#include <QtCore/QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

namespace {

constexpr uint32_t TypeCgBI = PngChunkType("CgBI");
constexpr uint32_t TypeIHDR = PngChunkType("IHDR");
constexpr uint32_t TypePLTE = PngChunkType("PLTE");
constexpr uint32_t TypeIDAT = PngChunkType("IDAT");
constexpr uint32_t TypeIEND = PngChunkType("IEND");
constexpr uint32_t TypepHYs = PngChunkType("pHYs");
constexpr uint32_t TypetIME = PngChunkType("tIME");
constexpr uint32_t TypetRNS = PngChunkType("tRNS");
constexpr uint32_t TypebKGD = PngChunkType("bKGD");
constexpr uint32_t TypeiCCP = PngChunkType("iCCP");
constexpr uint32_t TypecHRM = PngChunkType("cHRM");
constexpr uint32_t TypetEXt = PngChunkType("tEXt");
constexpr uint32_t TypeeXIf = PngChunkType("eXIf");

// Lengths follow from the fields: IHDR is two 4-byte sides and five single bytes, PLTE at most 256
// entries of 3 bytes, pHYs two 4-byte numbers and a unit, tIME a 2-byte year and five single
// bytes.
constexpr unsigned HeaderLength = 13;
constexpr unsigned MaxPaletteBytes = 768;
constexpr unsigned MaxPaletteEntries = 256;
constexpr unsigned PhysLength = 9;
constexpr unsigned TimeLength = 7;
// The text that a saved file names as its maker.
constexpr const char* SoftwareKeyword = "Software";

[[noreturn]] void fail(const char* text)
{
    throw FileFormatError::translated(text);
}

void putLong(unsigned char* p, uint32_t v) noexcept
{
    qToBigEndian(v, p);
}

// Whether a bit depth may go with a colour type (PNG standard, table 11.1).
bool validPairing(uint8_t colorType, uint8_t depth) noexcept
{
    // Relies on ReadIHDR having limited the depth to 1, 2, 4, 8 or 16 beforehand, so gray can
    // accept whatever arrives.
    switch (colorType) {
    case 0:
        return true;
    case 3:
        return depth <= 8;
    default:
        return depth >= 8;
    }
}

// Picks the neighbour nearest to a + b - c, where a is left, b above and c above left. With a =
// 50, b = 60, c = 40 the estimate is 70, the distances are 20, 10 and 30, and b is returned. Ties
// go to a, then b, then c; the PNG standard fixes that order, and reading and writing must agree
// on it.
uint8_t paethPredictor(int a, int b, int c) noexcept
{
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return uint8_t(a);
    return uint8_t(pb <= pc ? b : c);
}

// The Orientation of the first directory of an eXIf block, which is a TIFF stream; 1 when the
// block has none or is damaged. Only the first directory is read, every offset checked first.
unsigned short exifOrientation(const QByteArray& block)
{
    constexpr unsigned OrientationTag = 0x0112;
    constexpr unsigned TypeShort = 3;
    const auto* p = reinterpret_cast<const unsigned char*>(block.constData());
    const unsigned long long size = static_cast<unsigned long long>(block.size());
    // A TIFF stream starts with "II" for little endian or "MM" for big endian, and its header
    // takes 8 bytes.
    if (size < 8 || p[0] != p[1] || (p[0] != 'I' && p[0] != 'M'))
        return 1;
    const bool big = p[0] == 'M';
    // Neither helper checks its offset; each use must come after a size check that covers it.
    const auto word = [&](unsigned long long at) {
        return big ? unsigned(p[at]) << 8 | p[at + 1] : unsigned(p[at + 1]) << 8 | p[at];
    };
    const auto dword = [&](unsigned long long at) {
        return big ? (unsigned long long)word(at) << 16 | word(at + 2)
                   : (unsigned long long)word(at + 2) << 16 | word(at);
    };
    const unsigned long long directory = dword(4);
    if (word(2) != 42 || directory < 8 || directory + 2 > size)
        return 1;
    const unsigned count = word(directory);
    for (unsigned i = 0; i < count; ++i) {
        // Entries of 12 bytes follow the 2-byte count: with the directory at 8, the first is at 10
        // and the second at 22. The count comes from the file, so each entry is checked against
        // the size.
        const unsigned long long entry = directory + 2 + 12ull * i;
        if (entry + 12 > size)
            return 1;
        if (word(entry) != OrientationTag)
            continue;
        // A single SHORT sits in the first two of the four value bytes, in either byte order.
        const unsigned value = word(entry + 8);
        return word(entry + 2) == TypeShort && dword(entry + 4) == 1 && value >= 1 && value <= 8
            ? static_cast<unsigned short>(value)
            : 1;
    }
    return 1;
}

} // namespace

PngFileStruct::PngFileStruct(QIODevice* device)
    : BaseReadWrite(device, BigEndian)
{
    // BigEndian in the base matches PNG's byte order. The device is rewound because a caller may
    // have read from it before.
    if (device)
        Seek(0);
}

// Leaves the device at the chunk's first data byte and returns the data length, or -1 without such
// a chunk. The length is what the file claims, so callers must bound it before reading.
long long PngFileStruct::seekChunk(uint32_t type)
{
    const auto it = chunks.find(type);
    if (it == chunks.end())
        return -1;
    if (!Seek(it->second))
        fail(SeekErrorText);
    const unsigned length = ReadLong();
    Skip(4);
    return length;
}

// Returns false for an absent or too long chunk; the limit also bounds the allocation. A shorter
// chunk is accepted, so callers that need an exact length compare data.size() themselves. A wrong
// CRC does not fail the call but is reported apart, since it is fatal for IHDR and merely drops an
// optional chunk.
bool PngFileStruct::readSmallChunk(uint32_t type, unsigned maxLength, QByteArray& data, bool& crcMatches)
{
    const long long length = seekChunk(type);
    if (length < 0 || length > maxLength)
        return false;
    data.resize(length);
    readExactly(data.data(), int(length));
    unsigned char name[4];
    putLong(name, type);
    // The CRC covers the type and the data but not the length field.
    unsigned long crc = crc32(0L, name, 4);
    crc = crc32(crc, reinterpret_cast<const unsigned char*>(data.constData()), unsigned(length));
    crcMatches = ReadLong() == crc;
    return true;
}

void PngFileStruct::scanChunks()
{
    const long long size = Size();
    // Skips the 8-byte signature.
    Seek(8);
    // Header scan: only CgBI counts in front of IHDR.
    for (;;) {
        const long long at = Position();
        const unsigned length = ReadLong();
        const unsigned type = ReadLong();
        if (type == TypeCgBI || type == TypeIHDR)
            chunks.emplace(type, at);
        // A chunk takes 12 bytes besides its data: length, type and CRC. An IHDR at 8 with 13
        // bytes ends at 33. The sum is 64-bit, so a length near 4 GiB cannot wrap and send the
        // scan backwards.
        const long long next = at + 12 + static_cast<long long>(length);
        if (type == TypeIHDR) {
            Seek(static_cast<unsigned long long>(std::min(next, size)));
            break;
        }
        if (next > size)
            fail(ReadErrorText);
        Seek(static_cast<unsigned long long>(next));
    }
    // Body scan up to IEND or the end of the bytes.
    while (Position() + 8 <= size) {
        const long long at = Position();
        const unsigned length = ReadLong();
        const unsigned type = ReadLong();
        // Chunks of one type may repeat, as IDAT usually does, and each position is kept.
        chunks.emplace(type, at);
        if (type == TypeIDAT)
            idatBytes += std::min<unsigned long long>(length, static_cast<unsigned long long>(size - at - 8));
        // Whatever follows IEND is left out of the index.
        if (type == TypeIEND)
            break;
        const long long next = at + 12 + static_cast<long long>(length);
        // A file cut off inside an IDAT chunk leaves the loop here without having met IEND, and is
        // refused below.
        if (next >= size)
            break;
        Seek(static_cast<unsigned long long>(next));
    }
    if (!hasChunk(TypeIDAT))
        fail("Missing 'IDAT' chunk!");
    if (!hasChunk(TypeIEND))
        fail("Missing 'IEND' chunk!");
}

// The order is fixed: the scan builds the index the others search, and deriveColorSpace needs the
// bit depth from IHDR and the palette from PLTE. Depths from 1 to 8 all give 8-bit channels.
void PngFileStruct::ReadHeader()
{
    scanChunks();
    ReadIHDR();
    ReadPLTE();
    ReadpHYs();
    cgbi = hasChunk(TypeCgBI);
    deriveColorSpace();
    channelType = bitDepth == 16 ? TypeU16 : TypeU8;
}

void PngFileStruct::deriveColorSpace()
{
    // Tested before ColorColor, because colour type 3 carries both bits.
    if (colorType & ColorPalette) {
        samplesPerPixel = 1;
        // A palette that is an even gray ramp lets the image load as gray. At 4 bits there are 16
        // levels with a step of 17, so entry 3 must be 51, 51, 51. A palette shorter than the
        // levels is compared as far as it goes; an empty one, or a file with its own profile or
        // chromaticities, stays RGB.
        bool ramp = !hasChunk(TypeiCCP) && !hasChunk(TypecHRM) && !palette.empty();
        const unsigned levels = 1u << std::min<unsigned>(bitDepth, 8);
        const unsigned step = 255 / (levels - 1);
        const size_t checked = std::min<size_t>(levels, palette.size());
        for (size_t i = 0; ramp && i < checked; ++i) {
            const RGBstruct& entry = palette[i];
            ramp = entry.red == i * step && entry.green == i * step && entry.blue == i * step;
        }
        colorSpace = ramp ? CsGray : CsRGB;
    } else if (colorType & ColorColor) {
        samplesPerPixel = 3;
        colorSpace = CsRGB;
    } else {
        samplesPerPixel = 1;
        colorSpace = CsGray;
    }
    // Gray with alpha thus has 2 samples and RGB with alpha 4.
    if (colorType & ColorAlpha)
        ++samplesPerPixel;
}

void PngFileStruct::ReadIHDR()
{
    QByteArray data;
    bool crcMatches = false;
    // The helper lets shorter chunks pass, so the exact 13 bytes are checked before the fixed
    // offsets below are read.
    if (!readSmallChunk(TypeIHDR, HeaderLength, data, crcMatches) || data.size() != HeaderLength)
        fail("Damaged file!");
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData());
    width = PngLong(p);
    height = PngLong(p + 4);
    bitDepth = p[8];
    colorType = p[9];
    compressionMethod = p[10];
    filterMethod = p[11];
    interlaceMethod = p[12];
    if (width == 0)
        fail("Image width is zero!");
    if (height == 0)
        fail("Image height is zero!");
    if (width > MaxSide || height > MaxSide)
        fail("Image is too large!");
    if (bitDepth != 1 && bitDepth != 2 && bitDepth != 4 && bitDepth != 8 && bitDepth != 16)
        fail("Invalid bit depth!");
    if (colorType == 1 || colorType == 5 || colorType > 6)
        fail("Invalid color type!");
    // Pairings the standard forbids (a 16-bit palette, a 4-bit RGB image) have no meaning.
    if (!validPairing(colorType, bitDepth))
        fail("Invalid bit depth!");
    if (compressionMethod != 0)
        fail("Unknown compression method!");
    if (filterMethod != 0)
        fail("Unknown filter method!");
    if (interlaceMethod > 1)
        fail("Unknown interlace method!");
    // Comes last so that a damaged field gets its more precise message first.
    if (!crcMatches)
        fail("CRC error!");
}

void PngFileStruct::ReadPLTE()
{
    palette.clear();
    const long long length = seekChunk(TypePLTE);
    if (length < 0)
        return;
    // Must precede the read, as it keeps the data within the fixed buffer below.
    if (length > MaxPaletteBytes)
        fail("Invalid palette size!");
    const unsigned entries = unsigned(length) / 3;
    unsigned char bytes[MaxPaletteBytes];
    readExactly(bytes, int(entries * 3));
    const unsigned char name[4] = { 'P', 'L', 'T', 'E' };
    unsigned long crc = crc32(crc32(0L, name, 4), bytes, entries * 3);
    if (ReadLong() != crc)
        fail("CRC error!");
    palette.resize(entries);
    for (unsigned i = 0; i < entries; ++i)
        palette[i] = RGBstruct { bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2] };
}

void PngFileStruct::ReadpHYs()
{
    QByteArray data;
    bool crcMatches = false;
    if (!readSmallChunk(TypepHYs, PhysLength, data, crcMatches) || data.size() != PhysLength || !crcMatches)
        return;
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData());
    const uint32_t x = PngLong(p);
    const uint32_t y = PngLong(p + 4);
    // Unit 1 is the metre; without it the two numbers give only the pixel's aspect ratio. A file
    // with 2835 in both yields about 72 pixels per inch.
    if (x == 0 || y == 0 || p[8] != 1)
        return;
    xResolution = x * MetresPerInch;
    yResolution = y * MetresPerInch;
}

bool PngFileStruct::ReadtIME()
{
    QByteArray data;
    bool crcMatches = false;
    if (!readSmallChunk(TypetIME, TimeLength, data, crcMatches) || data.size() != TimeLength || !crcMatches)
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData());
    // The year is two bytes, high byte first: 7 and 232 give 2024. Impossible values such as month
    // 13 are caught by the validity tests, and lastModified then stays as it was.
    const QDate date(int(p[0]) << 8 | p[1], p[2], p[3]);
    const QTime time(p[4], p[5], p[6], 0);
    const QDateTime stamp(date, time, Qt::LocalTime);
    if (!date.isValid() || !time.isValid() || !stamp.isValid())
        return false;
    lastModified = stamp;
    return true;
}

QByteArray PngFileStruct::ReadSoftware()
{
    QByteArray data;
    bool crcMatches = false;
    if (!readSmallChunk(TypetEXt, MaxTextBytes, data, crcMatches) || !crcMatches)
        return QByteArray();
    // The terminating zero belongs to the comparison, so a longer keyword that merely begins with
    // "Software" does not match.
    const QByteArray keyword = QByteArray(SoftwareKeyword) + '\0';
    return data.startsWith(keyword) ? data.mid(keyword.size()) : QByteArray();
}

unsigned short PngFileStruct::ReadOrientation()
{
    QByteArray data;
    bool crcMatches = false;
    // 1 is the upright orientation, so a missing, oversized or damaged block leaves the image
    // unturned.
    if (!readSmallChunk(TypeeXIf, MaxExifBytes, data, crcMatches) || !crcMatches)
        return 1;
    return exifOrientation(data);
}

bool PngFileStruct::ReadtRNS()
{
    // Each colour type has its one length; another length is not transparency data.
    unsigned expected = 0;
    // The two low bits leave out the alpha bit: 3 is a palette, 2 is RGB and 0 is gray.
    if ((colorType & 3) == 3)
        expected = unsigned(std::min<size_t>(palette.size(), MaxPaletteEntries));
    else if ((colorType & 3) == 2)
        expected = 6;
    else
        expected = 2;
    QByteArray data;
    bool crcMatches = false;
    if (!readSmallChunk(TypetRNS, expected, data, crcMatches) || !crcMatches)
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData());
    if ((colorType & 3) == 3) {
        // The chunk may hold fewer bytes than the palette has entries. The PNG standard treats the
        // remaining entries as opaque, so the size of paletteAlpha must be checked before indexing
        // it.
        paletteAlpha.assign(p, p + data.size());
    } else if (data.size() != qsizetype(expected)) {
        return false;
    } else if ((colorType & 3) == 2) {
        // Samples take two bytes at every bit depth, high byte first.
        transparentRed = uint16_t(p[0] << 8 | p[1]);
        transparentGreen = uint16_t(p[2] << 8 | p[3]);
        transparentBlue = uint16_t(p[4] << 8 | p[5]);
    } else {
        transparentGray = uint16_t(p[0] << 8 | p[1]);
    }
    return true;
}

bool PngFileStruct::ReadbKGD()
{
    // The length must be the one of the colour type: a value of another type was never meant.
    const unsigned expected = (colorType & ColorPalette) ? 1 : (colorType & ColorColor) ? 6 : 2;
    QByteArray data;
    bool crcMatches = false;
    if (!readSmallChunk(TypebKGD, expected, data, crcMatches) || data.size() != qsizetype(expected) || !crcMatches)
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData());
    if (expected == 6) {
        backgroundRed = uint16_t(p[0] << 8 | p[1]);
        backgroundGreen = uint16_t(p[2] << 8 | p[3]);
        backgroundBlue = uint16_t(p[4] << 8 | p[5]);
    } else if (expected == 2) {
        backgroundGray = uint16_t(p[0] << 8 | p[1]);
    } else {
        backgroundIndex = p[0];
    }
    return true;
}

std::vector<unsigned long long> PngFileStruct::idatPositions() const
{
    std::vector<unsigned long long> positions;
    const auto range = chunks.equal_range(TypeIDAT);
    for (auto it = range.first; it != range.second; ++it)
        positions.push_back(it->second);
    // The IDAT chunks together form a single zlib stream, so they must be read in file order,
    // which the index does not promise.
    std::sort(positions.begin(), positions.end());
    return positions;
}

unsigned long long PngFileStruct::rowBytes(unsigned long long columns) const
{
    // Bits are rounded up to whole bytes: 10 columns of 1-bit gray take 2 bytes. The filter byte
    // in front of a row is not included, which is why checkImageSize adds 1.
    return (columns * samplesPerPixel * bitDepth + 7) / 8;
}

void PngFileStruct::checkImageSize() const
{
    // Widened before multiplying, since the product of two 32-bit sides can exceed 32 bits.
    const unsigned long long pixels = static_cast<unsigned long long>(width) * height;
    if (pixels > MaxPixels || rowBytes(width) + 1 > MaxRowBytes)
        fail("Image is too large!");
    // Every pixel's bits are in the inflated data, which is at most MaxInflateRatio times the
    // compressed bytes: shorter data cannot hold the image.
    const unsigned long long neededBytes = pixels * samplesPerPixel * bitDepth / 8;
    if (neededBytes > (idatBytes + 1) * MaxInflateRatio)
        fail("Damaged file!");
}

unsigned PngFileStruct::PreviewScale(unsigned limit) const
{
    // Takes the largest reduction that leaves at least one side no smaller than the limit. For
    // 3000 x 2000 and a limit of 256, 3000 / 8 = 375 is enough, so 8 is returned; for 1000 x 600
    // it takes a scale of 2. The limit must be at least 1.
    for (unsigned shift = 3; shift > 0; --shift) {
        if ((width >> shift) >= limit || (height >> shift) >= limit)
            return 1u << shift;
    }
    return 1;
}

// Works in place: on entry row must hold the decoded row above, or zeros where there is none, and
// on return it holds the current one. bpp is the distance in bytes to the same byte of the pixel
// on the left.
void PngFileStruct::unfilter(unsigned char* row, unsigned n, unsigned bpp)
{
    const unsigned char* raw = m_rawRow.data() + 1;
    switch (m_rawRow[0]) {
    case 1:
        // Sums wrap modulo 256, as the filters define; this undoes the wrapped subtraction in
        // filterAndWrite.
        for (unsigned i = 0; i < n; ++i)
            row[i] = uint8_t(raw[i] + (i >= bpp ? row[i - bpp] : 0));
        break;
    case 2:
        for (unsigned i = 0; i < n; ++i)
            row[i] = uint8_t(raw[i] + row[i]);
        break;
    case 3:
        // The sum is formed as int before halving: 200 and 101 give 150, where byte arithmetic
        // would lose the carry.
        for (unsigned i = 0; i < n; ++i)
            row[i] = uint8_t(raw[i] + ((i >= bpp ? row[i - bpp] : 0) + row[i]) / 2);
        break;
    case 4:
        // Paeth also needs the byte above left, which the loop has already overwritten in row, so
        // the old row is copied first.
        m_previousRow.assign(row, row + n);
        for (unsigned i = 0; i < n; ++i) {
            const int a = i >= bpp ? row[i - bpp] : 0;
            const int c = i >= bpp ? m_previousRow[i - bpp] : 0;
            row[i] = uint8_t(raw[i] + paethPredictor(a, row[i], c));
        }
        break;
    // Type 0 is copied as it stands, and so is a row with an unknown filter number.
    default:
        std::memcpy(row, raw, n);
        break;
    }
}

bool PngFileStruct::ReadScanLine(unsigned char* row, unsigned n)
{
    // n counts the row's bytes without the filter byte in front. When the decoder delivers fewer,
    // row keeps its old content.
    m_rawRow.resize(size_t(n) + 1);
    if (ReadDecoded(m_rawRow.data(), n + 1) != int(n + 1))
        return false;
    unfilter(row, n, samplesPerPixel);
    if (cgbi) {
        for (unsigned i = 2; i < n; i += 4)
            std::swap(row[i - 2], row[i]);
    }
    return true;
}

// Here n counts samples, not bytes.
bool PngFileStruct::ReadScanLine(unsigned short* row, unsigned n)
{
    const unsigned bytes = 2 * n;
    m_rawRow.resize(size_t(bytes) + 1);
    if (ReadDecoded(m_rawRow.data(), bytes + 1) != int(bytes + 1))
        return false;
    // Bytes can be swapped before unfiltering because each filter works on bytes an even distance
    // apart, so high bytes combine with high bytes and low with low. A file's 12 34 becomes 34 12,
    // the native layout, and the row above is in that layout too. The loop starts at 1 to step
    // over the filter byte.
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        for (unsigned i = 1; i < bytes; i += 2)
            std::swap(m_rawRow[i], m_rawRow[i + 1]);
    }
    unfilter(reinterpret_cast<unsigned char*>(row), bytes, 2u * samplesPerPixel);
    return true;
}

int PngFileStruct::repeatedRowFilter(const unsigned char* bytes, unsigned n, unsigned bpp)
{
    // Up turns the row into zeros, the least entropy a row can have; only a filter tried before it
    // that also gives one value throughout ties, and the first of equals is taken.
    if (std::all_of(bytes, bytes + n, [&](unsigned char b) { return b == bytes[0]; }))
        return 0;
    const unsigned char first = n > 0 ? bytes[0] : 0;
    // Sub leaves the first bpp bytes unchanged, so they must be equal to each other and to every
    // later difference. With bpp 1, the row 5, 10, 15 becomes 5, 5, 5 and Sub is chosen.
    bool sub = std::all_of(bytes, bytes + std::min(n, bpp), [&](unsigned char b) { return b == first; });
    for (unsigned i = bpp; sub && i < n; ++i)
        sub = uint8_t(bytes[i] - bytes[i - bpp]) == first;
    return sub ? 1 : 2;
}

// Filters the row in the ways available, estimates how well each result will compress and encodes
// the one with the lowest entropy. Returns the encoder's count, with a negative result turned into
// 0.
unsigned PngFileStruct::filterAndWrite(const unsigned char* bytes, unsigned n, unsigned bpp)
{
    const bool hasUp = !m_previousRow.empty();
    const unsigned char* up = m_previousRow.data();
    // A row like the one above (all rows of a uniform image) is chosen for without filtering it
    // five times: its choice and its bytes follow from the rule below.
    if (hasUp && m_previousRow.size() == n && std::memcmp(bytes, up, n) == 0) {
        const int best = repeatedRowFilter(bytes, n, bpp);
        std::vector<unsigned char>& out = m_filtered[best];
        out.resize(size_t(n) + 1);
        out[0] = uint8_t(best);
        for (unsigned i = 0; i < n; ++i)
            out[i + 1] = best == 2 ? 0 : best == 1 && i >= bpp ? uint8_t(bytes[i] - bytes[i - bpp]) : bytes[i];
        const int written = WriteEncoded(out.data(), n + 1);
        return unsigned(std::max(written, 0));
    }
    // Without a row above, only None and Sub are tried; Up and Average would have nothing to gain
    // from it.
    const int candidates = hasUp ? 5 : 2;
    float entropy[5] = {};
    for (int f = 0; f < candidates; ++f) {
        std::vector<unsigned char>& out = m_filtered[f];
        out.resize(size_t(n) + 1);
        out[0] = uint8_t(f);
        for (unsigned i = 0; i < n; ++i) {
            const int a = i >= bpp ? bytes[i - bpp] : 0;
            const int b = hasUp ? up[i] : 0;
            const int c = hasUp && i >= bpp ? up[i - bpp] : 0;
            int predictor = 0;
            switch (f) {
            case 1:
                predictor = a;
                break;
            case 2:
                predictor = b;
                break;
            case 3:
                predictor = (a + b) / 2;
                break;
            case 4:
                predictor = paethPredictor(a, b, c);
                break;
            default:
                break;
            }
            out[i + 1] = uint8_t(bytes[i] - predictor);
        }
        unsigned counts[256] = {};
        // Starts at 1 to leave out the filter byte. Dividing by n + 1 is the same for each
        // candidate, so it does not change their order. For n = 4, one repeated value scores about
        // 0.18 and four different values about 1.29.
        for (unsigned i = 1; i <= n; ++i)
            ++counts[out[i]];
        float h = 0.0f;
        for (unsigned count : counts) {
            if (count) {
                const float p = float(count) / float(n + 1);
                h -= p * std::log(p);
            }
        }
        entropy[f] = h;
    }
    int best = 0;
    for (int f = 1; f < candidates; ++f) {
        // The strict comparison keeps the lowest filter number on a tie; repeatedRowFilter depends
        // on this rule.
        if (entropy[f] < entropy[best])
            best = f;
    }
    const int written = WriteEncoded(m_filtered[best].data(), n + 1);
    // Filters refer to the original bytes of the row above, not the filtered ones. The assignment
    // must wait until here, because up points into this vector.
    m_previousRow.assign(bytes, bytes + n);
    return unsigned(std::max(written, 0));
}

unsigned PngFileStruct::WriteScanline(const unsigned char* row, unsigned n)
{
    // One sample is one byte here, so n is in bytes and the samples per pixel serve directly as
    // the filter distance.
    return filterAndWrite(row, n, samplesPerPixel);
}

unsigned PngFileStruct::WriteScanline(const unsigned short* row, unsigned n)
{
    m_rawRow.resize(size_t(n) * 2);
    // PNG stores the high byte first, so 0x1234 is written as 12 34; n counts samples and the byte
    // count is twice that.
    for (unsigned i = 0; i < n; ++i)
        qToBigEndian(row[i], m_rawRow.data() + 2 * i);
    const std::vector<unsigned char> bytes(m_rawRow.begin(), m_rawRow.end());
    return filterAndWrite(bytes.data(), 2 * n, 2u * samplesPerPixel);
}

void PngFileStruct::writeChunk(uint32_t type, const unsigned char* data, unsigned length)
{
    unsigned char name[4];
    putLong(name, type);
    // The length field counts the data alone, so an empty chunk still takes 12 bytes.
    WriteLong(length);
    writeExactly(name, 4);
    if (length)
        writeExactly(data, length);
    // zlib answers 0 for a null buffer, so an empty chunk keeps the CRC of its type alone.
    const unsigned long typeCrc = crc32(0L, name, 4);
    WriteLong(unsigned(length ? crc32(typeCrc, data, length) : typeCrc));
}

void PngFileStruct::WriteHeader()
{
    writeExactly(Signature, sizeof(Signature));
    // The offsets mirror those in ReadIHDR. The fields must be set before this call, since the row
    // writers later rely on the same samples and depth.
    unsigned char data[HeaderLength];
    putLong(data, width);
    putLong(data + 4, height);
    data[8] = bitDepth;
    data[9] = colorType;
    data[10] = compressionMethod;
    data[11] = filterMethod;
    data[12] = interlaceMethod;
    writeChunk(TypeIHDR, data, HeaderLength);
}

void PngFileStruct::WritetIME()
{
    const QDate date = lastModified.date();
    const QTime time = lastModified.time();
    // The year is split into high and low byte: 2024 becomes 7 and 232, as ReadtIME joins them.
    const unsigned char data[TimeLength] = { uint8_t(date.year() >> 8), uint8_t(date.year()), uint8_t(date.month()),
        uint8_t(date.day()), uint8_t(time.hour()), uint8_t(time.minute()), uint8_t(time.second()) };
    writeChunk(TypetIME, data, TimeLength);
}

void PngFileStruct::WritetEXt()
{
    QByteArray data(SoftwareKeyword);
    // This zero separates keyword and text; the text itself has no terminator, its end follows
    // from the chunk length.
    data.append('\0');
    data.append(NuvraSoftware);
    writeChunk(TypetEXt, reinterpret_cast<const unsigned char*>(data.constData()), unsigned(data.size()));
}

void PngFileStruct::WritepHYs(unsigned x, unsigned y)
{
    unsigned char data[PhysLength];
    putLong(data, x);
    putLong(data + 4, y);
    // Marks the numbers as per metre, the one unit ReadpHYs accepts.
    data[8] = 1;
    writeChunk(TypepHYs, data, PhysLength);
}

void PngFileStruct::WriteIEND()
{
    // Has to be the last chunk written: scanChunks stops at it and refuses a file without it.
    writeChunk(TypeIEND, nullptr, 0);
}

} // namespace Nuvra::Document::FileFormat
