#pragma once

// Scoped guard of a painter's state for the style's drawing code. A full isolation saves and
// restores the whole state (QPainter::save); a light one restores only pen, brush and clip and
// costs no state-stack entry, so transformations and fonts changed inside it persist.

#include <QtGui/QBrush>
#include <QtGui/QPen>
#include <QtGui/QRegion>

class QPainter;

namespace Nuvra::Style {

class PainterIsolation
{
public:
    PainterIsolation(QPainter* painter, bool fullSave);
    ~PainterIsolation();
    PainterIsolation(const PainterIsolation&) = delete;
    PainterIsolation& operator=(const PainterIsolation&) = delete;

private:
    QPainter* m_painter;
    QPen m_pen;
    QBrush m_brush;
    QRegion m_clipRegion;
    bool m_hadClipping = false;
    bool m_fullSave;
};

} // namespace Nuvra::Style
