#include "formats/bmp/fileformatbmp.h"

#include "cmm/xform/managercmm.h"
#include "datastorage/plane/planeops.h"
#include "datastorage/qimage/qimagebridge.h"
#include "formats/bmp/bmpfilestruct.h"
#include "formats/bmp/filesaveoptionsbmp.h"
#include "formats/progresshelper.h"
#include "document/metadata.h"

#include <QtCore/QIODevice>
#include <QtGui/QImage>

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

namespace {

constexpr int InchUnit = 2;
constexpr int CentimetreUnit = 3;
constexpr double DefaultResolution = 72.0;

ProfilePtr standardProfile(ColorSpace space)
{
    cManagerCMM_Profile* registry = ManagerCMM_Profile();
    return registry->Get(registry->ProfileName(space));
}

// A resolution stored as whole pixels per metre: truncated, and clamped to the field.
int perMetre(double value)
{
    if (!(value > 0.0))
        return 0;
    return value >= double(INT_MAX) ? INT_MAX : int(value);
}

bool readResolution(const MetaDataSection& std, const char* key, double& value)
{
    bool ok = false;
    value = std.GetValue(key).toDouble(&ok);
    return ok && std::isfinite(value);
}

void readHeaders(BmpFileStruct& file)
{
    file.ReadHeaders();
}

} // namespace

bool FileFormatBMP::quietly(const std::function<bool()>& operation) const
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

bool FileFormatBMP::CanLoadFile(QIODevice* device) const
{
    if (!device)
        return false;
    if ((!device->isOpen() && !device->open(QIODevice::ReadOnly)) || !device->isReadable()) {
        SetLastError(Translate("Can not open file"));
        return false;
    }
    device->seek(0);
    if (device->peek(2) != QByteArray("BM"))
        return RefuseUnknownFile();
    return true;
}

ColorSpace FileFormatBMP::TrueColorSpace(ColorSpace space) const
{
    return space == CsGray ? CsGray : CsRGB;
}

ChannelType FileFormatBMP::TrueChannelType(ChannelType) const
{
    return TypeU8;
}

ChannelSet FileFormatBMP::TrueChannelSet(const ChannelSet& set) const
{
    return set.colorSpace() == CsGray ? ChannelSet::standardChannels(CsGray, false)
                                      : ChannelSet::standardChannels(CsRGB, true);
}

void FileFormatBMP::storeMetadata(const BmpFileStruct& file, MetaData& metadata)
{
    MetaDataSection* std = metadata.rwGetSection("/STD").ExclusiveData();
    const bool stated = file.info.xPelsPerMeter != 0 && file.info.yPelsPerMeter != 0;
    std->SetValue("XResolution", stated ? file.info.xPelsPerMeter / 100.0 : DefaultResolution);
    std->SetValue("YResolution", stated ? file.info.yPelsPerMeter / 100.0 : DefaultResolution);
    std->SetValue("ResolutionUnit", stated ? CentimetreUnit : InchUnit);
    std->SetValue("Width", file.Width());
    std->SetValue("Height", file.Height());
    metadata.rwGetSection("/TMP/FileHints").ExclusiveData()->SetValue("FileFormat", QStringLiteral("BMP"));
}

bool FileFormatBMP::LoadPlane(QIODevice* device, PixelPlane& plane, ProfilePtr& profile, shared_ptr<MetaData>& metadata,
    QImage* thumbnail, ProgressData* progress) const
{
    if (!CanLoadFile(device))
        return false;
    return guarded("FileFormatBMP::LoadPlane()", [&] {
        BmpFileStruct file(device);
        readHeaders(file);
        if (metadata)
            storeMetadata(file, *metadata.ExclusiveData());
        ProfilePtr read;
        if (!file.LoadICCProfile(read))
            read = standardProfile(file.colorSpace);
        PixelPlane loaded;
        if (thumbnail) {
            PixelPlane preview;
            file.ReadImage(loaded, preview, unsigned(TwoMaxThumbnailSize), progress);
            preview.setProfile(read);
            ThumbnailToQImage(*thumbnail, preview, ThumbnailSize);
        } else {
            file.ReadScaledImage(loaded, 1, progress);
        }
        CheckMonotone(loaded);
        plane.swap(loaded);
        profile = read;
        return true;
    });
}

bool FileFormatBMP::LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const
{
    if (!CanLoadFile(device) || !metadata)
        return false;
    return quietly([&] {
        BmpFileStruct file(device);
        readHeaders(file);
        storeMetadata(file, *metadata.ExclusiveData());
        return true;
    });
}

bool FileFormatBMP::GetImageInfo(QIODevice* device, ImageInfoStruct& info) const
{
    if (!CanLoadFile(device))
        return false;
    return quietly([&] {
        BmpFileStruct file(device);
        readHeaders(file);
        info.width = int(file.Width());
        info.height = int(file.Height());
        info.colorSpace = file.colorSpace;
        switch (file.info.bitCount) {
        case 1:
        case 4:
        case 8:
            info.bitsPerSample = file.info.bitCount;
            info.samplesPerPixel = 1;
            break;
        case 16:
            info.bitsPerSample = 4;
            info.samplesPerPixel = 4;
            break;
        case 24:
            info.bitsPerSample = 8;
            info.samplesPerPixel = 3;
            break;
        case 32:
            info.bitsPerSample = 8;
            info.samplesPerPixel = 4;
            break;
        default:
            break;
        }
        return true;
    });
}

QList<QSize> FileFormatBMP::GetThumbnailSizes(QIODevice* device) const
{
    QList<QSize> sizes;
    if (!CanLoadFile(device))
        return sizes;
    quietly([&] {
        BmpFileStruct file(device);
        readHeaders(file);
        sizes.append(QSize(int(file.Width()), int(file.Height())));
        return true;
    });
    return sizes;
}

bool FileFormatBMP::LoadThumbnail(QIODevice* device, QImage& image, unsigned size, ProgressData* progress) const
{
    if (!CanLoadFile(device))
        return false;
    return quietly([&] {
        BmpFileStruct file(device);
        readHeaders(file);
        PixelPlane plane;
        file.ReadScaledImage(
            plane, BmpFileStruct::PreviewFactor(file.Width(), file.Height(), std::max(size, 1u)), progress);
        const ColorSpace space = plane.channelSet(FilterColor).colorSpace();
        ProfilePtr profile;
        if (file.LoadICCProfile(profile))
            VerificationProfile(profile, space);
        else
            profile = standardProfile(space);
        plane.setProfile(profile);
        return ThumbnailToQImage(image, plane, int(std::min(size, 0x7FFFFFFFu)));
    });
}

SaveOptionsPtr FileFormatBMP::CreateNativeSaveOptions(
    ColorSpace space, ChannelType type, const SizeT<int>&, BaseCaps present, LostFeatures lost) const
{
    return SaveOptionsPtr(new FileSaveOptionsBMP(this, space, type, present, lost));
}

SaveOptionsPtr FileFormatBMP::CreateSaveOptions(
    ColorSpace space, ChannelType type, const SizeT<int>&, BaseCaps present, LostFeatures lost) const
{
    return SaveOptionsPtr(new FileSaveOptionsBMP(this, space, type, present, lost, true));
}

bool FileFormatBMP::Save(const SaveOptionsPtr& options, ProgressData* progress) const
{
    const auto* bmp = dynamic_cast<const FileSaveOptionsBMP*>(options.get());
    if (!bmp || !bmp->targetDevice)
        return false;
    return guarded("FileFormatBMP::Save()", [&] {
        const PixelPlane& plane = bmp->data;
        const ColorSpace space = plane.channelSet(FilterColor).colorSpace();
        if (space != CsGray && space != CsRGB) {
            qCritical("FileFormatBMP::Save() : Unsupported color space\n");
            throw FileFormatError::translated("Unsupported color space!");
        }
        const int depth = bmp->bitDepth;
        if ((depth != 8 && depth != 24 && depth != 32) || (depth == 8) != (space == CsGray)
            || plane.colorChannelType() != TypeU8 || plane.width() < 1 || plane.height() < 1)
            throw FileFormatError::translated("Unsupported bit depth!");
        BmpFileStruct file(bmp->targetDevice);
        // Run-length data is always stored bottom-up: the format has no top-down RLE.
        const bool compress = bmp->compress && depth == 8;
        const bool flipped = bmp->flipped && !compress;
        file.info.size = BmpFileStruct::InfoHeaderSize;
        file.info.width = plane.width();
        file.info.height = flipped ? -plane.height() : plane.height();
        file.info.planes = 1;
        file.info.bitCount = static_cast<unsigned short>(depth);
        file.info.compression = compress ? 1 : 0;
        double x = bmp->screenResolution * BmpFileStruct::MetresPerInchFactor;
        double y = x;
        const MetaDataSection* std = bmp->metadata ? bmp->metadata->GetSection("/STD").get() : nullptr;
        double xres = 0.0, yres = 0.0;
        if (std && std->IsExistValue("ResolutionUnit") && readResolution(*std, "XResolution", xres)
            && readResolution(*std, "YResolution", yres)) {
            const double factor
                = std->GetValue("ResolutionUnit").toInt() == InchUnit ? BmpFileStruct::MetresPerInchFactor : 100.0;
            x = xres * factor;
            y = yres * factor;
        }
        file.info.xPelsPerMeter = perMetre(x);
        file.info.yPelsPerMeter = perMetre(y);
        file.file.offBits = space == CsGray ? GrayDataOffset : RgbDataOffset;
        if (compress)
            file.SetCodec(1, 8);
        file.WriteHeader();
        if (space == CsGray)
            for (unsigned i = 0; i < 256; ++i) {
                const unsigned char entry[4] = { static_cast<unsigned char>(i), static_cast<unsigned char>(i),
                    static_cast<unsigned char>(i), 0 };
                if (file.WriteBuffer(entry, 4) != 4)
                    throw FileFormatError::translated(WriteErrorText);
            }
        ProgressHelper steps(progress);
        steps.setEstimate(plane.height());
        const unsigned width = unsigned(plane.width());
        const bool alpha = depth == 32;
        const unsigned channels = space == CsGray ? 1 : alpha ? 4 : 3;
        const PixelFormat format(ChannelSet::standardChannels(space, alpha), TypeU8);
        const bool hasAlpha = plane.hasChannel(ChAlpha);
        const PixelFormat colour(ChannelSet::standardChannels(space, false), TypeU8);
        const std::size_t stored = std::size_t(BmpFileStruct::StoredRowBytes(unsigned(depth), width));
        std::vector<unsigned char> pixels(std::size_t(width) * channels);
        std::vector<unsigned char> row(stored, 0);
        unsigned long long sum = 0;
        for (int r = 0; r < plane.height(); ++r) {
            const int y0 = flipped ? r : plane.height() - 1 - r;
            const RectT<int> rect(0, y0, int(width), y0 + 1);
            if (alpha && !hasAlpha) {
                std::fill(pixels.begin(), pixels.end(), 255);
                getData(plane, rect, pixels.data(), unsigned(pixels.size()), colour);
                for (unsigned i = width; i-- > 0;) {
                    std::copy_n(&pixels[std::size_t(i) * 3], 3, &row[std::size_t(i) * 4]);
                    row[std::size_t(i) * 4 + 3] = 255;
                }
                std::copy_n(row.begin(), std::size_t(width) * 4, pixels.begin());
            } else {
                getData(plane, rect, pixels.data(), unsigned(pixels.size()), format);
            }
            for (unsigned i = 0; i < width; ++i) {
                const unsigned char* p = &pixels[std::size_t(i) * channels];
                unsigned char* q = &row[std::size_t(i) * channels];
                if (channels == 1) {
                    q[0] = p[0];
                    continue;
                }
                const unsigned char red = p[0], green = p[1], blue = p[2];
                q[0] = blue;
                q[1] = green;
                q[2] = red;
                if (channels == 4)
                    q[3] = p[3];
            }
            // A run-length row codes the image's pixels only: padding coded as pixels lies past the
            // width, and readers that honour the codes would shift every following row.
            sum += unsigned(file.WriteEncoded(row.data(), compress ? width : unsigned(stored)));
            steps.NextStep();
        }
        const unsigned long long total = sum + file.file.offBits;
        file.file.size = total > 0xFFFFFFFFull ? 0 : unsigned(total);
        if (!file.Seek(0))
            throw FileFormatError::translated(SeekErrorText);
        file.WriteHeader();
        FlushWritten(bmp->targetDevice);
        return true;
    });
}

} // namespace Nuvra::Document::FileFormat
