/*
 * Feeds the shadow's offset, size, spread and colour to ShadowRender, which does the drawing, and
 * extends the dirty area to where the shadow falls. Apply rescales a copy for a reduced level, so
 * the stored parameters keep their full-size values.
 */
#include "document/effects/dropshadow.h"

#include <optional>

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
    // A changed pixel shows up in the shadow at its offset position and around it by the blur
    // size, so the area is moved as well as grown.
    tRegion<int> reach = ShadowRender::MovedAndGrown(inOut.TotalDirty(), m_params.Offset(), m_params.size);
    reach.ClipTo(bounds);
    inOut.Include(channels, reach);
}

void DropShadow::Apply(const ChannelsDirty& dirty, const DataChannel& coverage, float scale, PixelPlane& result,
    RectT<int>& changed, const std::atomic<unsigned>& cancel, tBufferMgr<PixelPlane>& buffers) const
{
    // Copied only when rescaled: a copy clones the combiner, which allocates.
    std::optional<EffectParams> rescaled;
    if (scale != 1.0f) {
        rescaled.emplace(m_params);
        rescaled->Rescale(scale);
    }
    // Offset and size must come from the same record, or position and blur would disagree on a
    // reduced level. Spread is a percentage: 40 becomes 0.4.
    const EffectParams& p = rescaled ? *rescaled : m_params;
    ShadowRender::RenderBelow(dirty, coverage, p.Offset(), p.size,
        ShadowRender::Choke { float(p.spread) * 0.01f, false }, p.color, result, changed, cancel, buffers);
}

} // namespace Nuvra::Document
