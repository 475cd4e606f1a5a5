/*
 * Compares, invalidates and draws a glow that isn't displaced: dirty areas grow by the blur size
 * alone, and drawing passes a zero offset to the shared shadow renderer.
 */
#include "document/effects/innerglow.h"

#include "document/effects/shadowbase.h"

namespace Nuvra::Document {

using namespace Nuvra::DataStorage;
using Nuvra::Detail::PointT;
using Nuvra::Detail::RectT;

bool InnerGlow::IsEqualParameters(const LayerEffect* other) const
{
    const auto* glow = qobject_cast<const InnerGlow*>(other);
    return LayerEffect::IsEqualParameters(other) && glow && glow->m_params == m_params;
}

void InnerGlow::EvalLayerDirty(const RectT<int>& bounds, const ChannelSet& channels, ChannelsDirty& inOut) const
{
    // The reach uses the stored level-0 size and is taken from the record before Include adds to
    // it.
    tRegion<int> reach = inOut.TotalDirty().adjusted(m_params.size, m_params.size);
    reach.ClipTo(bounds);
    inOut.Include(channels.filter(FilterColor), reach);
}

void InnerGlow::Apply(const ChannelsDirty& dirty, const DataChannel& coverage, float scale, PixelPlane& result,
    RectT<int>& changed, const std::atomic<unsigned>& cancel, tBufferMgr<PixelPlane>& buffers) const
{
    // Choke is passed as a fraction, so the default 50 becomes 0.5.
    ShadowRender::RenderOn(dirty, coverage, PointT<int>(0, 0), m_params.LevelSize(scale),
        ShadowRender::Choke { float(m_params.choke) * 0.01f, true }, m_params.color, result, changed, cancel, buffers);
}

} // namespace Nuvra::Document
