#include "formats/jpeg/fileformatjpeg.h"

#include "cmm/xform/managercmm.h"
#include "datastorage/qimage/qimagebridge.h"
#include "formats/jpeg/filesaveoptionsjpeg.h"
#include "formats/jpeg/jpegfilestruct.h"
#include "formats/metadatatreeconvert.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QIODevice>
#include <QtGui/QImage>

#include <new>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

namespace {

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
    for (unsigned n : { 8u, 4u, 2u }) {
        if (width / n >= size || height / n >= size)
            return n;
    }
    return 1;
}

bool isOpenForReading(QIODevice* device)
{
    return device->isOpen() && device->isReadable();
}

} // namespace

ColorSpace FileFormatJpeg::TrueColorSpace(ColorSpace space) const
{
    return space == CsGray || space == CsCMYK ? space : CsRGB;
}

ChannelType FileFormatJpeg::TrueChannelType(ChannelType) const
{
    return TypeU8;
}

ChannelSet FileFormatJpeg::TrueChannelSet(const ChannelSet& set) const
{
    return ChannelSet::standardChannels(TrueColorSpace(set.colorSpace()), false);
}

void FileFormatJpeg::setReadError(const FileFormatError& error) const
{
    if (error.message().contains(QLatin1String("Not a JPEG file")))
        RefuseUnknownFile();
    else
        SetLastError(error.message());
}

bool FileFormatJpeg::CanLoadFile(QIODevice* device) const
{
    if (!device)
        return false;
    if (!isOpenForReading(device) && !device->open(QIODevice::ReadOnly))
        return false;
    try {
        JpegFileStruct jpeg(device, false);
        if (jpeg.ReadHeader(false, false) == JPEG_HEADER_OK)
            return true;
        return RefuseUnknownFile();
    } catch (const FileFormatError& error) {
        setReadError(error);
    } catch (const std::bad_alloc&) {
        SetLastError(QCoreApplication::translate(TranslationContext, "Memory insufficient."));
    } catch (...) {
        SetLastError(Translate(UnknownExceptionText));
    }
    return false;
}

ProfilePtr FileFormatJpeg::streamProfile(JpegFileStruct& jpeg, const PContainerNode& tree)
{
    const ColorSpace space = streamSpace(jpeg);
    ProfilePtr profile;
    if (jpeg.LoadExifICCProfile(tree, profile) || jpeg.LoadICCProfile(profile)) {
        VerificationProfile(profile, space);
        return profile;
    }
    cManagerCMM_Profile* registry = ManagerCMM_Profile();
    return registry->Get(registry->ProfileName(space));
}

bool FileFormatJpeg::LoadPlane(QIODevice* device, PixelPlane& plane, ProfilePtr& profile,
    shared_ptr<MetaData>& metadata, QImage* thumbnail, ProgressData* progress) const
{
    if (!CanLoadFile(device))
        return false;
    return guarded("FileFormatJpeg::LoadPlane()", [&] {
        JpegFileStruct jpeg(device, false);
        if (jpeg.ReadHeader(true, true) != JPEG_HEADER_OK)
            return false;
        const PContainerNode tree;
        jpeg.GetResolution();
        jpeg.ReadMetaData(tree);
        jpeg.ReadScaledImage(plane, 1, true, jpeg.orientation, progress);
        profile = streamProfile(jpeg, tree);
        if (metadata) {
            addFileHints(tree);
            jpeg.AddStdContainer(tree);
            NodeContainerToMetaData(metadata, tree);
        }
        if (thumbnail) {
            PixelPlane small;
            if (jpeg.LoadThumbnail(tree, small, DocumentThumbnailSize, nullptr)) {
                ThumbnailToQImage(*thumbnail, small, DocumentThumbnailSize);
            } else {
                if (jpeg.ReadHeader(true, false) != JPEG_HEADER_OK)
                    return false;
                const unsigned side = static_cast<unsigned>(std::max(plane.width(), plane.height()));
                jpeg.ReadScaledImage(
                    small, scaleFor(side, side, TwoMaxThumbnailSize), false, jpeg.orientation, nullptr);
                small.setProfile(profile);
                ThumbnailToQImage(*thumbnail, small, DocumentThumbnailSize);
            }
            CheckMonotone(plane);
        }
        return true;
    });
}

bool FileFormatJpeg::LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const
{
    if (!CanLoadFile(device) || !metadata)
        return false;
    try {
        JpegFileStruct jpeg(device, false);
        if (jpeg.ReadHeader(true, true) != JPEG_HEADER_OK)
            return false;
        const PContainerNode tree;
        if (!jpeg.ReadMetaData(tree))
            return false;
        addFileHints(tree);
        jpeg.AddStdContainer(tree);
        NodeContainerToMetaData(metadata, tree);
        return true;
    } catch (const FileFormatError& error) {
        SetLastError(error.message());
    } catch (...) {
        SetLastError(Translate(UnknownExceptionText));
    }
    return false;
}

bool FileFormatJpeg::GetImageInfo(QIODevice* device, ImageInfoStruct& info) const
{
    if (!CanLoadFile(device))
        return false;
    try {
        JpegFileStruct jpeg(device, false);
        if (jpeg.ReadHeader(false, true) == JPEG_HEADER_OK)
            return jpeg.GetImageInfo(info);
        return RefuseUnknownFile();
    } catch (const FileFormatError& error) {
        SetLastError(error.message());
    } catch (...) {
        SetLastError(Translate(UnknownExceptionText));
    }
    return false;
}

QList<QSize> FileFormatJpeg::GetThumbnailSizes(QIODevice* device) const
{
    QList<QSize> sizes;
    if (!CanLoadFile(device))
        return sizes;
    try {
        JpegFileStruct jpeg(device, false);
        if (jpeg.ReadHeader(true, true) != JPEG_HEADER_OK) {
            RefuseUnknownFile();
            return sizes;
        }
        const PContainerNode tree;
        if (!jpeg.ReadMetaData(tree)) {
            sizes.append(QSize(static_cast<int>(jpeg.Width()), static_cast<int>(jpeg.Height())));
            return sizes;
        }
        for (const SizeT<int>& size : jpeg.GetSizesOfImages(tree))
            sizes.append(QSize(size.width, size.height));
    } catch (const FileFormatError& error) {
        setReadError(error);
        sizes.clear();
    } catch (...) {
        SetLastError(Translate(UnknownExceptionText));
        sizes.clear();
    }
    return sizes;
}

bool FileFormatJpeg::LoadThumbnail(QIODevice* device, QImage& image, unsigned size, ProgressData* progress) const
{
    if (!CanLoadFile(device))
        return false;
    try {
        JpegFileStruct jpeg(device, false);
        if (jpeg.ReadHeader(true, true) != JPEG_HEADER_OK)
            return false;
        const PContainerNode tree;
        PixelPlane small;
        if (jpeg.ReadMetaData(tree) && jpeg.LoadThumbnail(tree, small, size, progress))
            return ThumbnailToQImage(image, small, static_cast<int>(size));
        jpeg.ReadScaledImage(small, scaleFor(jpeg.Width(), jpeg.Height(), size), false, jpeg.orientation, progress);
        small.setProfile(streamProfile(jpeg, tree));
        return ThumbnailToQImage(image, small, static_cast<int>(size));
    } catch (const FileFormatError& error) {
        SetLastError(error.message());
    } catch (const std::bad_alloc&) {
        SetLastError(QCoreApplication::translate(TranslationContext, "Memory insufficient."));
    } catch (...) {
        SetLastError(Translate(UnknownExceptionText));
    }
    return false;
}

SaveOptionsPtr FileFormatJpeg::CreateNativeSaveOptions(
    ColorSpace space, ChannelType type, const SizeT<int>&, BaseCaps present, LostFeatures lost) const
{
    return SaveOptionsPtr(new FileSaveOptionsJpeg(this, space, type, present, lost, false));
}

SaveOptionsPtr FileFormatJpeg::CreateSaveOptions(
    ColorSpace space, ChannelType type, const SizeT<int>&, BaseCaps present, LostFeatures lost) const
{
    return SaveOptionsPtr(new FileSaveOptionsJpeg(this, space, type, present, lost, true));
}

} // namespace Nuvra::Document::FileFormat
