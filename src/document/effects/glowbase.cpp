/*
 * Holds what the glow effects share: colour, range and size, with the size scaled per level and
 * used as the reach around the layer.
 */
#include "document/effects/glowbase.h"

#include <QtGui/QColor>

namespace Nuvra::Document {

using Nuvra::Detail::RectT;

GlowParams::GlowParams()
    : color(QColor(Qt::red))
{
}

void GlowParams::Rescale(float factor)
{
    size = LayerEffect::RescaleDistance(size, factor, 1, 300);
}

int GlowParams::LevelSize(float scale) const
{
    if (scale == 1.0f)
        return size;
    // Works on a copy, so asking for a reduced level's size never alters the stored one.
    GlowParams p = *this;
    p.Rescale(scale);
    return p.size;
}

bool GlowParams::IsEqualGlow(const GlowParams& o) const
{
    return IsEqualCombiner(o) && color.IsEqual(o.color, false) && range == o.range && size == o.size;
}

RectT<int> GlowEffect::ExpandSourceBounds(const RectT<int>& rect, float scale) const
{
    const int s = glow().LevelSize(scale);
    return rect.adjusted(-s, -s, s, s);
}

} // namespace Nuvra::Document
