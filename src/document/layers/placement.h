#pragma once

// Where a layer raster, a layer mask or a selection raster lies after loading, moving or
// transforming: its origin sits on the 64-pixel tile grid of the channels and, unless the caller
// crops, it covers the whole document plus whatever content lies outside it. Also the resampling
// entry points of the layer transforms, which pick the sampler and the element type.

#include "base/geometry.h"
#include "base/progressdata.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/tiles/datachannel.h"
#include "datastorage/transform/affinetransform.h"
#include "document/xform/docxform.h"

namespace Nuvra::Document::Detail {

using Nuvra::Detail::PointT;
using Nuvra::Detail::RectT;
using Nuvra::Detail::SizeT;

// The three values of a placement: the raster size, the raster origin in the document, and the
// inner offset at which the content box starts inside the raster.
struct sPlacement
{
    SizeT<int> size;
    PointT<int> origin;
    PointT<int> inner;

    bool operator==(const sPlacement&) const = default;
};

// The samplers of TransformPlane and TransformChannel.
enum eSampling : int { SampleNearest = 0, SampleBilinear = 1, SampleBicubic = 2 };

// Placement of `bounds` (content box in raster coordinates; empty means the whole raster of
// `rasterSize`) for a raster at `offset`. `size` holds the document size on entry and the raster
// size on exit. Coordinates beyond the int range are clamped.
void TileAlignedPlacement(const RectT<int>& bounds, const SizeT<int>& rasterSize, const PointT<int>& offset, bool crop,
    SizeT<int>& size, PointT<int>& origin, PointT<int>& inner);

// The same placement for the image of `rect` under `matrix`; `box` receives the integer bounding
// box of that image in document coordinates (edges within 1e-6 of an integer count as that
// integer, so rounding noise never adds a pixel).
void TransformedXFormBounds(const RectT<int>& rect, const tAffineTransform<double>& matrix, bool crop, RectT<int>& box,
    SizeT<int>& size, PointT<int>& origin, PointT<int>& inner);

// Resamples the target rectangle of `dst` from `src` through the target-to-source map, by the
// common channel type of `src` (8-bit, 16-bit or float; any other type does nothing). False only
// when the progress record cancelled it.
bool TransformPlane(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst, const RectT<int>& dstRect,
    const tAffineTransform<double>& dstToSrc, int sampling, DataStorage::ProgressData* progress);
bool TransformChannel(const DataStorage::DataChannel& src, DataStorage::DataChannel& dst, const RectT<int>& dstRect,
    const tAffineTransform<double>& dstToSrc, int sampling, DataStorage::ProgressData* progress);

// The sampler that a strategy flag set asks for: bicubic unless quick; quick is bilinear with
// the bilinear bit, nearest without.
int SamplingOf(unsigned strategy);

// The placement as one record; `documentSize` is the document size.
sPlacement PlaceContent(const RectT<int>& bounds, const SizeT<int>& rasterSize, const PointT<int>& offset, bool crop,
    const SizeT<int>& documentSize);

// A new 8-bit channel of the placement's size holding the content box of `channel` at the
// inner offset, converted from the channel's element type.
SmartPtr<DataStorage::DataChannel> ReplacedChannel(
    const DataStorage::DataChannel& channel, const RectT<int>& content, const sPlacement& placement);

} // namespace Nuvra::Document::Detail

namespace Nuvra::Document::Detail {

// How a raster transform ended: the result had no size (only the origin is new), the raster was
// resampled, the progress record cancelled it, or the mapping has no inverse (nothing changed).
enum class eXFormOutcome { Moved, Resampled, Cancelled, Unchanged };

// The raster transform shared by layers, masks and selections. `mapping` takes the source's raster
// coordinates (content box `bounds`) to the document. The holder `own` is reused as the target when
// it has the new size, nobody else holds it and it is not the source; it is then cleared outside
// the target rectangle (whole tiles). Otherwise a new raster is made and stored in `own` unless
// the transform was cancelled. `origin` receives the new raster origin.
eXFormOutcome TransformRaster(const DataStorage::DataChannel& source, const RectT<int>& bounds,
    const tAffineTransform<double>& mapping, const SizeT<int>& documentSize, unsigned strategy,
    DataStorage::ProgressData* progress, SharedPtr<DataStorage::DataChannel>& own, PointT<int>& origin);
eXFormOutcome TransformRaster(const DataStorage::PixelPlane& source, const RectT<int>& bounds,
    const tAffineTransform<double>& mapping, const SizeT<int>& documentSize, unsigned strategy,
    DataStorage::ProgressData* progress, SharedPtr<DataStorage::PixelPlane>& own, PointT<int>& origin);

// The map from a source raster to the document for a transform record: the record's turn, scale
// and shear about its pivot, after the source's own placement (`sourceOrigin`).
tAffineTransform<double> SourceToDocument(const PointT<int>& sourceOrigin, const sDocXForm& xform);

} // namespace Nuvra::Document::Detail
