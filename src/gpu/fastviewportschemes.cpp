// Colour schemes and cursor operations of the view.

#include "gpu/fastviewport.h"

namespace Nuvra::GPU {

using DataView::SpecialScheme;

namespace {

SpecialScheme toScheme(const FastViewport::sPatternScheme& p)
{
    return SpecialScheme { p.first, p.second, p.size };
}

} // namespace

// A hidden view is not repainted, yet the signal is sent either way so that listeners stay in
// step.
void FastViewport::SchemeChanged(int code)
{
    if (isVisible()) {
        m_fullRepaint = true;
        Repaint(1);
    }
    Q_EMIT EffectSchemeChanged(code);
}

void FastViewport::SetPatternScheme(sPatternScheme& target, const SpecialScheme& scheme, int code)
{
    // Returning before the signal means a listener that writes the same scheme back cannot start a
    // loop.
    if (toScheme(target) == scheme)
        return;
    target.first = scheme.first;
    target.second = scheme.second;
    target.size = scheme.size;
    target.ready = false; // generated again at the next frame
    SchemeChanged(code);
}

// The background is a plain colour with no pattern texture behind it, so no ready flag has to be
// cleared.
void FastViewport::SetBgrColor(const QColor& color)
{
    if (m_background == color)
        return;
    m_background = color;
    SchemeChanged(SchemeBackground);
}

void FastViewport::GetSchemeAnts(SpecialScheme& scheme) const
{
    scheme = toScheme(m_ants);
}

void FastViewport::SetSchemeAnts(const SpecialScheme& scheme)
{
    SetPatternScheme(m_ants, scheme, SchemeAnts);
}

void FastViewport::GetSchemeProtect(SpecialScheme& scheme) const
{
    scheme = toScheme(m_protected);
}

void FastViewport::SetSchemeProtect(const SpecialScheme& scheme)
{
    SetPatternScheme(m_protected, scheme, SchemeProtect);
}

void FastViewport::GetSchemeTransparent(SpecialScheme& scheme) const
{
    scheme = toScheme(m_transparency);
}

void FastViewport::SetSchemeTransparent(const SpecialScheme& scheme)
{
    SetPatternScheme(m_transparency, scheme, SchemeTransparent);
}

void FastViewport::SetSchemeMaskColor(const QColor& color)
{
    if (m_maskColor == color)
        return;
    m_maskColor = color;
    SchemeChanged(SchemeMask);
}

void FastViewport::SetCursor(const QCursor& cursor)
{
    setCursor(cursor);
}

void FastViewport::SetBlankCursor()
{
    setCursor(Qt::BlankCursor);
}

// Calls may nest; only the outermost saves the cursor, since inner ones would save a temporary
// one. Each call needs its RestoreCursor.
void FastViewport::RememberCursor()
{
    if (m_cursorNesting++ > 0)
        return;
    // The attribute tells a cursor set on this widget from an inherited one, which cursor() alone
    // cannot do.
    m_hadOwnCursor = testAttribute(Qt::WA_SetCursor);
    if (m_hadOwnCursor)
        m_savedCursor = cursor();
}

// At a nesting of 2 the first call only counts down to 1, and the second brings the cursor back.
void FastViewport::RestoreCursor()
{
    if (m_cursorNesting-- > 1)
        return;
    if (m_hadOwnCursor)
        setCursor(m_savedCursor);
    else
        unsetCursor();
}

} // namespace Nuvra::GPU
