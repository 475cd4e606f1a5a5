// Writing TIFF files: one flattened plane as a classic TIFF (32-bit offsets) in either byte order,
// the image in IFD0 with its metadata and profile, a Deflate-compressed RGB thumbnail in IFD1.
// Directories are built as node containers and encoded by the directory writer; the pixels are
// streamed after IFD0 and the block offsets patched into it afterwards.

#include "cmm/xform/managercmm.h"
#include "datastorage/plane/channelset.h"
#include "datastorage/processing/workerteam.h"
#include "datastorage/qimage/qimagebridge.h"
#include "document/metadata.h"
#include "document/metadatasection.h"
#include "formats/codecs/tiffjpegcodec.h"
#include "formats/codecs/tiffzipcodec.h"
#include "formats/fileformaterror.h"
#include "formats/jpeg/jpegfilestruct.h"
#include "formats/metadatatreeconvert.h"
#include "formats/tiff/filesaveoptionstiff.h"
#include "formats/tiff/tifffilestruct.h"
#include "formats/tiff/tiffsavepackers.h"

#include <QtCore/QBuffer>
#include <QtCore/QDateTime>
#include <QtGui/QImage>

#include <algorithm>
#include <future>
#include <system_error>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

namespace {

// Values of the Exif ColorSpace field, which exifColorSpace() chooses between.
constexpr unsigned ExifColorSpaceSRGB = 1;
constexpr unsigned ExifColorSpaceUncalibrated = 0xFFFF;
// The plane's colour samples are not premultiplied: its alpha is unassociated.
constexpr unsigned short ExtraSampleUnassociatedAlpha = 2;
constexpr unsigned short SampleFormatFloat = 3;
// Dots per inch, because IFD1 is written with ResolutionUnit 2.
constexpr unsigned ThumbnailResolution = 72;
// Largest file a classic TIFF can describe.
constexpr unsigned long long MaxFileBytes = 0xFFFFFFFFull;
// Shared by the check of the uncompressed size, the check of the block count and the check of the
// thumbnail's position.
constexpr const char* TooLargeText = "The image is too large for a TIFF file (4 GiB)";

// What the directories take from the document's metadata, gathered before any node is built. Text
// left empty produces no directory entry.
struct Facts
{
    double xResolution = 72;
    double yResolution = 72;
    // TIFF ResolutionUnit: 2 is the inch, 3 the centimetre.
    unsigned short unit = 2;
    QDateTime created;
    QByteArray description;
    QByteArray make;
    QByteArray model;
    QByteArray author;
    QByteArray copyright;
};

// Each early return still leaves usable facts: the screen resolution per inch, an invalid date and
// empty text.
Facts factsOf(const shared_ptr<MetaData>& metadata)
{
    Facts facts;
    facts.xResolution = facts.yResolution = ScreenResolutionSetting();
    if (!metadata)
        return facts;
    // Read from the source file's own IFD0 section and before the /STD check, so a description
    // survives when /STD is absent.
    if (const shared_ptr<MetaDataSection>& ifd0 = metadata->GetSection("/TMP/IFD0"))
        facts.description = ifd0->GetValue("ImageDescription").toString().toLocal8Bit();
    const shared_ptr<MetaDataSection>& std = metadata->GetSection("/STD");
    if (!std)
        return facts;
    // Resolution and unit are taken together or not at all, since a number without its unit would
    // change the printed size. 118 x 118 with unit 3 is accepted; 300 x 0 with unit 2 fails the
    // test and leaves the screen resolution in inches.
    if (std->IsExistValue("XResolution") && std->IsExistValue("YResolution") && std->IsExistValue("ResolutionUnit")) {
        const auto unit = static_cast<unsigned short>(std->GetValue("ResolutionUnit").toUInt());
        const double x = std->GetValue("XResolution").toDouble();
        const double y = std->GetValue("YResolution").toDouble();
        if ((unit == 2 || unit == 3) && x > 0 && y > 0) {
            facts.xResolution = x;
            facts.yResolution = y;
            facts.unit = unit;
        }
    }
    // A missing date gives an invalid QDateTime, which WriteData() tests before it writes
    // DateTimeOriginal.
    facts.created = std->GetValue("CreationDate").toDateTime();
    facts.make = std->GetValue("Make").toByteArray();
    facts.model = std->GetValue("Model").toByteArray();
    facts.author = std->GetValue("Author").toString().toLocal8Bit();
    facts.copyright = std->GetValue("Copyright").toString().toLocal8Bit();
    return facts;
}

constexpr unsigned PhotometricYCbCr = 6;
// Chroma of JPEG-compressed RGB is kept at half resolution both ways.
constexpr unsigned short JpegChromaSubsampling = 2;
// Largest JPEG frame side: the format allows 65535, common decoders stop at 65500.
constexpr unsigned MaxJpegSide = 65500;
// Rows of a strip that would pass MaxJpegSide: the largest whole number of MCU rows below it.
constexpr unsigned JpegTallStripRows = MaxJpegSide / 16 * 16;

// TIFF codes: 1 is gray with 0 as black, 5 separated inks, 8 CIELab, 2 RGB and 6 YCbCr. RGB
// depends on the compression, so the caller must pass the one really written, not the one
// requested.
unsigned photometricOf(ColorSpace space, unsigned compression)
{
    switch (space) {
    case CsGray:
        return 1;
    case CsCMYK:
        return 5;
    case CsLab:
        return 8;
    default:
        return compression == FileSaveOptionsTiff::CompressionJpeg ? PhotometricYCbCr : 2;
    }
}

// The compression written for the options' code. The JPEG encoder takes 8-bit gray, RGB or CMYK
// without alpha, in strips no wider than a JPEG frame; alpha, deep samples, Lab and wider strips
// are written with Deflate instead.
int writtenCompression(unsigned code, ColorSpace space, ChannelType type, bool alpha, bool fitsFrame)
{
    const unsigned short normalized = FileSaveOptionsTiff::NormalizedCompression(code);
    if (normalized != FileSaveOptionsTiff::CompressionJpeg)
        return normalized;
    if (!alpha && fitsFrame && type == TypeU8 && (space == CsGray || space == CsRGB || space == CsCMYK))
        return normalized;
    qWarning("TiffFileStruct::WriteData() : JPEG compression is written as Deflate\n");
    return FileSaveOptionsTiff::CompressionDeflate;
}

// With the profile feature off, or a plane that has no profile, the registry's profile for the
// colour space is used instead. An empty result, when there is no profile or saving it fails,
// leaves InterColorProfile out of the directory.
QByteArray profileBytes(const FileSaveOptionsTiff& options, ColorSpace space, bool profileOn)
{
    ProfilePtr profile = profileOn ? options.data.profile() : ProfilePtr();
    if (!profile) {
        cManagerCMM_Profile* registry = ManagerCMM_Profile();
        profile = registry->Get(registry->ProfileName(space));
    }
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    if (!profile || !profile->Save(buffer))
        return QByteArray();
    return buffer.data();
}

// Matches by the start of the description text, case included, so "sRGB IEC61966-2.1" counts. A
// profile without the tag gives a null pointer and counts as not sRGB.
bool describesSRGB(const ProfilePtr& profile)
{
    const QString* description = profile->Tag<QString>(CMM::icSigProfileDescriptionTag);
    return description && description->startsWith(QLatin1String("sRGB"));
}

unsigned exifColorSpace(const PixelPlane& plane, ColorSpace space)
{
    const ProfilePtr& profile = plane.profile();
    if (space != CsRGB || !profile)
        return ExifColorSpaceUncalibrated;
    return profile->colorSpace != CMM::icSigRgbData || describesSRGB(profile) ? ExifColorSpaceSRGB
                                                                              : ExifColorSpaceUncalibrated;
}

// TIFF wants one value per sample in fields such as BitsPerSample. The node's constructor already
// holds the first value, so the loop starts at 1: value 8 with count 3 gives 8, 8, 8.
void addRepeated(const PContainerNode& directory, const char* name, unsigned value, unsigned count)
{
    PDataNode node(name, value);
    for (unsigned i = 1; i < count; ++i)
        node.AddValue(value);
    directory.AddNode(node);
}

// The thumbnail of the plane, scaled on a thread of its own while the image is written when the
// pool has more than one thread; the plane is only read on both sides.
std::future<QImage> scaledThumbnail(const PixelPlane& plane)
{
    // The plane is captured by reference, so it must outlive the future. A future from std::async
    // waits for its thread when destroyed, so an exception while the image is being written does
    // not leave the thread reading a plane that is gone.
    const auto scale = [&plane] {
        QImage image;
        ThumbnailToQImage(image, plane, TiffFileStruct::ThumbnailSize);
        return image;
    };
    // With a single thread the scaling is deferred: it runs inside get(), after the image has been
    // written.
    if (DataStorage::resolveThreads(0) <= 1)
        return std::async(std::launch::deferred, scale);
    // std::async throws system_error when no thread can be started; the thumbnail is then made
    // later on the calling thread instead of failing the save.
    try {
        return std::async(std::launch::async, scale);
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, scale);
    }
}

// The uncompressed size of the image; beyond the format's limit nothing is written at all.
void refuseOversized(const TiffFileStruct& file)
{
    // The first factor is widened so that the whole product is computed in 64 bits. 40000 x 40000
    // pixels of three 8-bit samples make 4,800,000,000 bytes, which would wrap in 32 bits and pass
    // the test below.
    const unsigned long long bytes
        = (unsigned long long)(file.width) * file.height * file.samplesPerPixel * (file.bitsPerSample / 8);
    // Only uncompressed data (code 1) has a size known in advance. For compressed images the
    // file's real size is checked in writeThumbnail(), once the blocks are written.
    if (file.compression == 1 && bytes > MaxFileBytes)
        throw FileFormatError::translated(TooLargeText);
}

} // namespace

// Works in a fixed order: the layout members are settled first, then impossible sizes are refused
// before any byte is written, then come the header, IFD0 with its pixels, and the thumbnail. Later
// steps read the members, so a changed decision such as the JPEG fallback must be stored before
// anything depends on it.
void TiffFileStruct::WriteData(const FileSaveOptionsTiff& options, ProgressData* progress)
{
    // A feature counts only when it is both present in the document and selected for saving.
    const auto on
        = [&](eBaseCaps bit) { return options.presentFeatures.testFlag(bit) && options.usedFeatures.testFlag(bit); };
    const PixelPlane& plane = options.data;
    const ColorSpace space = plane.channelSet(FilterColor).colorSpace();
    const bool alpha = on(CapAlpha);
    const bool metadataOn = options.metadata && on(CapExif);
    colorSpace = space;
    width = unsigned(std::max(plane.width(), 0));
    height = unsigned(std::max(plane.height(), 0));
    const ChannelType type = plane.colorChannelType();
    tiled = options.division == FileSaveOptionsTiff::Tiles;
    // The image width matters only for strips, which span the whole image; a tile's JPEG frame is
    // as wide as the tile.
    compression = writtenCompression(options.compression, space, type, alpha, tiled || width <= MaxJpegSide);
    const bool jpeg = compression == FileSaveOptionsTiff::CompressionJpeg;
    // Any value other than 2 (separate planes) is written as contiguous samples.
    planarConfig = options.planarConfig == 2 ? 2u : 1u;
    if (jpeg && planarConfig == 2) {
        // One JPEG stream holds all components of its pixels.
        qWarning("TiffFileStruct::WriteData() : JPEG compression is written with contiguous samples\n");
        planarConfig = 1;
    }
    bitsPerSample = type == TypeFloat ? 32u : type == TypeU16 ? 16u : 8u;
    samplesPerPixel = unsigned(plane.pixelFormat(alpha ? FilterColor | FilterExtra : FilterColor).count());
    tileWidth = std::clamp(options.tileWidth, FileSaveOptionsTiff::MinTileSide, FileSaveOptionsTiff::MaxTileSide);
    tileLength = std::clamp(options.tileHeight, FileSaveOptionsTiff::MinTileSide, FileSaveOptionsTiff::MaxTileSide);
    // Only YCbCr may be subsampled; JPEG-compressed CMYK keeps every component at full resolution.
    ycbcrSubsampling[0] = ycbcrSubsampling[1] = jpeg && space == CsRGB ? JpegChromaSubsampling : 1;
    // Uses the settled compression: RGB requested as JPEG but written with Deflate must be
    // labelled 2, not YCbCr.
    photometric = photometricOf(space, compression);
    // Without a division into strips the whole image is one strip. The lower bound of 1 keeps the
    // row count usable as a divisor.
    rowsPerStrip
        = options.division == FileSaveOptionsTiff::Strips ? std::max(options.rowsPerStrip, 1u) : std::max(height, 1u);
    // The limit becomes 65500 / 16 * 16 = 65488 rows. An undivided image of 70000 rows is thus
    // written as two strips, of 65488 and 4512 rows, the first ending on an MCU boundary.
    if (jpeg && !tiled && rowsPerStrip > MaxJpegSide)
        rowsPerStrip = JpegTallStripRows;
    const Facts facts = factsOf(options.metadata);
    xResolution = facts.xResolution;
    yResolution = facts.yResolution;
    resolutionUnit = facts.unit;
    if (width == 0 || height == 0)
        throw FileFormatError::translated(WriteErrorText);
    refuseOversized(*this);

    // The order mark and the number 42 take two bytes each and the offset four, so in a file that
    // starts empty IFD0 follows directly at byte 8.
    WriteWord(byteOrder);
    WriteWord(42);
    WriteLong(8);

    PContainerNode ifd0("IFD0");
    // Adds text or binary data only when there is some, so that absent metadata leaves no empty
    // entries.
    const auto bytes = [&](const char* name, const QByteArray& value) {
        if (!value.isEmpty())
            ifd0.AddNode(PDataNode(name, value));
    };
    ifd0.AddNode(PDataNode("NewSubfileType", 0u));
    ifd0.AddNode(PDataNode("ImageWidth", width));
    ifd0.AddNode(PDataNode("ImageLength", height));
    addRepeated(ifd0, "BitsPerSample", bitsPerSample, samplesPerPixel);
    // Must come after the compression is settled and before the JPEGTables node below, which
    // stores the tables this call fetches from the encoder.
    installCodec(options.jpegQuality);
    ifd0.AddNode(PDataNode("Compression", unsigned(compression)));
    if (space >= CsGray && space <= CsLab)
        ifd0.AddNode(PDataNode("PhotometricInterpretation", photometric));
    bytes("ImageDescription", facts.description);
    bytes("Make", facts.make);
    bytes("Model", facts.model);
    // Placeholder only: the number of blocks is worked out in WriteImage(), where reserveBlocks()
    // adds the list under the same name.
    if (!tiled)
        ifd0.AddNode(PDataNode("StripOffsets", QVariant()));
    ifd0.AddNode(PDataNode("Orientation", 1u));
    ifd0.AddNode(PDataNode("SamplesPerPixel", samplesPerPixel));
    // Also written when the JPEG frame limit has split an undivided image. Otherwise the field is
    // left out, which in TIFF means that one strip holds all rows.
    if (options.division == FileSaveOptionsTiff::Strips || (!tiled && rowsPerStrip < height))
        ifd0.AddNode(PDataNode("RowsPerStrip", rowsPerStrip));
    if (!tiled)
        ifd0.AddNode(PDataNode("StripByteCounts", QVariant()));
    ifd0.AddNode(PDataNode("XResolution", xResolution));
    ifd0.AddNode(PDataNode("YResolution", yResolution));
    ifd0.AddNode(PDataNode("PlanarConfiguration", planarConfig));
    ifd0.AddNode(PDataNode("ResolutionUnit", unsigned(resolutionUnit)));
    ifd0.AddNode(PDataNode("Software", QByteArray(NuvraSoftware)));
    ifd0.AddNode(PDataNode("DateTime", QDateTime::currentDateTime()));
    bytes("Artist", facts.author);
    if (tiled) {
        ifd0.AddNode(PDataNode("TileWidth", tileWidth));
        ifd0.AddNode(PDataNode("TileLength", tileLength));
        ifd0.AddNode(PDataNode("TileOffsets", QVariant()));
        ifd0.AddNode(PDataNode("TileByteCounts", QVariant()));
    }
    if (alpha)
        ifd0.AddNode(PDataNode("ExtraSamples", unsigned(ExtraSampleUnassociatedAlpha)));
    // Readers take samples as unsigned integers when this field is absent, so only float planes
    // need it.
    if (type == TypeFloat)
        addRepeated(ifd0, "SampleFormat", SampleFormatFloat, samplesPerPixel);
    // The subsampling is stated even when it is 1, 1, because TIFF's default for an absent field
    // is 2, 2.
    if (jpeg) {
        ifd0.AddNode(PDataNode("JPEGTables", jpegTables));
        PDataNode subsampling("YCbCrSubSampling", unsigned(ycbcrSubsampling[0]));
        subsampling.AddValue(unsigned(ycbcrSubsampling[1]));
        ifd0.AddNode(subsampling);
    }
    bytes("Copyright", facts.copyright);
    bytes("InterColorProfile", profileBytes(options, space, on(CapProfile)));
    // metadataOn is true only with a metadata object, so the pointer needs no further test in this
    // block.
    if (metadataOn) {
        bytes("IPTCNAA", WriteIPTC(options.metadata));
        PContainerNode exif("EXIF");
        MetaDataSectionToNodeContainer(exif, options.metadata->GetSection("/EXIF"));
        exif.AddNode(PDataNode("ExifVersion", QByteArray("0230")));
        // Size and colour space describe the image being written, not what the source's metadata
        // said.
        exif.AddNode(PDataNode("PixelXDimension", width));
        exif.AddNode(PDataNode("PixelYDimension", height));
        exif.AddNode(PDataNode("ColorSpace", exifColorSpace(plane, space)));
        // The XMP packet belongs to IFD0, not to the EXIF directory being filled around it.
        if (const shared_ptr<MetaDataSection>& xmp = options.metadata->GetSection("XMP"))
            bytes("XMLPacket", xmp->GetValue("XMLPacket").toByteArray());
        if (facts.created.isValid())
            exif.AddNode(PDataNode("DateTimeOriginal", facts.created));
        ifd0.AddNode(exif);
        if (const shared_ptr<MetaDataSection>& gps = options.metadata->GetSection("GPS")) {
            PContainerNode gpsNode("GPS");
            MetaDataSectionToNodeContainer(gpsNode, gps);
            ifd0.AddNode(gpsNode);
        }
    }

    // Receives the file position of IFD0's link to the next directory, which can be filled in only
    // once the end of the pixel data is known.
    unsigned next = 0;
    // Started before the image so that both can run side by side; get() below waits for the
    // result.
    std::future<QImage> thumbnail = scaledThumbnail(plane);
    if (tiled)
        WriteImage(ifd0, plane, alpha, planarConfig, SizeT<int>(int(tileWidth), int(tileLength)), next, progress);
    else
        WriteImage(ifd0, plane, alpha, planarConfig, rowsPerStrip, next, progress);
    writeThumbnail(thumbnail.get(), alpha, next);
    FlushWritten(device());
}

// The writer's codec for the directory fields; the JPEG encoder also gives the image's tables.
void TiffFileStruct::installCodec(unsigned jpegQuality)
{
    // Tables of an earlier JPEG image must not remain when this one uses another compression.
    jpegTables.clear();
    if (compression != FileSaveOptionsTiff::CompressionJpeg) {
        SetCodec();
        return;
    }
    auto codec = std::make_shared<Codecs::TiffJpegCodec>(this, jpegQuality);
    // The tables are fetched before the codec is moved away, after which the local pointer is
    // empty.
    jpegTables = codec->Tables();
    BaseReadWrite::SetCodec(std::move(codec));
}

// Links IFD0 to the current end of the file and writes IFD1 there. WriteImage() appends at the
// same end, so nothing may be written between taking `end` and that call.
void TiffFileStruct::writeThumbnail(const QImage& image, bool alpha, unsigned linkPosition)
{
    const long long end = Size();
    // The link is a 32-bit offset, so a directory starting beyond 4 GiB could not be reached; a
    // negative size means the query failed.
    if (end < 0 || (unsigned long long)end > MaxFileBytes)
        throw FileFormatError::translated(TooLargeText);
    if (!Seek(linkPosition))
        throw FileFormatError::translated(SeekErrorText);
    WriteLong(unsigned(end));
    if (!Seek((unsigned long long)end))
        throw FileFormatError::translated(SeekErrorText);

    PixelPlane thumb(ChannelSet::standardChannels(CsRGB, alpha), TypeU8, SizeT<int>(image.width(), image.height()));
    QImage2DataStorage(thumb, image, true, alpha);
    const unsigned samples = alpha ? 4u : 3u;
    PContainerNode ifd1("IFD1");
    ifd1.AddNode(PDataNode("NewSubfileType", 1u));
    ifd1.AddNode(PDataNode("ImageWidth", unsigned(thumb.width())));
    ifd1.AddNode(PDataNode("ImageLength", unsigned(thumb.height())));
    addRepeated(ifd1, "BitsPerSample", 8u, samples);
    ifd1.AddNode(PDataNode("Compression", unsigned(FileSaveOptionsTiff::CompressionDeflate)));
    ifd1.AddNode(PDataNode("PhotometricInterpretation", 2u));
    ifd1.AddNode(PDataNode("StripOffsets", QVariant()));
    ifd1.AddNode(PDataNode("Orientation", 1u));
    ifd1.AddNode(PDataNode("SamplesPerPixel", samples));
    ifd1.AddNode(PDataNode("StripByteCounts", QVariant()));
    ifd1.AddNode(PDataNode("XResolution", double(ThumbnailResolution)));
    ifd1.AddNode(PDataNode("YResolution", double(ThumbnailResolution)));
    ifd1.AddNode(PDataNode("PlanarConfiguration", 1u));
    ifd1.AddNode(PDataNode("ResolutionUnit", 2u));
    if (alpha)
        ifd1.AddNode(PDataNode("ExtraSamples", unsigned(ExtraSampleUnassociatedAlpha)));
    // The thumbnail is Deflate whatever the image used. The codec is replaced only now, when all
    // blocks of the main image are written.
    BaseReadWrite::SetCodec(std::make_shared<Codecs::TiffZipCodec>(this));
    // No directory follows IFD1, so the link position returned here is not used.
    unsigned next = 0;
    // The strip height is the full thumbnail height, giving a single strip. Without a progress
    // object only the main image reports progress.
    WriteImage(ifd1, thumb, alpha, 1, unsigned(std::max(thumb.height(), 1)), next, nullptr);
}

namespace {

// Fills the directory's block lists with one zero per block, so the directory reserves them.
void reserveBlocks(
    const PContainerNode& directory, const char* offsetsName, const char* countsName, unsigned long long blocks)
{
    // An entry takes four bytes, so more than 1,073,741,823 blocks would make one list alone fill
    // the 4 GiB of a classic TIFF.
    if (blocks > 0xFFFFFFFFull / 4)
        throw FileFormatError::translated(TooLargeText);
    // Both lists need their final length before the directory is encoded, because the pixels
    // follow it and patchBlocks() later overwrites the zeros in place.
    for (const char* name : { offsetsName, countsName }) {
        PDataNode node(name, 0u);
        for (unsigned long long i = 1; i < blocks; ++i)
            node.AddValue(0u);
        directory.AddNode(node);
    }
}

// Chooses the sample type and packer from the plane. Geometry is either the rows of a strip or the
// size of a tile and is passed on unchanged, so one switch serves both forms of WriteImage().
template <class Geometry>
void writePixels(TiffFileStruct& file, const PixelPlane& plane, bool alpha, unsigned short planar, Geometry geometry,
    ProgressData* progress)
{
    // Asked of the plane, not of the file's colorSpace member: the thumbnail of a Lab image is an
    // RGB plane, while the member still says Lab.
    const bool lab = plane.channelSet(FilterColor).colorSpace() == CsLab;
    switch (plane.colorChannelType()) {
    case TypeFloat:
        file.SaveProcessing<float, SaveArrayFloat>(plane, alpha, planar, geometry, progress);
        break;
    case TypeU16:
        // TIFF stores a* and b* of integer CIELab as signed numbers, unlike other channels, so Lab
        // has packers of its own.
        if (lab)
            file.SaveProcessing<unsigned short, SaveArray16Lab>(plane, alpha, planar, geometry, progress);
        else
            file.SaveProcessing<unsigned short, SaveArray16>(plane, alpha, planar, geometry, progress);
        break;
    default:
        if (lab)
            file.SaveProcessing<unsigned char, SaveArray8Lab>(plane, alpha, planar, geometry, progress);
        else
            file.SaveProcessing<unsigned char, SaveArray8>(plane, alpha, planar, geometry, progress);
        break;
    }
}

} // namespace

// Overwrites the zeros reserved in the directory with the real offsets and sizes, as consecutive
// 32-bit values from each list's position. The lists must hold no more values than reserveBlocks()
// reserved, or the bytes after them would be overwritten.
void TiffFileStruct::patchBlocks(unsigned offsetsPosition, unsigned countsPosition)
{
    // Remembered before the seeks below, so that writing can go on behind the pixel data.
    const long long end = Position();
    for (const auto& [position, values] :
        { std::pair { offsetsPosition, &offsets }, std::pair { countsPosition, &byteCounts } }) {
        if (!Seek(position))
            throw FileFormatError::translated(SeekErrorText);
        for (unsigned v : *values)
            WriteLong(v);
    }
    if (end < 0 || !Seek((unsigned long long)end))
        throw FileFormatError::translated(SeekErrorText);
}

// Appends one directory and its strips: reserve the block lists, encode the directory, stream the
// pixels, then patch the lists. IFD0 and the thumbnail's IFD1 both pass through here.
void TiffFileStruct::WriteImage(const PContainerNode& directory, const PixelPlane& plane, bool alpha,
    unsigned short planarConfiguration, unsigned stripRows, unsigned& nextPosition, ProgressData* progress)
{
    stripRows = std::max(stripRows, 1u);
    // Counted from the plane, not from samplesPerPixel, which describes the main image: a CMYK
    // file still has an RGB thumbnail.
    const unsigned channels = unsigned(plane.pixelFormat(alpha ? FilterColor | FilterExtra : FilterColor).count());
    const unsigned long long rows = unsigned(std::max(plane.height(), 0));
    // Rounds up, and separate planes repeat the strips per channel. 1000 rows in strips of 300
    // give (1000 + 299) / 300 = 4 strips, or 12 with three separate channels.
    const unsigned long long strips = (rows + stripRows - 1) / stripRows * (planarConfiguration == 2 ? channels : 1u);
    reserveBlocks(directory, "StripOffsets", "StripByteCounts", strips);
    unsigned offsetsPosition = 0;
    unsigned countsPosition = 0;
    // A failed size query is negative and is raised to 0, as the cast would turn it into a huge
    // position.
    if (!Seek((unsigned long long)std::max<long long>(Size(), 0)))
        throw FileFormatError::translated(SeekErrorText);
    // Reports where the link to the next directory and the two block lists ended up in the file;
    // the patching relies on these positions.
    SaveTiffIfd(directory, *this, pendingOffsets, nextPosition, offsetsPosition, countsPosition);
    // The lists are members shared by both images, so they start empty for each one and must be
    // patched into the file before the next WriteImage() call.
    offsets.clear();
    byteCounts.clear();
    writePixels(*this, plane, alpha, planarConfiguration, stripRows, progress);
    patchBlocks(offsetsPosition, countsPosition);
}

// The tiled counterpart of the strip version, with the same order of steps; only the block count
// and the field names differ.
void TiffFileStruct::WriteImage(const PContainerNode& directory, const PixelPlane& plane, bool alpha,
    unsigned short planarConfiguration, SizeT<int> tileSize, unsigned& nextPosition, ProgressData* progress)
{
    tileSize = SizeT<int>(std::max(tileSize.width, 1), std::max(tileSize.height, 1));
    const unsigned channels = unsigned(plane.pixelFormat(alpha ? FilterColor | FilterExtra : FilterColor).count());
    // Widened before the addition so that rounding up cannot overflow. For 1000 x 700 pixels in
    // tiles of 256 x 256, 1255 / 256 = 4 across and 955 / 256 = 3 down make 12 tiles, or 48 with
    // four separate channels.
    const unsigned long long across = (unsigned long long)(std::max(plane.width(), 0)) + unsigned(tileSize.width) - 1;
    const unsigned long long down = (unsigned long long)(std::max(plane.height(), 0)) + unsigned(tileSize.height) - 1;
    const unsigned long long tiles = (across / unsigned(tileSize.width)) * (down / unsigned(tileSize.height))
        * (planarConfiguration == 2 ? channels : 1u);
    reserveBlocks(directory, "TileOffsets", "TileByteCounts", tiles);
    unsigned offsetsPosition = 0;
    unsigned countsPosition = 0;
    if (!Seek((unsigned long long)std::max<long long>(Size(), 0)))
        throw FileFormatError::translated(SeekErrorText);
    SaveTiffIfd(directory, *this, pendingOffsets, nextPosition, offsetsPosition, countsPosition);
    offsets.clear();
    byteCounts.clear();
    writePixels(*this, plane, alpha, planarConfiguration, tileSize, progress);
    patchBlocks(offsetsPosition, countsPosition);
}

} // namespace Nuvra::Document::FileFormat
