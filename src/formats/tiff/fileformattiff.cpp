/*
 * Recognises, loads, inspects and saves TIFF files by putting a fresh TiffFileStruct on the device
 * for each operation. Calls that need directories first have ReadMetaData fill a node tree, then
 * pass that tree on to find the profile, thumbnails or masks and to fill the metadata. Full loads
 * and saves run inside guarded, the lookups and small previews inside quietly. The image lists are
 * filtered by kind bits: 1 and 2 for thumbnails, 4 for masks.
 */
#include "formats/tiff/fileformattiff.h"

#include "datastorage/qimage/qimagebridge.h"
#include "datastorage/tiles/datachannel.h"
#include "formats/filesaveoptionsbase.h"
#include "formats/metadatatreeconvert.h"
#include "formats/tiff/filesaveoptionstiff.h"
#include "formats/tiff/tifffilestruct.h"

#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtGui/QImage>

#include <algorithm>
#include <climits>

namespace Nuvra::Document::FileFormat {

namespace {

// Gives the colour space whose standard profile stands in when a file brings none. A photometric
// value not listed here ends as CsNone.
ColorSpace spaceOfPhotometric(unsigned photometric, int compression, unsigned samplesPerPixel)
{
    switch (photometric) {
    case 0:
    case 1:
    case 4:
        return DataStorage::CsGray;
    case 2:
    case 3:
    case 32845:
        return DataStorage::CsRGB;
    case 5:
        return DataStorage::CsCMYK;
    case 6:
        // The compression decides for photometric 6: with 7 the result is CsRGB, with 8 it is
        // CsNone.
        return compression == 1 || compression == 5 || compression == 6 || compression == 7 ? DataStorage::CsRGB
                                                                                            : DataStorage::CsNone;
    case 8:
        return DataStorage::CsLab;
    case 32844:
        return samplesPerPixel == 1 ? DataStorage::CsGray : DataStorage::CsRGB;
    default:
        return DataStorage::CsNone;
    }
}

} // namespace

FileFormatTiff::~FileFormatTiff() = default;

BaseCaps FileFormatTiff::FormatCaps() const
{
    return CapSave | CapAlpha | CapProfile | CapExif;
}

// The range test leans on the numeric order of the enum: a space added between CsGray and CsLab
// would be accepted here without any other change.
ColorSpace FileFormatTiff::TrueColorSpace(ColorSpace space) const
{
    return space >= DataStorage::CsGray && space <= DataStorage::CsLab ? space : DataStorage::CsRGB;
}

// Double narrows to float and 16-bit integers stay, while every other type ends as 8-bit.
ChannelType FileFormatTiff::TrueChannelType(ChannelType type) const
{
    if (type == DataStorage::TypeDouble || type == DataStorage::TypeFloat)
        return DataStorage::TypeFloat;
    return type == DataStorage::TypeU16 ? DataStorage::TypeU16 : DataStorage::TypeU8;
}

ChannelSet FileFormatTiff::TrueChannelSet(const ChannelSet& set) const
{
    const ColorSpace space = set.colorSpace();
    const bool kept = space == DataStorage::CsGray || space == DataStorage::CsCMYK || space == DataStorage::CsLab;
    return ChannelSet::standardChannels(kept ? space : DataStorage::CsRGB, true);
}

ProfilePtr FileFormatTiff::DefaultProfile(unsigned photometric, int compression, unsigned samplesPerPixel)
{
    return StandardProfile(spaceOfPhotometric(photometric, compression, samplesPerPixel));
}

// The checks run from the device to the content: it must open, allow random access, carry a
// fitting name if it is a file, and start with a known mark. Each load, info and thumbnail call
// begins with this test.
bool FileFormatTiff::CanLoadFile(QIODevice* device) const
{
    if (!reopenForReading(device))
        return false;
    if (device->isSequential()) {
        SetLastError(Translate("File is sequential!"));
        return false;
    }
    // Only a QFile has a name to test; other devices, such as a memory buffer, are judged by their
    // first bytes alone.
    if (auto* file = qobject_cast<QFile*>(device)) {
        const QString name = file->fileName();
        if (!name.endsWith(QLatin1String("tif"), Qt::CaseInsensitive)
            && !name.endsWith(QLatin1String("tiff"), Qt::CaseInsensitive))
            return RefuseUnknownFile();
    }
    if (!device->seek(0))
        return RefuseUnknownFile();
    // Peeking leaves the position at 0. The explicit length 4 in the comparisons matters because
    // the marks contain a zero byte: without it, the MM mark would end after two characters.
    const QByteArray magic = device->peek(4);
    if (magic == QByteArray("II\x2A\x00", 4) || magic == QByteArray("MM\x00\x2A", 4))
        return true;
    // A TIFF with 64-bit offsets: a file of this format, which the reader does not read, said so
    // rather than called unknown.
    if (magic == QByteArray("II\x2B\x00", 4) || magic == QByteArray("MM\x00\x2B", 4)) {
        SetLastError(Translate(BigTiffText));
        return false;
    }
    return RefuseUnknownFile();
}

bool FileFormatTiff::LoadPlane(QIODevice* device, PixelPlane& plane, ProfilePtr& profile,
    shared_ptr<MetaData>& metadata, QImage* thumbnail, ProgressData* progress) const
{
    if (!CanLoadFile(device))
        return false;
    return guarded("FileFormatTiff::LoadPlane() ", [&] {
        TiffFileStruct tiff(device);
        PContainerNode root;
        if (!tiff.ReadMetaData(root))
            throw FileFormatError::translated("Damaged file!");
        // The profile is settled before the pixels are read, because the preview below carries it
        // into its conversion to a QImage.
        if (!TiffFileStruct::LoadICCProfile(root, profile))
            profile = DefaultProfile(tiff.photometric, tiff.compression, tiff.samplesPerPixel);
        if (thumbnail) {
            PixelPlane preview;
            // One read fills both the full plane and the small preview, so asking for a thumbnail
            // does not decode the image twice. The result of the conversion is not tested: a
            // thumbnail that fails by returning false does not fail the load.
            tiff.ReadImage(plane, preview, TiffFileStruct::PreviewSize, progress);
            preview.setProfile(profile);
            ThumbnailToQImage(*thumbnail, preview, LoadThumbnailSize);
        } else {
            tiff.ReadScaledImage(plane, 1, progress);
        }
        // The size of the plane actually loaded replaces the one held by the struct, and this has
        // to come before AddStdContainer is called on the same struct for the metadata.
        tiff.width = static_cast<unsigned>(plane.width());
        tiff.height = static_cast<unsigned>(plane.height());
        if (metadata) {
            tiff.AddStdContainer(root);
            NodeContainerToMetaData(metadata, root);
        }
        CheckMonotone(plane);
        return true;
    });
}

bool FileFormatTiff::LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const
{
    // The file test comes first, so a refused file still leaves its error text even when no
    // metadata object was passed.
    if (!CanLoadFile(device) || !metadata)
        return false;
    return quietly([&] {
        TiffFileStruct tiff(device);
        PContainerNode root;
        if (!tiff.ReadMetaData(root))
            return false;
        tiff.AddStdContainer(root);
        NodeContainerToMetaData(metadata, root);
        return true;
    });
}

bool FileFormatTiff::GetImageInfo(QIODevice* device, ImageInfoStruct& info) const
{
    if (!CanLoadFile(device))
        return false;
    return quietly([&] {
        TiffFileStruct tiff(device);
        return tiff.GetImageInfo(info);
    });
}

QList<QSize> FileFormatTiff::GetThumbnailSizes(QIODevice* device) const
{
    QList<QSize> sizes;
    if (!CanLoadFile(device))
        return sizes;
    quietly([&] {
        TiffFileStruct tiff(device);
        PContainerNode root;
        if (!tiff.ReadMetaData(root))
            return false;
        // Mask 3 selects entries with bit 1 (reduced) or 2 (full). A pure mask (4) or a directory
        // without a known size (8) is left out.
        for (const auto& [w, h] : tiff.GetSizesOfImages(root, 3))
            sizes.push_back(QSize(w, h));
        return true;
    });
    return sizes;
}

bool FileFormatTiff::LoadThumbnail(QIODevice* device, QImage& image, unsigned size, ProgressData* progress) const
{
    if (!CanLoadFile(device))
        return false;
    return quietly([&] {
        TiffFileStruct tiff(device);
        PContainerNode root;
        if (!tiff.ReadMetaData(root))
            return false;
        PixelPlane plane;
        if (!tiff.LoadThumbnail(root, plane, 3, size, progress))
            return false;
        QImage result;
        // The side is capped before the cast, so a request of 3000000000 becomes 2147483647 and
        // not a negative number. The conversion goes into a local image, which keeps the caller's
        // image untouched on failure.
        if (!ThumbnailToQImage(result, plane, static_cast<int>(std::min<unsigned>(size, INT_MAX))))
            return false;
        image = result;
        return true;
    });
}

// The channel passed in is both the template and the target: its width and height tell which mask
// directory belongs to the image. With a null channel no directory matches and the result is
// false.
bool FileFormatTiff::LoadMask(QIODevice* device, SharedPtr<DataStorage::DataChannel>& mask) const
{
    return quietly([&] {
        TiffFileStruct tiff(device);
        PContainerNode root;
        tiff.ReadMetaData(root);
        for (const QByteArray& path : tiff.GetListOfImages(root, 4)) {
            const PContainerNode directory = root.FindContainer(path);
            const unsigned photometric = directory.GetDataNode("PhotometricInterpretation").GetValue(0).toUInt();
            // Both size tags must be there; otherwise the size counts as 0 by 0, which cannot
            // match a channel that has pixels.
            const bool sized = TagPresent(directory, "ImageWidth") && TagPresent(directory, "ImageLength");
            const int w = sized ? directory.GetDataNode("ImageWidth").GetValue(0).toInt() : 0;
            const int h = sized ? directory.GetDataNode("ImageLength").GetValue(0).toInt() : 0;
            if (!mask || photometric != 4 || w != mask->width() || h != mask->height())
                continue;
            if (!tiff.SetDirectory(directory, 1))
                continue;
            PixelPlane plane;
            tiff.ReadScaledImage(plane, 1, nullptr);
            DataStorage::DataChannel* gray = plane.channelReadWrite(DataStorage::ChGray);
            // The decoded channel is measured again, since the swap below must not change the
            // channel's size. A mismatch here ends the search, unlike the tests above, which go on
            // to the next directory.
            if (!gray || gray->width() != w || gray->height() != h)
                return false;
            // The pixels change hands by a swap; the previous content goes away with the temporary
            // plane.
            mask.exclusiveData()->swap(*gray);
            return true;
        }
        return false;
    });
}

// Differs from CreateSaveOptions only in the last argument: this record is made without a panel.
SaveOptionsPtr FileFormatTiff::CreateNativeSaveOptions(
    ColorSpace space, ChannelType type, const SizeT<int>& size, BaseCaps present, LostFeatures lost) const
{
    return SaveOptionsPtr(new FileSaveOptionsTiff(this, space, type, size, present, lost, false));
}

SaveOptionsPtr FileFormatTiff::CreateSaveOptions(
    ColorSpace space, ChannelType type, const SizeT<int>& size, BaseCaps present, LostFeatures lost) const
{
    return SaveOptionsPtr(new FileSaveOptionsTiff(this, space, type, size, present, lost, true));
}

bool FileFormatTiff::Save(const SaveOptionsPtr& saveOptions, ProgressData* progress) const
{
    // A null record and a record of another format both give null here, and are refused before the
    // target device is used.
    const auto* options = dynamic_cast<const FileSaveOptionsTiff*>(saveOptions.get());
    if (!options) {
        SetLastError(Translate(UnknownExceptionText));
        return false;
    }
    return guarded("FileFormatTiff::Save()", [&] {
        TiffFileStruct tiff(options->targetDevice, options->byteOrder);
        tiff.WriteData(*options, progress);
        return true;
    });
}

} // namespace Nuvra::Document::FileFormat
