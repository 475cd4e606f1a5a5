/*
 * Draws the sheen from two copies of the coverage shifted in opposite directions, blurred together
 * and combined pixel by pixel into the alpha of a one-colour plane. The dirty record, the source
 * request and the drawn area follow the same rule, an area plus its two shifted copies grown by
 * the size, so they have to change together. Drawing scales a copy of the parameters, chooses the
 * element type from the coverage and stays in a scratch plane until the last steps.
 */
#include "document/effects/satin.h"

#include "document/effects/colourfill.h"

#include "datastorage/blur/gaussblur.h"
#include "document/effects/pairwalk.h"
#include "document/effects/shadowbase.h"
#include "document/scriptablebuffers.h"

#include <algorithm>
#include <vector>

namespace Nuvra::Document {

using namespace Nuvra::DataStorage;
using Nuvra::Detail::PointT;
using Nuvra::Detail::RectT;
using Nuvra::Detail::SizeT;

bool Satin::EffectParams::operator==(const EffectParams& o) const
{
    return IsEqualCombiner(o) && color.IsEqual(o.color, false) && distance == o.distance && angle == o.angle
        && size == o.size && invert == o.invert;
}

void Satin::EffectParams::Rescale(float factor)
{
    // A small distance may round to 0, as 1 at factor 0.25 does; the tests for s > 0 allow for
    // that.
    distance = LayerEffect::RescaleDistance(distance, factor, 0, 300);
    size = LayerEffect::RescaleDistance(size, factor, 0, 300);
}

PointT<int> Satin::EffectParams::Offset() const
{
    return ShadowRender::Offset(distance, angle);
}

bool Satin::IsEqualParameters(const LayerEffect* other) const
{
    const auto* satin = qobject_cast<const Satin*>(other);
    return LayerEffect::IsEqualParameters(other) && satin && satin->m_params == m_params;
}

namespace {

// The region, its two copies moved by plus and minus the offset, grown by the reach.
tRegion<int> satinReach(const tRegion<int>& region, PointT<int> d, int s)
{
    // Both directions count, since a changed source pixel shows up at +d in one copy and at -d in
    // the other.
    tRegion<int> out = region;
    tRegion<int> moved = region;
    moved.translate(PointT<int>(-d.x, -d.y));
    out |= moved;
    moved = region;
    moved.translate(d);
    out |= moved;
    return s > 0 ? out.adjusted(s, s) : out;
}

// Copies the source over `from` into the scratch channel moved by `by`, clipped to the plane.
void satinCopy(DataChannel& to, const DataChannel& alpha, const tRegion<int>& from, PointT<int> by)
{
    const RectT<int> plane(0, 0, alpha.width(), alpha.height());
    for (const RectT<int>& r : from) {
        // Limits the source to what lands inside the plane. In a plane 100 wide with a move of 10,
        // columns 0 to 90 are copied to 10 to 100.
        const RectT<int> clipped = r & plane.translated(PointT<int>(-by.x, -by.y));
        if (!clipped.isEmpty())
            to.copy(alpha, clipped, clipped.translated(by).topLeft());
    }
}

template <class T>
void satinRender(const tRegion<int>& work, PointT<int> d, int s, bool invert, const DataChannel& alpha,
    PixelPlane& result, const ColorExchange& colour, const std::atomic<unsigned>& cancel,
    Scriptable::tBufferMgr<PixelPlane>& buffers)
{
    const RectT<int> plane(0, 0, alpha.width(), alpha.height());
    // The scratch plane takes the coverage's element type, which must be the one T stands for.
    PixelPlane* tmp = buffers.Get(
        QStringLiteral("tmp_pp"), ChannelType(alpha.channelType()), plane.size(), ChannelSet { ChA, ChB }, false);
    DataChannel* a = tmp->channelReadWrite(ChA);
    DataChannel* b = tmp->channelReadWrite(ChB);
    const T zero {};
    // f1 is the source for the copy moved by +d: the output area moved back by d, then grown so
    // the blur finds its neighbours. f2 mirrors it for -d.
    tRegion<int> f1 = work;
    f1.translate(PointT<int>(-d.x, -d.y));
    f1 = s > 0 ? f1.adjusted(s, s) : f1;
    f1.ClipTo(plane);
    tRegion<int> f2 = work;
    f2.translate(d);
    f2 = s > 0 ? f2.adjusted(s, s) : f2;
    f2.ClipTo(plane);
    // Pixels the copy doesn't reach have to enter the blur as uncovered, so the whole channel is
    // cleared first.
    b->fillRect(b->rect(), &zero);
    satinCopy(*b, alpha, f1, d);
    if (cancel.load())
        return;
    a->fillRect(a->rect(), &zero);
    satinCopy(*a, alpha, f2, PointT<int>(-d.x, -d.y));
    if (cancel.load())
        return;
    // The blur radius is a third of the size, so size 10 gives about 3.33.
    const float r = float(s) / 3.0f;
    Bluring_CLT<T>(
        tmp, tmp, PointT<float>(r, r), work.BoundsBox(), ChannelSet { ChA, ChB }, plane, nullptr, true, false);
    if (cancel.load())
        return;
    // For blurred bytes 200 and 50 the sheen is 150 with invert and 255 - 150 = 105 without.
    const Satin_PP<T> sheen { invert };
    // The sheen overwrites a, so each pixel may be mapped just once; a second pass would compare
    // the sheen itself with b.
    for (const RectT<int>& rect : work)
        if (!PairPointWalk<T>(*a, *b, rect, sheen, cancel))
            return;
    // The result is first written here, so a cancel seen in an earlier step leaves it untouched.
    FillColour(result, FilterColor, colour, work);
    if (cancel.load())
        return;
    if (DataChannel* out = result.channelReadWrite(ChAlpha))
        for (const RectT<int>& rect : work)
            out->copy(*a, rect, rect.topLeft());
}

} // namespace

void Satin::EvalLayerDirty(const RectT<int>& bounds, const ChannelSet& channels, ChannelsDirty& inOut) const
{
    tRegion<int> reach = satinReach(inOut.TotalDirty(), m_params.Offset(), m_params.size);
    reach.ClipTo(bounds);
    inOut.Include(channels.filter(FilterColor), reach);
}

RectT<int> Satin::ExpandSourceBounds(const RectT<int>& rect, float scale) const
{
    EffectParams p = m_params;
    if (scale != 1.0f)
        p.Rescale(scale);
    const PointT<int> d = p.Offset();
    // Columns 0 to 100 with a horizontal offset of 7 and size 10 become -17 to 117. The box isn't
    // clipped, so it may extend past the plane.
    const RectT<int> box = rect | rect.translated(d) | rect.translated(PointT<int>(-d.x, -d.y));
    return box.adjusted(-p.size, -p.size, p.size, p.size);
}

void Satin::Apply(const ChannelsDirty& dirty, const DataChannel& coverage, float scale, PixelPlane& result,
    RectT<int>& changed, const std::atomic<unsigned>& cancel, tBufferMgr<PixelPlane>& buffers) const
{
    if (dirty.channelSet().count() == 0 || changed.isEmpty())
        return;
    EffectParams p = m_params;
    if (scale != 1.0f)
        p.Rescale(scale);
    const PointT<int> d = p.Offset();
    tRegion<int> area = dirty.TotalDirty();
    // The record is clipped before it is widened, so the work area can still reach beyond changed
    // by the offset and the size.
    area.ClipTo(changed);
    tRegion<int> work = satinReach(area, d, p.size);
    work.ClipTo(RectT<int>(0, 0, coverage.width(), coverage.height()));
    if (work.isEmpty())
        return;
    switch (coverage.channelType()) {
    case TypeU8:
        satinRender<unsigned char>(work, d, p.size, p.invert, coverage, result, p.color, cancel, buffers);
        break;
    case TypeU16:
        satinRender<unsigned short>(work, d, p.size, p.invert, coverage, result, p.color, cancel, buffers);
        break;
    case TypeFloat:
        satinRender<float>(work, d, p.size, p.invert, coverage, result, p.color, cancel, buffers);
        break;
    // Coverage of another element type draws nothing.
    default:
        break;
    }
}

} // namespace Nuvra::Document
