/*
 * Takes the JPEG bytes held under a directory's preview tag, opens them through an in-memory
 * device and either decodes them at a reduced scale or reads the header for the size. Both uses
 * hand a callback to UseEmbeddedJpeg, which owns the device and turns a format error into false.
 * That false lets LoadEmbeddedThumbnail go on to its second path and lets EmbeddedJpegSizes pass
 * over an entry.
 */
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

QByteArray previewBytes(const PContainerNode& ifd)
{
    return ifd.GetDataNode(QByteArray(PreviewTag)).GetValue(0).toByteArray();
}

} // namespace

unsigned EmbeddedJpegScale(unsigned width, unsigned height, unsigned size)
{
    // Coarsest scale first, in whole-number division: 4000 x 3000 for size 600 gives 500 x 375 at
    // 8, too small, then 1000 x 750 at 4, so 4 is returned.
    for (int s : JpegScales)
        if (width / unsigned(s) >= size || height / unsigned(s) >= size)
            return unsigned(s);
    return 1;
}

bool UseEmbeddedJpeg(QByteArray bytes, const std::function<bool(JpegFileStruct&)>& use)
{
    if (bytes.isEmpty())
        return false;
    // The buffer reads the by-value parameter, so the bytes outlive both the device and the
    // decoder built on it.
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    try {
        JpegFileStruct jpeg(&device, true);
        // Exceptions of other types thrown by the callback pass through to the caller.
        return use(jpeg);
    } catch (const FileFormatError&) {
        return false;
    }
}

bool DecodeEmbeddedJpeg(const PContainerNode& ifd, DataStorage::PixelPlane& plane, unsigned size, bool requireSize,
    unsigned orientation, DataStorage::ProgressData* progress)
{
    return hasPreview(ifd) && UseEmbeddedJpeg(previewBytes(ifd), [&](JpegFileStruct& jpeg) {
        if (jpeg.ReadHeader(true, false) != JPEG_HEADER_OK)
            return false;
        const unsigned w = jpeg.Width(), h = jpeg.Height();
        // Tested between header and decoding, so a refused preview leaves the plane untouched for
        // the next attempt.
        if (requireSize && std::max(w, h) < size)
            return false;
        jpeg.ReadScaledImage(plane, EmbeddedJpegScale(w, h, size), false, orientation, progress);
        return true;
    });
}

bool LoadEmbeddedThumbnail(const PContainerNode& root, const char* smallPath, const char* largePath,
    DataStorage::PixelPlane& plane, unsigned size, unsigned orientation, DataStorage::ProgressData* progress)
{
    // The large preview stands in for a small one that is missing, too small or damaged.
    return DecodeEmbeddedJpeg(root.FindContainer(smallPath), plane, size, true, orientation, progress)
        || DecodeEmbeddedJpeg(root.FindContainer(largePath), plane, size, false, orientation, progress);
}

std::list<std::pair<unsigned, unsigned>> EmbeddedJpegSizes(
    const PContainerNode& root, std::initializer_list<const char*> paths)
{
    std::list<std::pair<unsigned, unsigned>> sizes;
    for (const char* path : paths) {
        const PContainerNode ifd = root.FindContainer(path);
        if (!hasPreview(ifd))
            continue;
        // A damaged preview is left out.
        UseEmbeddedJpeg(previewBytes(ifd), [&](JpegFileStruct& jpeg) {
            jpeg.ReadHeader(false, false);
            sizes.emplace_back(jpeg.Width(), jpeg.Height());
            return true;
        });
    }
    return sizes;
}

} // namespace Nuvra::Document::FileFormat
