#include "formats/raw/orf/orffilestruct.h"

#include "datastorage/tiles/datachannel.h"
#include "formats/codecs/raw/olympushuffmancodec.h"
#include "formats/codecs/raw/rawbitunpackers.h"
#include "formats/fileformaterror.h"
#include "formats/jpeg/jpegfilestruct.h"

#include <QtCore/QBuffer>

#include <algorithm>
#include <memory>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

namespace {

// Bytes of an EXIF CFAPattern: two 16-bit dimensions, then the 2 x 2 codes.
constexpr int CfaPatternBytes = 8;
constexpr int CfaCodesAt = 4;
// A packed strip holds 1.6 bytes a sample: byte count x 5 == sites x 8.
constexpr std::uint32_t PackedBytesFactor = 5;
constexpr std::uint32_t PackedSitesFactor = 8;

struct RightMargin
{
    std::uint32_t key;
    std::uint32_t margin;
};
// TG-4, E-PL1, E-PM1, E-PL3, E-P3.
constexpr RightMargin RightMargins[] = {
    { 0x116072F6, 16 },
    { 0x65C77944, 4 },
    { 0x7CDC4805, 24 },
    { 0x8BC91868, 24 },
    { 0xB8709EE2, 24 },
};

std::uint32_t valueAt(const PDataNode& node, int index)
{
    return index < int(node->values.size()) ? std::uint32_t(node.GetValue(index).toLongLong()) : 0;
}

bool hasValue(const PContainerNode& container, const char* name)
{
    return !container.GetDataNode(QByteArray(name))->values.empty();
}

std::vector<unsigned short> levelsOf(const PDataNode& node)
{
    std::vector<unsigned short> levels;
    for (std::size_t i = 0; i < node->values.size(); ++i)
        levels.push_back(static_cast<unsigned short>(valueAt(node, int(i))));
    return levels;
}

} // namespace

OrfFileStruct::OrfFileStruct(QIODevice* device)
    : RawFileStruct(device, LittleEndian)
{
    activeWidth = 100;
    activeHeight = 100;
    if (!device)
        throw FileFormatError::translated("Can not create OrfFileStruct!");
    const unsigned short order = ReadFormat();
    if (order != LittleEndian && order != BigEndian)
        throw FileFormatError::translated("Can not create OrfFileStruct!");
    Seek(0);
}

void OrfFileStruct::readIfd0(const PContainerNode& ifd0)
{
    readCommonIfd0(ifd0);
    std::uint32_t value = 0;
    if (tagValue(ifd0, "PhotometricInterpretation", value))
        photometric = value;
    if (tagValue(ifd0, "ImageWidth", value))
        m_Width = value;
    if (tagValue(ifd0, "ImageLength", value))
        m_Height = std::uint32_t((std::uint64_t(value) + 1) & ~std::uint64_t(1));
    rowsPerStrip = tagValue(ifd0, "RowsPerStrip", value) ? value : m_Height;
    if (tagValue(ifd0, "BitsPerSample", value)) {
        m_BitsPerSample = value;
        validBits = value;
    }
    const PDataNode strips = ifd0.GetDataNode(QByteArray("StripOffsets"));
    stripOffsets.clear();
    for (const QVariant& v : strips->values)
        stripOffsets.push_back(std::uint32_t(v.toLongLong()));
    if (tagValue(ifd0, "ResolutionUnit", value))
        resolutionUnit = value;
    if (hasValue(ifd0, "XResolution"))
        xResolution = ifd0.GetDataNode(QByteArray("XResolution")).GetValue(0).toDouble();
    if (hasValue(ifd0, "YResolution"))
        yResolution = ifd0.GetDataNode(QByteArray("YResolution")).GetValue(0).toDouble();
}

void OrfFileStruct::readStripLayout(const PContainerNode& ifd0)
{
    if (stripOffsets.empty())
        return;
    const PDataNode counts = ifd0.GetDataNode(QByteArray("StripByteCounts"));
    if (stripOffsets.size() == 1) {
        packedRaw = std::uint64_t(valueAt(counts, 0)) * PackedBytesFactor
            == std::uint64_t(m_Height) * m_Width * PackedSitesFactor;
        return;
    }
    if (counts->values.empty())
        return;
    // Interlaced fields: the first strip short of its rows tells the rows between the fields.
    if (rowsPerStrip == 0 || valueAt(counts, 0) / rowsPerStrip == 0) {
        m_stripsBroken = true;
        return;
    }
    const std::uint32_t rowBytes = valueAt(counts, 0) / rowsPerStrip;
    for (std::size_t i = 0; i < counts->values.size(); ++i) {
        const std::uint32_t rows = valueAt(counts, int(i)) / rowBytes;
        if (rows < rowsPerStrip) {
            fieldGapRows = rowsPerStrip - rows;
            break;
        }
    }
}

void OrfFileStruct::readCfaPattern(const PContainerNode& exif)
{
    const QByteArray codes = exif.GetDataNode(QByteArray("CFAPattern")).GetValue(0).toByteArray();
    if (codes.size() < CfaPatternBytes)
        return;
    QByteArray pattern(PatternCells, 0);
    for (int i = 0; i < PatternCells; ++i)
        pattern[i] = char(CfaRgb(static_cast<unsigned char>(codes.at(CfaCodesAt + (i & 3)))));
    m_CFAPattern = pattern;
}

void OrfFileStruct::readMakerValues(const PContainerNode& makerNote)
{
    std::uint32_t value = 0;
    if (tagValue(makerNote, "ValidBits", value))
        validBits = value;
    std::uint32_t red = 0, blue = 0;
    const auto readLevels = [&](const PContainerNode& directory, const char* levels, const char* bits) {
        const PDataNode node = directory.GetDataNode(QByteArray(levels));
        red = valueAt(node, 0);
        blue = valueAt(node, 1);
        if (tagValue(directory, bits, value))
            validBits = value;
        const PDataNode black = directory.GetDataNode(QByteArray("BlackLevel2"));
        if (!black->values.empty())
            m_BlackLevel = levelsOf(black);
    };
    const PContainerNode processing = makerNote.GetSubContainer("ImageProcessingTags");
    const PContainerNode rawInfo = makerNote.GetSubContainer("RawInfoTags");
    if (present(processing))
        readLevels(processing, "WB_RBLevels", "ValidBits");
    else if (present(rawInfo))
        readLevels(rawInfo, "WB_RBLevelsUsed", "ValidPixelDepth");
    if (m_BlackLevel.empty() && hasValue(makerNote, "BlackLevel"))
        m_BlackLevel = levelsOf(makerNote.GetDataNode(QByteArray("BlackLevel")));
    if (red == 0 || blue == 0) {
        if (hasValue(makerNote, "RedBalance"))
            red = valueAt(makerNote.GetDataNode(QByteArray("RedBalance")), 0);
        if (hasValue(makerNote, "BlueBalance"))
            blue = valueAt(makerNote.GetDataNode(QByteArray("BlueBalance")), 0);
    }
    if (red != 0 && blue != 0) {
        m_WhiteBalance[0] = float(red) / LevelUnit;
        m_WhiteBalance[2] = float(blue) / LevelUnit;
    }
    const PContainerNode equipment = makerNote.GetSubContainer("EquipmentTags");
    if (present(equipment) && hasValue(equipment, "LensType")) {
        const PDataNode lens = equipment.GetDataNode(QByteArray("LensType"));
        m_LensInfo = GetLensType(lens.GetUCharValue(0), lens.GetUCharValue(2), lens.GetUCharValue(3));
    }
}

void OrfFileStruct::setWhiteLevel()
{
    if (m_BitsPerSample != 16)
        huffmanCoded = false;
    const auto ones = [](std::uint32_t bits) {
        // Depths beyond 16 bits are refused by CheckImage; the shift stays defined until then.
        return bits >= 32 ? 0xFFFFFFFFu : std::uint32_t((1ull << bits) - 1);
    };
    m_WhiteLevel = ones(m_BitsPerSample);
    if ((m_BitsPerSample == 16 && huffmanCoded) || packedRaw || m_BitsPerSample == 12)
        m_WhiteLevel = ones(validBits);
}

bool OrfFileStruct::ReadMetaData(PContainerNode root)
{
    ReadFormat();
    const unsigned short magic = ReadWord();
    const unsigned first = ReadLong();
    const PContainerNode tmp = root.GetOrAddSubContainer("TMP");
    std::set<unsigned> visited;
    if (!ReadIFD(root, tmp, first, "IFD", visited, 0))
        return false;
    roHeader = magic == RoMagic;
    m_ColorCount = SensorColors;
    m_Orientation = 1;
    m_BitsPerSample = DefaultBits;
    validBits = DefaultBits;
    m_MosaicType = MosaicBayer;
    m_CFARepeatRows = m_CFARepeatCols = 2;
    const PContainerNode ifd0 = root.FindContainer("/TMP/IFD0");
    if (!present(ifd0))
        return false;
    readIfd0(ifd0);
    readStripLayout(ifd0);
    const PContainerNode exif = root.GetSubContainer("EXIF");
    if (present(exif)) {
        readExposure(exif);
        readCfaPattern(exif);
    }
    const PContainerNode makerNote = root.FindContainer("/TMP/MakerNote");
    if (present(makerNote))
        readMakerValues(makerNote);
    setWhiteLevel();
    for (const RightMargin& row : RightMargins)
        if (row.key == m_ModelKey)
            m_MarginRight = row.margin;
    if (m_CFAPattern.size() >= PatternCells)
        MovingMosaic();
    m_Temperature1 = Illuminant1;
    m_Temperature2 = Illuminant2;
    m_AsShotNeutral.assign(m_ColorCount, 1.0);
    for (std::uint32_t i = 0; i < m_ColorCount; ++i)
        m_AsShotNeutral[i] = 1.0 / m_WhiteBalance[i];
    if (packedRaw)
        m_MarginRight = PackedRightMargin;
    stripIndex = 0;
    stripRow = rowsPerStrip;
    // Wrapped values are refused by CheckImage, which recomputes them in 64 bits.
    activeHeight = m_Height - m_MarginTop - m_MarginBottom;
    activeWidth = m_Width - m_MarginLeft - m_MarginRight;
    return true;
}

void OrfFileStruct::CheckImage()
{
    RawFileStruct::CheckImage();
    if (m_stripsBroken || stripOffsets.empty() || rowsPerStrip == 0)
        damaged();
    if (m_WhiteLevel == 0 || m_WhiteLevel > MaxTableWhiteLevel)
        damaged();
    checkDataStart(stripOffsets.front());
}

void OrfFileStruct::SetCodec()
{
    if (m_BitsPerSample == 12 && roHeader)
        BaseReadWrite::SetCodec(std::make_shared<Codecs::Packed12BitR>(this));
    else if (m_BitsPerSample == 12)
        BaseReadWrite::SetCodec(std::make_shared<Codecs::Raw12Bit>(this));
    else if (packedRaw)
        BaseReadWrite::SetCodec(std::make_shared<Codecs::PackedRaw>(this));
    else if (huffmanCoded)
        BaseReadWrite::SetCodec(std::make_shared<Codecs::OlympusHuffmanCodec>(this, m_Width));
    else
        BaseReadWrite::SetCodec(std::make_shared<Codecs::BaseCodec>(this));
}

bool OrfFileStruct::readSensorRow(unsigned short* row)
{
    if (stripRow == rowsPerStrip) {
        stripRow = 0;
        if (stripIndex >= stripOffsets.size())
            return false;
        const std::uint64_t skip = huffmanCoded && !packedRaw ? HuffmanStripSkip : 0;
        if (!Seek(stripOffsets[stripIndex] + skip))
            return false;
        ++stripIndex;
        GetCodec()->Reset();
    }
    if (ReadDecoded(row, m_Width) < int(m_Width))
        return false;
    ++stripRow;
    return true;
}

void OrfFileStruct::ReadSensor(PixelPlane& plane, ProgressData* progress)
{
    if (photometric == InterlacedPhotometric)
        ReadImage2(plane, progress);
    else
        ReadImage(plane, progress);
}

void OrfFileStruct::SetMatrix()
{
    std::int32_t first[9], second[9];
    cameraMatrices(m_ModelKey, first, second);
    setCameraMatrices(first, second);
}

bool OrfFileStruct::developHalfSize(PixelPlane& plane, ProgressData* progress)
{
    if (activeWidth / 2 == 0 || activeHeight / 2 == 0)
        return false;
    try {
        stripIndex = 0;
        stripRow = rowsPerStrip;
        SetCodec();
        if (photometric == InterlacedPhotometric)
            ReadReducedImage2(plane, progress);
        else
            ReadReducedImage(plane, progress);
        BuildLinearizationTable();
        Linearize(plane, progress);
        SetMatrix();
        PreTransform();
        SetWhiteBalance(plane, m_WhiteBalance.data(), progress);
        Rotate(plane, m_Orientation);
        Transform(plane, m_CameraToPCS);
        const float opaque = 1.0f;
        plane.channelWriteOnly(ChAlpha)->fillRect(plane.rect(), &opaque);
        SetToneCurve(plane, m_ToneCurve, progress);
        return true;
    } catch (...) {
        return false;
    }
}

bool OrfFileStruct::LoadThumbnail(PContainerNode root, PixelPlane& plane, unsigned size, ProgressData* progress)
{
    const PContainerNode makerNote = root.FindContainer("/TMP/MakerNote");
    if (present(makerNote) && hasValue(makerNote, "ThumbnailImage")) {
        QByteArray bytes = makerNote.GetDataNode(QByteArray("ThumbnailImage")).GetValue(0).toByteArray();
        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        try {
            JpegFileStruct jpeg(&device, true);
            if (jpeg.ReadHeader(true, false) == JPEG_HEADER_OK && std::max(jpeg.Width(), jpeg.Height()) >= size) {
                jpeg.ReadScaledImage(plane, 1, false, m_Orientation, progress);
                return true;
            }
        } catch (const FileFormatError&) {
            // The half-size development stands in.
        }
    }
    return developHalfSize(plane, progress);
}

std::list<std::pair<unsigned, unsigned>> OrfFileStruct::GetSizesOfImages(PContainerNode root)
{
    std::list<std::pair<unsigned, unsigned>> sizes;
    const PContainerNode makerNote = root.FindContainer("/TMP/MakerNote");
    if (present(makerNote) && hasValue(makerNote, "ThumbnailImage")) {
        QByteArray bytes = makerNote.GetDataNode(QByteArray("ThumbnailImage")).GetValue(0).toByteArray();
        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        try {
            JpegFileStruct jpeg(&device, true);
            if (jpeg.ReadHeader(false, false) == JPEG_HEADER_OK)
                sizes.emplace_back(jpeg.Width(), jpeg.Height());
        } catch (const FileFormatError&) {
            // Left out.
        }
    }
    if (m_Orientation > OrientMirrorVertical)
        sizes.emplace_front(activeHeight / 2, activeWidth / 2);
    else
        sizes.emplace_front(activeWidth / 2, activeHeight / 2);
    return sizes;
}

} // namespace Nuvra::Document::FileFormat
