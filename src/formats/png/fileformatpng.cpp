#include "formats/png/fileformatpng.h"

#include "cmm/xform/managercmm.h"
#include "datastorage/qimage/qimagebridge.h"
#include "formats/png/filesaveoptionspng.h"
#include "formats/png/pngfilestruct.h"
#include "formats/raw/camerasensor.h"
#include "formats/samplearrays.h"
#include "document/metadata.h"

#include <QtCore/QDateTime>
#include <QtCore/QIODevice>
#include <QtGui/QImage>

#include <algorithm>
#include <cmath>
#include <new>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

namespace {

// Pixels per inch to the whole pixels per metre of pHYs, rounded half away from zero.
unsigned perMetre(double value, double factor)
{
    const double scaled = std::round(value * factor);
    if (!(scaled > 0.0))
        return 0;
    return scaled >= double(0xFFFFFFFFu) ? 0xFFFFFFFFu : unsigned(scaled);
}

ProfilePtr standardProfile(ColorSpace space)
{
    cManagerCMM_Profile* registry = ManagerCMM_Profile();
    return registry->Get(registry->ProfileName(space));
}

// A resolution the metadata really states: present, finite and positive.
bool readResolution(const MetaDataSection& std, const char* key, double& value)
{
    bool ok = false;
    value = std.GetValue(key).toDouble(&ok);
    return ok && std::isfinite(value) && value > 0.0;
}

} // namespace

bool FileFormatPNG::quietly(const std::function<bool()>& operation) const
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

bool FileFormatPNG::CanLoadFile(QIODevice* device) const
{
    if (!device)
        return false;
    if (!device->isOpen() && !device->open(QIODevice::ReadOnly)) {
        SetLastError(Translate("Can not open file"));
        return false;
    }
    if (!device->isReadable()) {
        SetLastError(Translate("Can not open file"));
        return false;
    }
    device->seek(0);
    const QByteArray head = device->peek(sizeof(PngFileStruct::Signature));
    if (head
        != QByteArray::fromRawData(
            reinterpret_cast<const char*>(PngFileStruct::Signature), sizeof(PngFileStruct::Signature)))
        return RefuseUnknownFile();
    return true;
}

ColorSpace FileFormatPNG::TrueColorSpace(ColorSpace space) const
{
    return space == CsGray ? CsGray : CsRGB;
}

ChannelType FileFormatPNG::TrueChannelType(ChannelType type) const
{
    return type == TypeU16 ? TypeU16 : TypeU8;
}

ChannelSet FileFormatPNG::TrueChannelSet(const ChannelSet& set) const
{
    return ChannelSet::standardChannels(set.colorSpace() == CsGray ? CsGray : CsRGB, true);
}

void FileFormatPNG::storeMetadata(PngFileStruct& file, MetaData& metadata)
{
    MetaDataSection* std = metadata.rwGetSection("/STD").ExclusiveData();
    std->SetValue("XResolution", file.xResolution);
    std->SetValue("YResolution", file.yResolution);
    std->SetValue("ResolutionUnit", int(file.resolutionUnit));
    std->SetValue("Width", unsigned(file.width));
    std->SetValue("Height", unsigned(file.height));
    metadata.rwGetSection("/TMP/FileHints").ExclusiveData()->SetValue("FileFormat", QStringLiteral("PNG"));
    if (file.ReadtIME())
        metadata.rwGetSection("/TMP/IFD0").ExclusiveData()->SetValue("DateTime", file.lastModified);
}

bool FileFormatPNG::LoadPlane(QIODevice* device, PixelPlane& plane, ProfilePtr& profile, shared_ptr<MetaData>& metadata,
    QImage* thumbnail, ProgressData* progress) const
{
    if (!CanLoadFile(device))
        return false;
    return guarded("FileFormatPNG::LoadPlane()", [&] {
        PngFileStruct file(device);
        file.ReadHeader();
        ProfilePtr read;
        file.ReadProfile(read);
        // A profile of another colour space than the pixels' would mislead every conversion.
        if (read)
            VerificationProfile(read, file.colorSpace);
        else
            read = standardProfile(file.colorSpace);
        const unsigned short orientation = file.ReadOrientation();
        PixelPlane loaded;
        if (thumbnail) {
            PixelPlane preview;
            file.ReadImage(loaded, preview, unsigned(TwoMaxThumbnailSize), progress);
            CameraSensor::Rotate(preview, orientation);
            preview.setProfile(read);
            ThumbnailToQImage(*thumbnail, preview, ThumbnailSize);
        } else {
            file.ReadScaledImage(loaded, 1, progress);
        }
        CameraSensor::Rotate(loaded, orientation);
        if (metadata)
            storeMetadata(file, *metadata.ExclusiveData());
        CheckMonotone(loaded);
        plane.swap(loaded);
        profile = read;
        return true;
    });
}

bool FileFormatPNG::LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const
{
    if (!CanLoadFile(device) || !metadata)
        return false;
    return quietly([&] {
        PngFileStruct file(device);
        file.ReadHeader();
        storeMetadata(file, *metadata.ExclusiveData());
        return true;
    });
}

bool FileFormatPNG::GetImageInfo(QIODevice* device, ImageInfoStruct& info) const
{
    if (!CanLoadFile(device))
        return false;
    return quietly([&] {
        PngFileStruct file(device);
        file.ReadHeader();
        const bool turned = file.ReadOrientation() > CameraSensor::OrientMirrorVertical;
        info.width = int(turned ? file.height : file.width);
        info.height = int(turned ? file.width : file.height);
        info.bitsPerSample = file.bitDepth;
        info.samplesPerPixel = file.samplesPerPixel;
        info.colorSpace = file.colorSpace;
        return true;
    });
}

QList<QSize> FileFormatPNG::GetThumbnailSizes(QIODevice* device) const
{
    QList<QSize> sizes;
    if (!CanLoadFile(device))
        return sizes;
    quietly([&] {
        PngFileStruct file(device);
        file.ReadHeader();
        sizes.append(QSize(int(file.width), int(file.height)));
        return true;
    });
    return sizes;
}

bool FileFormatPNG::LoadThumbnail(QIODevice* device, QImage& image, unsigned size, ProgressData* progress) const
{
    if (!CanLoadFile(device))
        return false;
    return quietly([&] {
        PngFileStruct file(device);
        file.ReadHeader();
        ProfilePtr profile;
        file.ReadProfile(profile);
        PixelPlane plane;
        file.ReadScaledImage(plane, file.PreviewScale(std::max(size, 1u)), progress);
        CameraSensor::Rotate(plane, file.ReadOrientation());
        const ColorSpace space = plane.channelSet(FilterColor).colorSpace();
        if (profile)
            VerificationProfile(profile, space);
        else
            profile = standardProfile(space);
        plane.setProfile(profile);
        return ThumbnailToQImage(image, plane, int(std::min(size, 0x7FFFFFFFu)));
    });
}

SaveOptionsPtr FileFormatPNG::CreateNativeSaveOptions(
    ColorSpace space, ChannelType type, const SizeT<int>&, BaseCaps present, LostFeatures lost) const
{
    return SaveOptionsPtr(new FileSaveOptionsPNG(this, space, type, present, lost));
}

SaveOptionsPtr FileFormatPNG::CreateSaveOptions(
    ColorSpace space, ChannelType type, const SizeT<int>&, BaseCaps present, LostFeatures lost) const
{
    return SaveOptionsPtr(new FileSaveOptionsPNG(this, space, type, present, lost, true));
}

bool FileFormatPNG::Save(const SaveOptionsPtr& options, ProgressData* progress) const
{
    const auto* png = dynamic_cast<const FileSaveOptionsPNG*>(options.get());
    if (!png || !png->targetDevice)
        return false;
    return guarded("FileFormatPNG::Save()", [&] {
        const PixelPlane& plane = png->data;
        const bool alpha = png->presentFeatures.testFlag(CapAlpha) && png->usedFeatures.testFlag(CapAlpha)
            && plane.hasChannel(ChAlpha);
        const ColorSpace space = plane.channelSet(FilterColor).colorSpace();
        if (space != CsGray && space != CsRGB)
            return false;
        const int depth = png->bitDepth == 16 ? 16 : 8;
        if ((depth == 16 ? TypeU16 : TypeU8) != plane.colorChannelType() || plane.width() < 1 || plane.height() < 1)
            return false;
        PngFileStruct file(png->targetDevice);
        file.width = uint32_t(plane.width());
        file.height = uint32_t(plane.height());
        file.bitDepth = uint8_t(depth);
        file.colorType
            = uint8_t((space == CsGray ? 0 : PngFileStruct::ColorColor) | (alpha ? PngFileStruct::ColorAlpha : 0));
        file.compressionMethod = 0;
        file.filterMethod = 0;
        file.interlaceMethod = png->interlaced ? 1 : 0;
        file.samplesPerPixel = uint8_t((space == CsGray ? 1 : 3) + (alpha ? 1 : 0));
        file.colorSpace = space;
        file.WriteHeader();
        file.lastModified = QDateTime::currentDateTime();
        file.WritetIME();
        file.WritetEXt();
        if (png->resolution) {
            double x = png->screenResolution / PngFileStruct::MetresPerInch;
            double y = x;
            double xres = 0.0, yres = 0.0;
            const MetaDataSection* std = png->metadata ? png->metadata->GetSection("/STD").get() : nullptr;
            if (std && std->IsExistValue("ResolutionUnit") && readResolution(*std, "XResolution", xres)
                && readResolution(*std, "YResolution", yres)) {
                const bool inch = std->GetValue("ResolutionUnit").toInt() == 2;
                x = inch ? xres / PngFileStruct::MetresPerInch : xres * 100.0;
                y = inch ? yres / PngFileStruct::MetresPerInch : yres * 100.0;
            }
            file.WritepHYs(perMetre(x, 1.0), perMetre(y, 1.0));
        }
        const bool ownProfile
            = png->presentFeatures.testFlag(CapProfile) && png->usedFeatures.testFlag(CapProfile) && plane.profile();
        file.WriteProfile(ownProfile ? plane.profile() : standardProfile(space));
        if (depth == 16)
            file.WriteImage<unsigned short, SaveArray16>(plane, alpha, png->compression, progress);
        else
            file.WriteImage<unsigned char, SaveArray8>(plane, alpha, png->compression, progress);
        file.WriteIEND();
        FlushWritten(png->targetDevice);
        return true;
    });
}

} // namespace Nuvra::Document::FileFormat
