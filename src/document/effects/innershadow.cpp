/*
 * Tracks and draws a shadow that depends on both an offset and a blur size. The dirty record is
 * widened by that reach; drawing repeats the widening at the level's scale, clips it to the
 * coverage plane and hands it to the shared shadow renderer.
 */
#include "document/effects/innershadow.h"

namespace Nuvra::Document {

using namespace Nuvra::DataStorage;
using Nuvra::Detail::PointT;
using Nuvra::Detail::RectT;

bool InnerShadow::IsEqualParameters(const LayerEffect* other) const
{
    const auto* shadow = qobject_cast<const InnerShadow*>(other);
    return LayerEffect::IsEqualParameters(other) && shadow && shadow->m_params == m_params;
}

void InnerShadow::EvalLayerDirty(const RectT<int>& bounds, const ChannelSet& channels, ChannelsDirty& inOut) const
{
    tRegion<int> reach = ShadowRender::MovedAndGrown(inOut.TotalDirty(), m_params.Offset(), m_params.size);
    reach.ClipTo(bounds);
    inOut.Include(channels.filter(FilterColor), reach);
}

void InnerShadow::Apply(const ChannelsDirty& dirty, const DataChannel& coverage, float scale, PixelPlane& result,
    RectT<int>& changed, const std::atomic<unsigned>& cancel, tBufferMgr<PixelPlane>& buffers) const
{
    if (dirty.channelSet().count() == 0 || changed.isEmpty())
        return;
    // Scaling works on a copy, so the stored level-0 values stay as they are.
    EffectParams p = m_params;
    if (scale != 1.0f)
        p.Rescale(scale);
    const PointT<int> d = p.Offset();
    const int s = p.size;
    tRegion<int> a = dirty.TotalDirty();
    a.ClipTo(changed);
    // Both the changed place and its moved copy are redrawn. Columns 0 to 10 with offset 5 and
    // size 3 become 0 to 15, then -3 to 18, and the clip leaves 0 to 18.
    tRegion<int> area = a;
    area.translate(d);
    area |= a;
    if (s > 0)
        area = area.adjusted(s, s);
    area.ClipTo(RectT<int>(0, 0, coverage.width(), coverage.height()));
    if (area.isEmpty())
        return;
    ShadowRender::Render(
        area, d, s, ShadowRender::Choke { float(p.choke) * 0.01f, true }, coverage, result, p.color, cancel, buffers);
}

} // namespace Nuvra::Document
