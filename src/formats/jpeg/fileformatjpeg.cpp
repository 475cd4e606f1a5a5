/*
 * Recognises and reads JPEG files for the format registry. Each request builds its own
 * JpegFileStruct on the device and reads the header first, since the colour space, sizes and
 * pixels all depend on it. Metadata goes into a node tree, which then serves the profile lookup,
 * the embedded thumbnail and the conversion to the document's metadata. A thumbnail comes from the
 * embedded one where that loads, and otherwise from a reduced decode of the main image. Saving is
 * only handed on to the format's write method.
 */
#include "formats/jpeg/fileformatjpeg.h"

#include "datastorage/qimage/qimagebridge.h"
#include "formats/jpeg/filesaveoptionsjpeg.h"
#include "formats/jpeg/jpegfilestruct.h"
#include "formats/metadatatreeconvert.h"

#include <QtCore/QIODevice>
#include <QtGui/QImage>

#include <algorithm>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

namespace {

// Valid only after the header is read, because libjpeg chooses out_color_space then. It is the
// space of the decoded pixels, not the stored one: YCbCr files arrive as RGB and YCCK files as
// CMYK. Any value not listed counts as RGB.
ColorSpace streamSpace(const JpegFileStruct& jpeg)
{
    switch (jpeg.decompress()->out_color_space) {
    case JCS_GRAYSCALE:
        return CsGray;
    case JCS_CMYK:
        return CsCMYK;
    default:
        return CsRGB;
    }
}

void addFileHints(const PContainerNode& tree)
{
    tree.GetOrAddSubContainer("TMP")
        .GetOrAddSubContainer("FileHints")
        .AddNode(PDataNode("FileFormat", QString::fromLatin1("JPEG")));
}

// The scale of libjpeg's DCT scaling that still leaves a side of at least `size`.
unsigned scaleFor(unsigned width, unsigned height, unsigned size)
{
    // One side reaching the size is enough, so the shorter side may end up smaller. For 1000 x 600
    // and size 256, 8 gives 125 x 75 and 4 gives 250 x 150, both too small, while 2 gives 500 x
    // 300 and is returned.
    for (unsigned n : { 8u, 4u, 2u }) {
        if (width / n >= size || height / n >= size)
            return n;
    }
    // Even half size would leave both sides too short, as with 400 x 300 for size 256, so the
    // image is decoded in full.
    return 1;
}

bool isOpenForReading(QIODevice* device)
{
    return device->isOpen() && device->isReadable();
}

// The EXIF profile, else the APP2 profile checked against the stream's colour space, else the
// registry's standard profile of that space.
ProfilePtr streamProfile(JpegFileStruct& jpeg, const PContainerNode& tree)
{
    // The EXIF lookup searches the tree, so ReadMetaData should have filled it before this call.
    // With an empty tree the APP2 profile or the standard one remains. A profile from either
    // source goes through VerificationProfile.
    const ColorSpace space = streamSpace(jpeg);
    ProfilePtr profile;
    if (jpeg.LoadExifICCProfile(tree, profile) || jpeg.LoadICCProfile(profile)) {
        FileFormatBase::VerificationProfile(profile, space);
        return profile;
    }
    return FileFormatBase::StandardProfile(space);
}

} // namespace

struct FileFormatJpeg::Steps
{
    static bool Recognise(const FileFormatJpeg& format, QIODevice* device)
    {
        if (!device)
            return false;
        // A device that is not yet readable is opened here and stays open on return.
        if (!isOpenForReading(device) && !device->open(QIODevice::ReadOnly))
            return false;
        if (format.quietly([&] {
                JpegFileStruct jpeg(device, false);
                return jpeg.ReadHeader(false, false) == JPEG_HEADER_OK || format.RefuseUnknownFile();
            }))
            return true;
        // libjpeg's "Not a JPEG file" is a refusal, so that the registry tries the other formats.
        if (format.LastError().contains(QLatin1String("Not a JPEG file")))
            format.RefuseUnknownFile();
        return false;
    }
    // Spaces a JPEG plane is not delivered in turn into RGB, while Gray and CMYK are kept. Of a
    // requested channel set only the colour space counts, and the element type is 8 bits whatever
    // was asked for.
    static ColorSpace TrueColorSpace(ColorSpace space) { return space == CsGray || space == CsCMYK ? space : CsRGB; }
    static ChannelType TrueChannelType(ChannelType) { return TypeU8; }
    static ChannelSet TrueChannelSet(const ChannelSet& set)
    {
        return ChannelSet::standardChannels(TrueColorSpace(set.colorSpace()), false);
    }
    // Each request reads the header as far as it needs it.
    class Reader final : public FileReader
    {
    public:
        using FileReader::FileReader;

        bool ReadPlane(PixelPlane& plane, ProfilePtr& profile, shared_ptr<MetaData>& metadata, QImage* thumbnail,
            ProgressData* progress) override
        {
            JpegFileStruct jpeg(device(), false);
            if (jpeg.ReadHeader(true, true) != JPEG_HEADER_OK)
                return false;
            // The result of ReadMetaData is ignored here, so a picture without usable metadata
            // still loads. ReadMetaInfo, whose only product is the metadata, fails in that case.
            const PContainerNode tree;
            jpeg.GetResolution();
            jpeg.ReadMetaData(tree);
            jpeg.ReadScaledImage(plane, 1, true, jpeg.orientation, progress);
            profile = streamProfile(jpeg, tree);
            // A null pointer means the caller wants no metadata, so the hints and standard nodes
            // are not added either.
            if (metadata) {
                addFileHints(tree);
                jpeg.AddStdContainer(tree);
                NodeContainerToMetaData(metadata, tree);
            }
            if (thumbnail) {
                PixelPlane small;
                if (jpeg.LoadThumbnail(tree, small, FileFormatJpeg::DocumentThumbnailSize, nullptr)) {
                    ThumbnailToQImage(*thumbnail, small, FileFormatJpeg::DocumentThumbnailSize);
                } else {
                    // The full decode has consumed the image data, so the header is read again
                    // before a second, reduced decode can start.
                    if (jpeg.ReadHeader(true, false) != JPEG_HEADER_OK)
                        return false;
                    // The longer side is passed for both dimensions. As scaleFor needs only one
                    // side to fit, the result is the same as with the real width and height,
                    // whichever way the orientation turned the plane.
                    const unsigned side = static_cast<unsigned>(std::max(plane.width(), plane.height()));
                    jpeg.ReadScaledImage(
                        small, scaleFor(side, side, TwoMaxThumbnailSize), false, jpeg.orientation, nullptr);
                    // The reduced pixels are in the main image's colours, so they take its profile
                    // before the conversion to a QImage.
                    small.setProfile(profile);
                    ThumbnailToQImage(*thumbnail, small, FileFormatJpeg::DocumentThumbnailSize);
                }
                CheckMonotone(plane);
            }
            return true;
        }

        bool ReadMetaInfo(shared_ptr<MetaData>& metadata) override
        {
            JpegFileStruct jpeg(device(), false);
            if (jpeg.ReadHeader(true, true) != JPEG_HEADER_OK)
                return false;
            const PContainerNode tree;
            // On failure the caller's metadata pointer is left untouched.
            if (!jpeg.ReadMetaData(tree))
                return false;
            addFileHints(tree);
            jpeg.AddStdContainer(tree);
            NodeContainerToMetaData(metadata, tree);
            return true;
        }

        bool ReadImageInfo(ImageInfoStruct& info) override
        {
            JpegFileStruct jpeg(device(), false);
            // This request and ThumbnailSizes throw on a bad header, where the other reads return
            // false.
            if (jpeg.ReadHeader(false, true) != JPEG_HEADER_OK)
                throw FileFormatError::translated(BadFileFormatText);
            return jpeg.GetImageInfo(info);
        }

        QList<QSize> ThumbnailSizes() override
        {
            JpegFileStruct jpeg(device(), false);
            if (jpeg.ReadHeader(true, true) != JPEG_HEADER_OK)
                throw FileFormatError::translated(BadFileFormatText);
            const PContainerNode tree;
            // Without metadata no embedded sizes can be listed, so the main image's own size is
            // the single entry.
            if (!jpeg.ReadMetaData(tree))
                return { QSize(static_cast<int>(jpeg.Width()), static_cast<int>(jpeg.Height())) };
            QList<QSize> sizes;
            for (const SizeT<int>& size : jpeg.GetSizesOfImages(tree))
                sizes.append(QSize(size.width, size.height));
            return sizes;
        }

        bool ReadThumbnail(QImage& image, unsigned size, ProgressData* progress) override
        {
            JpegFileStruct jpeg(device(), false);
            if (jpeg.ReadHeader(true, true) != JPEG_HEADER_OK)
                return false;
            const PContainerNode tree;
            PixelPlane small;
            // The embedded thumbnail is tried only if the metadata could be read. Otherwise no
            // pixels have been decoded yet, so the reduced decode can go on from the header
            // already read, unlike the second decode in ReadPlane.
            if (jpeg.ReadMetaData(tree) && jpeg.LoadThumbnail(tree, small, size, progress))
                return ThumbnailToQImage(image, small, static_cast<int>(size));
            jpeg.ReadScaledImage(small, scaleFor(jpeg.Width(), jpeg.Height(), size), false, jpeg.orientation, progress);
            small.setProfile(streamProfile(jpeg, tree));
            return ThumbnailToQImage(image, small, static_cast<int>(size));
        }
    };

    static bool Save(const FileFormatJpeg& format, const FileSaveOptionsJpeg* options, ProgressData* progress)
    {
        // A null pointer here is a programming error rather than a bad file, so it ends the
        // process instead of setting an error.
        if (!options)
            qFatal("FileFormatJpeg::Save: the options are not JPEG options");
        return format.write(*options, progress);
    }
};

// The one instantiation matching the extern template declaration in the header. It stands after
// Steps because the template's members need that type complete.
template class ReaderFormat<FileFormatJpeg, FileSaveOptionsJpeg>;

} // namespace Nuvra::Document::FileFormat
