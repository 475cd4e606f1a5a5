// The thumbnail of a TIFF-like file: the smallest embedded image that is at least as large as asked.

#include "formats/tiff/tifffilestruct.h"

#include "formats/jpeg/jpegfilestruct.h"

#include "cmm/xform/managercmm.h"

#include <QtCore/QBuffer>

#include <algorithm>
#include <memory>

namespace Nuvra::Document::FileFormat {

namespace {

// The largest reduction the JPEG codec decodes to directly (1/8, from the DC coefficients).
constexpr unsigned MaxJpegScale = 8;

// The base orientation: IFD0's, overridden by a camera's own record of how it was held.
unsigned baseOrientation(const PContainerNode& root)
{
    unsigned orientation = 1;
    const PContainerNode ifd0 = root.FindContainer("/TMP/IFD0");
    if (TagPresent(ifd0, "Orientation"))
        orientation = ifd0.GetDataNode("Orientation").GetValue(0).toUInt();
    const PContainerNode makerNote = root.FindContainer("/TMP/MakerNote");
    if (!makerNote.isNew()) {
        const PDataNode camera = makerNote.GetSubContainer(QByteArray("CameraInfo")).GetDataNode("CameraOrientation");
        if (!camera->values.empty()) {
            switch (camera.GetValue(0).toUInt()) {
            case 0:
                orientation = 1;
                break;
            case 1:
                orientation = 6;
                break;
            case 2:
                orientation = 8;
                break;
            default:
                break;
            }
        }
    }
    return orientation;
}

} // namespace

bool TiffFileStruct::LoadThumbnail(
    PContainerNode root, PixelPlane& plane, unsigned kinds, unsigned size, ProgressData* progress)
{
    const std::list<QByteArray> paths = GetListOfImages(root, kinds);
    const unsigned orientationOfFile = baseOrientation(root);
    for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
        const bool isMain = std::next(it) == paths.rend();
        if (thumbnailFromEntry(root, *it, isMain, orientationOfFile, plane, size, progress))
            return true;
    }
    return false;
}

bool TiffFileStruct::thumbnailFromEntry(const PContainerNode& root, const QByteArray& path, bool isMain,
    unsigned orientationOfFile, PixelPlane& plane, unsigned size, ProgressData* progress)
{
    const PContainerNode entry = root.FindContainer(path);
    if (TagPresent(entry, "JPEGInterchangeFormat") && TagPresent(entry, "JPEGInterchangeFormatLength"))
        return thumbnailFromJpeg(entry, isMain, orientationOfFile, plane, size, progress);
    if (!TagPresent(entry, "ImageWidth") || !TagPresent(entry, "ImageLength"))
        return false;
    const unsigned w = entry.GetDataNode("ImageWidth").GetValue(0).toUInt();
    const unsigned h = entry.GetDataNode("ImageLength").GetValue(0).toUInt();
    if (std::max(w, h) < size && !isMain)
        return false;
    if (!SetDirectory(entry, orientationOfFile))
        return false;
    PixelPlane decoded;
    ReadScaledImage(decoded, 1, progress);
    const ColorSpace space = decoded.channelSet(DataStorage::FilterColor | DataStorage::FilterExtra).colorSpace();
    ProfilePtr profile;
    if (LoadICCProfile(root, profile))
        FileFormatBase::VerificationProfile(profile, space);
    else {
        DataStorage::cManagerCMM_Profile* registry = DataStorage::ManagerCMM_Profile();
        profile = registry->Get(registry->ProfileName(space));
    }
    decoded.setProfile(profile);
    plane.swap(decoded);
    return true;
}

bool TiffFileStruct::thumbnailFromJpeg(const PContainerNode& entry, bool isMain, unsigned orientationOfFile,
    PixelPlane& plane, unsigned size, ProgressData* progress)
{
    const unsigned orientation
        = TagPresent(entry, "Orientation") ? entry.GetDataNode("Orientation").GetValue(0).toUInt() : orientationOfFile;
    // The stream's bytes when the tag engine kept them, else the stream inside this file.
    const PDataNode array = entry.GetDataNode(QByteArray("JPEGInterchangeFormatArray"));
    QByteArray bytes;
    if (!array->values.empty())
        bytes = array.GetValue(0).toByteArray();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const unsigned offset = entry.GetDataNode("JPEGInterchangeFormat").GetValue(0).toUInt();
    auto open = [&]() {
        return bytes.isEmpty() ? std::make_unique<JpegFileStruct>(this, offset)
                               : std::make_unique<JpegFileStruct>(&buffer, false);
    };

    unsigned w = 0;
    unsigned h = 0;
    if (TagPresent(entry, "ImageWidth") && TagPresent(entry, "ImageLength")) {
        w = entry.GetDataNode("ImageWidth").GetValue(0).toUInt();
        h = entry.GetDataNode("ImageLength").GetValue(0).toUInt();
    } else {
        const std::unique_ptr<JpegFileStruct> header = open();
        if (header->ReadHeader(false, false) != JPEG_HEADER_OK)
            return false;
        w = header->Width();
        h = header->Height();
    }
    if (std::max(w, h) < size && !isMain)
        return false;
    buffer.seek(0);
    const std::unique_ptr<JpegFileStruct> jpeg = open();
    if (jpeg->ReadHeader(true, false) != JPEG_HEADER_OK)
        return false;
    // Decoded at the smallest of the codec's scales that still gives the size asked for: a preview
    // eight times the thumbnail's side is read from its DC coefficients alone.
    const unsigned stored = std::max(jpeg->Width(), jpeg->Height());
    unsigned scale = 1;
    while (scale < MaxJpegScale && size > 0 && stored / (2 * scale) >= size)
        scale *= 2;
    jpeg->ReadScaledImage(plane, scale, false, orientation, progress);
    return true;
}

} // namespace Nuvra::Document::FileFormat
