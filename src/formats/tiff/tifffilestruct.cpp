/*
 * Loads one TIFF image directory from the metadata tree into plain fields and picks the row codec
 * that fits them. SetDirectory resets the fields and then reads the tags in an order that matters,
 * because the photometric choice needs the depth, the sample count, the extra samples and the
 * colour map. SetCodec works from the resulting compression, photometric and JPEG tables, so it
 * belongs after a successful SetDirectory. The block counts are computed from the same fields on
 * demand. Bad tag values end in one of three ways: a default is kept, false is returned, or a
 * FileFormatError is thrown.
 */
#include "formats/tiff/tifffilestruct.h"

#include "formats/codecs/tiffccittcodec.h"
#include "formats/codecs/tiffcodec.h"
#include "formats/codecs/tiffjpegcodec.h"
#include "formats/codecs/tifflzwcodec.h"
#include "formats/codecs/tiffpackbitscodec.h"
#include "formats/codecs/tiffsgilogcodec.h"
#include "formats/codecs/tiffycbcrcodec.h"
#include "formats/codecs/tiffzipcodec.h"

#include <QtCore/QCoreApplication>

namespace Nuvra::Document::FileFormat {

namespace {

// Called inside the constructors' initializer lists, so a null device throws before the base class
// is built with it.
QIODevice* checkedDevice(QIODevice* device)
{
    if (!device)
        throw FileFormatError::translated("Can not create TiffFileStruct!");
    return device;
}

// A value that cannot be converted to a number reads as 0, so callers have to treat 0 as a
// possible result and check the range themselves.
unsigned firstUInt(const PContainerNode& directory, const QByteArray& name)
{
    return directory.GetDataNode(name).GetValue(0).toUInt();
}

// Keeps the order of the values, which matters for strip and tile lists where the index is the
// block number. A node without values gives an empty list.
std::vector<unsigned> allUInts(const PDataNode& node)
{
    std::vector<unsigned> values;
    values.reserve(node->values.size());
    for (const QVariant& v : node->values)
        values.push_back(v.toUInt());
    return values;
}

// Compression codes refused with a scheme name.
struct NamedCompression
{
    int code;
    const char* name;
};

// Only used to put a readable name into the error text; whether a code is refused is decided by
// acceptedCompression. A code missing here, say 50000, is reported by its number.
constexpr NamedCompression unsupportedCompressions[] = {
    { 32766, "NeXT" },
    { 32895, "IT8 CT w/padding" },
    { 32896, "IT8 Linework RLE" },
    { 32897, "IT8 Monochrome picture" },
    { 32898, "IT8 Binary line art" },
    { 32908, "PixarFilm" },
    { 32909, "PixarLog" },
    { 32947, "Kodak DCS" },
    { 34661, "ISO JBIG" },
    { 34712, "JP2000" },
    { 34925, "LZMA" },
};

// These are the same codes that have a case in SetCodec. Adding one here without a case there
// would let a directory through while the previously installed codec stays in place.
bool acceptedCompression(unsigned code)
{
    switch (code) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 32771:
    case 32773:
    case 32809:
    case 32946:
    case 34676:
    case 34677:
        return true;
    default:
        return false;
    }
}

// The answer for 6 (YCbCr) depends on the sample depth: 8 and 12 bits pass, 16 does not. The depth
// must therefore be known before this is asked.
bool acceptedPhotometric(unsigned value, unsigned bits)
{
    switch (value) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 8:
    case 9:
    case 10:
    case 32803:
    case 32844:
    case 32845:
        return true;
    case 6:
        return bits == 8 || bits == 12;
    default:
        return false;
    }
}

bool validSubsampling(unsigned factor)
{
    return factor == 1 || factor == 2 || factor == 4;
}

} // namespace

// Starts from the decimal code and replaces it when the table has a name: 34925 is reported as
// "LZMA".
[[noreturn]] void ThrowUnsupportedCompression(unsigned code)
{
    QString name = QString::number(code);
    for (const NamedCompression& known : unsupportedCompressions)
        if (unsigned(known.code) == code)
            name = QString::fromLatin1(known.name);
    throw FileFormatError(Translate("Unsupported compression: %1").arg(name));
}

// The node is dereferenced without a null test, so this relies on GetDataNode returning an empty
// node for a name the directory lacks.
bool TagPresent(const PContainerNode& directory, const QByteArray& name)
{
    const PDataNode node = directory.GetDataNode(name);
    return !node->values.empty() || !node->attributes.isEmpty();
}

TiffFileStruct::TiffFileStruct(QIODevice* device)
    : TagsFileStruct(checkedDevice(device), LittleEndian)
{
}

TiffFileStruct::TiffFileStruct(QIODevice* device, unsigned short order)
    : TagsFileStruct(checkedDevice(device), order == BigEndian ? BigEndian : LittleEndian)
{
}

// Delegates for the device and byte order, and a delegating constructor cannot initialise members
// as well, so the state is assigned in the body. A new directory field that codecs read while
// encoding has to be added to this list by hand.
TiffFileStruct::TiffFileStruct(QIODevice* device, const TiffFileStruct& directory)
    : TiffFileStruct(device, directory.byteOrder)
{
    width = directory.width;
    height = directory.height;
    compression = directory.compression;
    samplesPerPixel = directory.samplesPerPixel;
    photometric = directory.photometric;
    sampleFormat = directory.sampleFormat;
    predictor = directory.predictor;
    tileWidth = directory.tileWidth;
    tileLength = directory.tileLength;
    rowsPerStrip = directory.rowsPerStrip;
    orientation = directory.orientation;
    bitsPerSample = directory.bitsPerSample;
    tileDepth = directory.tileDepth;
    extraSamples = directory.extraSamples;
    planarConfig = directory.planarConfig;
    inkSet = directory.inkSet;
    ycbcrSubsampling[0] = directory.ycbcrSubsampling[0];
    ycbcrSubsampling[1] = directory.ycbcrSubsampling[1];
    t4Options = directory.t4Options;
    fillOrder = directory.fillOrder;
    tiled = directory.tiled;
    colorSpace = directory.colorSpace;
    colorMap = directory.colorMap;
    jpegTables = directory.jpegTables;
    xResolution = directory.xResolution;
    yResolution = directory.yResolution;
    resolutionUnit = directory.resolutionUnit;
}

TiffFileStruct::~TiffFileStruct() = default;

// Both divisions round up, so a partly filled last block counts. The operands are widened to 64
// bits first, since adding a RowsPerStrip of 4294967295 to the height would wrap in 32 bits;
// widened, it correctly gives one strip.
unsigned long long TiffFileStruct::BlocksPerPlane() const noexcept
{
    // A 100 x 50 image in 16 x 16 tiles has (100 + 15) / 16 = 7 tiles across and (50 + 15) / 16 =
    // 4 down, so 28. A zero side gives 0 blocks instead of a division by zero.
    if (tiled) {
        if (tileWidth == 0 || tileLength == 0)
            return 0;
        const unsigned long long across = (static_cast<unsigned long long>(width) + tileWidth - 1) / tileWidth;
        const unsigned long long down = (static_cast<unsigned long long>(height) + tileLength - 1) / tileLength;
        return across * down;
    }
    if (rowsPerStrip == 0)
        return 0;
    // For 100 rows in strips of 30 this is 129 / 30 = 4, the last strip holding only 10 rows.
    return (static_cast<unsigned long long>(height) + rowsPerStrip - 1) / rowsPerStrip;
}

// Planar configuration 2 stores each sample in blocks of its own: 28 tiles per plane with 3
// samples make 84. In the contiguous layout one block holds all samples.
unsigned long long TiffFileStruct::BlockCount() const noexcept
{
    return planarConfig == 2 ? BlocksPerPlane() * samplesPerPixel : BlocksPerPlane();
}

// One structure can load several directories in turn. These fields return to their defaults so
// that a tag missing from the next directory does not inherit the previous one's value.
void TiffFileStruct::resetDirectoryState(unsigned defaultOrientation)
{
    width = 0;
    height = 0;
    tiled = false;
    orientation = defaultOrientation;
    compression = 1;
    planarConfig = 1;
    bitsPerSample = 1;
    samplesPerPixel = 1;
    resolutionUnit = 2;
    predictor = 1;
    inkSet = 1;
    sampleFormat = 1;
    photometric = 2;
    ycbcrSubsampling[0] = ycbcrSubsampling[1] = 1;
    tileWidth = 0;
    tileLength = 0;
    tileDepth = 1;
    fillOrder = 1;
    t4Options = 0;
    colorMap.clear();
    extraSamples.clear();
    jpegTables.clear();
    jpegQTables.clear();
    jpegDCTables.clear();
    jpegACTables.clear();
}

// Fields are filled as the tags are read, so a false result or an exception leaves the state half
// loaded. It should not be used for decoding then.
bool TiffFileStruct::SetDirectory(const PContainerNode& directory, unsigned defaultOrientation)
{
    if (directory.isNew())
        return false;
    resetDirectoryState(defaultOrientation);

    // A value outside 1 to 8 is ignored and the caller's default orientation stays. Predictor,
    // PlanarConfiguration, InkSet, SampleFormat and ResolutionUnit treat out-of-range values the
    // same way.
    if (TagPresent(directory, "Orientation")) {
        const unsigned value = firstUInt(directory, "Orientation");
        if (value >= 1 && value <= 8)
            orientation = value;
    }
    width = firstUInt(directory, "ImageWidth");
    if (width == 0)
        throw FileFormatError::translated("Image width is zero!");
    height = firstUInt(directory, "ImageLength");
    // Without a RowsPerStrip tag the whole image is one strip; a tag read further down replaces
    // this value.
    rowsPerStrip = height;
    if (height == 0)
        throw FileFormatError::translated("Image height is zero!");
    if (TagPresent(directory, "Compression")) {
        const unsigned code = firstUInt(directory, "Compression");
        // Checked while still unsigned, so only known small codes reach the conversion to int.
        if (!acceptedCompression(code))
            ThrowUnsupportedCompression(code);
        compression = static_cast<int>(code);
    }
    if (TagPresent(directory, "Predictor")) {
        const unsigned value = firstUInt(directory, "Predictor");
        if (value >= 1 && value <= 3)
            predictor = static_cast<int>(value);
    }
    if (TagPresent(directory, "BitsPerSample")) {
        bitsPerSample = firstUInt(directory, "BitsPerSample");
        // Unlike the tags that fall back to a default, a depth outside 1 to 64 is an error,
        // because every row size derived from it would be wrong.
        if (bitsPerSample < 1 || bitsPerSample > 64)
            throw FileFormatError::translated("Invalid bit depth!");
    }
    if (TagPresent(directory, "SamplesPerPixel"))
        samplesPerPixel = firstUInt(directory, "SamplesPerPixel");
    if (TagPresent(directory, "PlanarConfiguration")) {
        const unsigned value = firstUInt(directory, "PlanarConfiguration");
        if (value == 1 || value == 2)
            planarConfig = value;
    }
    if (TagPresent(directory, "InkSet")) {
        const unsigned value = firstUInt(directory, "InkSet");
        if (value == 1 || value == 2)
            inkSet = static_cast<int>(value);
    }
    // Values above 2 are dropped, and whether the list ends up empty matters later: without a
    // photometric tag, four samples are taken as CMYK when it is empty and as RGB when it is not.
    const PDataNode extra = directory.GetDataNode("ExtraSamples");
    for (const QVariant& v : extra->values)
        if (v.toUInt() <= 2)
            extraSamples.push_back(v.toUInt());
    if (TagPresent(directory, "SampleFormat")) {
        const unsigned value = firstUInt(directory, "SampleFormat");
        if (value >= 1 && value <= 6)
            sampleFormat = static_cast<int>(value);
    }

    // Strip offsets win when both lists are present. A directory with neither has no pixel data to
    // point at and is turned down. The choice of list is separate from the tiled flag, which
    // depends on the tile sides below.
    if (TagPresent(directory, "StripOffsets"))
        offsets = allUInts(directory.GetDataNode("StripOffsets"));
    else if (TagPresent(directory, "TileOffsets"))
        offsets = allUInts(directory.GetDataNode("TileOffsets"));
    else
        return false;
    // When neither count tag is present, byteCounts is not touched and may still hold another
    // directory's list. This flag is what tells the two situations apart.
    m_ownByteCounts = true;
    if (TagPresent(directory, "StripByteCounts"))
        byteCounts = allUInts(directory.GetDataNode("StripByteCounts"));
    else if (TagPresent(directory, "TileByteCounts"))
        byteCounts = allUInts(directory.GetDataNode("TileByteCounts"));
    else
        m_ownByteCounts = false;

    // Both sides are needed before the image counts as tiled; with only one of them the strip
    // geometry stays in force.
    if (TagPresent(directory, "TileWidth") && TagPresent(directory, "TileLength")) {
        tiled = true;
        tileWidth = firstUInt(directory, "TileWidth");
        tileLength = firstUInt(directory, "TileLength");
        if (TagPresent(directory, "TileDepth"))
            tileDepth = firstUInt(directory, "TileDepth");
    }
    if (TagPresent(directory, "RowsPerStrip"))
        rowsPerStrip = firstUInt(directory, "RowsPerStrip");

    const PDataNode map = directory.GetDataNode("ColorMap");
    // The map is stored as all reds, then all greens, then all blues. With 768 values k is 256,
    // and entry 5 takes values 5, 261 and 517. A remainder after dividing by 3 is ignored, and
    // fewer than three values leave the map empty.
    if (map->values.size() >= 3) {
        const std::size_t k = map->values.size() / 3;
        colorMap.reserve(k);
        for (std::size_t i = 0; i < k; ++i)
            colorMap.push_back({ static_cast<unsigned short>(map->values[i].toUInt() & 0xFFFF),
                static_cast<unsigned short>(map->values[k + i].toUInt() & 0xFFFF),
                static_cast<unsigned short>(map->values[2 * k + i].toUInt() & 0xFFFF) });
    }

    if (TagPresent(directory, "YCbCrSubSampling")) {
        const PDataNode node = directory.GetDataNode("YCbCrSubSampling");
        if (node->values.size() != 2)
            return false;
        const unsigned horizontal = node->values[0].toUInt();
        const unsigned vertical = node->values[1].toUInt();
        // The vertical factor may not exceed the horizontal one: 4 with 2 passes, 1 with 2 is
        // refused.
        if (!validSubsampling(horizontal) || !validSubsampling(vertical) || vertical > horizontal)
            return false;
        ycbcrSubsampling[0] = static_cast<unsigned short>(horizontal);
        ycbcrSubsampling[1] = static_cast<unsigned short>(vertical);
    }
    readTables(directory);
    // Has to come after the depth, samples, extra samples and colour map, all of which it
    // consults, and before the depth is overwritten for LogLuv, since it must judge the depth
    // stored in the file.
    if (!readPhotometric(directory))
        return false;

    // The LogLuv decoders deliver 16-bit samples, whatever data format the file was written from.
    if (compression == 34676 || compression == 34677) {
        bitsPerSample = 16;
        sampleFormat = 1;
    }
    if (TagPresent(directory, "FillOrder") && firstUInt(directory, "FillOrder") == 2)
        fillOrder = 2;
    if (TagPresent(directory, "T4Options"))
        t4Options = static_cast<int>(firstUInt(directory, "T4Options"));
    if (TagPresent(directory, "ResolutionUnit")) {
        const unsigned value = firstUInt(directory, "ResolutionUnit");
        if (value >= 1 && value <= 3)
            resolutionUnit = static_cast<unsigned short>(value);
    }
    if (TagPresent(directory, "XResolution"))
        xResolution = directory.GetDataNode("XResolution").GetValue(0).toDouble();
    if (TagPresent(directory, "YResolution"))
        yResolution = directory.GetDataNode("YResolution").GetValue(0).toDouble();
    return true;
}

// JPEGTables is a single byte stream, while the other three tags are lists of integers. Missing
// lists simply come out empty, and SetCodec chooses between the two forms by what is filled.
void TiffFileStruct::readTables(const PContainerNode& directory)
{
    if (TagPresent(directory, "JPEGTables"))
        jpegTables = directory.GetDataNode("JPEGTables").GetValue(0).toByteArray();
    jpegQTables = allUInts(directory.GetDataNode("JPEGQTables"));
    jpegDCTables = allUInts(directory.GetDataNode("JPEGDCTables"));
    jpegACTables = allUInts(directory.GetDataNode("JPEGACTables"));
}

// A photometric tag decides alone, and an unacceptable value is not replaced by a guess. Only
// without the tag is the colour model inferred from the sample count, the extra samples and the
// colour map.
bool TiffFileStruct::readPhotometric(const PContainerNode& directory)
{
    if (TagPresent(directory, "PhotometricInterpretation")) {
        const unsigned value = firstUInt(directory, "PhotometricInterpretation");
        if (!acceptedPhotometric(value, bitsPerSample))
            return false;
        photometric = value;
        return true;
    }
    switch (samplesPerPixel) {
    case 2:
        // Two samples make sense only as one colour sample plus a declared extra one, which is
        // then handled like the single-sample case.
        if (extraSamples.empty())
            return false;
        [[fallthrough]];
    case 1:
        photometric = colorMap.empty() ? 0 : 3;
        return true;
    case 3:
        photometric = 2;
        return true;
    case 4:
        // Four samples with a declared extra one are RGB plus that sample (2); with none declared
        // they are CMYK (5).
        photometric = extraSamples.empty() ? 5 : 2;
        return true;
    default:
        return false;
    }
}

// The codec is handed a pointer to this structure, so it must not be used after the structure is
// gone.
void TiffFileStruct::SetCodec()
{
    std::shared_ptr<Codecs::BaseCodec> codec;
    switch (compression) {
    case 1:
        // Uncompressed and LZW data need a different codec when the samples are YCbCr (6).
        if (photometric == 6)
            codec = std::make_shared<Codecs::TiffYCbCrCodec>(this);
        else
            codec = std::make_shared<Codecs::TiffCodec>(this);
        break;
    case 5:
        if (photometric == 6)
            codec = std::make_shared<Codecs::TiffLZWYCbCrCodec>(this);
        else
            codec = std::make_shared<Codecs::TiffLZWCodec>(this);
        break;
    case 8:
    case 32946:
        codec = std::make_shared<Codecs::TiffZipCodec>(this);
        break;
    case 32773:
        codec = std::make_shared<Codecs::TiffPackBitsCodec>(this);
        break;
    case 2:
        codec = std::make_shared<Codecs::TiffCCITTRLECodec>(this);
        break;
    case 32771:
        codec = std::make_shared<Codecs::TiffCCITTRLEWCodec>(this);
        break;
    case 3:
        codec = std::make_shared<Codecs::TiffCCITT_T4Codec>(this);
        break;
    case 4:
        codec = std::make_shared<Codecs::TiffCCITT_T6Codec>(this);
        break;
    case 32809:
        codec = std::make_shared<Codecs::TiffThunderScanCodec>(this);
        break;
    case 34676:
        if (photometric == 32844)
            codec = std::make_shared<Codecs::TiffSGILogCodec>(this);
        else
            codec = std::make_shared<Codecs::TiffSGILog32Codec>(this);
        break;
    case 34677:
        codec = std::make_shared<Codecs::TiffSGILog24Codec>(this);
        break;
    case 6:
    case 7:
        // A complete JPEGTables stream is preferred. The separate lists are used only when all
        // three are filled; otherwise the codec is built without external tables.
        if (!jpegTables.isEmpty())
            codec = std::make_shared<Codecs::TiffJpegCodec>(this, jpegTables);
        else if (!jpegQTables.empty() && !jpegDCTables.empty() && !jpegACTables.empty())
            codec = std::make_shared<Codecs::TiffJpegCodec>(this, jpegQTables, jpegDCTables, jpegACTables);
        else
            codec = std::make_shared<Codecs::TiffJpegCodec>(this);
        break;
    default: // the other schemes' decoders are not part of this reader yet: CheckDirectory refuses them
        return;
    }
    // The qualification is needed because the parameterless SetCodec of this class hides the base
    // overload that takes the codec.
    BaseReadWrite::SetCodec(std::move(codec));
}

} // namespace Nuvra::Document::FileFormat
