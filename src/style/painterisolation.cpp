/*
 * The constructor records the state and the destructor puts it back, so the painter must outlive
 * the guard and nested guards must end in reverse order, as block scope ensures.
 */
#include "style/painterisolation.h"

#include <QtGui/QPainter>

namespace Nuvra::Style {

PainterIsolation::PainterIsolation(QPainter* painter, bool fullSave)
    : m_painter(painter)
    , m_fullSave(fullSave)
{
    if (m_fullSave) {
        m_painter->save();
        return;
    }
    m_pen = m_painter->pen();
    m_brush = m_painter->brush();
    m_hadClipping = m_painter->hasClipping();
    if (m_hadClipping)
        m_clipRegion = m_painter->clipRegion();
}

PainterIsolation::~PainterIsolation()
{
    if (m_fullSave) {
        m_painter->restore();
        return;
    }
    m_painter->setPen(m_pen);
    m_painter->setBrush(m_brush);
    // Replaces the clip instead of intersecting it, which undoes any narrowing.
    if (m_hadClipping)
        m_painter->setClipRegion(m_clipRegion, Qt::ReplaceClip);
    else
        m_painter->setClipping(false);
}

} // namespace Nuvra::Style
