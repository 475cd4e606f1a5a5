/*
 * Paints the dirty part of the effect's plane in one colour and leaves the layer's shape to the
 * combiner, so the coverage, scale and buffers passed to Apply go unused.
 */
#include "document/effects/coloroverlay.h"

#include "document/effects/colourfill.h"

#include <QtGui/QColor>

#include <algorithm>
#include <vector>

namespace Nuvra::Document {

using namespace Nuvra::DataStorage;
using Nuvra::Detail::RectT;

ColorOverlay::EffectParams::EffectParams()
    : color(QColor(Qt::red))
{
}

bool ColorOverlay::EffectParams::operator==(const EffectParams& o) const
{
    return IsEqualCombiner(o) && color.IsEqual(o.color, false);
}

bool ColorOverlay::IsEqualParameters(const LayerEffect* other) const
{
    // The cast gives null for an effect of another kind, which makes the result false before
    // m_params is read.
    const auto* overlay = qobject_cast<const ColorOverlay*>(other);
    return LayerEffect::IsEqualParameters(other) && overlay && overlay->m_params == m_params;
}

void ColorOverlay::Apply(const ChannelsDirty& dirty, const DataChannel&, float, PixelPlane& result, RectT<int>& changed,
    const std::atomic<unsigned>&, tBufferMgr<PixelPlane>&) const
{
    if (dirty.channelSet().count() == 0 || changed.isEmpty())
        return;
    // Only dirty pixels inside the changed bounds are filled; the bounds themselves stay as they
    // came, since a fill reaches no further.
    tRegion<int> area = dirty.TotalDirty();
    area.ClipTo(changed);
    if (area.isEmpty())
        return;
    // The colour channels get the colour, Alpha its alpha.
    FillColour(result, FilterAll, m_params.color, area);
}

} // namespace Nuvra::Document
