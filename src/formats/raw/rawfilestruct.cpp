#include "formats/raw/rawfilestruct.h"

#include "datastorage/base/progressdata.h"
#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelformat.h"
#include "datastorage/plane/planeops.h"
#include "formats/codecs/basecodec.h"
#include "formats/fileformaterror.h"
#include "formats/progresshelper.h"
#include "formats/raw/rawformat.h"

#include <zlib.h>

#include <algorithm>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;
using Nuvra::Detail::RectT;
using Nuvra::Detail::SizeT;

RawFileStruct::RawFileStruct(QIODevice* device, unsigned short byteOrder)
    : TagsFileStruct(device, byteOrder)
{
}

RawFileStruct::~RawFileStruct() = default;

void RawFileStruct::ReadSensor(PixelPlane& plane, ProgressData* progress)
{
    ReadImage(plane, progress);
}

void RawFileStruct::setShare(ProgressData* progress, double share)
{
    if (progress && !progress->isFlat())
        progress->setShare(share);
}

void RawFileStruct::DeMosaicSensor(PixelPlane& plane, ProgressData* progress)
{
    setShare(progress, RawFormat::DemosaicShare);
    DeMosaic(plane, m_CFAPattern, progress);
}

void RawFileStruct::damaged()
{
    throw FileFormatError::translated(DamagedFileText);
}

void RawFileStruct::CheckImage()
{
    if (m_Width == 0 || m_Height == 0 || m_Width > MaxSide || m_Height > MaxSide)
        damaged();
    // Margins are added wide: a margin near 2^32 must not wrap into a plausible area.
    const std::uint64_t horizontal = std::uint64_t(m_MarginLeft) + m_MarginRight;
    const std::uint64_t vertical = std::uint64_t(m_MarginTop) + m_MarginBottom;
    if (horizontal >= m_Width || vertical >= m_Height)
        damaged();
    const std::uint64_t width = m_Width - horizontal;
    const std::uint64_t height = m_Height - vertical;
    if (width != activeWidth || height != activeHeight)
        damaged();
    if (width * height < MinImagePixels || width * height > MaxPixels)
        damaged();
    if (m_BitsPerSample == 0 || m_BitsPerSample > MaxBitsPerSample)
        damaged();
    if (m_ColorCount != unsigned(SensorColors) || m_CFAPattern.size() < PatternCells)
        damaged();
    for (int i = 0; i < PatternCells; ++i)
        if (std::uint8_t(m_CFAPattern.at(i)) >= m_ColorCount)
            damaged();
}

void RawFileStruct::checkDataStart(std::uint64_t offset)
{
    const long long size = Size();
    if (size < 0 || offset >= std::uint64_t(size))
        damaged();
    const std::uint64_t bits = (std::uint64_t(size) - offset) * 8;
    if (bits < std::uint64_t(m_Width) * m_Height * MinBitsPerSite)
        damaged();
}

void RawFileStruct::AddStdContainer(const PContainerNode& root) const
{
    PContainerNode std = root.GetSubContainer("STD");
    if (std.isNew()) {
        std->name = "STD";
        root.AddNode(std);
    }
    std.AddNode(PDataNode("XResolution", xResolution));
    std.AddNode(PDataNode("YResolution", yResolution));
    std.AddNode(PDataNode("ResolutionUnit", resolutionUnit));
    std.AddNode(PDataNode("Width", activeWidth));
    std.AddNode(PDataNode("Height", activeHeight));
    const std::pair<const char*, const QString*> texts[] = {
        { "Make", &m_Make },
        { "Model", &m_Model },
        { "Author", &m_Artist },
        { "Copyright", &m_Copyright },
    };
    for (const auto& [key, text] : texts)
        if (!text->isEmpty())
            std.AddNode(PDataNode(key, *text));
}

std::pair<std::uint32_t, std::uint32_t> RawFileStruct::reportedSize() const
{
    if (turnsSides())
        return { activeHeight, activeWidth };
    return { activeWidth, activeHeight };
}

bool RawFileStruct::GetImageInfo(ImageInfoStruct& info)
{
    if (!ReadHeader() || !ReadMetaData(PContainerNode()))
        return false;
    CheckImage();
    const auto [width, height] = reportedSize();
    info.width = int(width);
    info.height = int(height);
    info.bitsPerSample = int(m_BitsPerSample);
    info.samplesPerPixel = 1;
    info.colorSpace = CsRGB;
    return activeWidth != 0 && activeHeight != 0;
}

void RawFileStruct::setCameraMatrices(const std::int32_t (&first)[9], const std::int32_t (&second)[9])
{
    const auto fill = [this](MatrixDynamic<double>& matrix, const std::int32_t(&values)[9]) {
        matrix = MatrixDynamic<double>(int(m_ColorCount), 3);
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(m_ColorCount, 3) * 3; ++i)
            matrix.data()[i] = values[i] / 10000.0;
    };
    fill(m_ColorMatrix1, first);
    fill(m_ColorMatrix2, second);
}

bool RawFileStruct::hasTag(const PContainerNode& ifd, const char* name)
{
    const PDataNode node = ifd.GetDataNode(QByteArray(name));
    return !node->attributes.isEmpty() || !node->values.empty();
}

bool RawFileStruct::tagValue(const PContainerNode& ifd, const char* name, std::uint32_t& value)
{
    const PDataNode node = ifd.GetDataNode(QByteArray(name));
    if (node->values.empty())
        return false;
    // Integers of every TIFF type, taken as their low 32 bits.
    value = std::uint32_t(node.GetValue(0).toLongLong());
    return true;
}

QString RawFileStruct::tagText(const PContainerNode& ifd, const char* name)
{
    const QVariant value = ifd.GetDataNode(QByteArray(name)).GetValue(0);
    QString text
        = value.typeId() == QMetaType::QByteArray ? QString::fromLatin1(value.toByteArray()) : value.toString();
    const qsizetype zero = text.indexOf(QChar(0));
    if (zero >= 0)
        text.truncate(zero);
    return text.trimmed();
}

std::uint32_t RawFileStruct::modelKeyOf(const QString& model)
{
    const QByteArray bytes = model.toLatin1();
    return std::uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

void RawFileStruct::readCommonIfd0(const PContainerNode& ifd0)
{
    std::uint32_t value = 0;
    if (tagValue(ifd0, "Orientation", value))
        m_Orientation = static_cast<unsigned short>(value);
    if (hasTag(ifd0, "Make"))
        m_Make = tagText(ifd0, "Make");
    if (hasTag(ifd0, "Model")) {
        m_Model = tagText(ifd0, "Model");
        m_ModelKey = modelKeyOf(m_Model);
    }
    if (hasTag(ifd0, "Artist"))
        m_Artist = tagText(ifd0, "Artist");
    if (hasTag(ifd0, "Copyright"))
        m_Copyright = tagText(ifd0, "Copyright");
}

void RawFileStruct::readExposure(const PContainerNode& exif)
{
    if (!present(exif))
        return;
    const auto read = [&](const char* name, float& field) {
        const PDataNode node = exif.GetDataNode(QByteArray(name));
        if (!node->values.empty())
            field = float(node.GetValue(0).toDouble());
    };
    read("ExposureTime", m_ExposureTime);
    read("FNumber", m_FNumber);
    read("FocalLength", m_FocalLength);
    read("MaxApertureValue", m_ApertureValue);
    read("ApertureValue", m_ApertureValue);
    std::uint32_t iso = 0;
    if (m_ISO == 0 && tagValue(exif, "ISOSpeedRatings", iso))
        m_ISO = iso;
}

bool RawFileStruct::readStripRow(const std::vector<std::uint32_t>& offsets, std::uint32_t rowsPerStrip,
    std::uint32_t& stripIndex, std::uint32_t& stripRow, unsigned short* row)
{
    if (stripRow == rowsPerStrip) {
        stripRow = 0;
        if (stripIndex >= offsets.size() || !Seek(offsets[stripIndex]))
            return false;
        ++stripIndex;
        GetCodec()->Reset();
    }
    if (ReadDecoded(row, m_Width) < int(m_Width))
        return false;
    ++stripRow;
    return true;
}

void RawFileStruct::readCfaImage(PixelPlane& plane, ProgressData* progress)
{
    beginRows(plane, activeWidth, activeHeight, true);
    const ProgressDataIsolation range(progress);
    const ProgressHelper helper(progress);
    helper.setEstimate(int(activeHeight));
    std::vector<unsigned short> row(m_Width);
    for (std::uint32_t y = 0; y < m_MarginTop; ++y)
        if (!readSensorRow(row.data()))
            return;
    for (std::uint32_t y = 0; y < activeHeight; ++y) {
        if (!readSensorRow(row.data()))
            break;
        storeCfaRow(plane, y, row.data());
        helper.NextStep();
    }
    finishLevels();
}

void RawFileStruct::readHalfImage(PixelPlane& plane, ProgressData* progress)
{
    const std::uint32_t width = activeWidth / 2;
    const std::uint32_t height = activeHeight / 2;
    beginRows(plane, width, height, false);
    m_rowsWanted = height;
    const ProgressDataIsolation range(progress);
    const ProgressHelper helper(progress);
    helper.setEstimate(int(height));
    std::vector<unsigned short> a(m_Width), b(m_Width);
    for (std::uint32_t y = 0; y < m_MarginTop; ++y)
        if (!readSensorRow(a.data()))
            return;
    for (std::uint32_t j = 0; j < height; ++j) {
        if (!readSensorRow(a.data()) || !readSensorRow(b.data()))
            break;
        storeHalfRow(plane, j, a.data(), b.data());
        helper.NextStep();
    }
    finishLevels();
}

void RawFileStruct::beginRows(PixelPlane& plane, std::uint32_t width, std::uint32_t height, bool alpha)
{
    PixelPlane fresh(ChannelSet::standardChannels(CsRGB, alpha), TypeU16, SizeT<int>(int(width), int(height)));
    plane.swap(fresh);
    m_Histograms.assign(SensorColors, std::vector<std::uint32_t>(HistogramBins, 0));
    m_outRow.assign(width, RGBstruct<unsigned short>());
    m_rowsRead = 0;
    m_rowsWanted = height;
}

void RawFileStruct::storeCfaRow(PixelPlane& plane, std::uint32_t y, const unsigned short* sensorRow)
{
    const unsigned char* cell = reinterpret_cast<const unsigned char*>(m_CFAPattern.constData()) + (y & 7) * 2;
    const unsigned short* samples = sensorRow + m_MarginLeft;
    for (std::uint32_t x = 0; x < activeWidth; ++x) {
        const unsigned colour = std::min<unsigned>(cell[x & 1], 2);
        const unsigned short v = samples[x];
        ++m_Histograms[colour][v];
        RGBstruct<unsigned short>& out = m_outRow[x];
        out = {};
        (colour == 0 ? out.red : colour == 1 ? out.green : out.blue) = v;
    }
    setData(plane, RectT<int>(0, int(y), int(activeWidth), int(y) + 1), m_outRow.data(),
        unsigned(activeWidth * sizeof(RGBstruct<unsigned short>)),
        PixelFormat(ChannelSet::standardChannels(CsRGB, false), TypeU16));
    ++m_rowsRead;
}

void RawFileStruct::storeHalfRow(PixelPlane& plane, std::uint32_t j, const unsigned short* a, const unsigned short* b)
{
    const unsigned char* pattern = reinterpret_cast<const unsigned char*>(m_CFAPattern.constData());
    const auto colourAt = [&](unsigned x, unsigned y) { return std::min<unsigned>(pattern[(y & 7) * 2 + (x & 1)], 2); };
    const unsigned rowA = 2 * j;
    const bool greenFirst = colourAt(0, rowA) == 1;
    const unsigned other = colourAt(greenFirst ? 1 : 0, rowA);
    const unsigned below = colourAt(greenFirst ? 0 : 1, rowA + 1);
    const std::uint32_t width = activeWidth / 2;
    for (std::uint32_t i = 0; i < width; ++i) {
        const std::size_t s = std::size_t(m_MarginLeft) + 2 * i;
        const unsigned green = greenFirst ? (unsigned(a[s]) + b[s + 1]) / 2 : (unsigned(a[s + 1]) + b[s]) / 2;
        const unsigned short vo = greenFirst ? a[s + 1] : a[s];
        const unsigned short vt = greenFirst ? b[s] : b[s + 1];
        ++m_Histograms[1][green];
        ++m_Histograms[other][vo];
        ++m_Histograms[below][vt];
        unsigned short components[3] = { 0, static_cast<unsigned short>(green), 0 };
        components[other] = vo;
        components[below] = vt;
        m_outRow[i] = { components[0], components[1], components[2] };
    }
    setData(plane, RectT<int>(0, int(j), int(width), int(j) + 1), m_outRow.data(),
        unsigned(width * sizeof(RGBstruct<unsigned short>)),
        PixelFormat(ChannelSet::standardChannels(CsRGB, false), TypeU16));
    ++m_rowsRead;
}

void RawFileStruct::finishLevels()
{
    if (m_BlackLevel.empty()) {
        // The totals of the whole area, so that a short read's levels are still those of its rows'
        // share; CheckImage keeps the area at least MinImagePixels, so no total is 0.
        const std::uint64_t total = std::uint64_t(activeWidth) * activeHeight;
        const auto quarter = std::uint32_t(std::max<std::uint64_t>(1, total / 4));
        const auto half = std::uint32_t(std::max<std::uint64_t>(1, total / 2));
        m_BlackLevel = {
            static_cast<unsigned short>(GetMinimum(m_Histograms[0], quarter)),
            static_cast<unsigned short>(GetMinimum(m_Histograms[1], half)),
            static_cast<unsigned short>(GetMinimum(m_Histograms[2], quarter)),
        };
    }
    m_AutoNeutral = GetAutoWhiteBalance(m_Histograms, m_BlackLevel);
}

} // namespace Nuvra::Document::FileFormat
