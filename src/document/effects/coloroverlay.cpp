#include "document/effects/coloroverlay.h"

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
    const auto* overlay = qobject_cast<const ColorOverlay*>(other);
    return LayerEffect::IsEqualParameters(other) && overlay && overlay->m_params == m_params;
}

void ColorOverlay::Apply(const ChannelsDirty& dirty, const DataChannel&, float, PixelPlane& result,
    RectT<int>& changed, const std::atomic<unsigned>&, tBufferMgr<PixelPlane>&) const
{
    if (dirty.channelSet().count() == 0 || changed.isEmpty())
        return;
    tRegion<int> area = dirty.TotalDirty();
    area.ClipTo(changed);
    if (area.isEmpty())
        return;
    // Converted once: the colour channels get the colour, Alpha its alpha.
    const PixelFormat format = result.pixelFormat(FilterAll);
    std::vector<unsigned char> pixel(std::size_t(std::max(format.pixelSize(), 1)));
    m_params.color.ConvertTo(format, result.profile(), pixel.data());
    for (int i = 0; i < format.count(); ++i)
        if (DataChannel* out = result.channelReadWrite(format.descriptor(i).channel))
            for (const RectT<int>& r : area)
                out->fillRect(r, pixel.data() + format.offset(i));
}

} // namespace Nuvra::Document
