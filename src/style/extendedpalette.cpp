/*
 * Finds an id with one map search; fromRgba keeps the stored alpha value.
 */
#include "style/extendedpalette.h"

namespace Nuvra::Style {

QColor ExtendedPalette::getColor(Skin::ColorId id, const QColor& fallback) const
{
    const auto it = m_colors.find(id);
    return it == m_colors.end() ? fallback : QColor::fromRgba(it->second);
}

} // namespace Nuvra::Style
