/*
 * Reads the structure of a big-endian Fujifilm raw file and derives from it what decoding needs:
 * strip offsets, bit depth, margins, colour pattern, white balance, active area and codec.
 * ReadHeader supplies the offsets on which ReadMetaData, the thumbnail and the size list depend.
 * ReadMetaData gathers the raw directories, the preview's EXIF and the record directory into one
 * container tree, then lets later sources override earlier ones: header, raw directory, records,
 * camera correction. setLayout turns the result into the sensor layout, which CheckImage verifies
 * and SetCodec uses to pick an unpacker. Thumbnails and preview sizes come from the embedded JPEGs
 * without the sensor data.
 */
#include "formats/raw/raf/raffilestruct.h"

#include "formats/codecs/raw/rawbitunpackers.h"
#include "formats/fileformaterror.h"
#include "formats/jpeg/jpegfilestruct.h"
#include "formats/raw/embeddedpreview.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

namespace {

// A JPEG's markers before its EXIF block: SOI, then APPn segments; a preview whose EXIF block is
// not among the first few segments keeps the default sample order.
constexpr int MaxLeadingSegments = 8;
constexpr unsigned char MarkerStart = 0xFF;
constexpr unsigned char SoiMarker = 0xD8;
constexpr unsigned char App1Marker = 0xE1;
constexpr unsigned char FirstAppMarker = 0xE0;
constexpr unsigned char LastAppMarker = 0xEF;
constexpr char ExifIdentifier[] = "Exif\0\0";
// The array also holds the literal's own terminator, so its length is 7; only these 6 bytes belong
// to the identifier.
constexpr int ExifIdentifierSize = 6;

} // namespace

RafFileStruct::RafFileStruct(QIODevice* device)
    : RawFileStruct(device, BigEndian, &cameraMatrices)
{
    if (!device)
        throw FileFormatError::translated("Can not create RafFileStruct!");
    Seek(0);
}

// Read errors become a false result, and the caller's reading position is put back on success and
// failure alike.
bool RafFileStruct::ReadHeader()
{
    const long long start = Position();
    bool ok = false;
    try {
        ok = Seek(HeaderAt);
        if (ok) {
            jpegOffset = ReadLong();
            jpegLength = ReadLong();
            metaOffset = ReadLong();
            // This field is not used, but reading it moves the position on 4 bytes, so that
            // cfaOffset comes from 84 + 16 = 100.
            ReadLong();
            cfaOffset = ReadLong();
            cfaLength = ReadLong();
        }
        // A preview starting at or before 120 leaves no place for a second header block. The
        // second fields then stay 0, and cfaOffset2 == 0 means a single raw area from here on.
        if (ok && jpegOffset > SecondHeaderAt) {
            ok = Seek(SecondHeaderAt);
            if (ok) {
                metaOffset2 = ReadLong();
                ReadLong();
                cfaOffset2 = ReadLong();
                cfaLength2 = ReadLong();
            }
        }
        // Every part the header points to must begin inside the file.
        const long long size = Size();
        // The size > 0 test comes first because a negative size would turn into a huge unsigned
        // number and let every offset through.
        const auto inside = [size](std::uint32_t offset) { return size > 0 && offset < std::uint64_t(size); };
        ok = ok && inside(jpegOffset) && inside(metaOffset) && inside(cfaOffset)
            && (cfaOffset2 == 0 || inside(cfaOffset2));
        if (ok)
            ok = readPreviewOrder();
    } catch (const FileFormatError&) {
        ok = false;
    }
    // A negative start is raised to 0, since the cast would otherwise make it an enormous offset.
    Seek(static_cast<unsigned long long>(std::max<long long>(start, 0)));
    return ok;
}

// The sample order of files without a TIFF raw area is the byte order of the preview's EXIF
// header: its own "MM" or "II", found by walking the preview's leading segments, never any two
// bytes that happen to spell it.
bool RafFileStruct::readPreviewOrder()
{
    // ReadBuffer advances this position, so after the two SOI bytes it stands on the first
    // segment.
    unsigned long long at = jpegOffset;
    unsigned char head[2] = {};
    if (ReadBuffer(head, 2, at) != 2)
        return false;
    // A preview without SOI is no failure here: the default little-endian order stays. Only a
    // preview too short for two bytes makes the header invalid.
    if (head[0] != MarkerStart || head[1] != SoiMarker)
        return true;
    for (int i = 0; i < MaxLeadingSegments; ++i) {
        const unsigned long long segmentStart = at;
        // Twelve bytes: marker (2), length (2), identifier (6) and the byte-order mark that opens
        // the EXIF block's TIFF header (2), which therefore sits at indexes 10 and 11.
        unsigned char segment[4 + ExifIdentifierSize + 2] = {};
        const long long got = ReadBuffer(segment, sizeof(segment), at);
        if (got < 4 || segment[0] != MarkerStart || segment[1] < FirstAppMarker || segment[1] > LastAppMarker)
            return true;
        // APP1 can also carry other data, such as XMP, so the identifier decides; an APP1 segment
        // without it is stepped over like any other.
        if (segment[1] == App1Marker && got == static_cast<long long>(sizeof(segment))
            && std::equal(segment + 4, segment + 4 + ExifIdentifierSize, ExifIdentifier)) {
            if (segment[10] == 'M' && segment[11] == 'M')
                pixelByteOrder = BigEndian;
            return true;
        }
        // The next segment follows the marker and the length-counted payload.
        at = segmentStart + 2 + (unsigned(segment[2]) << 8 | segment[3]);
    }
    return true;
}

// Reads one raw area's TIFF directory into the shared "TMP" container. An area that does not open
// with a byte-order mark holds bare sample rows; it is left alone, and the offset and length from
// the header stay in force.
void RafFileStruct::readRawArea(const PContainerNode& root, std::uint32_t offset)
{
    unsigned long long at = offset;
    unsigned char mark[2] = {};
    if (ReadBuffer(mark, 2, at) != 2)
        return;
    const unsigned short order = static_cast<unsigned short>(mark[0] << 8 | mark[1]);
    if (order != LittleEndian && order != BigEndian)
        return;
    const ByteOrderScope scope(*this, order);
    // Samples of an area with a directory are taken as little-endian whatever order the directory
    // itself uses. This replaces the order found in the preview.
    pixelByteOrder = LittleEndian;
    Seek(at);
    // Steps over the TIFF version number between the byte-order mark and the offset of the first
    // directory.
    ReadWord();
    const PContainerNode tmp = root.GetOrAddSubContainer("TMP");
    const unsigned first = ReadLong();
    std::set<unsigned> visited;
    ReadIFD(root, tmp, first, "IFD", visited, offset);
}

void RafFileStruct::readIfd0(const PContainerNode& ifd0)
{
    readCommonIfd0(ifd0);
    // Must be settled before readImageSize, which swaps the two recorded sides and changes the bit
    // depth for this sensor.
    turnedSensor = m_ModelKey == TurnedSensorKey && hasTag(ifd0, "Model");
    readResolution(ifd0);
}

// Replaces header values with the more exact ones of the raw directories. It has to run after both
// readRawArea calls, because they need the offsets to point at the start of the areas, while
// afterwards they point at the samples.
void RafFileStruct::readRawDirectories(const PContainerNode& ifd0)
{
    const PContainerNode first = ifd0.GetSubContainer("SubIFD0");
    if (present(first)) {
        readSensorSize(first, "ImageHeight");
        std::uint32_t value = 0;
        if (tagValue(first, "Packed", value))
            packed = value != 0;
        // The attribute holds where the tag's data lies in the file, which is the position of the
        // first sample row.
        const QVariant start = first.GetDataNode(QByteArray("ImageOffset")).GetAttribute("Offset");
        if (start.isValid())
            cfaOffset = start.toUInt();
        if (tagValue(first, "ImageLength", value))
            cfaLength = value;
        const PDataNode balance = first.GetDataNode(QByteArray("WhiteBalance"));
        // Stored as green, red, blue. The factors are relative to green: 300, 600, 450 gives 2.0
        // for red and 1.5 for blue. One zero among the three leaves the earlier balance untouched.
        const std::uint32_t g = valueAt(balance, 0), r = valueAt(balance, 1), b = valueAt(balance, 2);
        if (g != 0 && r != 0 && b != 0) {
            m_WhiteBalance[0] = float(r) / float(g);
            m_WhiteBalance[2] = float(b) / float(g);
        }
        const PDataNode black = first.GetDataNode(QByteArray("BlackLevel"));
        if (!black->values.empty())
            m_BlackLevel = levelsOf(black);
    }
    const PContainerNode second = ifd0.GetSubContainer("SubIFD1");
    if (present(second)) {
        const QVariant start = second.GetDataNode(QByteArray("ImageOffset")).GetAttribute("Offset");
        if (start.isValid())
            cfaOffset2 = start.toUInt();
    }
}

// Takes the sensor facts from the record directory. It runs after the raw directories, so a usable
// balance here replaces theirs. The fallback code changes only for a diagonal sensor.
void RafFileStruct::readRecords(const PContainerNode& makerNote, std::uint32_t& fallbackCode)
{
    const PDataNode layout = makerNote.GetDataNode(QByteArray("FujiLayout"));
    if (!layout->attributes.isEmpty() || !layout->values.empty()) {
        const QByteArray bytes = layout.GetValue(0).toByteArray();
        const unsigned b = bytes.isEmpty() ? 0u : static_cast<unsigned char>(bytes.at(0));
        // Bit 0x08 clear means diagonal, while 6 x 6 needs 0x08 and 0x04 both set, so one byte
        // cannot select both. 0x0C is 6 x 6, 0x08 the plain filter, 0x00 diagonal and 0x80
        // diagonal with split rows. An empty value counts as 0, hence diagonal.
        diagonalLayout = (b & 0x08) == 0;
        m_SixBySix = (b & 0x0C) == 0x0C;
        if (diagonalLayout) {
            splitRows = (b & 0x80) != 0;
            fallbackCode = DiagonalCode;
            if (!splitRows)
                m_CFALayout = 2;
        }
    }
    const PDataNode pattern = makerNote.GetDataNode(QByteArray("CFAPattern"));
    if (!pattern->values.empty()) {
        const QByteArray codes = pattern.GetValue(0).toByteArray();
        const qsizetype n = codes.size();
        // A record without codes leaves the pattern empty, which makes setLayout build it from the
        // fallback code.
        m_CFAPattern.clear();
        if (n > 0) {
            const qsizetype size = std::max<qsizetype>(PatternCells, n);
            m_CFAPattern = QByteArray(size, '\0');
            const qsizetype copies = size / n;
            // The codes are stored last cell first, so each copy is written reversed: a b c d
            // becomes d c b a, repeated until PatternCells is filled. A longer pattern is written
            // once; cells left after the last whole copy stay 0.
            for (qsizetype c = 0; c < copies; ++c)
                for (qsizetype i = 0; i < n; ++i)
                    m_CFAPattern[c * n + i] = char(CfaRgb(static_cast<unsigned char>(codes.at(n - 1 - i))));
        }
    }
    const PDataNode full = makerNote.GetDataNode(QByteArray("RawImageFullSize"));
    if (full->values.size() >= 2) {
        // Height comes first in the record. Both sides must be known before readImageSize, which
        // measures the margins against them.
        m_Height = valueAt(full, 0);
        m_Width = valueAt(full, 1);
    }
    readImageSize(makerNote);
    const PDataNode levels = makerNote.GetDataNode(QByteArray("WB_GRGBLevels"));
    const std::uint32_t g1 = valueAt(levels, 0), r = valueAt(levels, 1), g2 = valueAt(levels, 2),
                        b = valueAt(levels, 3);
    if (g1 != 0 && g2 != 0) {
        m_WhiteBalance[0] = float(r) / float(g1);
        m_WhiteBalance[2] = float(b) / float(g2);
    }
}

// Turns the recorded image size into margins inside the stored rows. RawImageSize wins;
// RawImageSize2 is consulted only when the first has no values.
void RafFileStruct::readImageSize(const PContainerNode& makerNote)
{
    // Half the difference of two sides, 0 when the image is not smaller than the stored rows.
    const auto halfMargin = [](std::int64_t stored, std::int64_t image) {
        // Signed 64-bit arithmetic keeps an image larger than the stored rows from wrapping round.
        // An odd difference rounds down: 7 gives 3.
        const std::int64_t d = stored - image;
        return d < 1 ? 0u : std::uint32_t(d / 2);
    };
    const PDataNode size = makerNote.GetDataNode(QByteArray("RawImageSize"));
    if (!size->values.empty()) {
        const std::int64_t a = valueAt(size, 0), b = valueAt(size, 1);
        // For a = 2000 and b = 3000, a plain sensor gives 3000 x 2000 (width x height), a turned
        // one 4000 x 1500 and split rows 1500 x 4000.
        std::int64_t width = b, height = a;
        if (turnedSensor) {
            width = 2 * a;
            height = b / 2;
            m_BitsPerSample = TurnedBits;
        } else if (splitRows) {
            height = 2 * a;
            width = b / 2;
        }
        m_MarginTop = m_MarginBottom = halfMargin(m_Height, height);
        m_MarginLeft = m_MarginRight = halfMargin(m_Width, width);
        return;
    }
    const PDataNode size2 = makerNote.GetDataNode(QByteArray("RawImageSize2"));
    if (size2->values.empty())
        return;
    int i = 0;
    std::uint32_t width = valueAt(size2, i);
    bool sixBySix = m_SixBySix;
    // With the values 20000, 6000, 4000 the loop stops at index 1, giving width 6000 and height
    // 4000. Such a leading value also selects the one-sided margin below, without changing
    // m_SixBySix.
    if (width > MaxRecordWidth) {
        sixBySix = true;
        do
            width = valueAt(size2, ++i);
        while (width > MaxRecordWidth);
    }
    const std::uint32_t height = valueAt(size2, i + 1);
    m_MarginTop = m_MarginBottom = halfMargin(m_Height, height);
    const std::int64_t d = std::max<std::int64_t>(0, std::int64_t(m_Width) - width);
    // For 6160 stored columns and a width of 6000, the 6 x 6 case puts all 160 on the right and
    // leaves the left margin as it was; otherwise each side gets 80.
    if (sixBySix) {
        m_MarginRight = std::uint32_t(d);
    } else {
        m_MarginLeft = m_MarginRight = std::uint32_t(d / 2);
    }
}

// Applies the camera's table entry over what the records gave, so it must follow readRecords. Call
// it once per file: the balance factors multiply the current values and would accumulate.
void RafFileStruct::applyCorrection(std::uint32_t& fallbackCode)
{
    const Correction fix = cameraCorrection(m_ModelKey);
    if (fix.noMargins)
        m_MarginTop = m_MarginLeft = m_MarginRight = m_MarginBottom = 0;
    correctMargins(-1, fix.left, fix.right, -1);
    if (fix.scaleBalance) {
        m_WhiteBalance[0] *= 0.9009f;
        m_WhiteBalance[2] *= 0.884955f;
    }
    // The code matters only if no CFAPattern record filled the pattern.
    if (fix.fallbackCode != 0)
        fallbackCode = fix.fallbackCode;
}

bool RafFileStruct::ReadMetaData(PContainerNode root)
{
    startBayer();
    m_BitsPerSample = DefaultBits;

    readRawArea(root, cfaOffset);
    if (cfaOffset2 != 0)
        readRawArea(root, cfaOffset2);

    JpegFileStruct preview(this, jpegOffset);
    // Without a readable preview there is no picture metadata, and the method stops before any
    // layout is derived.
    if (preview.ReadHeader(true, true) != JPEG_HEADER_OK || !preview.ReadMetaData(root))
        return false;
    ReadMakerNote(root, metaOffset, 0, nullptr);

    const PContainerNode ifd0 = root.FindContainer("/TMP/IFD0");
    if (present(ifd0)) {
        readIfd0(ifd0);
        readRawDirectories(ifd0);
    }
    readExposure(root.GetSubContainer("EXIF"));

    std::uint32_t fallbackCode = BayerCode;
    const PContainerNode makerNote = root.FindContainer("/TMP/MakerNote");
    if (present(makerNote))
        readRecords(makerNote, fallbackCode);
    // Has to wait for readRecords, which may lower the bit depth to 12 for the turned sensor.
    setWhiteLevelOfBits();
    applyCorrection(fallbackCode);
    setLayout(fallbackCode);
    return true;
}

// Derives everything the readers need from the final sizes, offsets and flags, so it comes last in
// ReadMetaData.
void RafFileStruct::setLayout(std::uint32_t fallbackCode)
{
    if (m_CFAPattern.isEmpty()) {
        m_CFAPattern = QByteArray(PatternCells, '\0');
        // Each cell takes two bits, lowest first: the byte 0x94 yields 0, 1, 1, 2, that is red,
        // green, green, blue.
        for (int i = 0; i < PatternCells; ++i)
            m_CFAPattern[i] = char((fallbackCode >> (2 * i)) & 3u);
    }
    // The shift below pads a short pattern with red; a 6 x 6 sensor needs all of its cells.
    m_patternShort = m_SixBySix && m_CFAPattern.size() < PatternCells6x6;
    const std::uint64_t pixels = std::uint64_t(m_Width) * m_Height;
    // The byte count per pixel tells how samples are stored. At 6000 x 4000 there are 24,000,000
    // pixels: 14-bit packed rows take 42,000,000 bytes, below two bytes per pixel but not below
    // one, so only bitPacked is set. The product is formed in 64 bits because two 32-bit sides can
    // exceed 32.
    compressed = cfaLength < pixels;
    bitPacked = cfaLength < 2 * pixels;
    setNeutral();
    m_ExrLayout = !diagonalLayout && cfaOffset2 != 0;
    if (diagonalLayout || m_ExrLayout) {
        m_DefaultScaleH = DiagonalScaleH;
        m_DefaultScaleV = DiagonalScaleV;
    }
    if (m_SixBySix) {
        m_MosaicType = MosaicSixBySix;
        m_CFARepeatRows = m_CFARepeatCols = 6;
    } else if (diagonalLayout) {
        m_MosaicType = MosaicStaggered;
        m_CFARepeatRows = 2;
        m_CFARepeatCols = 4;
    }
    setActiveArea();
    // Two stored rows make one plane row here, so the height halves and the width doubles.
    if (splitRows) {
        activeHeight /= 2;
        activeWidth *= 2;
    }
    MovingMosaic();
    stripOffsets = { cfaOffset };
    if (m_ExrLayout) {
        m_MosaicType = MosaicEXR;
        stripOffsets.push_back(cfaOffset2);
        // The second area's frame is interleaved with the first column by column, which doubles
        // the columns.
        activeWidth *= 2;
    }
    rowsPerStrip = m_Height;
    rewindStrips();
}

void RafFileStruct::CheckImage()
{
    // Repeats the size changes of setLayout, so that the limits are tested on the real plane. A
    // new layout that alters the active area must be added in both places.
    auto [width, height] = areaInsideMargins();
    if (splitRows) {
        height /= 2;
        width *= 2;
    }
    if (m_ExrLayout)
        width *= 2;
    checkArea(width, height);
    if ((diagonalLayout || m_ExrLayout) && height < MinTurnedRows)
        damaged();
    if (m_patternShort)
        damaged();
    // Every cell the layout's colour table reads must name one of the three colours.
    checkSamples(m_SixBySix && !diagonalLayout && !m_ExrLayout ? PatternCells6x6 : PatternCells);
    if (stripOffsets.empty())
        damaged();
    for (std::uint32_t offset : stripOffsets)
        checkDataStart(offset);
}

// The order of the tests matters: compressed data also satisfies bitPacked, so it must be tested
// first. If no branch applies, this method sets no codec.
void RafFileStruct::SetCodec()
{
    if (compressed) {
        BaseReadWrite::SetCodec(std::make_shared<Codecs::FujiHuffmanCodec>(this));
    } else if (bitPacked && m_BitsPerSample == 14) {
        BaseReadWrite::SetCodec(std::make_shared<Codecs::Packed14BitR>(this));
    } else if (bitPacked && m_BitsPerSample == 12) {
        if (packed)
            BaseReadWrite::SetCodec(std::make_shared<Codecs::Packed12BitR>(this));
        else
            BaseReadWrite::SetCodec(std::make_shared<Codecs::Packed12Bit>(this));
    } else if (splitRows && metaOffset2 != 0) {
        BaseReadWrite::SetCodec(std::make_shared<Codecs::FujiCodec>(this));
    }
}

// Returns false when the preview's header is unusable, but lets read errors during decoding
// through as exceptions; LoadThumbnail turns those into false.
bool RafFileStruct::decodeEmbedded(PixelPlane& plane, unsigned size, ProgressData* progress)
{
    JpegFileStruct jpeg(this, jpegOffset);
    if (jpeg.ReadHeader(true, false) != JPEG_HEADER_OK)
        return false;
    jpeg.ReadScaledImage(plane, EmbeddedJpegScale(jpeg.Width(), jpeg.Height(), size), false, m_Orientation, progress);
    return true;
}

bool RafFileStruct::LoadThumbnail(PContainerNode root, PixelPlane& plane, unsigned size, ProgressData* progress)
{
    // The preview of IFD1 where it is large enough, else the embedded preview.
    if (DecodeEmbeddedJpeg(root.FindContainer("/TMP/IFD1"), plane, size, true, m_Orientation, progress))
        return true;
    try {
        return decodeEmbedded(plane, size, progress);
    } catch (const FileFormatError&) {
        return false;
    }
}

std::list<std::pair<unsigned, unsigned>> RafFileStruct::GetSizesOfImages(PContainerNode root)
{
    std::list<std::pair<unsigned, unsigned>> sizes;
    // A damaged preview only shortens the list: sizes gathered before an error are still returned.
    try {
        JpegFileStruct jpeg(this, jpegOffset);
        if (jpeg.ReadHeader(false, false) != JPEG_HEADER_OK)
            return sizes;
        for (const SizeT<int>& s : jpeg.GetSizesOfImages(root))
            sizes.emplace_back(unsigned(s.width), unsigned(s.height));
    } catch (const FileFormatError&) {
        // No preview to list.
    }
    return sizes;
}

} // namespace Nuvra::Document::FileFormat
