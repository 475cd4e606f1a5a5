/*
 * Turns the IFD0 tags of a Panasonic raw file into sensor geometry, levels, colour layout and a
 * codec key, then uses that state to pick a decoder and read pixels. ReadMetaData comes first: it
 * fills the margins, strip offsets and codecKey on which CheckImage, SetCodec and the image reads
 * depend. Tags are looked up by the names SetDescription assigns. Thumbnails and image sizes
 * prefer the embedded JPEG and fall back on the half-size sensor read when it is absent or fails.
 */
#include "formats/raw/rw2/rw2filestruct.h"

#include "base/progressdata.h"
#include "formats/codecs/raw/panasoniccodec.h"
#include "formats/codecs/raw/rawbitunpackers.h"
#include "formats/fileformaterror.h"
#include "formats/jpeg/jpegfilestruct.h"
#include "formats/progresshelper.h"

#include <algorithm>
#include <memory>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

namespace {

constexpr unsigned DefaultFilters = 2;
// Largest reduction first; LoadThumbnail takes the first one that fits, so the order matters.
constexpr int JpegScales[] = { 8, 4, 2 };

// The 2 x 2 cell of a "Filters" code, rows in order (0 red, 1 green, 2 blue).
QByteArray patternOf(unsigned filters)
{
    static const char cells[5][4] = {
        { 1, 0, 2, 1 }, // any other code
        { 0, 1, 1, 2 },
        { 1, 0, 2, 1 },
        { 1, 2, 0, 1 },
        { 2, 1, 1, 0 },
    };
    // Codes outside 1..4 use row 0, which equals row 2. Code 3 gives green, blue / red, green.
    const char* cell = cells[filters >= 1 && filters <= 4 ? filters : 0];
    QByteArray pattern(CameraSensor::PatternCells, 0);
    // The index repeats the four cells: i = 6 gives (3 & 1) * 2 + 0 = 2, the same cell as i = 2.
    for (int i = 0; i < CameraSensor::PatternCells; ++i)
        pattern[i] = cell[((i / 2) & 1) * 2 + (i & 1)];
    return pattern;
}

} // namespace

Rw2FileStruct::Rw2FileStruct(QIODevice* device)
    : RawFileStruct(device, LittleEndian, &cameraMatrices)
{
    readByteOrder(device, "Can not create Rw2FileStruct!");
}

void Rw2FileStruct::SetDescription(PDataNode node)
{
    // The Panasonic table goes first, so its names win over the standard ones. A missing or
    // non-numeric Id becomes 0, which the table does not hold, and falls through to the base
    // class.
    if (const char* name = panasonicTagName(node.GetAttribute("Id").toUInt())) {
        node->name = name;
        return;
    }
    TagsFileStruct::SetDescription(node);
}

void Rw2FileStruct::readIfd0(const PContainerNode& ifd0, unsigned& filters, float (&levels)[3])
{
    readCommonIfd0(ifd0);
    tagValue(ifd0, "SensorWidth", m_Width);
    tagValue(ifd0, "SensorHeight", m_Height);
    std::uint32_t value = 0;
    if (tagValue(ifd0, "SensorLeftBorder", value))
        m_MarginLeft = std::min(value, m_Width);
    if (tagValue(ifd0, "SensorTopBorder", value))
        m_MarginTop = std::min(value, m_Height);
    // The right margin is what the left margin and image width leave over, so it needs both read
    // first: 4060 - 8 - 4000 = 52. The 64-bit difference can go negative without wrapping, and an
    // image wider than the rest gives 0.
    if (tagValue(ifd0, "ImageWidth", value)) {
        const long long right = (long long)m_Width - m_MarginLeft - std::int32_t(value);
        m_MarginRight = right < 0 ? 0 : std::uint32_t(std::min<long long>(right, 0xFFFFFFFFll));
    }
    if (tagValue(ifd0, "ImageHeight", value)) {
        const long long bottom = (long long)m_Height - m_MarginTop - std::int32_t(value);
        m_MarginBottom = bottom < 0 ? 0 : std::uint32_t(std::min<long long>(bottom, 0xFFFFFFFFll));
    }
    // The black levels are replaced only when all three tags exist; a tag value of 128 is stored
    // as 128 + 15 = 143.
    std::uint32_t black[3];
    if (tagValue(ifd0, "BlackLevelRed", black[0]) && tagValue(ifd0, "BlackLevelGreen", black[1])
        && tagValue(ifd0, "BlackLevelBlue", black[2])) {
        m_BlackLevel.clear();
        for (std::uint32_t b : black)
            m_BlackLevel.push_back(static_cast<unsigned short>(BlackLevelPedestal + b));
    }
    const char* balance[3] = { "WBRedLevel", "WBGreenLevel", "WBBlueLevel" };
    for (int i = 0; i < 3; ++i)
        levels[i] = tagValue(ifd0, balance[i], value) ? float(value) : 1.0f;
    tagValue(ifd0, "BitsPerSample", m_BitsPerSample);
    tagValue(ifd0, "ISO", m_ISO);
    filters = tagValue(ifd0, "Filters", value) ? value : DefaultFilters;
    // Compression 34316 with parameter 3 gives 343160 + 3 = 343163, CompressedKey. The sums are
    // unsigned because signed overflow would be undefined.
    if (tagValue(ifd0, "Compression", value))
        codecKey = std::int32_t(value * 10u);
    if (tagValue(ifd0, "CompressionParam", value))
        codecKey = std::int32_t(std::uint32_t(codecKey) + value);
    rowsPerStrip = tagValue(ifd0, "RowsPerStrip", value) ? value : m_Height;
    const auto offsetsOf = [](const PDataNode& node) {
        std::vector<std::uint32_t> offsets;
        offsets.reserve(node->values.size());
        for (const QVariant& v : node->values)
            offsets.push_back(std::uint32_t(v.toLongLong()));
        return offsets;
    };
    // A first strip offset of 0xFFFFFFFF reads as -1 and counts as absent, so RawDataOffset is
    // used instead. With neither, stripOffsets is not assigned here.
    const PDataNode strips = ifd0.GetDataNode(QByteArray("StripOffsets"));
    if (!strips->values.empty() && std::int32_t(strips.GetValue(0).toLongLong()) != -1)
        stripOffsets = offsetsOf(strips);
    else if (hasTag(ifd0, "RawDataOffset"))
        stripOffsets = offsetsOf(ifd0.GetDataNode(QByteArray("RawDataOffset")));
}

bool Rw2FileStruct::ReadMetaData(PContainerNode root)
{
    if (!TagsFileStruct::ReadMetaData(root))
        return false;
    startBayer();
    const PContainerNode ifd0 = root.FindContainer("/TMP/IFD0");
    if (!present(ifd0))
        return false;
    unsigned filters = DefaultFilters;
    float levels[3] = { 1.0f, 1.0f, 1.0f };
    readIfd0(ifd0, filters, levels);
    readExposure(root.GetSubContainer("EXIF"));
    m_CFAPattern = patternOf(filters);
    // Red and blue are scaled relative to green: levels 512 and 256 give 2.0. A zero level leaves
    // the existing factor in place and a zero green avoids the division altogether.
    if (levels[1] != 0.0f) {
        if (levels[0] != 0.0f)
            m_WhiteBalance[0] = levels[0] / levels[1];
        if (levels[2] != 0.0f)
            m_WhiteBalance[2] = levels[2] / levels[1];
    }
    setWhiteLevelOfBits();
    // Runs after readIfd0 because it overrides margins taken from the tags, and because one
    // camera's right margin is chosen by m_Width.
    AreaCorrection area;
    if (areaCorrection(m_ModelKey, m_Width, area))
        correctMargins(area.top, area.left, area.right, area.bottom);
    setNeutral();
    MovingMosaic();
    setActiveArea();
    rewindStrips();
    return true;
}

void Rw2FileStruct::CheckImage()
{
    RawFileStruct::CheckImage();
    // Emptiness is tested before front(), which is undefined on an empty vector.
    if (stripOffsets.empty() || rowsPerStrip == 0)
        damaged();
    checkDataStart(stripOffsets.front());
}

void Rw2FileStruct::SetCodec()
{
    std::shared_ptr<Codecs::BaseCodec> codec;
    switch (codecKey) {
    case CompressedSplitKey:
        codec = std::make_shared<Codecs::PanasonicCodec>(this, CompressedSplit);
        break;
    case CompressedKey:
        codec = std::make_shared<Codecs::PanasonicCodec>(this, 0);
        break;
    case PackedKey:
        codec = std::make_shared<Codecs::PackedRaw>(this);
        break;
    // Unlisted keys land here too, such as 343160 from a Compression tag without a parameter.
    default:
        codec = std::make_shared<Codecs::PanasonicUnpacked>(this, m_BitsPerSample);
        break;
    }
    // The qualified call is needed because the parameterless SetCodec of this class hides the base
    // overload.
    BaseReadWrite::SetCodec(std::move(codec));
}

void Rw2FileStruct::ReadImage(PixelPlane& plane, ProgressData* progress)
{
    readCfaImage(plane, progress);
}

void Rw2FileStruct::ReadScaledImage(PixelPlane& plane, ProgressData* progress)
{
    readHalfImage(plane, progress);
}

bool Rw2FileStruct::LoadThumbnail(PContainerNode root, PixelPlane& plane, unsigned size, ProgressData* progress)
{
    const PContainerNode ifd0 = root.FindContainer("/TMP/IFD0");
    if (present(ifd0) && hasTag(ifd0, "JpgFromRaw")) {
        try {
            JpegFileStruct jpeg(this, ifd0.GetDataNode(QByteArray("JpgFromRaw")).GetAttribute("Offset").toUInt());
            jpeg.ReadHeader(true, false);
            const unsigned w = jpeg.Width(), h = jpeg.Height();
            unsigned scale = 1;
            // One side reaching the requested size is enough. For 1920 x 1080 and size 400, 1/8
            // gives 240 x 135 and fails, 1/4 gives 480 x 270 and is taken; size 1000 keeps scale
            // 1.
            for (int s : JpegScales)
                if (w / unsigned(s) >= size || h / unsigned(s) >= size) {
                    scale = unsigned(s);
                    break;
                }
            jpeg.ReadScaledImage(plane, scale, false, m_Orientation, progress);
            return true;
        } catch (const FileFormatError&) {
            // Falls back on the sensor data below.
        }
    }
    // Only FileFormatError becomes a false result; other exceptions reach the caller.
    try {
        developPreview(plane, progress, false, [&] { ReadScaledImage(plane, progress); });
        return true;
    } catch (const FileFormatError&) {
        return false;
    }
}

std::list<std::pair<unsigned, unsigned>> Rw2FileStruct::GetSizesOfImages(PContainerNode root)
{
    std::list<std::pair<unsigned, unsigned>> sizes;
    const PContainerNode ifd0 = root.FindContainer("/TMP/IFD0");
    if (present(ifd0) && hasTag(ifd0, "JpgFromRaw")) {
        try {
            JpegFileStruct jpeg(this, ifd0.GetDataNode(QByteArray("JpgFromRaw")).GetAttribute("Offset").toUInt());
            jpeg.ReadHeader(false, false);
            sizes.emplace_back(jpeg.Width(), jpeg.Height());
        } catch (const FileFormatError&) {
            // The half-size read stands in.
        }
    }
    // Reached without a usable JPEG; integer division drops an odd last column or row.
    if (sizes.empty())
        sizes.emplace_back(activeWidth / 2, activeHeight / 2);
    return sizes;
}

} // namespace Nuvra::Document::FileFormat
