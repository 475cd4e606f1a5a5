#include "formats/raw/pef/peffilestruct.h"

#include "formats/codecs/raw/makerhuffmancodecs.h"
#include "formats/codecs/raw/rawbitunpackers.h"
#include "formats/fileformaterror.h"
#include "formats/raw/embeddedpreview.h"

#include <QtCore/QBuffer>

#include <algorithm>
#include <memory>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

namespace {

constexpr std::uint32_t DefaultBits = 12;
// Bytes of an EXIF CFAPattern: two 16-bit dimensions, then the 2 x 2 codes.
constexpr int CfaPatternBytes = 8;
constexpr int CfaCodesAt = 4;
// The highest code CfaRgb gives a channel (3 is the second green).
constexpr unsigned char HighestCfaCode = 3;
} // namespace

PefFileStruct::PefFileStruct(QIODevice* device)
    : RawFileStruct(device, LittleEndian)
{
    if (!device)
        throw FileFormatError::translated("Can not create PefFileStruct!");
    const unsigned short order = ReadFormat();
    if (order != LittleEndian && order != BigEndian)
        throw FileFormatError::translated("Can not create PefFileStruct!");
    Seek(0);
}

void PefFileStruct::readIfd0(const PContainerNode& ifd0)
{
    readCommonIfd0(ifd0);
    std::uint32_t value = 0;
    if (tagValue(ifd0, "ImageWidth", value))
        m_Width = value;
    if (tagValue(ifd0, "ImageLength", value))
        m_Height = value;
    if (tagValue(ifd0, "BitsPerSample", value))
        m_BitsPerSample = value;
    rowsPerStrip = tagValue(ifd0, "RowsPerStrip", value) ? value : m_Height;
    const PDataNode strips = ifd0.GetDataNode(QByteArray("StripOffsets"));
    stripOffsets.clear();
    for (const QVariant& v : strips->values)
        stripOffsets.push_back(std::uint32_t(v.toLongLong()));
    if (tagValue(ifd0, "Compression", value))
        compression = value;
    if (tagValue(ifd0, "ResolutionUnit", value))
        resolutionUnit = value;
    if (hasTag(ifd0, "XResolution"))
        xResolution = ifd0.GetDataNode(QByteArray("XResolution")).GetValue(0).toDouble();
    if (hasTag(ifd0, "YResolution"))
        yResolution = ifd0.GetDataNode(QByteArray("YResolution")).GetValue(0).toDouble();
}

void PefFileStruct::readCfaPattern(const PContainerNode& exif)
{
    const QByteArray codes = exif.GetDataNode(QByteArray("CFAPattern")).GetValue(0).toByteArray();
    if (codes.size() < CfaPatternBytes)
        return;
    QByteArray pattern(PatternCells, 0);
    for (int i = 0; i < PatternCells; ++i) {
        const auto code = static_cast<unsigned char>(codes.at(CfaCodesAt + (i & 3)));
        m_patternBroken = m_patternBroken || code > HighestCfaCode;
        pattern[i] = char(CfaRgb(code));
    }
    m_CFAPattern = pattern;
}

void PefFileStruct::readMakerValues(const PContainerNode& makerNote)
{
    const PDataNode white = makerNote.GetDataNode(QByteArray("WhitePoint"));
    if (!white->values.empty()) {
        float level[4];
        for (int i = 0; i < 4; ++i)
            level[i] = float(std::uint32_t(white.GetValue(i).toLongLong()));
        // A green level of 0 would make the multiplier infinite; CheckImage refuses the file.
        m_whitePointBroken = level[1] == 0.0f || level[2] == 0.0f;
        if (!m_whitePointBroken) {
            m_WhiteBalance[0] = level[0] / level[1];
            m_WhiteBalance[2] = level[3] / level[2];
        }
    }
    const PDataNode black = makerNote.GetDataNode(QByteArray("BlackLevel"));
    if (!black->values.empty()) {
        const std::size_t n = black->values.size();
        m_BlackLevel.assign(m_ColorCount, static_cast<unsigned short>(black.GetValue(0).toLongLong()));
        if (n >= m_ColorCount && m_ColorCount >= 2)
            for (std::uint32_t i = 1; i < m_ColorCount; ++i)
                m_BlackLevel[i] = static_cast<unsigned short>(black.GetValue(int(i)).toLongLong());
    }
    std::uint32_t value = 0;
    if (tagValue(makerNote, "ModelID", value))
        m_ModelKey = value;
    const PDataNode lens = makerNote.GetDataNode(QByteArray("LensType"));
    if (!lens->attributes.isEmpty() || !lens->values.empty()) {
        const std::uint32_t id = std::uint32_t(lens.GetUCharValue(0)) * 256 + lens.GetUCharValue(1);
        m_LensInfo = GetLensType(id);
    }
}

bool PefFileStruct::ReadMetaData(PContainerNode root)
{
    if (!TagsFileStruct::ReadMetaData(root))
        return false;
    m_ColorCount = SensorColors;
    m_Orientation = 1;
    m_BitsPerSample = DefaultBits;
    stripIndex = 0;
    m_MosaicType = MosaicBayer;
    m_CFARepeatRows = 2;
    m_CFARepeatCols = 2;
    const PContainerNode ifd0 = root.FindContainer("/TMP/IFD0");
    if (!present(ifd0))
        return false;
    readIfd0(ifd0);
    const PContainerNode exif = root.GetSubContainer("EXIF");
    if (present(exif)) {
        readExposure(exif);
        readCfaPattern(exif);
    }
    const PContainerNode makerNote = root.FindContainer("/TMP/MakerNote");
    if (present(makerNote))
        readMakerValues(makerNote);
    m_WhiteLevel = m_BitsPerSample == 0 ? 0 : std::uint32_t((1ull << (m_BitsPerSample % 32)) - 1);
    Margins margins {};
    if (cameraMargins(m_ModelKey, margins)) {
        m_MarginTop = margins.top;
        m_MarginLeft = margins.left;
        m_MarginRight = margins.right;
        m_MarginBottom = margins.bottom;
    }
    if (m_CFAPattern.size() >= PatternCells)
        MovingMosaic();
    m_Temperature1 = Illuminant1;
    m_Temperature2 = Illuminant2;
    m_AsShotNeutral.assign(m_ColorCount, 1.0);
    for (std::uint32_t i = 0; i < m_ColorCount; ++i)
        m_AsShotNeutral[i] = 1.0 / m_WhiteBalance[i];
    activeHeight = m_Height - m_MarginTop - m_MarginBottom;
    activeWidth = m_Width - m_MarginLeft - m_MarginRight;
    stripRow = rowsPerStrip;
    return true;
}

bool PefFileStruct::isPrefixCode(const std::vector<unsigned char>& bits)
{
    if (bits.size() != std::size_t(HuffmanLengths))
        return false;
    // Kraft's sum in units of 2^-16: at most 1 for a prefix code; 0 means no code at all.
    std::uint64_t sum = 0;
    for (int k = 0; k < HuffmanLengths; ++k)
        sum += std::uint64_t(bits[std::size_t(k)]) << (HuffmanLengths - 1 - k);
    return sum > 0 && sum <= (1u << HuffmanLengths);
}

void PefFileStruct::CheckImage()
{
    RawFileStruct::CheckImage();
    if (m_whitePointBroken || m_patternBroken)
        damaged();
    if (stripOffsets.empty() || rowsPerStrip == 0)
        damaged();
    checkDataStart(stripOffsets.front());
    if (compression == HuffmanCompression) {
        std::size_t codes = 0;
        for (unsigned char count : huffmanBits)
            codes += count;
        if (!isPrefixCode(huffmanBits) || huffmanValues.size() != codes)
            damaged();
    }
}

void PefFileStruct::SetCodec()
{
    switch (compression) {
    case HuffmanCompression:
        BaseReadWrite::SetCodec(std::make_shared<Codecs::PentaxHuffmanCodec>(this, huffmanBits, huffmanValues));
        break;
    case PackedCompression:
        BaseReadWrite::SetCodec(std::make_shared<Codecs::Raw12Bit>(this));
        break;
    default:
        break;
    }
}

bool PefFileStruct::readSensorRow(unsigned short* row)
{
    return readStripRow(stripOffsets, rowsPerStrip, stripIndex, stripRow, row);
}

void PefFileStruct::ReadImage(PixelPlane& plane, ProgressData* progress)
{
    readCfaImage(plane, progress);
}

void PefFileStruct::SetMatrix()
{
    std::int32_t first[9], second[9];
    cameraMatrices(m_ModelKey, first, second);
    setCameraMatrices(first, second);
}

bool PefFileStruct::LoadThumbnail(PContainerNode root, PixelPlane& plane, unsigned size, ProgressData* progress)
{
    return LoadEmbeddedThumbnail(root, "/TMP/IFD1", "/TMP/IFD2", plane, size, m_Orientation, progress);
}

std::list<std::pair<unsigned, unsigned>> PefFileStruct::GetSizesOfImages(PContainerNode root)
{
    return EmbeddedJpegSizes(root, { "/TMP/IFD2", "/TMP/IFD1" });
}

} // namespace Nuvra::Document::FileFormat
