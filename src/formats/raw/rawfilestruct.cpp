/*
 * Holds the common course of loading a raw file: metadata into fields, checks of those fields,
 * sensor rows into a plane, and levels from the rows' histograms. Metadata readers leave a field
 * alone when its tag is missing, so defaults have to be set first. CheckImage then throws on sizes
 * or patterns the row readers could not index. Row reading runs from beginRows through
 * readSensorRow and a store method to finishLevels, sharing the histograms, the output band and
 * the strip position. developPreview chains a read with the colour steps.
 */
#include "formats/raw/rawfilestruct.h"

#include "base/progressdata.h"
#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelformat.h"
#include "datastorage/plane/planeops.h"
#include "datastorage/tiles/datachannel.h"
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

namespace {

// Bytes of an EXIF CFAPattern: two 16-bit dimensions, then the 2 x 2 codes.
constexpr int CfaPatternBytes = 8;
constexpr int CfaCodesAt = 4;
// The highest code CfaRgb gives a channel (3 is the second green).
constexpr unsigned char HighestCfaCode = 3;

} // namespace

RawFileStruct::RawFileStruct(QIODevice* device, unsigned short byteOrder, CameraMatrices table)
    : TagsFileStruct(device, byteOrder)
    , m_cameraTable(table)
{
}

// Without a camera table the matrices keep what they already hold.
void RawFileStruct::SetMatrix()
{
    if (m_cameraTable)
        setCameraMatrices(m_cameraTable);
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

// The two accepted values are the reader's own byte-order constants, so the result can be used
// directly as its byte order. Failure throws the caller's message.
unsigned short RawFileStruct::readByteOrder(QIODevice* device, const char* failure)
{
    if (!device)
        throw FileFormatError::translated(failure);
    const unsigned short order = ReadFormat();
    if (order != LittleEndian && order != BigEndian)
        throw FileFormatError::translated(failure);
    return order;
}

// Call this once the metadata and the active area are set. The order counts: the area is computed
// safely first, then compared, and the pattern is checked last.
void RawFileStruct::CheckImage()
{
    const auto [width, height] = areaInsideMargins();
    checkArea(width, height);
    checkSamples(PatternCells);
}

std::pair<std::uint64_t, std::uint64_t> RawFileStruct::areaInsideMargins() const
{
    if (m_Width == 0 || m_Height == 0 || m_Width > MaxSide || m_Height > MaxSide)
        damaged();
    // Margins are added wide: a margin near 2^32 must not wrap into a plausible area.
    const std::uint64_t horizontal = std::uint64_t(m_MarginLeft) + m_MarginRight;
    const std::uint64_t vertical = std::uint64_t(m_MarginTop) + m_MarginBottom;
    // Equality fails too, since margins of 60 and 40 on a width of 100 leave nothing. Past this
    // test the subtractions below can't wrap.
    if (horizontal >= m_Width || vertical >= m_Height)
        damaged();
    return { m_Width - horizontal, m_Height - vertical };
}

void RawFileStruct::checkArea(std::uint64_t width, std::uint64_t height) const
{
    // The fields were computed in 32 bits by setActiveArea. Comparing them with the wide result
    // catches values that wrapped or were not updated after a margin changed.
    if (width != activeWidth || height != activeHeight)
        damaged();
    if (width * height < MinImagePixels || width * height > MaxPixels)
        damaged();
}

void RawFileStruct::checkSamples(int cells) const
{
    if (m_BitsPerSample == 0 || m_BitsPerSample > MaxBitsPerSample)
        damaged();
    // The pattern's length is tested before the loop reads its cells.
    if (m_ColorCount != unsigned(SensorColors) || m_CFAPattern.size() < cells)
        damaged();
    // Codes later select a histogram and a channel, so each has to be below the colour count.
    for (int i = 0; i < cells; ++i)
        if (std::uint8_t(m_CFAPattern.at(i)) >= m_ColorCount)
            damaged();
}

void RawFileStruct::checkDataStart(std::uint64_t offset)
{
    const long long size = Size();
    // A negative size must be caught before the cast, which would turn it into a huge number. An
    // offset equal to the size leaves no data and fails as well.
    if (size < 0 || offset >= std::uint64_t(size))
        damaged();
    // An estimate of whether the file can hold the image: 1000 bytes with data at 900 leave 800
    // bits, to be compared with the least the full sensor needs, margins included.
    const std::uint64_t bits = (std::uint64_t(size) - offset) * 8;
    if (bits < std::uint64_t(m_Width) * m_Height * MinBitsPerSite)
        damaged();
}

void RawFileStruct::AddStdContainer(const PContainerNode& root) const
{
    PContainerNode std = root.GetSubContainer("STD");
    // A container that isn't in the tree yet has to be attached, or the values added below would
    // not show up under the root.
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

// Gives the size as seen after the orientation is applied, so a 6000 by 4000 sensor on its side is
// reported as 4000 by 6000.
std::pair<std::uint32_t, std::uint32_t> RawFileStruct::reportedSize() const
{
    if (turnsSides())
        return { activeHeight, activeWidth };
    return { activeWidth, activeHeight };
}

bool RawFileStruct::GetImageInfo(ImageInfoStruct& info)
{
    // The header comes first, and a failure there skips the metadata. These failures return false,
    // while CheckImage throws.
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

void RawFileStruct::setCameraMatrices(CameraMatrices table)
{
    // The table gives integers in units of 1/10000, so 6722 becomes 0.6722. The colour count sets
    // the number of matrix rows and must be known before this call.
    std::int32_t first[9], second[9];
    table(m_ModelKey, first, second);
    const auto fill = [this](MatrixDynamic<double>& matrix, const std::int32_t(&values)[9]) {
        matrix = MatrixDynamic<double>(int(m_ColorCount), 3);
        // Limited to three rows because the table supplies only nine values, whatever the colour
        // count.
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(m_ColorCount, 3) * 3; ++i)
            matrix.data()[i] = values[i] / 10000.0;
    };
    fill(m_ColorMatrix1, first);
    fill(m_ColorMatrix2, second);
}

// Attributes alone are enough for a tag to count as present here, whereas tagValue needs a value.
bool RawFileStruct::hasTag(const PContainerNode& ifd, const char* name)
{
    const PDataNode node = ifd.GetDataNode(QByteArray(name));
    return !node->attributes.isEmpty() || !node->values.empty();
}

// On false the caller's variable is unchanged, and many callers rely on that to keep a default.
bool RawFileStruct::tagValue(const PContainerNode& ifd, const char* name, std::uint32_t& value)
{
    const PDataNode node = ifd.GetDataNode(QByteArray(name));
    if (node->values.empty())
        return false;
    // Integers of every TIFF type, taken as their low 32 bits.
    value = std::uint32_t(node.GetValue(0).toLongLong());
    return true;
}

// A missing entry reads as 0, so short tags need no check by the caller.
std::uint32_t RawFileStruct::valueAt(const PDataNode& node, int index)
{
    return index < int(node->values.size()) ? std::uint32_t(node.GetValue(index).toLongLong()) : 0;
}

std::vector<unsigned short> RawFileStruct::levelsOf(const PDataNode& node)
{
    std::vector<unsigned short> levels;
    // Each level is cut to its low 16 bits, the width of the samples it is compared with.
    for (std::size_t i = 0; i < node->values.size(); ++i)
        levels.push_back(static_cast<unsigned short>(valueAt(node, int(i))));
    return levels;
}

// Text may arrive as raw bytes, which are taken as Latin-1. It is cut at the first zero before
// trimming, so "ABC " followed by a zero and leftovers becomes "ABC".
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

// The key is a CRC of the exact characters, so a stray space or a change in how tagText trims
// would give another key and miss the camera's table entry.
std::uint32_t RawFileStruct::modelKeyOf(const QString& model)
{
    const QByteArray bytes = model.toLatin1();
    return std::uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

// Defaults for a sensor with a 2 x 2 pattern. They must precede the tag readers, which overwrite
// only what the file states; orientation 1 means no turn.
void RawFileStruct::startBayer()
{
    m_ColorCount = SensorColors;
    m_Orientation = 1;
    m_MosaicType = MosaicBayer;
    m_CFARepeatRows = 2;
    m_CFARepeatCols = 2;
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
        // Updated together with the model, since setCameraMatrices looks the camera up by this
        // key.
        m_ModelKey = modelKeyOf(m_Model);
    }
    if (hasTag(ifd0, "Artist"))
        m_Artist = tagText(ifd0, "Artist");
    if (hasTag(ifd0, "Copyright"))
        m_Copyright = tagText(ifd0, "Copyright");
}

// Reads the tree, sets the defaults, then lets IFD0 override them. The given bit depth is itself a
// default that readSensorSize can replace. The caller gets IFD0 back for its own tags.
bool RawFileStruct::readCameraIfd0(const PContainerNode& root, std::uint32_t bits, PContainerNode& ifd0)
{
    if (!TagsFileStruct::ReadMetaData(root))
        return false;
    startBayer();
    m_BitsPerSample = bits;
    ifd0 = root.FindContainer("/TMP/IFD0");
    if (!present(ifd0))
        return false;
    readCommonIfd0(ifd0);
    readResolution(ifd0);
    return true;
}

// The caller chooses the test for a present resolution tag. If it fails, the earlier resolution
// stays.
void RawFileStruct::readResolution(const PContainerNode& ifd0, bool (*present)(const PContainerNode&, const char*))
{
    tagValue(ifd0, "ResolutionUnit", resolutionUnit);
    if (present(ifd0, "XResolution"))
        xResolution = ifd0.GetDataNode(QByteArray("XResolution")).GetValue(0).toDouble();
    if (present(ifd0, "YResolution"))
        yResolution = ifd0.GetDataNode(QByteArray("YResolution")).GetValue(0).toDouble();
}

// The name of the height tag is a parameter because formats differ in which tag holds it. Missing
// tags leave the fields unchanged.
void RawFileStruct::readSensorSize(const PContainerNode& ifd, const char* height)
{
    tagValue(ifd, "ImageWidth", m_Width);
    tagValue(ifd, height, m_Height);
    tagValue(ifd, "BitsPerSample", m_BitsPerSample);
}

void RawFileStruct::readStrips(const PContainerNode& ifd)
{
    std::uint32_t value = 0;
    // Without the tag the whole image is one strip, so m_Height has to be read before this.
    rowsPerStrip = tagValue(ifd, "RowsPerStrip", value) ? value : m_Height;
    const PDataNode strips = ifd.GetDataNode(QByteArray("StripOffsets"));
    // Cleared first, so a second call replaces the offsets and does not append to them.
    stripOffsets.clear();
    for (const QVariant& v : strips->values)
        stripOffsets.push_back(std::uint32_t(v.toLongLong()));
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
    // Read after MaxApertureValue into the same field, so the actual aperture wins when both tags
    // are there and the maximum serves as a fallback.
    read("ApertureValue", m_ApertureValue);
    std::uint32_t iso = 0;
    // An ISO found earlier, for example in a maker note, is kept; 0 stands for not known.
    if (m_ISO == 0 && tagValue(exif, "ISOSpeedRatings", iso))
        m_ISO = iso;
}

// Returns false only for a code above the known ones, and even then stores the pattern. Data too
// short to hold the codes leaves the old pattern and returns true.
bool RawFileStruct::readExifPattern(const PContainerNode& exif)
{
    const QByteArray codes = exif.GetDataNode(QByteArray("CFAPattern")).GetValue(0).toByteArray();
    if (codes.size() < CfaPatternBytes)
        return true;
    bool named = true;
    QByteArray pattern(PatternCells, 0);
    for (int i = 0; i < PatternCells; ++i) {
        // The four codes repeat down the longer internal pattern: cell 6 uses 6 & 3 = 2 and so
        // takes the byte at 4 + 2 = 6.
        const auto code = static_cast<unsigned char>(codes.at(CfaCodesAt + (i & 3)));
        named = named && code <= HighestCfaCode;
        pattern[i] = char(CfaRgb(code));
    }
    m_CFAPattern = pattern;
    return named;
}

void RawFileStruct::correctMargins(std::int64_t top, std::int64_t left, std::int64_t right, std::int64_t bottom)
{
    // A negative value means no correction, while 0 does set the margin to 0.
    const auto correct = [](std::int64_t value, std::uint32_t& margin) {
        if (value >= 0)
            margin = std::uint32_t(value);
    };
    correct(top, m_MarginTop);
    correct(left, m_MarginLeft);
    correct(right, m_MarginRight);
    correct(bottom, m_MarginBottom);
}

void RawFileStruct::setWhiteLevelOfBits()
{
    // The largest value of that many bits: 14 bits give 16383. A depth of 0 gives 0.
    m_WhiteLevel = m_BitsPerSample == 0 ? 0 : std::uint32_t((1ull << (m_BitsPerSample % 32)) - 1);
}

void RawFileStruct::setNeutral()
{
    m_Temperature1 = Illuminant1;
    m_Temperature2 = Illuminant2;
    // Channels without a white balance factor stay at 1. The neutral is the reciprocal of the
    // factor, so a factor of 2.0 gives 0.5.
    m_AsShotNeutral.assign(m_ColorCount, 1.0);
    for (std::uint32_t i = 0; i < m_ColorCount && i < m_WhiteBalance.size(); ++i)
        m_AsShotNeutral[i] = 1.0 / m_WhiteBalance[i];
}

// Has to run again whenever the size or a margin changes. Oversized margins wrap here, which
// CheckImage detects later.
void RawFileStruct::setActiveArea()
{
    activeWidth = m_Width - m_MarginLeft - m_MarginRight;
    activeHeight = m_Height - m_MarginTop - m_MarginBottom;
}

// Marks the current strip as used up, so that the next readStripRow opens strip 0. Needed before
// each new pass over the image.
void RawFileStruct::rewindStrips()
{
    stripIndex = 0;
    stripRow = rowsPerStrip;
}

bool RawFileStruct::readSensorRow(unsigned short* row)
{
    return readStripRow(row);
}

// Delivers one full stored row, margins included, and moves to the next strip when needed. With
// two rows per strip, the third call opens strip 1. The skip is added to each strip's offset.
bool RawFileStruct::readStripRow(unsigned short* row, std::uint64_t skip)
{
    if (stripRow == rowsPerStrip) {
        stripRow = 0;
        if (stripIndex >= stripOffsets.size() || !Seek(stripOffsets[stripIndex] + skip))
            return false;
        ++stripIndex;
        // Decoder state must not carry over from the previous strip, as each strip is decoded from
        // its own start.
        GetCodec()->Reset();
    }
    // A short row counts as the end of the data. The row counter is not advanced for it.
    if (ReadDecoded(row, m_Width) < int(m_Width))
        return false;
    ++stripRow;
    return true;
}

// Reads rows in file order, one after another, so the top margin is decoded and dropped to reach
// the active area.
void RawFileStruct::readCfaImage(PixelPlane& plane, ProgressData* progress, bool marginRequired)
{
    beginRows(plane, activeWidth, activeHeight, true);
    const ProgressDataIsolation range(progress);
    const ProgressHelper helper(progress);
    helper.setEstimate(int(activeHeight));
    // Sized for the stored width, since rows are decoded with their side margins; storeCfaRow
    // skips the left one.
    std::vector<unsigned short> row(m_Width);
    for (std::uint32_t y = 0; y < m_MarginTop; ++y)
        if (!readSensorRow(row.data())) {
            // The caller decides whether data that ends inside the margin is an error. Otherwise
            // the plane stays as beginRows made it and the levels are not computed.
            if (marginRequired)
                damaged();
            return;
        }
    for (std::uint32_t y = 0; y < activeHeight; ++y) {
        // A file that ends early keeps the rows read so far, and their histograms still go into
        // the levels.
        if (!readSensorRow(row.data()))
            break;
        storeCfaRow(y, row.data());
        helper.NextStep();
    }
    finishLevels();
}

// Turns each 2 x 2 cell into one full-colour pixel, so no demosaicing is needed. Halving drops an
// odd last row or column: 4001 columns give 2000 pixels.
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
        // Both rows of a cell are needed, so a lone last row is discarded.
        if (!readSensorRow(a.data()) || !readSensorRow(b.data()))
            break;
        storeHalfRow(plane, j, a.data(), b.data());
        helper.NextStep();
    }
    finishLevels();
}

void RawFileStruct::developPreview(
    PixelPlane& plane, ProgressData* progress, bool opaque, const std::function<void()>& read)
{
    // The strip position and the codec have to be ready before the callback, because readStripRow
    // uses both.
    rewindStrips();
    SetCodec();
    read();
    // The table is built after the read, when finishLevels has had its chance to supply the black
    // level.
    BuildLinearizationTable();
    Linearize(plane, progress);
    SetMatrix();
    PreTransform();
    SetWhiteBalance(plane, m_WhiteBalance.data(), progress);
    Rotate(plane, m_Orientation);
    Transform(plane, m_CameraToPCS);
    if (opaque) {
        const float one = 1.0f;
        // Comes after the rotation, so the rectangle has the turned size and the whole alpha
        // channel is covered.
        plane.channelWriteOnly(ChAlpha)->fillRect(plane.rect(), &one);
    }
    SetToneCurve(plane, m_ToneCurve, progress);
}

// Starts a read by replacing the plane and clearing all per-read state: histograms, output row,
// band and row counts. It must run before the first row is stored.
void RawFileStruct::beginRows(PixelPlane& plane, std::uint32_t width, std::uint32_t height, bool alpha)
{
    PixelPlane fresh(ChannelSet::standardChannels(CsRGB, alpha), TypeU16, SizeT<int>(int(width), int(height)));
    plane.swap(fresh);
    // Samples index these bins directly, so the bins must cover the full range a stored sample can
    // have.
    m_Histograms.assign(SensorColors, std::vector<std::uint32_t>(HistogramBins, 0));
    m_outRow.assign(width, RGBstruct<unsigned short>());
    m_band.begin(plane, width);
    m_rowsRead = 0;
    m_rowsWanted = height;
}

static_assert(sizeof(RGBstruct<unsigned short>) == 3 * sizeof(unsigned short), "pixels are written as sample triples");

// Spreads one sensor row into RGB pixels and counts its samples. The row number is relative to the
// active area, so the pattern's first cell belongs to that area's top left corner.
void RawFileStruct::storeCfaRow(std::uint32_t y, const unsigned short* sensorRow)
{
    // The pattern is eight rows of two codes. Row 9 uses 9 & 7 = 1 and so starts at cell 2.
    const unsigned char* cell = reinterpret_cast<const unsigned char*>(m_CFAPattern.constData()) + (y & 7) * 2;
    const unsigned short* samples = sensorRow + m_MarginLeft;
    // The row's two colours, each site's sample at its colour's place in the pixel (codes above 2
    // are blue) and the others 0.
    const unsigned even = std::min<unsigned>(cell[0], 2);
    const unsigned odd = std::min<unsigned>(cell[1], 2);
    std::uint32_t* evenCounts = m_Histograms[even].data();
    std::uint32_t* oddCounts = m_Histograms[odd].data();
    auto* out = reinterpret_cast<unsigned short*>(m_band.row(y));
    // Only one sample of each triple is written below; the other two would otherwise keep what the
    // band's buffer held.
    std::fill(out, out + std::size_t(activeWidth) * 3, static_cast<unsigned short>(0));
    std::uint32_t x = 0;
    for (; x + 1 < activeWidth; x += 2) {
        const unsigned short a = samples[x];
        const unsigned short b = samples[x + 1];
        // With red at even and green at odd columns, x = 2 writes its red at index 6 and the next
        // site's green at 6 + 3 + 1 = 10.
        out[std::size_t(x) * 3 + even] = a;
        out[std::size_t(x) * 3 + 3 + odd] = b;
        ++evenCounts[a];
        ++oddCounts[b];
    }
    // An odd width leaves one last site, which is in an even column.
    if (x < activeWidth) {
        out[std::size_t(x) * 3 + even] = samples[x];
        ++evenCounts[samples[x]];
    }
    ++m_rowsRead;
}

// Builds a row of half-size pixels from sensor rows a and b. It expects one green in each row, on
// opposite sides of the cell, as in a Bayer pattern.
void RawFileStruct::storeHalfRow(PixelPlane& plane, std::uint32_t j, const unsigned short* a, const unsigned short* b)
{
    const unsigned char* pattern = reinterpret_cast<const unsigned char*>(m_CFAPattern.constData());
    const auto colourAt = [&](unsigned x, unsigned y) { return std::min<unsigned>(pattern[(y & 7) * 2 + (x & 1)], 2); };
    const unsigned rowA = 2 * j;
    // Where the green sits in the upper row settles the rest: for red-green over green-blue it is
    // second, so red comes from a[s] and blue from b[s + 1].
    const bool greenFirst = colourAt(0, rowA) == 1;
    const unsigned other = colourAt(greenFirst ? 1 : 0, rowA);
    const unsigned below = colourAt(greenFirst ? 0 : 1, rowA + 1);
    const std::uint32_t width = activeWidth / 2;
    for (std::uint32_t i = 0; i < width; ++i) {
        const std::size_t s = std::size_t(m_MarginLeft) + 2 * i;
        // The mean of the two greens, rounded down: 101 and 104 give 102. The sum can exceed 16
        // bits, so it is formed in a wider type.
        const unsigned green = greenFirst ? (unsigned(a[s]) + b[s + 1]) / 2 : (unsigned(a[s + 1]) + b[s]) / 2;
        const unsigned short vo = greenFirst ? a[s + 1] : a[s];
        const unsigned short vt = greenFirst ? b[s] : b[s + 1];
        // The averaged green is counted once per cell, so all three histograms grow by one for
        // each output pixel.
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

// Ends a read. Rows still held in the band have to be written out before the plane is used.
void RawFileStruct::finishLevels()
{
    m_band.flush();
    // A black level taken from the file is kept; only a missing one is estimated from the
    // histograms.
    if (m_BlackLevel.empty()) {
        // The totals of the whole area, so that a short read's levels are still those of its rows'
        // share; CheckImage keeps the area at least MinImagePixels, so no total is 0.
        const std::uint64_t total = std::uint64_t(activeWidth) * activeHeight;
        // Half the sites of a Bayer sensor are green and a quarter each red and blue. An area of
        // 4000 by 3000 gives 3000000, 6000000 and 3000000.
        const auto quarter = std::uint32_t(std::max<std::uint64_t>(1, total / 4));
        const auto half = std::uint32_t(std::max<std::uint64_t>(1, total / 2));
        m_BlackLevel = {
            static_cast<unsigned short>(GetMinimum(m_Histograms[0], quarter)),
            static_cast<unsigned short>(GetMinimum(m_Histograms[1], half)),
            static_cast<unsigned short>(GetMinimum(m_Histograms[2], quarter)),
        };
    }
    // Comes last because it takes the black level that may have just been estimated.
    m_AutoNeutral = GetAutoWhiteBalance(m_Histograms, m_BlackLevel);
}

} // namespace Nuvra::Document::FileFormat
