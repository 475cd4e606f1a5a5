#pragma once

// A skin's named colours: one ARGB value per Skin::ColorId that the skin defines. A value type,
// cheap to copy (at most 64 entries).

#include "style/skin.h"

#include <QtGui/QRgb>

#include <map>

namespace Nuvra::Style {

class ExtendedPalette
{
public:
    // The colour stored for id (a stored alpha of 0 gives a transparent colour, not the fallback),
    // else fallback.
    QColor getColor(Skin::ColorId id, const QColor& fallback) const;

    // Adds or replaces the colour of id.
    void setColor(Skin::ColorId id, QRgb argb) { m_colors[id] = argb; }
    bool contains(Skin::ColorId id) const { return m_colors.count(id) != 0; }
    bool isEmpty() const { return m_colors.empty(); }
    int size() const { return int(m_colors.size()); }

    bool operator==(const ExtendedPalette& other) const { return m_colors == other.m_colors; }

private:
    std::map<Skin::ColorId, QRgb> m_colors;
};

} // namespace Nuvra::Style
