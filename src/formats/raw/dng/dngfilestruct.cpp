/*
 * Turns the tags of a DNG file into the fields that describe its raw image, and refuses images
 * that do not fit the limits. ReadMetaData takes the colour tags from IFD0, then the layout, the
 * pattern and the opcode lists from the directory holding the raw image, and closeStructure
 * derives the tables, margins, mosaic type and size from them. That order is needed because later
 * steps use the colour count and white level set by earlier ones. CheckImage relies on the
 * finished fields, so it has to follow a successful ReadMetaData, as in GetImageInfo.
 */
#include "formats/raw/dng/dngfilestruct.h"

#include "formats/fileformaterror.h"

#include <QtCore/QIODevice>

#include <zlib.h>

#include <algorithm>
#include <cmath>

namespace Nuvra::Document::FileFormat {

namespace {

// Largest LinearizationTable: one entry per 16-bit sample value.
constexpr std::size_t MaxLinearizationEntries = 65536;

QVariant tagValue(const PContainerNode& dir, const char* name, int index = 0)
{
    return dir.GetDataNode(QByteArray(name)).GetValue(index);
}

std::size_t tagCount(const PContainerNode& dir, const char* name)
{
    return dir.GetDataNode(QByteArray(name))->values.size();
}

bool has(const PContainerNode& dir, const char* name)
{
    return TagPresent(dir, QByteArray(name));
}

// A missing NewSubfileType counts as 0 (a full-resolution image), as the TIFF default says.
bool isMainImage(const PContainerNode& dir)
{
    // 5 selects bit 0, a reduced-resolution image, and bit 2, a transparency mask. A preview with
    // the value 1 is skipped, while 0 and 2 pass.
    return (tagValue(dir, "NewSubfileType").toInt() & 5) == 0;
}

// Rounds to the nearest whole number and limits it to the range of short: 2.5 gives 3, 1000000
// gives 32767 and -40000 gives -32768. The limits come before the cast, which is undefined for
// values out of range.
short roundedDelta(double v)
{
    const double r = std::round(v);
    // The negated comparison also catches NaN, which is not below 0 and so becomes 0.
    if (!(r > -32768.0))
        return r < 0.0 ? -32768 : 0;
    return r >= 32767.0 ? 32767 : short(r);
}

// One margin correction shared by up to six camera models. A margin of 0 is a real value that
// removes the margin; -1 leaves the one from ActiveArea.
struct MarginRow
{
    // CRC-32 values of the model name, as readColorTags computes them. Unused places are 0, which
    // is why applyMarginTable never matches a model key of 0.
    std::uint32_t keys[6];
    int top, left, right, bottom; // -1: keep
    unsigned sensorWidth; // 0: keep
};

// Cameras whose DNG converters leave masked columns or rows inside the stated active area.
constexpr MarginRow MarginTable[] = {
    { { 0x03940000 }, 36, 264, 0, 0, 0 },
    { { 0x089E076B }, -1, -1, 12, -1, 0 },
    { { 0x116072F6, 0x9DA95C9F }, -1, -1, 16, -1, 0 },
    { { 0x31A97B11 }, -1, -1, 96, -1, 0 },
    { { 0x3A38D375, 0x9915C45A, 0xC647DD5E, 0xD51E525B, 0xE32C8282, 0xF1992D6C }, -1, -1, 32, -1, 0 },
    { { 0x3CC800D2, 0x4BCF3044, 0xA2AC9571, 0xE053F992 }, -1, 2, 8, -1, 0 },
    { { 0x56B2F368 }, 0, 0, 16, 0, 0 },
    { { 0x5C2790EC }, 50, 72, 0, 0, 0 },
    { { 0x72C6E418 }, -1, -1, 176, 12, 0 },
    { { 0x740ABC7D }, -1, -1, 82, -1, 0 },
    { { 0x76E933D0, 0x772B59E7, 0xD5F60769 }, -1, -1, 34, -1, 0 },
    { { 0x771339D2, 0xF3DF9335 }, -1, -1, 24, -1, 0 },
    { { 0x80361455, 0x8C2EFBDF }, 64, 160, 2, 2, 0 },
    { { 0x879E790B }, 42, 136, 0, 0, 0 },
    { { 0xA8BDBD37 }, -1, -1, 40, 8, 0 },
    { { 0xAC89F5DC }, 16, 96, 24, 10, 0 },
    { { 0xAD1BDA31 }, 2, -1, 52, 12, 0 },
    { { 0xB399FA35 }, 36, 92, 28, 20, 0 },
    { { 0xB4B93760, 0xC7188D4A, 0xCE02742E, 0xE6CF1C66 }, 18, 96, 0, 0, 0 },
    { { 0xCA8F089C, 0xCD86A040 }, 28, 120, 16, 10, 0 },
    { { 0xE2EEE8B5, 0xF752EF87 }, -1, -1, 26, -1, 0 },
    { { 0xFC50365B }, 0, 0, 64, 0, 5264 },
};

} // namespace

// Accepts a device that starts with II (little endian) or MM (big endian) and throws otherwise.
// The rest of the header is not examined here.
DngFileStruct::DngFileStruct(QIODevice* device)
    : TiffFileStruct(device)
{
    if (!Seek(0))
        throw FileFormatError::translated("Can not create DngFileStruct!");
    unsigned char mark[2];
    if (ReadBuffer(mark, 2) != 2 || mark[0] != mark[1] || (mark[0] != 'I' && mark[0] != 'M'))
        throw FileFormatError::translated("Can not create DngFileStruct!");
    byteOrder = mark[0] == 'I' ? LittleEndian : BigEndian;
    // Back to the start, so that the tag reading finds the header from its first byte.
    Seek(0);
}

DngFileStruct::~DngFileStruct() = default;

// Returns false if there is no usable raw image; an unsupported compression is reported from
// readStructureTags instead.
bool DngFileStruct::ReadMetaData(PContainerNode root)
{
    if (!TagsFileStruct::ReadMetaData(root))
        return false;
    // Tags overwrite these values only where they are present, so the defaults must be set first.
    // A colour count of 0 tells readColorTags that AnalogBalance gave none, and closeStructure
    // that no colours are known.
    m_ColorCount = 0;
    m_BitsPerSample = 16;
    m_WhiteLevel = 65535;
    tileWidth = tileLength = 0;
    compression = 1;
    samplesPerPixel = 1;
    photometric = 0;
    sampleFormat = 1;
    predictor = 1;
    swapSamplePairs = noColorMatrix = false;

    // Stays new until a directory is chosen, which the isNew test further down relies on.
    PContainerNode raw("");
    const PContainerNode ifd0 = root.FindContainer("/TMP/IFD0");
    if (!ifd0.isNew()) {
        if (has(ifd0, "Orientation"))
            m_Orientation = static_cast<unsigned short>(tagValue(ifd0, "Orientation").toUInt());
        readColorTags(ifd0);
        // IFD0 is the raw image only if it is full-size and has image data. Often it is a preview,
        // and the first full-size SubIFD is taken instead.
        if (isMainImage(ifd0) && (has(ifd0, "StripOffsets") || has(ifd0, "TileOffsets"))) {
            raw = ifd0;
        } else {
            for (const PContainerNode& sub : ifd0->subContainers) {
                if (sub->name.startsWith("SubIFD") && isMainImage(sub)) {
                    raw = sub;
                    break;
                }
            }
        }
    }
    const PContainerNode exif = root.GetSubContainer("EXIF");
    if (!exif.isNew())
        readExifTags(exif);
    if (!raw.isNew()) {
        readStructureTags(raw);
        readOpcodeLists(raw);
    }
    // Without a raw directory no data offsets are read, and closeStructure answers an empty offset
    // list with false.
    return closeStructure();
}

// The order inside matters: the image size limits the ActiveArea margins, the bit depth gives the
// default white level, and the white level scales the linearisation table. An Orientation here
// replaces the one from IFD0.
void DngFileStruct::readStructureTags(const PContainerNode& raw)
{
    if (has(raw, "Orientation"))
        m_Orientation = static_cast<unsigned short>(tagValue(raw, "Orientation").toUInt());
    if (has(raw, "ImageWidth"))
        m_Width = tagValue(raw, "ImageWidth").toUInt();
    if (has(raw, "ImageLength"))
        m_Height = tagValue(raw, "ImageLength").toUInt();
    if (has(raw, "DefaultScale")) {
        const float h = tagValue(raw, "DefaultScale", 0).toFloat();
        const float v = tagValue(raw, "DefaultScale", 1).toFloat();
        // A zero in either direction leaves both factors as they were, so a scaled side cannot
        // collapse to nothing.
        if (h != 0.0f && v != 0.0f) {
            m_DefaultScaleH = h;
            m_DefaultScaleV = v;
        }
    }
    if (has(raw, "ActiveArea")) {
        const unsigned top = tagValue(raw, "ActiveArea", 0).toUInt();
        const unsigned left = tagValue(raw, "ActiveArea", 1).toUInt();
        const unsigned bottom = tagValue(raw, "ActiveArea", 2).toUInt();
        const unsigned right = tagValue(raw, "ActiveArea", 3).toUInt();
        // ActiveArea holds edge positions, here turned into margin widths. With a height of 4000,
        // a top of 16 and a bottom of 3984, both margins are 16. The top and left margins are held
        // to half the side.
        m_MarginTop = std::min(m_Height / 2, top);
        m_MarginLeft = std::min(m_Width / 2, left);
        // A bottom edge beyond the image would make the unsigned subtraction wrap, so it counts as
        // no margin; the right edge is treated alike.
        m_MarginBottom = bottom <= m_Height ? std::min(m_Height - bottom, bottom) : 0;
        m_MarginRight = right <= m_Width ? std::min(m_Width - right, right) : 0;
    }
    if (tagCount(raw, "DefaultCropOrigin") >= 2)
        for (std::size_t i = 0; i < tagCount(raw, "DefaultCropOrigin"); ++i)
            m_DefaultCropOrigin.push_back(tagValue(raw, "DefaultCropOrigin", int(i)).toUInt());
    if (tagCount(raw, "DefaultCropSize") >= 2)
        for (std::size_t i = 0; i < tagCount(raw, "DefaultCropSize"); ++i)
            m_DefaultCropSize.push_back(tagValue(raw, "DefaultCropSize", int(i)).toUInt());
    if (has(raw, "PhotometricInterpretation"))
        photometric = tagValue(raw, "PhotometricInterpretation").toUInt();
    if (has(raw, "ResolutionUnit"))
        resolutionUnit = static_cast<unsigned short>(tagValue(raw, "ResolutionUnit").toUInt());
    if (has(raw, "XResolution"))
        xResolution = tagValue(raw, "XResolution").toDouble();
    if (has(raw, "YResolution"))
        yResolution = tagValue(raw, "YResolution").toDouble();
    if (has(raw, "Compression")) {
        const unsigned c = tagValue(raw, "Compression").toUInt();
        // LZW, old-style JPEG and the older Deflate code are refused at once, before the remaining
        // layout tags are read.
        if (c == 5 || c == 6 || c == 32946)
            ThrowUnsupportedDngCompression(int(c));
        compression = int(c);
    }
    if (has(raw, "SampleFormat")) {
        const unsigned f = tagValue(raw, "SampleFormat").toUInt();
        if (f >= 1 && f <= 3)
            sampleFormat = int(f);
    }
    if (has(raw, "Predictor")) {
        const unsigned p = tagValue(raw, "Predictor").toUInt();
        // Besides the TIFF predictors 1 to 3, DNG defines 34892 to 34895, which take differences
        // across 2 or 4 samples. Other values leave the default of 1, no prediction.
        if ((p >= 1 && p <= 3) || (p >= 34892 && p <= 34895))
            predictor = int(p);
    }
    if (has(raw, "SamplesPerPixel"))
        samplesPerPixel = tagValue(raw, "SamplesPerPixel").toUInt();
    if (has(raw, "BitsPerSample"))
        m_BitsPerSample = tagValue(raw, "BitsPerSample").toUInt();
    bitsPerSample = m_BitsPerSample;
    // The default white is the largest value of the depth: 12 bits give 4095, 14 bits 16383. The
    // remainder keeps the shift within the 64-bit type for any depth a file states.
    m_WhiteLevel = std::uint32_t((std::uint64_t(1) << (m_BitsPerSample % 32)) - 1);
    if (has(raw, "WhiteLevel")) {
        // Floating-point files keep their white level apart in floatWhite, since it may be
        // fractional; m_WhiteLevel then gets a fixed level whatever the tag says.
        if (sampleFormat == 3) {
            const double white = tagValue(raw, "WhiteLevel").toDouble();
            floatWhite = white;
        } else {
            m_WhiteLevel = tagValue(raw, "WhiteLevel").toUInt();
        }
    }
    if (sampleFormat == 3)
        m_WhiteLevel = FloatWhiteLevel;
    if (has(raw, "BlackLevel")) {
        const unsigned short first = static_cast<unsigned short>(tagValue(raw, "BlackLevel").toUInt());
        // One black level is copied to every colour: a single 512 in a three-colour file gives
        // 512, 512, 512. Separate values are used once the tag has at least one for each colour.
        m_BlackLevel.assign(m_ColorCount, first);
        if (tagCount(raw, "BlackLevel") >= m_ColorCount && m_ColorCount >= 2)
            for (unsigned i = 1; i < m_ColorCount; ++i)
                m_BlackLevel[i] = static_cast<unsigned short>(tagValue(raw, "BlackLevel", int(i)).toUInt());
    }
    if (has(raw, "BlackLevelRepeatDim")) {
        blackRepeatRows = tagValue(raw, "BlackLevelRepeatDim", 0).toUInt();
        blackRepeatCols = tagValue(raw, "BlackLevelRepeatDim", 1).toUInt();
    }
    if (has(raw, "BlackLevelDeltaH"))
        for (std::size_t i = 0; i < tagCount(raw, "BlackLevelDeltaH"); ++i)
            blackLevelDeltaH.push_back(roundedDelta(tagValue(raw, "BlackLevelDeltaH", int(i)).toDouble()));
    if (has(raw, "BlackLevelDeltaV"))
        for (std::size_t i = 0; i < tagCount(raw, "BlackLevelDeltaV"); ++i)
            blackLevelDeltaV.push_back(roundedDelta(tagValue(raw, "BlackLevelDeltaV", int(i)).toDouble()));
    readPattern(raw);
    // Strips win if a directory has both kinds. The same test picks the byte counts, so that
    // offsets and counts describe the same blocks.
    const char* offsetsTag = has(raw, "StripOffsets") ? "StripOffsets" : "TileOffsets";
    const char* countsTag = has(raw, "StripOffsets") ? "StripByteCounts" : "TileByteCounts";
    if (has(raw, offsetsTag)) {
        for (std::size_t i = 0; i < tagCount(raw, offsetsTag); ++i)
            offsets.push_back(tagValue(raw, offsetsTag, int(i)).toUInt());
        for (std::size_t i = 0; i < tagCount(raw, countsTag); ++i)
            byteCounts.push_back(tagValue(raw, countsTag, int(i)).toUInt());
    }
    if (has(raw, "TileWidth"))
        tileWidth = tagValue(raw, "TileWidth").toUInt();
    if (has(raw, "TileLength"))
        tileLength = tagValue(raw, "TileLength").toUInt();
    // Without the tag the whole image is one strip, as TIFF defines it.
    rowsPerStrip = has(raw, "RowsPerStrip") ? tagValue(raw, "RowsPerStrip").toUInt() : m_Height;
    const std::size_t tableSize = tagCount(raw, "LinearizationTable");
    if (tableSize >= 1 && tableSize <= MaxLinearizationEntries && sampleFormat != 3) {
        m_LinearizationTable.resize(tableSize);
        // Scaled so that the white level becomes 1: with a white level of 4095, an entry of 4095
        // reads as 1.0. The white level therefore has to be final before this point.
        for (std::size_t i = 0; i < tableSize; ++i)
            m_LinearizationTable[i] = float(tagValue(raw, "LinearizationTable", int(i)).toUInt()) / float(m_WhiteLevel);
    } else if (tableSize > MaxLinearizationEntries) {
        // Left to CheckImage, which refuses it; the samples are 16 bits at most.
        m_LinearizationTable.assign(1, -1.0f);
    }
}

// Fills m_CFAPattern with this program's own colour numbers and notes whether the codes were
// valid; checkPattern does the refusing later, so reading goes on with a bad pattern. m_FourColor
// must already be set.
void DngFileStruct::readPattern(const PContainerNode& raw)
{
    if (tagCount(raw, "CFARepeatPatternDIM") >= 2 || tagCount(raw, "CFARepeatPatternDim") >= 2) {
        const char* name = tagCount(raw, "CFARepeatPatternDIM") >= 2 ? "CFARepeatPatternDIM" : "CFARepeatPatternDim";
        m_CFARepeatRows = tagValue(raw, name, 0).toUInt();
        m_CFARepeatCols = tagValue(raw, name, 1).toUInt();
        m_SixBySix = m_CFARepeatRows == 6 && m_CFARepeatCols == 6;
    }
    if (has(raw, "CFAPattern")) {
        const QByteArray codes = tagValue(raw, "CFAPattern").toByteArray();
        // The length before the repetition below, kept because checkPattern compares it with rows
        // times columns.
        patternBytes = unsigned(codes.size());
        if (!codes.isEmpty()) {
            // A short pattern is repeated to fill PatternCells, so the demosaicing can look cells
            // up without knowing the repeat size. A longer one is stored whole, with a single
            // copy.
            const int cells = std::max<int>(codes.size(), PatternCells);
            m_CFAPattern = QByteArray(cells, '\0');
            const int copies = cells / codes.size();
            for (int c = 0; c < copies; ++c)
                for (int i = 0; i < codes.size(); ++i) {
                    // Read as signed, so a byte above 127 becomes negative and fails the range
                    // test.
                    const int code = static_cast<signed char>(codes[i]);
                    // Three-colour codes are 0 to 2; four-colour ones green, cyan, magenta, yellow.
                    const bool valid = m_FourColor ? (code == 1 || (code >= 3 && code <= 5)) : (code >= 0 && code <= 2);
                    // One invalid code marks the whole pattern, and later valid codes do not clear
                    // the mark.
                    patternCodesValid = patternCodesValid && valid;
                    m_CFAPattern[c * codes.size() + i] = char(m_FourColor ? CfaGcmy(code) : CfaRgb(code));
                }
        }
    }
    if (has(raw, "CFALayout"))
        m_CFALayout = int(tagValue(raw, "CFALayout").toUInt());
}

void DngFileStruct::readOpcodeLists(const PContainerNode& raw)
{
    if (has(raw, "OpcodeList1"))
        opcodeList1 = CreateOpcodeList(tagValue(raw, "OpcodeList1").toByteArray(), m_FourColor);
    if (has(raw, "OpcodeList2"))
        opcodeList2 = CreateOpcodeList(tagValue(raw, "OpcodeList2").toByteArray(), m_FourColor);
    if (has(raw, "OpcodeList3"))
        opcodeList3 = CreateOpcodeList(tagValue(raw, "OpcodeList3").toByteArray(), m_FourColor);
}

// Derives what the tags do not state directly. Margins are corrected first, then widened for
// two-sample layouts, and the active size comes last, because it is computed from both.
bool DngFileStruct::closeStructure()
{
    if (offsets.empty() || m_ColorCount == 0)
        return false;
    closeColor();
    // Tiled images do not use strips; 1 keeps the field at a harmless value, and stripRow follows
    // it below.
    if (tileWidth != 0 && tileLength != 0)
        rowsPerStrip = 1;
    // Without a table a straight ramp from 0 to 1 is built with one entry per sample value: a
    // white level of 4095 gives 4096 entries, the last being 4095 / 4095 = 1. The cap limits the
    // memory a damaged white level could ask for.
    if (m_LinearizationTable.empty() && sampleFormat != 3) {
        m_LinearizationTable.resize(std::size_t(std::min(m_WhiteLevel, MaxTableWhiteLevel)) + 1);
        // Must follow the resize: the table of an 8-bit file is sized by the file's own white
        // level, 256 entries for 255, before the level moves to the 16-bit scale.
        if (m_BitsPerSample == 8)
            m_WhiteLevel = 65535;
        // At least 1, so a table with a single entry does not divide by zero.
        const float last = float(std::max<std::size_t>(m_LinearizationTable.size() - 1, 1));
        for (std::size_t i = 0; i < m_LinearizationTable.size(); ++i)
            m_LinearizationTable[i] = float(i) / last;
    }
    if (m_BlackLevel.empty())
        m_BlackLevel.assign(m_ColorCount, 0);
    applyMarginTable();
    // Two samples per pixel with CFA layout 1 are handled as one sample in an image twice as wide:
    // 2000 pixels become 4000, and a left margin of 8 becomes 16. Every horizontal measure has to
    // double together, or margins and tiles would no longer line up with the samples.
    if (samplesPerPixel == 2) {
        m_ExposureGain = std::pow(2.0, m_BaselineExposure);
        m_ExrLayout = m_CFALayout == 1;
        if (m_ExrLayout) {
            m_Width *= 2;
            m_MarginLeft *= 2;
            m_MarginRight *= 2;
            tileWidth *= 2;
            samplesPerPixel = 1;
            SafeVector<short> wide;
            // Each column's black offset now serves the two columns made from it: 3, -1 becomes 3,
            // 3, -1, -1.
            for (std::size_t i = 0; i < blackLevelDeltaH.size(); ++i) {
                wide.push_back(blackLevelDeltaH[static_cast<long long>(i)]);
                wide.push_back(blackLevelDeltaH[static_cast<long long>(i)]);
            }
            blackLevelDeltaH = wide;
            swapSamplePairs = blackRepeatRows == 1 && blackRepeatCols == 1;
        }
    } else {
        m_ExrLayout = false;
    }
    BuildToneCurve(m_ToneCurve);
    // The factors are 1 / sqrt(2) and sqrt(2), so the pixel count stays about the same. They
    // replace any DefaultScale from the file and feed the size that CheckImage tests and
    // GetImageInfo reports.
    if (m_CFALayout == 2 || m_ExrLayout) {
        m_DefaultScaleH = 0.70710677f;
        m_DefaultScaleV = 1.4142135f;
    }
    // 34892 is linear raw data, which already has its colours at each pixel, so no mosaic type is
    // chosen. Otherwise the first match decides, four colours before any layout, and Bayer is what
    // remains.
    if (photometric != 34892) {
        if (m_FourColor)
            m_MosaicType = MosaicCYGM;
        else if (m_CFALayout == 2)
            m_MosaicType = MosaicStaggered;
        else if (m_ExrLayout)
            m_MosaicType = MosaicEXR;
        else if (m_SixBySix)
            m_MosaicType = MosaicSixBySix;
        else
            m_MosaicType = MosaicBayer;
    }
    // Margins larger than the image make the unsigned result wrap: 100 - 60 - 50 gives 4294967286.
    // The comparison with m_Height catches this.
    height = m_Height - m_MarginTop - m_MarginBottom;
    if (height == 0 || height > m_Height)
        return false;
    width = m_Width - m_MarginLeft - m_MarginRight;
    if (width == 0 || width > m_Width)
        return false;
    stripRow = int(rowsPerStrip);
    return true;
}

// Overrides the margins from ActiveArea for the listed models. It has to run before the two-sample
// widening and the size calculation in closeStructure.
void DngFileStruct::applyMarginTable()
{
    for (const MarginRow& row : MarginTable) {
        if (std::find(std::begin(row.keys), std::end(row.keys), m_ModelKey) == std::end(row.keys) || m_ModelKey == 0)
            continue;
        if (row.sensorWidth)
            m_Width = row.sensorWidth;
        if (row.top >= 0)
            m_MarginTop = unsigned(row.top);
        if (row.left >= 0)
            m_MarginLeft = unsigned(row.left);
        if (row.right >= 0)
            m_MarginRight = unsigned(row.right);
        if (row.bottom >= 0)
            m_MarginBottom = unsigned(row.bottom);
        // The first row holding the key decides; later rows are not applied on top of it.
        return;
    }
}

// The number of channels the colour model needs. CheckImage demands that it equals both
// m_ColorCount and readerChannels.
int DngFileStruct::planeChannels() const noexcept
{
    return m_FourColor ? 4 : noColorMatrix ? 1 : 3;
}

// The number of channels the stored samples lead to. A file with three samples per pixel but no
// colour matrix gives 3 here and 1 in planeChannels, so CheckImage refuses it.
int DngFileStruct::readerChannels() const noexcept
{
    if (samplesPerPixel == 2 || samplesPerPixel == 3)
        return 3;
    if (samplesPerPixel == 4 || m_FourColor)
        return 4;
    if (m_SixBySix || m_ExrLayout)
        return 3;
    return noColorMatrix ? 1 : 3;
}

// Throws on the first field outside its limits and returns normally otherwise. It also changes
// state: checkBlocks may shorten rowsPerStrip, and checkMaps drops unusable profile maps.
void DngFileStruct::CheckImage()
{
    const auto damaged = [] { return FileFormatError::translated("Damaged file!"); };
    if (sampleFormat == 3) {
        if (m_BitsPerSample != 16 && m_BitsPerSample != 24 && m_BitsPerSample != 32)
            throw FileFormatError::translated("Unsupported bit depth!");
        // Written as a negation so that NaN is refused along with zero and negative levels.
        if (!(floatWhite > 0.0) || !std::isfinite(floatWhite))
            throw damaged();
        if (compression == 7)
            throw damaged(); // lossless JPEG holds integers only
    } else {
        if (m_BitsPerSample < 8 || m_BitsPerSample > 16)
            throw FileFormatError::translated("Unsupported bit depth!");
        if (m_WhiteLevel < 1 || m_WhiteLevel > MaxTableWhiteLevel)
            throw damaged();
        // The empty test must come first, as front() needs an entry. The negative one is the mark
        // readStructureTags leaves for an oversized table.
        if (m_LinearizationTable.empty() || m_LinearizationTable.size() > MaxLinearizationEntries
            || m_LinearizationTable.front() < 0.0f)
            throw damaged();
    }
    // The compressed forms store whole bytes or words: packed depths only come uncompressed or as
    // lossless JPEG, and lossy JPEG holds 8-bit samples.
    const bool byteCodec = compression == 8 || compression == 32773;
    // 8 is Deflate, 32773 PackBits and 34892 lossy JPEG. A 12-bit integer Deflate image is refused
    // here, while 12-bit lossless JPEG passes.
    if ((byteCodec && sampleFormat != 3 && m_BitsPerSample != 8 && m_BitsPerSample != 16)
        || (compression == 34892 && (sampleFormat == 3 || m_BitsPerSample != 8)))
        throw FileFormatError::translated("Unsupported bit depth!");
    if (m_Width < 1 || m_Height < 1 || m_Width > MaxSide || m_Height > MaxSide)
        throw damaged();
    // Multiplied in 64 bits, so two large sides cannot wrap to a small product.
    if (static_cast<unsigned long long>(width) * height > MaxPixels)
        throw damaged();
    // The developed size (pixel aspect, the turn of staggered layouts) stays within the same limits.
    // Computed as the resampling computes it, so that a size passed here is the size delivered.
    const float scaledWidth = float(width) * m_DefaultScaleH + 0.5f;
    const float scaledHeight = float(height) * m_DefaultScaleV + 0.5f;
    // All conditions sit inside one negation, so a NaN or infinite scale from the file fails as
    // well.
    if (!(scaledWidth >= 1.0f && scaledHeight >= 1.0f && scaledWidth <= 2.0f * MaxSide && scaledHeight <= 2.0f * MaxSide
            && double(scaledWidth) * double(scaledHeight) <= double(MaxPixels)))
        throw damaged();
    // The 45-degree turn of the staggered layouts needs a few rows to interpolate from.
    if ((m_MosaicType == MosaicStaggered || m_MosaicType == MosaicEXR) && height < MinTurnRows)
        throw damaged();
    if (samplesPerPixel < 1 || samplesPerPixel > MaxSamplesPerPixel)
        throw damaged();
    if (m_ColorCount < 1 || m_ColorCount > 4 || int(m_ColorCount) != planeChannels()
        || readerChannels() != planeChannels())
        throw damaged();
    if (!noColorMatrix && (m_ColorMatrix1.rows() != int(m_ColorCount) || m_ColorMatrix1.columns() != 3))
        throw damaged();
    if (m_BlackLevel.size() < m_ColorCount)
        throw damaged();
    checkPattern();
    checkBlocks();
    checkMaps();
}

void DngFileStruct::checkPattern() const
{
    if (m_MosaicType == MosaicNone)
        return;
    const auto damaged = [] { return FileFormatError::translated("Damaged file!"); };
    // The byte count has to match the stated repeat size exactly: a 2 x 2 pattern needs 4 bytes.
    if (patternBytes == 0 || !patternCodesValid || patternBytes != m_CFARepeatRows * m_CFARepeatCols)
        throw damaged();
    // A six-by-six pattern is settled by the byte count above. For the others, the allowed heights
    // divide 4 or 8, so whole repeats fit the padded pattern and a row lookup stays in step.
    bool fits;
    if (m_MosaicType == MosaicSixBySix)
        fits = true;
    else if (m_MosaicType == MosaicStaggered)
        fits = m_CFARepeatCols == 4 && (m_CFARepeatRows == 1 || m_CFARepeatRows == 2 || m_CFARepeatRows == 4);
    else
        fits = m_CFARepeatCols == 2
            && (m_CFARepeatRows == 1 || m_CFARepeatRows == 2 || m_CFARepeatRows == 4 || m_CFARepeatRows == 8);
    if (!fits)
        throw damaged();
}

// Makes sure that each strip or tile to be read has an offset inside the file. It expects the
// sides to have passed CheckImage's limits.
void DngFileStruct::checkBlocks()
{
    const auto damaged = [] { return FileFormatError::translated("Damaged file!"); };
    const bool isTiled = tileWidth != 0 && tileLength != 0;
    unsigned long long segments;
    if (isTiled) {
        // Tiles may be twice as wide as the largest side because closeStructure doubles their
        // width for two-sample layouts.
        if (tileWidth > 2u * MaxSide || tileLength > MaxSide)
            throw damaged();
        if (static_cast<unsigned long long>(tileWidth) * tileLength * samplesPerPixel > MaxBlockSamples)
            throw damaged();
        // Rounded up to count the partly filled tiles at the edge: 4000 columns in tiles of 256
        // need 16.
        const unsigned long long across = (m_Width + tileWidth - 1ull) / tileWidth;
        const unsigned long long down = (m_Height + tileLength - 1ull) / tileLength;
        segments = across * down;
    } else {
        if (rowsPerStrip == 0)
            throw damaged();
        // Files may state a huge strip height to mean one strip for everything. Cutting it to the
        // image height keeps it within int for stripRow, which was copied earlier and must be
        // renewed with it.
        rowsPerStrip = std::min(rowsPerStrip, m_Height);
        stripRow = int(rowsPerStrip);
        // Strips that lie wholly in the bottom margin are not required: a top margin of 16 and a
        // height of 3000 need 3016 rows, or 31 strips of 100.
        const unsigned long long rows = static_cast<unsigned long long>(m_MarginTop) + height;
        segments = (rows + rowsPerStrip - 1) / rowsPerStrip;
    }
    if (offsets.size() < segments)
        throw damaged();
    const unsigned long long fileSize = static_cast<unsigned long long>(std::max<long long>(Size(), 0));
    for (unsigned long long i = 0; i < segments; ++i) {
        const unsigned long long at = offsets[size_t(i)];
        // Tested before the next check, where fileSize - at would otherwise wrap. A block without
        // a byte count is held to its offset alone.
        if (at >= fileSize)
            throw damaged();
        if (i < byteCounts.size() && byteCounts[size_t(i)] > fileSize - at)
            throw damaged();
    }
}

// A profile map whose size does not fit its dimensions is emptied instead of refusing the file, so
// the image still loads without it.
void DngFileStruct::checkMaps()
{
    if (!profileHueSatMapData1.empty()
        && !ProcessingHueSatMap::IsUsable(profileHueSatMapDims, profileHueSatMapData1.size()))
        profileHueSatMapData1.clear();
    if (!profileHueSatMapData2.empty()
        && !ProcessingHueSatMap::IsUsable(profileHueSatMapDims, profileHueSatMapData2.size()))
        profileHueSatMapData2.clear();
    if (!profileLookTableData.empty()
        && !ProcessingHueSatMap::IsUsable(profileLookTableDims, profileLookTableData.size()))
        profileLookTableData.clear();
}

unsigned DngFileStruct::ScaledSide(unsigned side, float scale) noexcept
{
    // As the resampling computes it; a size no plane could have (not finite, negative, past the
    // int range of plane sides) is 0.
    const float v = float(side) * scale + 0.5f;
    // Adding a half and cutting off rounds to the nearest: 3000 x 0.70710677 + 0.5 is about 2121.8
    // and gives 2121. The limit is the largest float below 2 to the power 31, and NaN fails both
    // comparisons.
    return v >= 0.0f && v < 2147483520.0f ? unsigned(v) : 0;
}

// Reports the size after pixel aspect and orientation. It returns false if no raw image is found
// and throws if CheckImage refuses the one that is.
bool DngFileStruct::GetImageInfo(ImageInfoStruct& info)
{
    PContainerNode root("");
    if (!ReadMetaData(root))
        return false;
    CheckImage();
    int w = int(ScaledSide(width, m_DefaultScaleH));
    int h = int(ScaledSide(height, m_DefaultScaleV));
    // EXIF orientations 5 to 8 include a quarter turn or a transposition, which exchanges the
    // sides.
    if (m_Orientation >= 5 && m_Orientation <= 8)
        std::swap(w, h);
    info.width = w;
    info.height = h;
    info.bitsPerSample = int(m_BitsPerSample);
    info.samplesPerPixel = 1;
    info.colorSpace = 2;
    return width != 0 && height != 0;
}

// Publishes the general properties under STD. Width and Height are the active area before scaling
// and orientation, so they can differ from the size GetImageInfo reports.
void DngFileStruct::AddStdContainer(PContainerNode root)
{
    PContainerNode std = root.GetSubContainer("STD");
    // A new container has to be attached to the root, or the nodes added below would not belong to
    // the tree.
    if (std.isNew()) {
        std->name = "STD";
        root.AddNode(std);
    }
    std.AddNode(PDataNode("XResolution", xResolution));
    std.AddNode(PDataNode("YResolution", yResolution));
    std.AddNode(PDataNode("ResolutionUnit", int(resolutionUnit)));
    std.AddNode(PDataNode("Width", width));
    std.AddNode(PDataNode("Height", height));
    if (!m_Make.isEmpty())
        std.AddNode(PDataNode("Make", m_Make));
    if (!m_Model.isEmpty())
        std.AddNode(PDataNode("Model", m_Model));
    if (!m_Artist.isEmpty())
        std.AddNode(PDataNode("Author", m_Artist));
    if (!m_Copyright.isEmpty())
        std.AddNode(PDataNode("Copyright", m_Copyright));
}

void DngFileStruct::ApplyOpcodes(
    const OpcodeList& list, DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress) const
{
    // The work is checked over all three lists on each call, not just the one passed in.
    // LinearizeAndMap may pass only the tail of list 2, and counting that alone would leave out
    // the part it has already folded into the linearisation.
    CheckOpcodeWork({ &opcodeList1, &opcodeList2, &opcodeList3 }, plane);
    ApplyOpcodeList(list, plane, ScaleLevel(), progress);
}

} // namespace Nuvra::Document::FileFormat
