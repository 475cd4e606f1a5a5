// Saving JPEG files: one 8-bit Gray, RGB or CMYK plane (wider elements are reduced on the way)
// as a baseline stream with its metadata markers and always an ICC profile.

#include "datastorage/plane/channelset.h"
#include "document/metadata.h"
#include "document/metadatasection.h"
#include "formats/fileformaterror.h"
#include "formats/jpeg/fileformatjpeg.h"
#include "formats/jpeg/filesaveoptionsjpeg.h"
#include "formats/jpeg/jpegblocks.h"
#include "formats/jpeg/jpegfilestruct.h"
#include "formats/metadatatreeconvert.h"
#include "formats/progresshelper.h"
#include "formats/savefacts.h"

#include <QtCore/QBuffer>
#include <QtCore/QDateTime>

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

namespace {

// RGB is the fallback for any other code, so write rejects unsupported codes before it calls this.
ColorSpace spaceOfCode(int code)
{
    return code == FileSaveOptionsJpeg::ColorCodeGray ? CsGray
        : code == FileSaveOptionsJpeg::ColorCodeCMYK  ? CsCMYK
                                                      : CsRGB;
}

// A JFIF density: the resolution cut to a whole number within the field's 16 bits.
UINT16 densityOf(double resolution)
{
    // Written as a negated comparison so that NaN is caught together with zero and negative
    // values.
    if (!(resolution > 0))
        return 0;
    // The limit is applied while the value is still a double, because converting one beyond 16
    // bits would be undefined. 299.9 becomes 299, 70000 becomes 65535, and 0.5 becomes 0.
    return static_cast<UINT16>(std::min(std::floor(resolution), 65535.0));
}

// The orientation and resolution describe the thumbnail itself and are fixed, so they do not
// follow the document's values.
PContainerNode thumbnailDirectory(const PixelPlane& plane)
{
    PContainerNode ifd1("IFD1");
    ifd1.AddNode(PDataNode("Orientation", 1u));
    ifd1.AddNode(PDataNode("XResolution", 72.0));
    ifd1.AddNode(PDataNode("YResolution", 72.0));
    ifd1.AddNode(PDataNode("ResolutionUnit", 2u));
    ifd1.AddNode(PDataNode("Compression", 6u));
    ifd1.AddNode(PDataNode("JPEGInterchangeFormatArray", JpegFileStruct::MakeThumbnail(plane)));
    return ifd1;
}

// The EXIF, XMP and IPTC markers. Blocks too large for one marker are left out with a warning.
void writeMetadataMarkers(JpegFileStruct& jpeg, const FileSaveOptionsJpeg& options, const SaveFacts& facts, bool exifOn)
{
    // The first directory and the thumbnail are written even with EXIF switched off. The switch
    // governs the EXIF and GPS directories, XMP and IPTC.
    const PContainerNode ifd0 = FirstExifDirectory(facts);
    if (exifOn) {
        const ProfilePtr& profile = options.data.profile();
        // An existing profile decides by its content. Without one, the RGB code alone counts as
        // sRGB, so Gray and CMYK give false.
        const bool sRGB = profile ? DescribesSRGB(profile) : options.colorCode == FileSaveOptionsJpeg::ColorCodeRGB;
        ifd0.AddNode(ExifDirectory(options.metadata, facts, options.data.width(), options.data.height(), sRGB));
        PContainerNode gps("GPS");
        MetaDataSectionToNodeContainer(gps, options.metadata->GetSection("GPS"));
        ifd0.AddNode(gps);
    }
    if (!jpeg.WriteExif(ifd0, thumbnailDirectory(options.data)))
        qWarning("FileFormatJpeg::Save() : the EXIF block does not fit in one JPEG marker and is left out\n");
    if (!exifOn)
        return;
    if (!jpeg.WriteXMP(options.metadata))
        qWarning("FileFormatJpeg::Save() : the XMP packet does not fit in one JPEG marker and is left out\n");
    jpeg.WriteIPTC(options.metadata);
}

QByteArray profileBytes(const FileSaveOptionsJpeg& options, ColorSpace space, bool profileOn)
{
    // Switching the profile off does not leave it out but replaces the plane's own with the
    // standard profile of the space. The result is empty if there is no standard profile either,
    // or if saving it fails.
    ProfilePtr profile = options.data.profile();
    if (!profile || !profileOn)
        profile = FileFormatBase::StandardProfile(space);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    if (!profile || !profile->Save(buffer))
        return QByteArray();
    return buffer.data();
}

} // namespace

// Unsuitable options are refused with a last error and false before the target device is touched,
// whereas settings the block coder cannot reproduce throw.
bool FileFormatJpeg::write(const FileSaveOptionsJpeg& options, ProgressData* progress) const
{
    const int code = options.colorCode;
    if (code != FileSaveOptionsJpeg::ColorCodeGray && code != FileSaveOptionsJpeg::ColorCodeRGB
        && code != FileSaveOptionsJpeg::ColorCodeCMYK) {
        qCritical("FileFormatJpeg::Save() : Unsupported color space\n");
        SetLastError(Translate(JpegFileStruct::UnsupportedColorSpaceText));
        return false;
    }
    const PixelPlane& plane = options.data;
    // The lower bounds are tested first, so the unsigned conversions see only positive values. A
    // side of 65535 is accepted and 65536 is refused.
    if (plane.width() < 1 || plane.height() < 1 || unsigned(plane.width()) > MaxSide
        || unsigned(plane.height()) > MaxSide) {
        SetLastError(Translate("The image size cannot be stored in a JPEG file."));
        return false;
    }
    // A feature is written only if it is both present in the options and chosen for use.
    const auto on
        = [&](eBaseCaps bit) { return options.presentFeatures.testFlag(bit) && options.usedFeatures.testFlag(bit); };
    const ColorSpace space = spaceOfCode(code);
    JpegFileStruct jpeg(options.targetDevice);
    jpeg_compress_struct* c = jpeg.compress();
    c->image_width = static_cast<JDIMENSION>(plane.width());
    c->image_height = static_cast<JDIMENSION>(plane.height());
    // The cast relies on the option codes having the same values as libjpeg's J_COLOR_SPACE
    // constants. The component count below must agree with that space.
    c->in_color_space = static_cast<J_COLOR_SPACE>(code);
    c->input_components = space == CsGray ? 1 : space == CsCMYK ? 4 : 3;
    // libjpeg derives its defaults from the input colour space, so that must be set first. The
    // coding, quality, marker and density settings follow, as the defaults would overwrite them.
    jpeg.SetDefaults();
    c->optimize_coding = TRUE;
    jpeg.SetQuality(static_cast<int>(std::min(options.quality, FileSaveOptionsJpeg::MaxQuality)));
    c->write_Adobe_marker = TRUE;

    // Collected even when the metadata is null, since the density fields need a resolution in any
    // case.
    const SaveFacts facts = CollectSaveFacts(options.metadata);
    // The numbering differs between the two: EXIF uses 2 for inches, while JFIF uses 1 for inches
    // and 2 for centimetres. Any unit other than inches is written as centimetres.
    c->density_unit = facts.unit == 2 ? 1 : 2;
    c->X_density = densityOf(facts.xResolution);
    c->Y_density = densityOf(facts.yResolution);
    // The blocks, their optimal tables and the entropy-coded data are made on several threads, as
    // the library makes them from rows with these settings.
    if (!JpegBlocks::Reproducible(*c))
        throw FileFormatError::translated(WriteErrorText);
    // Switched off only after the check above has seen it on. The optimal tables come from
    // JpegBlocks, so the library must not make its own pass for them.
    c->optimize_coding = FALSE;
    // The order from here is fixed: StartBlocks opens the stream, the metadata and profile markers
    // follow, and the scan comes last, because markers must precede the entropy-coded data.
    const std::vector<JBLOCKARRAY> blockRows = jpeg.StartBlocks();
    if (options.metadata)
        writeMetadataMarkers(jpeg, options, facts, on(CapExif));
    // Held in a named variable so that the pointer passed to WriteProfile stays valid during the
    // call.
    const QByteArray icc = profileBytes(options, space, on(CapProfile));
    jpeg.WriteProfile(reinterpret_cast<const unsigned char*>(icc.constData()), static_cast<unsigned>(icc.size()));
    const std::vector<std::uint64_t> bandBits
        = JpegBlocks::FillBlocks(jpeg, blockRows, plane, space, ProgressHelper(progress));
    // Needs both results of FillBlocks: the filled blocks, reached through the pointers in
    // blockRows, and the bit counts for each band.
    JpegBlocks::WriteScan(jpeg, blockRows, bandBits);
    return true;
}

} // namespace Nuvra::Document::FileFormat
