/*
 * Works out where a raster lies after a move or a transform, and fills the raster that goes there.
 * PlaceContent and TransformedXFormBounds reduce their input to a content box in document
 * coordinates and hand it to placeBox, which yields size, origin and inner offset. TransformRaster
 * plans with these, inverts the mapping into a target-to-source map, chooses a target raster and
 * resamples into it. Box arithmetic runs in 64 bits and is clamped to int at the end.
 */
#include "document/layers/placement.h"

#include "datastorage/transform/affineresample.h"
#include "document/layers/layertypes.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Nuvra::Document::Detail {

namespace {

using namespace Nuvra::DataStorage;
using Wide = long long;

// Saturates instead of wrapping, so a far-off coordinate stays on its own side of the document.
int narrow(Wide v)
{
    return int(std::clamp<Wide>(v, INT_MIN, INT_MAX));
}

// Rounds down to a multiple of 64, towards minus infinity.
Wide tileFloor(Wide v)
{
    // Integer division rounds towards zero, so negative values are negated and rounded up first:
    // -1 gives -64, -64 stays -64 and -65 gives -128.
    return v >= 0 ? v / TileSide * TileSide : -((-v + TileSide - 1) / TileSide) * TileSide;
}

// Steps 3 to 5 of the placement for a content box in document coordinates, in 64-bit arithmetic.
sPlacement placeBox(Wide left, Wide top, Wide right, Wide bottom, bool crop, const SizeT<int>& document)
{
    sPlacement p;
    // A cropped raster is exactly the document. The inner offset may be negative or lie beyond the
    // raster when the content starts outside it.
    if (crop) {
        p.size = document;
        p.inner = { narrow(left), narrow(top) };
        return p;
    }
    // The origin is never right of or below the document's corner, so the raster reaches that
    // corner and any content further out.
    Wide ox = std::min<Wide>(left, 0), oy = std::min<Wide>(top, 0);
    Wide w, h, ix, iy;
    if (right <= left || bottom <= top) {
        // A raster without area: document-sized, the content position as inner offset.
        w = document.width;
        h = document.height;
        ix = left;
        iy = top;
    } else {
        // A document without area on an axis counts as 0 there, so that origin plus inner offset
        // is still the content position.
        w = std::max<Wide>(std::max(document.width, 0), right) - ox;
        h = std::max<Wide>(std::max(document.height, 0), bottom) - oy;
        ix = left - ox;
        iy = top - oy;
    }
    // Moving the origin back to the tile grid widens the raster and shifts the inner offset by the
    // same amount, so the far edges and the content stay put. In a document 100 wide, content from
    // -10 to 50 first gives origin -10, width 110 and inner 0, then origin -64, width 164 and
    // inner 54. An axis already on the grid adds 0.
    if (ox % TileSide != 0 || oy % TileSide != 0) {
        const Wide sx = tileFloor(ox), sy = tileFloor(oy);
        w += ox - sx;
        h += oy - sy;
        ix += ox - sx;
        iy += oy - sy;
        ox = sx;
        oy = sy;
    }
    p.size = { narrow(w), narrow(h) };
    p.origin = { narrow(ox), narrow(oy) };
    p.inner = { narrow(ix), narrow(iy) };
    return p;
}

// An edge within 1e-6 of an integer is that integer.
double snapEdge(double v)
{
    // Without this, floor and ceil would turn noise into a pixel: an edge at 100.0000001 would end
    // the box at 101 instead of 100.
    const double r = std::nearbyint(v);
    return std::fabs(v - r) <= 1e-6 ? r : v;
}

Wide toWide(double v)
{
    // Only NaN differs from itself. It must be caught here, since clamp would let it through and
    // its conversion to an integer is undefined; infinities are handled by the clamp.
    if (!(v == v))
        return 0;
    return Wide(std::clamp(v, double(INT_MIN), double(INT_MAX)));
}

} // namespace

sPlacement PlaceContent(const RectT<int>& bounds, const SizeT<int>& rasterSize, const PointT<int>& offset, bool crop,
    const SizeT<int>& documentSize)
{
    const RectT<int> content = bounds.isEmpty() ? RectT<int>(rasterSize) : bounds;
    // Widening before the addition keeps an offset near the int limits from overflowing.
    return placeBox(Wide(content.left) + offset.x, Wide(content.top) + offset.y, Wide(content.right) + offset.x,
        Wide(content.bottom) + offset.y, crop, documentSize);
}

void TileAlignedPlacement(const RectT<int>& bounds, const SizeT<int>& rasterSize, const PointT<int>& offset, bool crop,
    SizeT<int>& size, PointT<int>& origin, PointT<int>& inner)
{
    // The size is still the document's here; the assignment below replaces it with the raster's.
    const sPlacement p = PlaceContent(bounds, rasterSize, offset, crop, size);
    size = p.size;
    origin = p.origin;
    inner = p.inner;
}

void TransformedXFormBounds(const RectT<int>& rect, const tAffineTransform<double>& matrix, bool crop, RectT<int>& box,
    SizeT<int>& size, PointT<int>& origin, PointT<int>& inner)
{
    // Under a turn or shear each extreme can come from a different corner, and an affine image of
    // a rectangle never reaches beyond its mapped corners.
    const PointT<double> corners[4] = { matrix.map(rect.left, rect.top), matrix.map(rect.right, rect.top),
        matrix.map(rect.left, rect.bottom), matrix.map(rect.right, rect.bottom) };
    double minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const PointT<double>& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    minX = snapEdge(minX);
    maxX = snapEdge(maxX);
    minY = snapEdge(minY);
    maxY = snapEdge(maxY);
    // A flat image still gets one pixel: an edge pair at 5 becomes 5 and 5.00001, which floor and
    // ceil turn into 5 to 6. This has to follow the snapping, which can itself make two edges
    // equal.
    if (maxX == minX)
        maxX += 1e-5;
    if (maxY == minY)
        maxY += 1e-5;
    const Wide l = toWide(std::floor(minX)), t = toWide(std::floor(minY));
    const Wide r = toWide(std::ceil(maxX)), b = toWide(std::ceil(maxY));
    box = RectT<int>(narrow(l), narrow(t), narrow(r), narrow(b));
    const sPlacement p = placeBox(l, t, r, b, crop, size);
    size = p.size;
    origin = p.origin;
    inner = p.inner;
}

bool TransformPlane(const PixelPlane& src, PixelPlane& dst, const RectT<int>& dstRect,
    const tAffineTransform<double>& dstToSrc, int sampling, ProgressData* progress)
{
    return resampleByType(src, dst, dstRect, dstToSrc, sampling, progress);
}

bool TransformChannel(const DataChannel& src, DataChannel& dst, const RectT<int>& dstRect,
    const tAffineTransform<double>& dstToSrc, int sampling, ProgressData* progress)
{
    return resampleByType(src, dst, dstRect, dstToSrc, sampling, progress);
}

int SamplingOf(unsigned strategy)
{
    if (!(strategy & eXFormQuick))
        return SampleBicubic;
    return (strategy & eXFormBilinear) ? SampleBilinear : SampleNearest;
}

SmartPtr<DataChannel> ReplacedChannel(
    const DataChannel& channel, const RectT<int>& content, const sPlacement& placement)
{
    SmartPtr<DataChannel> target(new DataChannel(placement.size, TypeU8));
    target->copy(channel, content, placement.inner);
    return target;
}

} // namespace Nuvra::Document::Detail

namespace Nuvra::Document::Detail {

namespace {

using namespace Nuvra::DataStorage;

// Zero over the raster outside `keep`, widened to whole tiles: the parts a reused target keeps
// from before are exactly those the new content does not cover.
void clearOutside(DataChannel& channel, const RectT<int>& keep)
{
    // Nothing of the raster is to be kept when the rectangle misses it, so all of it is zeroed.
    const RectT<int> kept = keep & channel.rect();
    if (kept.isEmpty()) {
        channel.fillRect(channel.rect(), nullptr);
        return;
    }
    RectT<int> pieces[4];
    const int n = channel.rect().subtract(kept, pieces);
    for (int i = 0; i < n; ++i) {
        const RectT<int>& r = pieces[i];
        // The pieces lie inside the raster, so their coordinates are not negative and plain
        // division rounds down: 10 to 70 becomes 0 to 128 before the cut to the raster. The
        // widening can reach into the kept rectangle, so clearing must come before resampling,
        // which writes that rectangle anew. The LL constants keep the rounding up from
        // overflowing.
        const RectT<int> aligned(r.left / TileSide * TileSide, r.top / TileSide * TileSide,
            int(std::min<long long>((r.right + TileSide - 1LL) / TileSide * TileSide, INT_MAX)),
            int(std::min<long long>((r.bottom + TileSide - 1LL) / TileSide * TileSide, INT_MAX)));
        channel.fillRect(aligned & channel.rect(), nullptr);
    }
}

// The plan of one transform: the image's box in the document, the raster that holds it, the map
// from raster pixels back to the source, and the part of the raster to fill.
struct sXFormTarget
{
    RectT<int> box;
    sPlacement placement;
    tAffineTransform<double> targetToSource;
    RectT<int> targetRect;
};

sXFormTarget planTransform(const RectT<int>& bounds, const SizeT<int>& rasterSize,
    const tAffineTransform<double>& mapping, const SizeT<int>& documentSize, unsigned strategy)
{
    sXFormTarget t;
    const RectT<int> content = bounds.isEmpty() ? RectT<int>(rasterSize) : bounds;
    // The size goes in as the document's and comes back as the raster's.
    t.placement.size = documentSize;
    TransformedXFormBounds(
        content, mapping, (strategy & eXFormCrop) != 0, t.box, t.placement.size, t.placement.origin, t.placement.inner);
    const PointT<int>& o = t.placement.origin;
    // The left factor applies first: a target pixel plus the origin is a document position, which
    // the inverse then takes to the source. The mapping must be invertible, which transformRaster
    // checks beforehand.
    t.targetToSource = tAffineTransform<double>::translation(o.x, o.y) * mapping.inverted();
    t.targetRect = RectT<int>(t.placement.inner, t.box.size());
    return t;
}

template <class Raster> bool reusable(const SharedPtr<Raster>& own, const Raster& source, const SizeT<int>& size)
{
    // With a second reference the write would show to another holder, and with the source as
    // target the sampler would read pixels already overwritten.
    return own && own->size() == size && own->refCount() == 1 && own.data() != &source;
}

bool cancelled(const ProgressData* progress)
{
    return progress && progress->isCanceled();
}

} // namespace

tAffineTransform<double> SourceToDocument(const PointT<int>& sourceOrigin, const sDocXForm& xform)
{
    using M = tAffineTransform<double>;
    // Subtracting the contents' corner makes the forward map work relative to it: with a source
    // origin of 10 and contents starting at 10, raster column 0 enters the forward map as 0.
    return M::translation(sourceOrigin.x, sourceOrigin.y)
        * M::translation(-double(xform.contents.left), -double(xform.contents.top)) * xform.forward;
}

namespace {

// What differs between a channel and a plane in TransformRaster.
void clearReused(DataChannel& target, const RectT<int>& keep)
{
    clearOutside(target, keep);
}
void clearReused(PixelPlane& target, const RectT<int>& keep)
{
    // Only alpha is zeroed; colour values outside the rectangle stay as they were, under zero
    // alpha.
    if (DataChannel* alpha = target.channelReadWrite(ChAlpha))
        clearOutside(*alpha, keep);
}
DataChannel* makeTarget(const DataChannel&, const SizeT<int>& size)
{
    return new DataChannel(size, TypeU8);
}
PixelPlane* makeTarget(const PixelPlane& source, const SizeT<int>& size)
{
    return new PixelPlane(source.pixelFormat(FilterAll), size, source.profile());
}
void resample(const DataChannel& source, DataChannel& target, const RectT<int>& rect,
    const tAffineTransform<double>& targetToSource, unsigned strategy, ProgressData* progress)
{
    TransformChannel(source, target, rect, targetToSource, SamplingOf(strategy), progress);
}
void resample(const PixelPlane& source, PixelPlane& target, const RectT<int>& rect,
    const tAffineTransform<double>& targetToSource, unsigned strategy, ProgressData* progress)
{
    TransformPlane(source, target, rect, targetToSource, SamplingOf(strategy), progress);
}

// Resamples into the raster `own` holds when it can be reused, else into a new one that
// replaces it only once the work was not cancelled.
template <class Raster>
eXFormOutcome transformRaster(const Raster& source, const RectT<int>& bounds, const tAffineTransform<double>& mapping,
    const SizeT<int>& documentSize, unsigned strategy, ProgressData* progress, SharedPtr<Raster>& own,
    PointT<int>& origin)
{
    // A singular mapping (a scale of 0, shears whose product is 1) has no target to sample from.
    if (!mapping.invertible())
        return eXFormOutcome::Unchanged;
    const sXFormTarget t = planTransform(bounds, source.size(), mapping, documentSize, strategy);
    // The origin is written before the work starts, also when it is then cancelled, so callers
    // must look at the outcome before using it.
    origin = t.placement.origin;
    if (t.placement.size.isEmpty())
        return eXFormOutcome::Moved;
    SmartPtr<Raster> made;
    Raster* target;
    if (reusable(own, source, t.placement.size)) {
        target = own.exclusiveData();
        clearReused(*target, t.targetRect);
    } else {
        made = makeTarget(source, t.placement.size);
        target = made.get();
    }
    resample(source, *target, t.targetRect, t.targetToSource, strategy, progress);
    // Cancellation is read from the progress record, not from the resampler's result; a new raster
    // is then released and the holder keeps its old one.
    if (cancelled(progress))
        return eXFormOutcome::Cancelled;
    // Null when the holder's own raster was filled in place. Replacing the holder last keeps a
    // source that it owns alive during the resampling.
    if (made)
        own = SharedPtr<Raster>(made);
    return eXFormOutcome::Resampled;
}

} // namespace

eXFormOutcome TransformRaster(const DataChannel& source, const RectT<int>& bounds,
    const tAffineTransform<double>& mapping, const SizeT<int>& documentSize, unsigned strategy, ProgressData* progress,
    SharedPtr<DataChannel>& own, PointT<int>& origin)
{
    return transformRaster(source, bounds, mapping, documentSize, strategy, progress, own, origin);
}

eXFormOutcome TransformRaster(const PixelPlane& source, const RectT<int>& bounds,
    const tAffineTransform<double>& mapping, const SizeT<int>& documentSize, unsigned strategy, ProgressData* progress,
    SharedPtr<PixelPlane>& own, PointT<int>& origin)
{
    return transformRaster(source, bounds, mapping, documentSize, strategy, progress, own, origin);
}

} // namespace Nuvra::Document::Detail
