#include "formats/hdr/fileformathdr.h"

#include "datastorage/qimage/qimagebridge.h"
#include "formats/hdr/filesaveoptionshdr.h"
#include "formats/hdr/hdrfilestruct.h"
#include "formats/metadatatreeconvert.h"
#include "document/metadata.h"
#include "platform/applicationsettings.h"
#include "platform/applicationthread.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QIODevice>
#include <QtGui/QImage>

#include <new>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

namespace {

// Pixels per inch for the metadata; the settings store belongs to the application thread.
int screenResolution()
{
    if (QCoreApplication::instance() && Platform::IsApplicationThread())
        return Platform::NewDocumentSettings::read(Platform::ApplicationSettings::store()).screenResolution;
    return HdrFileStruct::DefaultResolution;
}

// The header into root and the resolution line; a line that describes no image is damage.
void readHeaders(HdrFileStruct& file, PContainerNode root)
{
    file.ReadFileHeader(root);
    if (!file.ReadResolutionString())
        throw FileFormatError::translated("Damaged file!");
}

void addSummary(const HdrFileStruct& file, const PContainerNode& root)
{
    const auto section = [&](const QByteArray& path) {
        PContainerNode node = root.FindContainer(path);
        if (node.isNew()) {
            const QList<QByteArray> steps = path.split('/');
            PContainerNode parent = root;
            for (const QByteArray& step : steps) {
                if (step.isEmpty())
                    continue;
                PContainerNode child = parent.GetSubContainer(step);
                if (child.isNew()) {
                    child = PContainerNode(step);
                    parent.AddNode(child);
                }
                parent = child;
            }
            node = parent;
        }
        return node;
    };
    const PContainerNode std = section("STD");
    std.AddNode(PDataNode("XResolution", file.xResolution));
    std.AddNode(PDataNode("YResolution", file.yResolution));
    std.AddNode(PDataNode("ResolutionUnit", 2u));
    std.AddNode(PDataNode("Width", unsigned(file.width)));
    std.AddNode(PDataNode("Height", unsigned(file.height)));
    section("TMP/FileHints").AddNode(PDataNode("FileFormat", QStringLiteral("HDR")));
}

} // namespace

bool FileFormatHDR::quietly(const std::function<bool()>& operation) const
{
    try {
        return operation();
    } catch (const FileFormatError& error) {
        SetLastError(error.message());
    } catch (const std::bad_alloc&) {
        SetLastError(Translate("Memory insufficient."));
    } catch (...) {
        SetLastError(Translate(UnknownExceptionText));
    }
    return false;
}

bool FileFormatHDR::CanLoadFile(QIODevice* device) const
{
    if (!device)
        return false;
    if ((!device->isOpen() && !device->open(QIODevice::ReadOnly)) || !device->isReadable()) {
        SetLastError(Translate("Can not open file"));
        return false;
    }
    if (device->isSequential()) {
        SetLastError(Translate("File is sequential!"));
        return false;
    }
    device->seek(0);
    if (device->peek(HdrFileStruct::SignatureLength) != QByteArray(HdrFileStruct::Signature))
        return RefuseUnknownFile();
    return true;
}

ColorSpace FileFormatHDR::TrueColorSpace(ColorSpace space) const
{
    return space == CsLab ? CsLab : CsRGB;
}

ChannelType FileFormatHDR::TrueChannelType(ChannelType) const
{
    return TypeFloat;
}

ChannelSet FileFormatHDR::TrueChannelSet(const ChannelSet& set) const
{
    return ChannelSet::standardChannels(set.colorSpace() == CsLab ? CsLab : CsRGB, true);
}

bool FileFormatHDR::LoadPlane(QIODevice* device, PixelPlane& plane, ProfilePtr& profile, shared_ptr<MetaData>& metadata,
    QImage* thumbnail, ProgressData* progress) const
{
    if (!CanLoadFile(device))
        return false;
    return guarded("FileFormatHDR::LoadPlane()", [&] {
        HdrFileStruct file(device, screenResolution());
        PContainerNode root;
        readHeaders(file, root);
        file.SetProfile(profile);
        file.SetCodec();
        PixelPlane loaded;
        if (thumbnail) {
            PixelPlane preview;
            file.ReadImage(loaded, preview, unsigned(TwoMaxThumbnailSize), progress);
            preview.setProfile(profile);
            ThumbnailToQImage(*thumbnail, preview, ThumbnailSize);
        } else {
            file.ReadScaledImage(loaded, 1, progress);
        }
        if (metadata) {
            addSummary(file, root);
            NodeContainerToMetaData(metadata, root);
        }
        CheckMonotone(loaded);
        plane.swap(loaded);
        return true;
    });
}

bool FileFormatHDR::LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const
{
    if (!CanLoadFile(device) || !metadata)
        return false;
    return quietly([&] {
        HdrFileStruct file(device, screenResolution());
        PContainerNode root;
        readHeaders(file, root);
        addSummary(file, root);
        NodeContainerToMetaData(metadata, root);
        return true;
    });
}

bool FileFormatHDR::GetImageInfo(QIODevice* device, ImageInfoStruct& info) const
{
    if (!CanLoadFile(device))
        return false;
    return quietly([&] {
        HdrFileStruct file(device);
        readHeaders(file, PContainerNode());
        info.width = file.width;
        info.height = file.height;
        info.bitsPerSample = 8;
        info.samplesPerPixel = 4;
        info.colorSpace = CsRGB;
        return true;
    });
}

QList<QSize> FileFormatHDR::GetThumbnailSizes(QIODevice* device) const
{
    QList<QSize> sizes;
    if (!CanLoadFile(device))
        return sizes;
    quietly([&] {
        HdrFileStruct file(device);
        readHeaders(file, PContainerNode());
        sizes.append(QSize(file.width, file.height));
        return true;
    });
    return sizes;
}

bool FileFormatHDR::LoadThumbnail(QIODevice* device, QImage& image, unsigned size, ProgressData* progress) const
{
    if (!CanLoadFile(device))
        return false;
    return quietly([&] {
        HdrFileStruct file(device);
        readHeaders(file, PContainerNode());
        file.SetCodec();
        PixelPlane plane;
        file.ReadScaledImage(plane,
            HdrFileStruct::PreviewFactor(
                unsigned(file.RasterWidth()), unsigned(file.RasterHeight()), std::max(size, 1u)),
            progress);
        ProfilePtr profile;
        file.SetProfile(profile);
        plane.setProfile(profile);
        return ThumbnailToQImage(image, plane, int(std::min(size, 0x7FFFFFFFu)));
    });
}

SaveOptionsPtr FileFormatHDR::CreateNativeSaveOptions(
    ColorSpace space, ChannelType type, const SizeT<int>&, BaseCaps present, LostFeatures lost) const
{
    return SaveOptionsPtr(new FileSaveOptionsHDR(this, space, type, present, lost));
}

SaveOptionsPtr FileFormatHDR::CreateSaveOptions(
    ColorSpace space, ChannelType type, const SizeT<int>& size, BaseCaps present, LostFeatures lost) const
{
    return CreateNativeSaveOptions(space, type, size, present, lost);
}

bool FileFormatHDR::Save(const SaveOptionsPtr& options, ProgressData* progress) const
{
    const auto* hdr = dynamic_cast<const FileSaveOptionsHDR*>(options.get());
    if (!hdr || !hdr->targetDevice)
        return false;
    return guarded("FileFormatHDR::Save()", [&] {
        const PixelPlane& plane = hdr->data;
        HdrFileStruct file(hdr->targetDevice);
        const QByteArray header = QByteArray(HdrFileStruct::Signature) + "SOFTWARE=" + NuvraSoftware
            + "\nFORMAT=32-bit_rle_rgbe\n\n-Y " + QByteArray::number(plane.height()) + " +X "
            + QByteArray::number(plane.width()) + "\n";
        if (file.WriteBuffer(reinterpret_cast<const unsigned char*>(header.constData()), header.size())
            != header.size())
            throw FileFormatError::translated(WriteErrorText);
        file.WriteImage(plane, progress);
        FlushWritten(hdr->targetDevice);
        return true;
    });
}

} // namespace Nuvra::Document::FileFormat
