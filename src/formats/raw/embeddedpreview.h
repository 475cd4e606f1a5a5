#pragma once

// The JPEG previews that raw files embed in a TIFF directory ("JPEGInterchangeFormatArray") or
// another entry: their sizes, and a thumbnail decoded at the coarsest JPEG scale that still covers
// the size asked for. A damaged preview is left out or stands aside for the next one; it never
// fails the file, whose sensor data may still be whole.

#include <QtCore/QByteArray>

#include <functional>
#include <initializer_list>
#include <list>
#include <utility>

namespace Nuvra::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Nuvra::DataStorage

namespace Nuvra::Document::FileFormat {

class JpegFileStruct;
class PContainerNode;

// The largest of the decoder's scales 1/8, 1/4, 1/2 at which a side still reaches `size`; else 1.
unsigned EmbeddedJpegScale(unsigned width, unsigned height, unsigned size);

// Runs `use` on the JPEG in `bytes`, whose header is not read yet; false for no bytes, when `use`
// answers false, or when the data is damaged (its FileFormatError is caught).
bool UseEmbeddedJpeg(QByteArray bytes, const std::function<bool(JpegFileStruct&)>& use);

// Decodes the preview of `ifd`, turned by the EXIF orientation. False for a directory without
// one, for damaged data, and with requireSize for a preview whose longer side is below `size`,
// which is not decoded.
bool DecodeEmbeddedJpeg(const PContainerNode& ifd, DataStorage::PixelPlane& plane, unsigned size, bool requireSize,
    unsigned orientation, DataStorage::ProgressData* progress);

// The thumbnail from the small preview when it is large enough, else from the large one.
bool LoadEmbeddedThumbnail(const PContainerNode& root, const char* smallPath, const char* largePath,
    DataStorage::PixelPlane& plane, unsigned size, unsigned orientation, DataStorage::ProgressData* progress);

// Width and height of each readable preview at those paths, in their order.
std::list<std::pair<unsigned, unsigned>> EmbeddedJpegSizes(
    const PContainerNode& root, std::initializer_list<const char*> paths);

} // namespace Nuvra::Document::FileFormat
