#include "document/effects/dropshadow.h"

namespace Nuvra::Document {

using namespace Nuvra::DataStorage;
using Nuvra::Detail::PointT;
using Nuvra::Detail::RectT;

bool DropShadow::IsEqualParameters(const LayerEffect* other) const
{
    const auto* shadow = qobject_cast<const DropShadow*>(other);
    return LayerEffect::IsEqualParameters(other) && shadow && shadow->m_params == m_params;
}

void DropShadow::EvalLayerDirty(const RectT<int>& bounds, const ChannelSet& channels, ChannelsDirty& inOut) const
{
    tRegion<int> reach = ShadowRender::MovedAndGrown(inOut.TotalDirty(), m_params.Offset(), m_params.size);
    reach.ClipTo(bounds);
    inOut.Include(channels, reach);
}

void DropShadow::Apply(const ChannelsDirty& dirty, const DataChannel& coverage, float scale, PixelPlane& result,
    RectT<int>& changed, const std::atomic<unsigned>& cancel, tBufferMgr<PixelPlane>& buffers) const
{
    EffectParams p = m_params;
    if (scale != 1.0f)
        p.Rescale(scale);
    const PointT<int> d = p.Offset();
    const int s = p.size;
    const RectT<int> plane(0, 0, coverage.width(), coverage.height());
    RectT<int> widened = changed.translated(d).adjusted(-s, -s, s, s);
    if (!widened.isEmpty())
        widened &= plane;
    if (!widened.isEmpty())
        changed = changed.isEmpty() ? widened : (changed | widened);
    if (dirty.channelSet().count() == 0)
        return;
    const tRegion<int> total = dirty.TotalDirty();
    tRegion<int> area = ShadowRender::MovedAndGrown(total, d, s);
    area.ClipTo(changed);
    if (!area.isEmpty()
        && !ShadowRender::Render(area, d, s, ShadowRender::Choke { float(p.spread) * 0.01f, false }, coverage, result,
            p.color, cancel, buffers))
        return;
    // The shadow's old position: alpha 0 wherever it no longer falls.
    tRegion<int> stale;
    if (total.count() == 1 && total[0] == plane)
        stale = total;
    else {
        stale = ShadowRender::MovedAndGrown(total, d, s);
        stale.ClipTo(plane);
    }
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

} // namespace Nuvra::Document
