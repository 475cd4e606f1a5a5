#pragma once

// The JPEG previews that raw files embed in a TIFF directory ("JPEGInterchangeFormatArray"):
// their sizes, and a thumbnail decoded at the coarsest JPEG scale that still covers the size
// asked for. A damaged preview is left out or stands aside for the next one; it never fails the
// file, whose sensor data may still be whole.

#include <initializer_list>
#include <list>
#include <utility>

namespace Nuvra::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Nuvra::DataStorage

namespace Nuvra::Document::FileFormat {

class PContainerNode;

// The largest of the decoder's scales 1/8, 1/4, 1/2 at which a side still reaches `size`; else 1.
unsigned EmbeddedJpegScale(unsigned width, unsigned height, unsigned size);

// Decodes the preview of `ifd`, turned by the EXIF orientation. With requireSize, a preview whose
// longer side is below `size` is not decoded and the answer is false. Throws FileFormatError on
// damaged data.
bool DecodeEmbeddedJpeg(const PContainerNode& ifd, DataStorage::PixelPlane& plane, unsigned size, bool requireSize,
    unsigned orientation, DataStorage::ProgressData* progress);

// The thumbnail from the small preview when it is large enough, else from the large one.
bool LoadEmbeddedThumbnail(const PContainerNode& root, const char* smallPath, const char* largePath,
    DataStorage::PixelPlane& plane, unsigned size, unsigned orientation, DataStorage::ProgressData* progress);

// Width and height of each readable preview at those paths, in their order.
std::list<std::pair<unsigned, unsigned>> EmbeddedJpegSizes(
    const PContainerNode& root, std::initializer_list<const char*> paths);

} // namespace Nuvra::Document::FileFormat
