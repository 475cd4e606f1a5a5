/*
 * Draws a shadow as a moved, blurred and hardened copy of the layer's alpha, filled with one
 * colour. ShadowParams holds the settings and works out which source pixels can matter.
 * RenderBelow and RenderOn turn the pending change into a target region, and Render does the pixel
 * work in a scratch plane whose origin is the corner of the source box. Cancellation is polled
 * between the steps, so a stopped pass can leave the result partly updated.
 */
#include "document/effects/shadowbase.h"

#include "document/effects/colourfill.h"

#include "datastorage/blur/gaussblur.h"
#include "datastorage/tiles/tiledescriptor.h"
#include "document/scriptablebuffers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Nuvra::Document {

using namespace Nuvra::DataStorage;
using Nuvra::Detail::PointT;
using Nuvra::Detail::RectT;
using Nuvra::Detail::SizeT;

void ShadowParams::Rescale(float factor)
{
    // The angle stays as it is, since scaling a level does not turn the direction.
    distance = LayerEffect::RescaleDistance(distance, factor, 0, 300);
    size = LayerEffect::RescaleDistance(size, factor, 0, 300);
}

PointT<int> ShadowParams::Offset() const
{
    return ShadowRender::Offset(distance, angle);
}

bool ShadowParams::IsEqualShadow(const ShadowParams& o) const
{
    return IsEqualCombiner(o) && color.IsEqual(o.color, false) && distance == o.distance && angle == o.angle
        && size == o.size;
}

RectT<int> ShadowParams::SourceBounds(const RectT<int>& rect, float scale) const
{
    // Rescale changes the fields, so it works on a copy. The offset is taken afterwards, so that
    // it is truncated at the level's scale.
    ShadowParams p = *this;
    if (scale != 1.0f)
        p.Rescale(scale);
    const PointT<int> d = p.Offset();
    // The offset is subtracted because this goes from shadow back to source. With distance 10,
    // angle 45 and size 5 the offset is (-7, 7), and a rectangle 0..100 on both axes gives x
    // 2..112 and y -12..98.
    return RectT<int>(
        rect.left - d.x - p.size, rect.top - d.y - p.size, rect.right - d.x + p.size, rect.bottom - d.y + p.size);
}

namespace ShadowRender {

PointT<int> Offset(int distance, int angle)
{
    const float theta = float(angle) * 3.1415927f / 180.0f;
    const double c = std::cos(double(theta)), s = std::sin(double(theta));
    // The conversion to int drops the fraction on either side of zero: distance 15 at 30 degrees
    // gives -12.99 and 7.5, so (-12, 7).
    return PointT<int>(int(-c * double(distance)), int(s * double(distance)));
}

float Choke::operator()(float v) const
{
    constexpr float threshold = 0.01f;
    float u = invert ? 1.0f - v : v;
    // Values up to the threshold pass unhardened, so empty areas stay empty at full strength. The
    // negated test also lets a NaN through unchanged.
    if (!(u > threshold))
        return u;
    // Full strength would divide by zero below, so all that passes the threshold becomes opaque
    // here.
    if (factor == 1.0f)
        return 1.0f;
    // Stretches the range above the threshold: with factor 0.5, 0.3 becomes 0.29 / 0.5 + 0.01 =
    // 0.59, and 0.6 becomes 1.19.
    const float x = (u - threshold) / (1.0f - factor) + threshold;
    const float q = std::fabs(x) + x;
    // Clamps x to 0..1 without a branch: q is 2x for positive x and 0 otherwise, so 0.59 stays
    // 0.59 and 1.19 becomes 1.
    return (2.0f + q - std::fabs(q - 2.0f)) * 0.25f;
}

tRegion<int> MovedAndGrown(const tRegion<int>& region, PointT<int> offset, int grow)
{
    tRegion<int> moved(region);
    moved.translate(offset);
    return grow > 0 ? moved.adjusted(grow, grow) : moved;
}

namespace {

// Maps every element of a float channel over a rectangle; a uniform tile wholly inside is mapped
// once as its single value.
// Returns false once the cancel word is seen, which is read at every element.
// `row` holds a tile.
bool mapChannel(
    DataChannel& ch, const RectT<int>& rect, const Choke& choke, float* row, const std::atomic<unsigned>& cancel)
{
    const RectT<int> r = rect & ch.rect();
    if (r.isEmpty())
        return true;
    for (int ty = r.top / TileSide; ty * TileSide < r.bottom; ++ty)
        for (int tx = r.left / TileSide; tx * TileSide < r.right; ++tx) {
            const RectT<int> square(tx * TileSide, ty * TileSide, (tx + 1) * TileSide, (ty + 1) * TileSide);
            const int index = ty * ch.tilesAcross() + tx;
            // tileFill changes the whole tile, so the shortcut needs the tile to lie fully inside;
            // a partly covered one goes element by element.
            if (r.contains(square) && ch.isTileMonotone(index)) {
                float v = 0;
                ch.getTileMonotoneValue(index, &v);
                v = choke(v);
                ch.tileFill(index, &v);
                continue;
            }
            const RectT<int> piece = r & square;
            const std::size_t count = std::size_t(piece.width()) * std::size_t(piece.height());
            // The stride is the piece's own width in bytes, so the values lie in the row without
            // gaps and one loop covers them.
            getData(ch, piece, row, unsigned(piece.width() * sizeof(float)));
            for (std::size_t i = 0; i < count; ++i) {
                // Stopping here loses only the current piece, which is still in the row; tiles
                // done earlier stay mapped.
                if (cancel.load(std::memory_order_relaxed))
                    return false;
                row[i] = choke(row[i]);
            }
            setData(ch, piece, row, unsigned(piece.width() * sizeof(float)));
        }
    return true;
}

} // namespace

bool Render(const tRegion<int>& target, PointT<int> offset, int size, const Choke& choke, const DataChannel& alpha,
    PixelPlane& result, const ColorExchange& colour, const std::atomic<unsigned>& cancel,
    Scriptable::tBufferMgr<PixelPlane>& buffers)
{
    const RectT<int> plane(0, 0, alpha.width(), alpha.height());
    // The source pixels whose moved blur reaches the target, and their bounding box.
    const tRegion<int> source = MovedAndGrown(target, PointT<int>(-offset.x, -offset.y), size);
    const RectT<int> box = source.BoundsBox();
    // With target x 100..150, offset x -7 and size 5, the box spans x 102..162 and moves by -102
    // to start at 0.
    const PointT<int> toScratch(-box.left, -box.top);
    tRegion<int> inside = source;
    inside.ClipTo(plane);
    PixelPlane* tmp = buffers.Get(QStringLiteral("tmp_pp"), TypeFloat, box.size(), ChannelSet { ChAlpha }, false);
    DataChannel* k = tmp->channelReadWrite(ChAlpha);
    // Everything outside the layer's plane is transparent; nothing earlier in the scratch is read.
    tRegion<int> empty(box);
    for (const RectT<int>& r : inside)
        empty.Exclude(r);
    const float zero = 0.0f;
    for (const RectT<int>& r : empty)
        k->fillRect(r.translated(toScratch), &zero);
    if (cancel.load())
        return false;
    for (const RectT<int>& r : inside)
        k->copy(alpha, r, r.translated(toScratch).topLeft());
    if (cancel.load())
        return false;
    // The target in scratch coordinates, before the shadow's move. In the example above it shifts
    // by 7 - 102 = -95 to x 5..55, which leaves the blur margin of 5 on both sides.
    tRegion<int> local = target;
    local.translate(PointT<int>(-offset.x - box.left, -offset.y - box.top));
    // The size is the reach, taken as three sigmas. Size 0 skips the blur.
    const float sigma = float(size) / 3.0f;
    if (size > 0)
        Bluring_CLT<float>(k, k, PointT<float>(sigma, sigma), local.BoundsBox(),
            RectT<int>(0, 0, box.width(), box.height()), nullptr, false);
    if (cancel.load())
        return false;
    float* row = buffers.Get<float>(QStringLiteral("Choke_buf"), std::size_t(TileSide) * TileSide);
    // The mapping works in place, so a pixel visited twice would be hardened twice; this relies on
    // the region's rectangles not overlapping.
    for (const RectT<int>& r : local)
        if (!mapChannel(*k, r, choke, row, cancel))
            return false;
    FillColour(result, FilterColor, colour, target);
    if (cancel.load())
        return false;
    // Undoes the shift into the scratch and adds the offset: 5 + 102 - 7 brings x back to 100.
    if (DataChannel* out = result.channelReadWrite(ChAlpha))
        for (const RectT<int>& r : local)
            out->copy(*k, r, r.translated(PointT<int>(box.left + offset.x, box.top + offset.y)).topLeft());
    return true;
}

void RenderBelow(const ChannelsDirty& dirty, const DataChannel& coverage, PointT<int> d, int s, const Choke& choke,
    const ColorExchange& colour, PixelPlane& result, RectT<int>& changed, const std::atomic<unsigned>& cancel,
    Scriptable::tBufferMgr<PixelPlane>& buffers)
{
    const RectT<int> plane(0, 0, coverage.width(), coverage.height());
    // The bounds grow even when no channel is dirty, so this comes before the early return.
    RectT<int> widened = changed.translated(d).adjusted(-s, -s, s, s);
    if (!widened.isEmpty())
        widened &= plane;
    if (!widened.isEmpty())
        changed = changed.isEmpty() ? widened : (changed | widened);
    if (dirty.channelSet().count() == 0)
        return;
    const tRegion<int> total = dirty.TotalDirty();
    tRegion<int> area = MovedAndGrown(total, d, s);
    area.ClipTo(changed);
    // A cancelled render returns before the old shadow is cleared.
    if (!area.isEmpty() && !Render(area, d, s, choke, coverage, result, colour, cancel, buffers))
        return;
    // The shadow's old position: alpha 0 wherever it no longer falls.
    tRegion<int> stale;
    // When the whole plane changed, all of it is a candidate for clearing. Moving the region by
    // the offset would miss the strip that the move uncovers.
    if (total.count() == 1 && total[0] == plane)
        stale = total;
    else {
        stale = MovedAndGrown(total, d, s);
        stale.ClipTo(plane);
    }
    // What was just drawn must not be cleared, which leaves the candidates outside the content
    // bounds.
    if (!stale.isEmpty() && !area.isEmpty())
        for (const RectT<int>& r : area)
            stale.Exclude(r);
    DataChannel* alpha = result.channelReadWrite(ChAlpha);
    if (!alpha)
        return;
    const double zero[1] = { 0.0 };
    for (const RectT<int>& r : stale)
        alpha->fillRect(r, zero);
}

void RenderOn(const ChannelsDirty& dirty, const DataChannel& coverage, PointT<int> d, int s, const Choke& choke,
    const ColorExchange& colour, PixelPlane& result, const RectT<int>& changed, const std::atomic<unsigned>& cancel,
    Scriptable::tBufferMgr<PixelPlane>& buffers)
{
    if (dirty.channelSet().count() == 0 || changed.isEmpty())
        return;
    tRegion<int> a = dirty.TotalDirty();
    a.ClipTo(changed);
    // The copy is moved and then joined with the unmoved region, so the single growth below covers
    // both places.
    tRegion<int> area = a;
    area.translate(d);
    area |= a;
    if (s > 0)
        area = area.adjusted(s, s);
    area.ClipTo(RectT<int>(0, 0, coverage.width(), coverage.height()));
    if (area.isEmpty())
        return;
    Render(area, d, s, choke, coverage, result, colour, cancel, buffers);
}

} // namespace ShadowRender

} // namespace Nuvra::Document
