#pragma once

// What the generated layer kinds (text, shapes) share about their raster: rounding of image boxes,
// the painter form of a matrix, the growth rule of the raster and its fit to the document layout.

#include "base/geometry.h"
#include "base/region.h"
#include "datastorage/plane/pixelformat.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/transform/affinetransform.h"
#include "document/layers/documentlayout.h"

#include <QtGui/QTransform>

#include <algorithm>
#include <cmath>

namespace Nuvra::Document::Detail {

using Nuvra::Detail::RectT;
using Nuvra::Detail::SizeT;

// Each edge rounded half away from zero.
inline RectT<int> RoundedBox(const RectT<double>& r)
{
    return { int(std::lround(r.left)), int(std::lround(r.top)), int(std::lround(r.right)), int(std::lround(r.bottom)) };
}

inline QTransform ToQTransform(const tAffineTransform<double>& m)
{
    return QTransform(m.m11, m.m12, m.m13, m.m21, m.m22, m.m23, m.dx, m.dy, m.m33);
}

// The floored top-left corner of the box of (0, 0, w, h) under m: a transformed layer's offset.
inline Nuvra::Detail::PointT<int> FlooredTopLeft(const tAffineTransform<double>& m, double w, double h)
{
    const Nuvra::Detail::PointT<double> corners[4] = { m.map(0, 0), m.map(w, 0), m.map(0, h), m.map(w, h) };
    double minX = corners[0].x, minY = corners[0].y;
    for (const auto& p : corners)
        minX = std::min(minX, p.x), minY = std::min(minY, p.y);
    return { int(std::floor(minX)), int(std::floor(minY)) };
}

// An 8-bit Alpha element alone: a null pixel in it clears Alpha and nothing else.
const DataStorage::PixelFormat& AlphaOnlyFormat();

// Brings the raster to the size that `wanted` asks for, on the 64-pixel grid; a smaller wanted size
// keeps the plane when `mayKeep` and the area shrinks by less than 1.6. A new plane keeps what lay
// outside `target` and outside every rectangle of `dropped`. A raster without channels becomes
// 8-bit RGBA, the layout of the paint buffer.
void FitGeneratedRaster(DataStorage::PixelPlane& raster, SizeT<int> wanted, bool mayKeep, const RectT<int>& target,
    const DataStorage::tRegion<int>& dropped);

// The raster in the document's channels, type and profile, when it is not in them already; false
// when nothing needs to change.
bool RasterForDocument(
    const DataStorage::PixelPlane& raster, const DocumentLayout& document, DataStorage::PixelPlane& out);

} // namespace Nuvra::Document::Detail
