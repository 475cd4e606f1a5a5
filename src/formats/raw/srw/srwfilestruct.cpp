/*
 * Reads the metadata of a Samsung raw file and then its sensor samples. ReadMetaData gathers
 * geometry, colour pattern, strip offsets and white balance, and a per-model table then corrects
 * margins, compression and white level. The later steps work from those fields, above all the
 * compression value, which selects both the codec in SetCodec and the row layout in ReadSensor. A
 * row table or margins that do not fit the file are flagged during parsing and reported by
 * CheckImage.
 */
#include "formats/raw/srw/srwfilestruct.h"

#include "base/progressdata.h"
#include "formats/codecs/raw/makerhuffmancodecs.h"
#include "formats/codecs/raw/rawbitunpackers.h"
#include "formats/codecs/raw/samsungblockcodecs.h"
#include "formats/fileformaterror.h"
#include "formats/progresshelper.h"
#include "formats/raw/embeddedpreview.h"

#include <QtCore/QBuffer>

#include <algorithm>
#include <limits>
#include <memory>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

namespace {

constexpr std::uint32_t DefaultBits = 12;
// Green, red / blue, green: 0x61616161 two bits at a time from the lowest.
const char DefaultPattern[16] = { 1, 0, 2, 1, 1, 0, 2, 1, 1, 0, 2, 1, 1, 0, 2, 1 };

} // namespace

SrwFileStruct::SrwFileStruct(QIODevice* device)
    : RawFileStruct(device, LittleEndian, &cameraMatrices)
{
    readByteOrder(device, "Can not create SrwFileStruct!");
    Seek(0);
}

void SrwFileStruct::readSensorIfd(const PContainerNode& sensor)
{
    readSensorSize(sensor);
    readStrips(sensor);
    const QByteArray codes = sensor.GetDataNode(QByteArray("CFAPattern")).GetValue(0).toByteArray();
    // An empty pattern counts as none: the default pattern follows.
    if (!codes.isEmpty()) {
        // The codes are repeated to fill at least PatternCells cells, but only in whole copies: 4
        // codes fill 16 cells four times, while 6 codes fill 12 and leave the last 4 at 0.
        const int size = std::max<int>(int(codes.size()), PatternCells);
        m_CFAPattern = QByteArray(size, 0);
        const int whole = size / int(codes.size()) * int(codes.size());
        for (int i = 0; i < whole; ++i)
            m_CFAPattern[i] = char(CfaRgb(static_cast<unsigned char>(codes.at(i % codes.size()))));
    }
    tagValue(sensor, "Compression", compression);
    // Has to follow the reading of the Compression tag and the strips: it takes the first strip
    // offset as its base and replaces both values.
    readRowOffsetTable(sensor);
}

// Handles files that store one offset per sensor row, relative to the first strip. On success the
// strip list becomes the row list and the compression becomes PairedCompression.
void SrwFileStruct::readRowOffsetTable(const PContainerNode& sensor)
{
    std::uint32_t table = 0;
    if (!hasTag(sensor, "Unknown (40976)"))
        return;
    // The mere presence of the tag discards the pattern read before, even when the table turns out
    // to be empty; ReadMetaData then falls back to DefaultPattern.
    m_CFAPattern.clear();
    if (!tagValue(sensor, "Unknown (40976)", table) || table == 0)
        return;
    std::uint32_t length = 0;
    if (!tagValue(sensor, "Unknown (40977)", length) || length / 4 == 0)
        return;
    // The length is in bytes with four per entry, so 4000 bytes describe 1000 rows. The sum below
    // is formed in 64 bits because table + rows * 4 could wrap in 32 and pass the size test.
    const std::uint32_t rows = length / 4;
    // The table must lie in the file and have a base: checked before anything is allocated.
    const long long size = Size();
    if (stripOffsets.empty() || size < 0 || std::uint64_t(table) + std::uint64_t(rows) * 4 > std::uint64_t(size)) {
        m_tableBroken = true;
        return;
    }
    const long long back = Position();
    const ByteOrderScope order(*this, LittleEndian);
    if (!Seek(table))
        throw FileFormatError::translated(ReadErrorText);
    // Taken before the loop, which overwrites entry 0 with the first row's own offset.
    const std::uint32_t base = stripOffsets.front();
    stripOffsets.resize(rows);
    for (std::uint32_t i = 0; i < rows; ++i)
        stripOffsets[i] = base + ReadLong();
    rowsPerStrip = 1;
    compression = PairedCompression;
    Seek(static_cast<unsigned long long>(back));
}

void SrwFileStruct::readMakerValues(const PContainerNode& makerNote)
{
    const PDataNode levels = makerNote.GetDataNode(QByteArray("WB_RGGBLevelsUncorrected"));
    if (!levels->values.empty()) {
        std::int64_t v[4];
        // Going through 32 bits restores the sign of levels delivered as unsigned: 4294967295
        // becomes -1.
        for (int i = 0; i < 4; ++i)
            v[i] = std::int32_t(std::uint32_t(levels.GetValue(i).toLongLong()));
        const PDataNode black = makerNote.GetDataNode(QByteArray("WB_RGGBLevelsBlack"));
        if (!black->values.empty())
            for (int i = 0; i < 4; ++i)
                v[i] -= std::int32_t(std::uint32_t(black.GetValue(i).toLongLong()));
        // All four levels must be non-zero after the black level is subtracted, otherwise the
        // balance keeps its earlier value. Levels 2176, 1152, 1152, 1664 with black 128 leave
        // 2048, 1024, 1024, 1536, giving 2.0 for red and 1.5 for blue.
        if (v[0] != 0 && v[1] != 0 && v[2] != 0 && v[3] != 0) {
            m_WhiteBalance[0] = float(v[0]) / float(v[1]);
            m_WhiteBalance[2] = float(v[3]) / float(v[2]);
        }
    }
    std::uint32_t lens = 0;
    if (tagValue(makerNote, "LensType", lens))
        m_LensInfo = GetLensType(lens);
}

void SrwFileStruct::applyModelTable()
{
    struct Row
    {
        std::uint32_t key;
        std::int64_t top, left, right, bottom;
        std::uint32_t compression, whiteLevel;
    };
    // Marks a margin the table does not set. Being the lowest 64-bit value, it cannot be confused
    // with a negative margin computed from a small image. In the last two columns 0 means
    // unchanged.
    constexpr std::int64_t Keep = std::numeric_limits<std::int64_t>::min();
    static const Row rows[] = {
        { 0xD8A4B804, 4, 8, 8, Keep, 0, 0 }, // NX10
        { 0xAFA38892, 4, 8, 8, Keep, 0, 0 }, // NX11
        { 0xF36EBF80, 4, 8, 8, Keep, 0, 0 }, // NX100
        { 0x199032BE, 2, 46, 58, 24, Packed12ReversedCompression, 0 }, // NX1000
        { 0xF389EBC7, 2, 46, 58, 56, Packed12ReversedCompression, 0 }, // NX20
        { 0xE8333098, 2, 46, 58, 56, Packed12ReversedCompression, 0 }, // NX210
        { 0xF12801D9, 2, 46, 58, 56, PlainCompression, 4095 }, // NX200
        { 0x0B259D50, Keep, Keep, Keep, 18, 0, 0 }, // NX2000
        { 0xEA92DA86, Keep, Keep, 10, 18, 0, 0 }, // NX30
        { 0xF0EA6BEE, Keep, Keep, 10, 18, 0, 0 }, // NX300
        { 0x867964A6, Keep, Keep, 10, 18, 0, 0 }, // EK-GN120
        { 0xB399FA35, 36, 92, 28, 20, 0, 0 }, // NX3000
        { 0x9DEEB8CF, 4, Keep, 107, 18, 0, 0 }, // EX2F
        { 0x05AC4120, 14, Keep, 56, 24, 0, 4095 }, // WB2000
    };
    constexpr std::uint32_t Ex1Key = 0xAAAC415F;
    constexpr std::uint32_t Ex1WideSensor = 3689;
    // A model without a row keeps this neutral one, so its margins, compression and white level
    // are left as read.
    Row row { m_ModelKey, Keep, Keep, Keep, Keep, 0, 0 };
    if (m_ModelKey == Ex1Key) {
        // The wide sensor's margins follow from its size; a smaller one than the area is damaged.
        row = m_Width < Ex1WideSensor
            ? Row { Ex1Key, 2, Keep, 8, 20, 0, 0 }
            : Row { Ex1Key, 10, Keep, std::int64_t(m_Width) - 3668, std::int64_t(m_Height) - 2750, 0, 0 };
    } else {
        for (const Row& r : rows)
            if (r.key == m_ModelKey)
                row = r;
    }
    // Only the computed EX1 margins can be negative: a height of 2700 gives 2700 - 2750 = -50. The
    // flag makes CheckImage reject the file, and no correction is applied.
    for (std::int64_t margin : { row.top, row.left, row.right, row.bottom })
        if (margin != Keep && margin < 0) {
            m_marginsBroken = true;
            return;
        }
    correctMargins(row.top, row.left, row.right, row.bottom);
    if (row.compression)
        compression = row.compression;
    if (row.whiteLevel)
        m_WhiteLevel = row.whiteLevel;
}

bool SrwFileStruct::ReadMetaData(PContainerNode root)
{
    PContainerNode ifd0;
    if (!readCameraIfd0(root, DefaultBits, ifd0))
        return false;
    const PContainerNode sensor = ifd0.GetSubContainer("SubIFD1");
    if (present(sensor))
        readSensorIfd(sensor);
    const PContainerNode exif = root.GetSubContainer("EXIF");
    if (present(exif))
        readExposure(exif);
    const PContainerNode makerNote = root.FindContainer("/TMP/MakerNote");
    if (present(makerNote))
        readMakerValues(makerNote);
    // The level derived from the bit depth comes first so that a white level in the model table,
    // such as 4095, replaces it.
    setWhiteLevelOfBits();
    applyModelTable();
    // Moves the top margin to the next even row beyond it: 10 and 11 both become 12, and 0 becomes
    // 2. An even margin lets ReadImage2 skip whole row pairs. It must be settled before
    // setActiveArea.
    m_MarginTop = (m_MarginTop + 2) & ~1u;
    if (m_CFAPattern.isEmpty())
        m_CFAPattern = QByteArray(DefaultPattern, PatternCells);
    setNeutral();
    setActiveArea();
    MovingMosaic();
    rewindStrips();
    return true;
}

void SrwFileStruct::CheckImage()
{
    if (m_tableBroken || m_marginsBroken)
        damaged();
    RawFileStruct::CheckImage();
    // Also protects the line below, since min_element over an empty list has no element to
    // dereference. The minimum is used because offsets need not ascend.
    if (stripOffsets.empty() || rowsPerStrip == 0)
        damaged();
    checkDataStart(*std::min_element(stripOffsets.begin(), stripOffsets.end()));
}

void SrwFileStruct::SetCodec()
{
    std::shared_ptr<Codecs::BaseCodec> codec;
    switch (compression) {
    case PairedCompression:
        codec = std::make_shared<Codecs::SamsungCodec>(this);
        break;
    case PlainCompression:
        // Plain samples need no codec, so none is installed.
        return;
    case HuffmanCompression:
        codec = std::make_shared<Codecs::SamsungHuffmanCodec>(this);
        break;
    case BlockCompression:
        codec = std::make_shared<Codecs::SamsungCodec5>(this);
        break;
    case Packed12Compression:
        codec = std::make_shared<Codecs::Raw12Bit>(this);
        break;
    case Packed12ReversedCompression:
        codec = std::make_shared<Codecs::Raw12BitR>(this);
        break;
    default:
        throw FileFormatError(Translate("Unsupported compression: %1").arg(compression));
    }
    BaseReadWrite::SetCodec(std::move(codec));
}

void SrwFileStruct::ReadSensor(PixelPlane& plane, ProgressData* progress)
{
    if (compression == PairedCompression)
        ReadImage2(plane, progress);
    else
        ReadImage(plane, progress);
}

void SrwFileStruct::ReadImage(PixelPlane& plane, ProgressData* progress)
{
    const ByteOrderScope order(*this, LittleEndian);
    readCfaImage(plane, progress, true);
}

// Each pair of stored rows holds two image rows with every 2 x 2 block transposed. For columns 4
// and 5 the first image row gets a[4], b[4] and the second a[5], b[5].
void SrwFileStruct::ReadImage2(PixelPlane& plane, ProgressData* progress)
{
    const ByteOrderScope order(*this, LittleEndian);
    beginRows(plane, activeWidth, activeHeight, true);
    const ProgressDataIsolation range(progress);
    const ProgressHelper helper(progress);
    helper.setEstimate(int(activeHeight));
    std::vector<unsigned short> a(m_Width), b(m_Width);
    // The margin rows still have to be read to advance to the image. Running out of data here
    // leaves no picture at all, hence the error.
    for (std::uint32_t y = 0; y < m_MarginTop; ++y)
        if (!readSensorRow(a.data()))
            damaged();
    // One extra sample so that column X + 1 of the last even X stays inside the row.
    std::vector<unsigned short> first(std::size_t(m_Width) + 1), second(std::size_t(m_Width) + 1);
    for (std::uint32_t y = 0; y < activeHeight; y += 2) {
        // Missing data inside the image ends the loop but keeps the rows already stored, and
        // finishLevels still runs.
        if (!readSensorRow(a.data()) || !readSensorRow(b.data()))
            break;
        for (std::uint32_t x = m_MarginLeft; x < m_Width; ++x) {
            const bool even = (x & 1) == 0;
            first[x] = even ? a[x] : b[x - 1];
            // With an odd width the last even column has no right neighbour in a, so its second
            // sample is 0.
            second[x] = even ? (x + 1 < m_Width ? a[x + 1] : 0) : b[x];
        }
        storeCfaRow(y, first.data());
        helper.NextStep();
        // With an odd active height the second row of the last pair lies outside the image and is
        // dropped.
        if (y + 1 < activeHeight) {
            storeCfaRow(y + 1, second.data());
            helper.NextStep();
        }
    }
    finishLevels();
}

bool SrwFileStruct::LoadThumbnail(PContainerNode root, PixelPlane& plane, unsigned size, ProgressData* progress)
{
    return LoadEmbeddedThumbnail(root, "/TMP/IFD1/SubIFD2", "/TMP/IFD0/SubIFD0", plane, size, m_Orientation, progress);
}

std::list<std::pair<unsigned, unsigned>> SrwFileStruct::GetSizesOfImages(PContainerNode root)
{
    return EmbeddedJpegSizes(root, { "/TMP/IFD0/SubIFD0", "/TMP/IFD1/SubIFD2" });
}

} // namespace Nuvra::Document::FileFormat
