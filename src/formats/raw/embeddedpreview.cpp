#include "formats/raw/embeddedpreview.h"

#include "formats/fileformaterror.h"
#include "formats/jpeg/jpegfilestruct.h"
#include "formats/metadatatree.h"

#include <QtCore/QBuffer>

#include <algorithm>

namespace Nuvra::Document::FileFormat {

namespace {

constexpr int JpegScales[] = { 8, 4, 2 };
constexpr const char* PreviewTag = "JPEGInterchangeFormatArray";

bool hasPreview(const PContainerNode& ifd)
{
    if (ifd.isNew())
        return false;
    const PDataNode node = ifd.GetDataNode(QByteArray(PreviewTag));
    return !node->attributes.isEmpty() || !node->values.empty();
}

} // namespace

unsigned EmbeddedJpegScale(unsigned width, unsigned height, unsigned size)
{
    for (int s : JpegScales)
        if (width / unsigned(s) >= size || height / unsigned(s) >= size)
            return unsigned(s);
    return 1;
}

bool DecodeEmbeddedJpeg(const PContainerNode& ifd, DataStorage::PixelPlane& plane, unsigned size, bool requireSize,
    unsigned orientation, DataStorage::ProgressData* progress)
{
    QByteArray bytes = ifd.GetDataNode(QByteArray(PreviewTag)).GetValue(0).toByteArray();
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    JpegFileStruct jpeg(&device, true);
    jpeg.ReadHeader(true, false);
    const unsigned w = jpeg.Width(), h = jpeg.Height();
    if (requireSize && std::max(w, h) < size)
        return false;
    jpeg.ReadScaledImage(plane, EmbeddedJpegScale(w, h, size), false, orientation, progress);
    return true;
}

bool LoadEmbeddedThumbnail(const PContainerNode& root, const char* smallPath, const char* largePath,
    DataStorage::PixelPlane& plane, unsigned size, unsigned orientation, DataStorage::ProgressData* progress)
{
    const PContainerNode small = root.FindContainer(smallPath);
    if (hasPreview(small)) {
        try {
            if (DecodeEmbeddedJpeg(small, plane, size, true, orientation, progress))
                return true;
        } catch (const FileFormatError&) {
            // The large preview stands in.
        }
    }
    const PContainerNode large = root.FindContainer(largePath);
    if (hasPreview(large)) {
        try {
            return DecodeEmbeddedJpeg(large, plane, size, false, orientation, progress);
        } catch (const FileFormatError&) {
            return false;
        }
    }
    return false;
}

std::list<std::pair<unsigned, unsigned>> EmbeddedJpegSizes(
    const PContainerNode& root, std::initializer_list<const char*> paths)
{
    std::list<std::pair<unsigned, unsigned>> sizes;
    for (const char* path : paths) {
        const PContainerNode ifd = root.FindContainer(path);
        if (!hasPreview(ifd))
            continue;
        try {
            QByteArray bytes = ifd.GetDataNode(QByteArray(PreviewTag)).GetValue(0).toByteArray();
            QBuffer device(&bytes);
            device.open(QIODevice::ReadOnly);
            JpegFileStruct jpeg(&device, true);
            jpeg.ReadHeader(false, false);
            sizes.emplace_back(jpeg.Width(), jpeg.Height());
        } catch (const FileFormatError&) {
            // Left out.
        }
    }
    return sizes;
}

} // namespace Nuvra::Document::FileFormat
