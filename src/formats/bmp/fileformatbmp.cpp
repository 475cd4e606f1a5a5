#include "formats/bmp/fileformatbmp.h"

#include "datastorage/plane/planeops.h"
#include "datastorage/qimage/qimagebridge.h"
#include "document/metadata.h"
#include "formats/bmp/bmpfilestruct.h"
#include "formats/bmp/filesaveoptionsbmp.h"
#include "formats/progresshelper.h"

#include <QtCore/QIODevice>
#include <QtGui/QImage>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

namespace {

constexpr int InchUnit = 2;
constexpr int CentimetreUnit = 3;
constexpr double DefaultResolution = 72.0;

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

} // namespace

struct FileFormatBMP::Steps
{
    static bool Recognise(const FileFormatBMP& format, QIODevice* device)
    {
        return format.openForReading(device) && format.hasSignature(device, QByteArray("BM"));
    }
    static ColorSpace TrueColorSpace(ColorSpace space) { return space == CsGray ? CsGray : CsRGB; }
    static ChannelType TrueChannelType(ChannelType) { return TypeU8; }
    static ChannelSet TrueChannelSet(const ChannelSet& set)
    {
        return set.colorSpace() == CsGray ? ChannelSet::standardChannels(CsGray, false)
                                          : ChannelSet::standardChannels(CsRGB, true);
    }
    // Every request reads the headers first.
    class Reader final : public FileReader
    {
    public:
        explicit Reader(QIODevice* device)
            : FileReader(device)
            , m_file(device)
        {
            m_file.ReadHeaders();
        }

        bool ReadPlane(PixelPlane& plane, ProfilePtr& profile, shared_ptr<MetaData>& metadata, QImage* thumbnail,
            ProgressData* progress) override
        {
            if (metadata)
                ReadMetaInfo(metadata);
            ProfilePtr read;
            if (!m_file.LoadICCProfile(read))
                read = FileFormatBase::StandardProfile(m_file.colorSpace);
            PixelPlane loaded;
            readImage(m_file, loaded, thumbnail, read, FileFormatBMP::ThumbnailSize, progress);
            deliver(loaded, plane);
            profile = read;
            return true;
        }

        bool ReadMetaInfo(shared_ptr<MetaData>& metadata) override
        {
            const bool stated = m_file.info.xPelsPerMeter != 0 && m_file.info.yPelsPerMeter != 0;
            storeSummary(*metadata.ExclusiveData(), stated ? m_file.info.xPelsPerMeter / 100.0 : DefaultResolution,
                stated ? m_file.info.yPelsPerMeter / 100.0 : DefaultResolution, stated ? CentimetreUnit : InchUnit,
                m_file.Width(), m_file.Height(), "BMP");
            return true;
        }

        bool ReadImageInfo(ImageInfoStruct& info) override
        {
            info.width = int(m_file.Width());
            info.height = int(m_file.Height());
            info.colorSpace = m_file.colorSpace;
            switch (m_file.info.bitCount) {
            case 1:
            case 4:
            case 8:
                info.bitsPerSample = m_file.info.bitCount;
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
        }

        QList<QSize> ThumbnailSizes() override { return { QSize(int(m_file.Width()), int(m_file.Height())) }; }

        bool ReadThumbnail(QImage& image, unsigned size, ProgressData* progress) override
        {
            PixelPlane plane;
            m_file.ReadScaledImage(
                plane, BmpFileStruct::PreviewFactor(m_file.Width(), m_file.Height(), std::max(size, 1u)), progress);
            ProfilePtr profile;
            m_file.LoadICCProfile(profile);
            return thumbnailOf(plane, profile, size, image);
        }

    private:
        BmpFileStruct m_file;
    };

    static bool Save(const FileFormatBMP&, const FileSaveOptionsBMP* own, ProgressData* progress)
    {
        if (!own || !own->targetDevice)
            return false;
        const FileSaveOptionsBMP& options = *own;
        const PixelPlane& plane = options.data;
        const ColorSpace space = plane.channelSet(FilterColor).colorSpace();
        if (space != CsGray && space != CsRGB) {
            qCritical("FileFormatBMP::Save() : Unsupported color space\n");
            throw FileFormatError::translated("Unsupported color space!");
        }
        const int depth = options.bitDepth;
        if ((depth != 8 && depth != 24 && depth != 32) || (depth == 8) != (space == CsGray)
            || plane.colorChannelType() != TypeU8 || plane.width() < 1 || plane.height() < 1)
            throw FileFormatError::translated("Unsupported bit depth!");
        BmpFileStruct file(options.targetDevice);
        // Run-length data is always stored bottom-up: the format has no top-down RLE.
        const bool compress = options.compress && depth == 8;
        const bool flipped = options.flipped && !compress;
        file.info.size = BmpFileStruct::InfoHeaderSize;
        file.info.width = plane.width();
        file.info.height = flipped ? -plane.height() : plane.height();
        file.info.planes = 1;
        file.info.bitCount = static_cast<unsigned short>(depth);
        file.info.compression = compress ? 1 : 0;
        double x = options.screenResolution * BmpFileStruct::MetresPerInchFactor;
        double y = x;
        const MetaDataSection* std = options.metadata ? options.metadata->GetSection("/STD").get() : nullptr;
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
        return true;
    }
};

template class ReaderFormat<FileFormatBMP, FileSaveOptionsBMP>;

} // namespace Nuvra::Document::FileFormat
