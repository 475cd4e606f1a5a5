#pragma once

// The full-size decode of a large sequential JPEG as the tree before this one made it, kept
// callable so that bench_jpeg times it beside today's in the same run: two strips on two threads
// whatever cores the process may use, the lower one passing over the rows above it with the
// library's skip (which decodes their entropy-coded data again), each band stored into the tiles
// by a thread of its own.

#include "datastorage/plane/pixelplane.h"

#include <QtCore/QString>

namespace Nuvra::Bench::JpegDecodeBefore {

// The file's pixels as RGB with opaque alpha, as the format loads them; an empty plane when the
// tree before would not have decoded it in strips (and so decoded it as this tree does) or it fails.
DataStorage::PixelPlane Decode(const QString& path);

} // namespace Nuvra::Bench::JpegDecodeBefore
