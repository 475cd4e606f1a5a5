/*
 * Joins the PNG reader and writer to the format framework. For loading, Reader parses the header
 * in its constructor; later requests work from those fields and seek back to the chunks they need.
 * A full read fetches profile and orientation first, decodes into a plane of its own, turns it
 * upright and hands it over at the end. For saving, Save checks the plane against the options,
 * fills the header fields and then writes the chunks in file order, with the pixel rows between
 * the profile and the end chunk.
 */
#include "formats/png/fileformatpng.h"

#include "datastorage/qimage/qimagebridge.h"
#include "document/metadata.h"
#include "formats/png/filesaveoptionspng.h"
#include "formats/png/pngfilestruct.h"
#include "formats/raw/camerasensor.h"
#include "formats/samplearrays.h"

#include <QtCore/QDateTime>
#include <QtCore/QIODevice>
#include <QtGui/QImage>

#include <algorithm>
#include <cmath>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

namespace {

// Pixels per inch to the whole pixels per metre of pHYs, rounded half away from zero.
unsigned perMetre(double value, double factor)
{
    const double scaled = std::round(value * factor);
    // The negated test also catches NaN. ReadpHYs ignores a value of 0, so a file written with it
    // loads without a resolution.
    if (!(scaled > 0.0))
        return 0;
    // Clamped before the cast, because converting a double beyond the range of unsigned is
    // undefined.
    return scaled >= double(0xFFFFFFFFu) ? 0xFFFFFFFFu : unsigned(scaled);
}

// A resolution the metadata really states: present, finite and positive.
bool readResolution(const MetaDataSection& std, const char* key, double& value)
{
    bool ok = false;
    value = std.GetValue(key).toDouble(&ok);
    // Text such as "inf" or "nan" converts without an error, so ok alone would let it through.
    return ok && std::isfinite(value) && value > 0.0;
}

} // namespace

struct FileFormatPNG::Steps
{
    static bool Recognise(const FileFormatPNG& format, QIODevice* device)
    {
        return format.openForReading(device)
            && format.hasSignature(device,
                QByteArray::fromRawData(
                    reinterpret_cast<const char*>(PngFileStruct::Signature), sizeof(PngFileStruct::Signature)));
    }
    // Everything but gray maps to RGB and everything but 16-bit to 8-bit. These are the kinds Save
    // accepts; it returns false for a plane in another form.
    static ColorSpace TrueColorSpace(ColorSpace space) { return space == CsGray ? CsGray : CsRGB; }
    static ChannelType TrueChannelType(ChannelType type) { return type == TypeU16 ? TypeU16 : TypeU8; }
    static ChannelSet TrueChannelSet(const ChannelSet& set)
    {
        return ChannelSet::standardChannels(set.colorSpace() == CsGray ? CsGray : CsRGB, true);
    }
    // Every request reads the header first.
    class Reader final : public FileReader
    {
    public:
        explicit Reader(QIODevice* device)
            : FileReader(device)
            , m_file(device)
        {
            // A damaged header throws here, so the methods below can rely on a checked size, depth
            // and colour space.
            m_file.ReadHeader();
        }

        bool ReadPlane(PixelPlane& plane, ProfilePtr& profile, shared_ptr<MetaData>& metadata, QImage* thumbnail,
            ProgressData* progress) override
        {
            ProfilePtr read;
            m_file.ReadProfile(read);
            // A profile of another colour space than the pixels' would mislead every conversion.
            if (read)
                FileFormatBase::VerificationProfile(read, m_file.colorSpace);
            else
                read = FileFormatBase::StandardProfile(m_file.colorSpace);
            const unsigned short orientation = m_file.ReadOrientation();
            PixelPlane loaded;
            // The preview is made inside readImage, before the full plane is turned, so it needs a
            // rotation of its own.
            readImage(m_file, loaded, thumbnail, read, FileFormatPNG::ThumbnailSize, progress,
                [orientation](PixelPlane& preview) { CameraSensor::Rotate(preview, orientation); });
            CameraSensor::Rotate(loaded, orientation);
            if (metadata)
                ReadMetaInfo(metadata);
            // The caller's plane and profile are set last: an exception while decoding leaves both
            // as they were.
            deliver(loaded, plane);
            profile = read;
            return true;
        }

        bool ReadMetaInfo(shared_ptr<MetaData>& metadata) override
        {
            MetaData& data = *metadata.ExclusiveData();
            storeSummary(data, m_file.xResolution, m_file.yResolution, int(m_file.resolutionUnit),
                unsigned(m_file.width), unsigned(m_file.height), "PNG");
            // ReadtIME fills lastModified only when it returns true, so a missing or damaged stamp
            // adds no DateTime.
            if (m_file.ReadtIME())
                data.rwGetSection("/TMP/IFD0").ExclusiveData()->SetValue("DateTime", m_file.lastModified);
            if (const QByteArray software = m_file.ReadSoftware(); !software.isEmpty())
                data.rwGetSection("/TMP/IFD0").ExclusiveData()->SetValue("Software", QString::fromLatin1(software));
            return true;
        }

        bool ReadImageInfo(ImageInfoStruct& info) override
        {
            // Orientations above OrientMirrorVertical swap the sides: a 4000 x 3000 file with
            // orientation 6 is reported as 3000 x 4000, the size ReadPlane delivers.
            const bool turned = m_file.ReadOrientation() > CameraSensor::OrientMirrorVertical;
            info.width = int(turned ? m_file.height : m_file.width);
            info.height = int(turned ? m_file.width : m_file.height);
            info.bitsPerSample = m_file.bitDepth;
            info.samplesPerPixel = m_file.samplesPerPixel;
            info.colorSpace = m_file.colorSpace;
            return true;
        }

        QList<QSize> ThumbnailSizes() override { return { QSize(int(m_file.width), int(m_file.height)) }; }

        bool ReadThumbnail(QImage& image, unsigned size, ProgressData* progress) override
        {
            ProfilePtr profile;
            m_file.ReadProfile(profile);
            PixelPlane plane;
            // A limit of 0 would satisfy PreviewScale at its first step and shrink even a tiny
            // image by 8, hence the minimum of 1.
            m_file.ReadScaledImage(plane, m_file.PreviewScale(std::max(size, 1u)), progress);
            CameraSensor::Rotate(plane, m_file.ReadOrientation());
            return thumbnailOf(plane, profile, size, image);
        }

    private:
        PngFileStruct m_file;
    };

    // Returns false for options or planes it cannot write, and does so before the first byte goes
    // to the device.
    static bool Save(const FileFormatPNG&, const FileSaveOptionsPNG* own, ProgressData* progress)
    {
        if (!own || !own->targetDevice)
            return false;
        const FileSaveOptionsPNG& options = *own;
        const PixelPlane& plane = options.data;
        // Alpha is written only if the source has it, the user keeps it and the plane really
        // carries the channel.
        const bool alpha = options.presentFeatures.testFlag(CapAlpha) && options.usedFeatures.testFlag(CapAlpha)
            && plane.hasChannel(ChAlpha);
        const ColorSpace space = plane.channelSet(FilterColor).colorSpace();
        if (space != CsGray && space != CsRGB)
            return false;
        const int depth = options.bitDepth == 16 ? 16 : 8;
        // The image writer is chosen by depth below and takes samples of that type, so the plane
        // must already be in it; nothing is converted here.
        if ((depth == 16 ? TypeU16 : TypeU8) != plane.colorChannelType() || plane.width() < 1 || plane.height() < 1)
            return false;
        PngFileStruct file(options.targetDevice);
        file.width = uint32_t(plane.width());
        file.height = uint32_t(plane.height());
        file.bitDepth = uint8_t(depth);
        // The colour type is a sum of bits: gray is 0, RGB 2, and alpha adds 4, so RGB with alpha
        // gives 6.
        file.colorType
            = uint8_t((space == CsGray ? 0 : PngFileStruct::ColorColor) | (alpha ? PngFileStruct::ColorAlpha : 0));
        file.compressionMethod = 0;
        file.filterMethod = 0;
        file.interlaceMethod = options.interlaced ? 1 : 0;
        // Must agree with colorType, because the row filters use it as the distance to the pixel
        // on the left.
        file.samplesPerPixel = uint8_t((space == CsGray ? 1 : 3) + (alpha ? 1 : 0));
        file.colorSpace = space;
        file.WriteHeader();
        file.lastModified = QDateTime::currentDateTime();
        file.WritetIME();
        file.WritetEXt();
        if (options.resolution) {
            // From here x and y are pixels per metre; 300 per inch become about 11811.
            double x = options.screenResolution / PngFileStruct::MetresPerInch;
            double y = x;
            double xres = 0.0, yres = 0.0;
            const MetaDataSection* std = options.metadata ? options.metadata->GetSection("/STD").get() : nullptr;
            // The metadata replaces the screen resolution only as a whole: with a missing unit or
            // one bad axis, both axes keep the default.
            if (std && std->IsExistValue("ResolutionUnit") && readResolution(*std, "XResolution", xres)
                && readResolution(*std, "YResolution", yres)) {
                // Unit 2 means inches; any other unit is taken as centimetres, so 118.11 becomes
                // 11811 per metre.
                const bool inch = std->GetValue("ResolutionUnit").toInt() == 2;
                x = inch ? xres / PngFileStruct::MetresPerInch : xres * 100.0;
                y = inch ? yres / PngFileStruct::MetresPerInch : yres * 100.0;
            }
            // The values are per metre already, hence the factor of 1.0. The PNG standard wants
            // both pHYs and the profile before the first IDAT chunk.
            file.WritepHYs(perMetre(x, 1.0), perMetre(y, 1.0));
        }
        const bool ownProfile = options.presentFeatures.testFlag(CapProfile)
            && options.usedFeatures.testFlag(CapProfile) && plane.profile();
        // A profile is written in either case: without a kept profile of its own, the plane gets
        // the standard one of its colour space.
        file.WriteProfile(ownProfile ? plane.profile() : StandardProfile(space));
        if (depth == 16)
            file.WriteImage<unsigned short, SaveArray16>(plane, alpha, options.compression, progress);
        else
            file.WriteImage<unsigned char, SaveArray8>(plane, alpha, options.compression, progress);
        file.WriteIEND();
        return true;
    }
};

// The instantiation needs the complete Steps, so it has to stay below that definition. It matches
// the extern declaration in the header.
template class ReaderFormat<FileFormatPNG, FileSaveOptionsPNG>;

} // namespace Nuvra::Document::FileFormat
