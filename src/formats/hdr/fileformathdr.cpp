/*
 * Connects the Radiance format object to HdrFileStruct, which does the parsing and the pixel work.
 * Every read request builds a fresh HdrFileStruct and reads the headers first, since size, profile
 * and codec depend on them. Loads then choose the codec and decode, while the information calls
 * stop after the headers. Saving writes a text header and hands the pixels to WriteImage.
 */
#include "formats/hdr/fileformathdr.h"

#include "datastorage/qimage/qimagebridge.h"
#include "document/metadata.h"
#include "formats/hdr/filesaveoptionshdr.h"
#include "formats/hdr/hdrfilestruct.h"
#include "formats/metadatatreeconvert.h"
#include "platform/applicationsettings.h"
#include "platform/applicationthread.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QIODevice>
#include <QtGui/QImage>

#include <algorithm>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

namespace {

// Pixels per inch for the metadata; the settings store belongs to the application thread.
int screenResolution()
{
    // A load on a worker therefore gets the default resolution, not the user's setting.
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
    // Finds the container at a slash-separated path or builds its missing levels: for
    // TMP/FileHints in an empty root it adds TMP, then FileHints below it, and returns the latter.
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
    // 2 is the inch, as in TIFF and EXIF.
    std.AddNode(PDataNode("ResolutionUnit", 2u));
    std.AddNode(PDataNode("Width", unsigned(file.width)));
    std.AddNode(PDataNode("Height", unsigned(file.height)));
    section("TMP/FileHints").AddNode(PDataNode("FileFormat", QStringLiteral("HDR")));
}

} // namespace

struct FileFormatHDR::Steps
{
    static bool Recognise(const FileFormatHDR& format, QIODevice* device)
    {
        if (!format.openForReading(device))
            return false;
        // Reading seeks past the signature and measures the bytes left, neither of which a
        // sequential device allows.
        if (device->isSequential()) {
            format.SetLastError(Translate("File is sequential!"));
            return false;
        }
        return format.hasSignature(device, QByteArray(HdrFileStruct::Signature));
    }
    static ColorSpace TrueColorSpace(ColorSpace space) { return space == CsLab ? CsLab : CsRGB; }
    static ChannelType TrueChannelType(ChannelType) { return TypeFloat; }
    static ChannelSet TrueChannelSet(const ChannelSet& set)
    {
        return ChannelSet::standardChannels(set.colorSpace() == CsLab ? CsLab : CsRGB, true);
    }
    // The header comes first in every request; a full load and the metadata keep what it holds and
    // take the screen resolution for a file that states none.
    class Reader final : public FileReader
    {
    public:
        using FileReader::FileReader;

        bool ReadPlane(PixelPlane& plane, ProfilePtr& profile, shared_ptr<MetaData>& metadata, QImage* thumbnail,
            ProgressData* progress) override
        {
            HdrFileStruct file(device(), screenResolution());
            PContainerNode root;
            readHeaders(file, root);
            file.SetProfile(profile);
            // SetCodec measures from the current position to the end, so it has to follow the
            // headers directly and come before the first row.
            file.SetCodec();
            // Decoding goes into a local plane, so an exception on the way leaves the caller's
            // plane as it was.
            PixelPlane loaded;
            readImage(file, loaded, thumbnail, profile, FileFormatHDR::ThumbnailSize, progress);
            if (metadata) {
                addSummary(file, root);
                NodeContainerToMetaData(metadata, root);
            }
            deliver(loaded, plane);
            return true;
        }

        bool ReadMetaInfo(shared_ptr<MetaData>& metadata) override
        {
            HdrFileStruct file(device(), screenResolution());
            PContainerNode root;
            readHeaders(file, root);
            addSummary(file, root);
            NodeContainerToMetaData(metadata, root);
            return true;
        }

        bool ReadImageInfo(ImageInfoStruct& info) override
        {
            HdrFileStruct file(device());
            readHeaders(file, PContainerNode());
            info.width = file.width;
            info.height = file.height;
            // Describes the stored pixel, three mantissa bytes and an exponent byte, not the float
            // plane with Alpha that a load makes.
            info.bitsPerSample = 8;
            info.samplesPerPixel = 4;
            info.colorSpace = CsRGB;
            return true;
        }

        QList<QSize> ThumbnailSizes() override
        {
            HdrFileStruct file(device());
            readHeaders(file, PContainerNode());
            return { QSize(file.width, file.height) };
        }

        bool ReadThumbnail(QImage& image, unsigned size, ProgressData* progress) override
        {
            HdrFileStruct file(device());
            readHeaders(file, PContainerNode());
            file.SetCodec();
            PixelPlane plane;
            // Only every n-th row and column is kept: a 2000 by 1500 file asked for at size 256 is
            // read at factor 4, as 500 by 375 pixels. Size 0 counts as 1.
            file.ReadScaledImage(plane,
                HdrFileStruct::PreviewFactor(
                    unsigned(file.RasterWidth()), unsigned(file.RasterHeight()), std::max(size, 1u)),
                progress);
            ProfilePtr profile;
            file.SetProfile(profile);
            plane.setProfile(profile);
            return ThumbnailToQImage(image, plane, int(std::min(size, 0x7FFFFFFFu)));
        }
    };

    // A missing record or device gives false, while a write that falls short throws, so a caller
    // has to handle both.
    static bool Save(const FileFormatHDR&, const FileSaveOptionsHDR* own, ProgressData* progress)
    {
        if (!own || !own->targetDevice)
            return false;
        const FileSaveOptionsHDR& options = *own;
        const PixelPlane& plane = options.data;
        HdrFileStruct file(options.targetDevice);
        // The empty line ends the header for ReadFileHeader and must stand right before the
        // resolution line. "-Y" followed by "+X" is orientation 1, the order in which WriteImage
        // sends its rows and pixels.
        const QByteArray header = QByteArray(HdrFileStruct::Signature) + "SOFTWARE=" + NuvraSoftware
            + "\nFORMAT=32-bit_rle_rgbe\n\n-Y " + QByteArray::number(plane.height()) + " +X "
            + QByteArray::number(plane.width()) + "\n";
        if (file.WriteBuffer(reinterpret_cast<const unsigned char*>(header.constData()), header.size())
            != header.size())
            throw FileFormatError::translated(WriteErrorText);
        file.WriteImage(plane, progress);
        return true;
    }
};

// Matches the extern declaration in the header and stands after Steps, which is complete only from
// here on.
template class ReaderFormat<FileFormatHDR, FileSaveOptionsHDR>;

} // namespace Nuvra::Document::FileFormat
