/*
 * Each dock registers itself in a shared list on construction and leaves it on destruction. During
 * a drag, the list looks for the dock under the cursor, remembers it as active and has it show its
 * overlay over the offered zone. On release, the active dock takes in the sender's contents and
 * the highlight is cleared.
 */
#include "gui/docking/basedock.h"

#include "gui/base/stylelink.h"
#include "gui/docking/floatingdock.h"
#include "gui/docking/nuvramainwindow.h"

#include <QtGui/QPainter>

namespace Nuvra::GUI {

DockList BaseDock::sDockList;

namespace {
// The dock and its ancestors up to the first window.
QList<const QWidget*> windowChain(const QWidget* dock)
{
    QList<const QWidget*> chain;
    for (const QWidget* w = dock; w; w = w->parentWidget()) {
        chain.append(w);
        if (w->windowFlags() & Qt::Window)
            break;
    }
    return chain;
}
} // namespace

void DockList::appendDock(BaseDock* dock)
{
    m_docks.append(dock);
}

void DockList::clearZone(BaseDock* dock)
{
    Overlay* overlay = dock->overlay();
    overlay->setVisible(false);
    overlay->setGeometry(QRect(QPoint(0, 0), QSize(0, 0)));
    overlay->update();
}

void DockList::removeDock(BaseDock* dock)
{
    // The active record holds a plain pointer, so it must be dropped before the dock goes away.
    if (m_active && m_active.dock() == dock) {
        clearZone(dock);
        m_active = ActiveDock();
    }
    m_docks.removeOne(dock);
}

void DockList::moveToEnd(BaseDock* dock)
{
    // Appends only what was found, so a dock that is not registered does not get in.
    if (m_docks.removeOne(dock))
        m_docks.append(dock);
}

ActiveDock DockList::findDockPanel(
    const QPoint& globalPos, const FloatingDock* floating, fDockType types, fDockArea areas) const
{
    ActiveDock result;
    for (BaseDock* dock : m_docks) {
        if (!(dock->allowedAreas() & areas) || !(dock->GetDockType() & types))
            continue;
        const QList<const QWidget*> chain = windowChain(dock);
        // Skips docks that lie inside the dragged window.
        if (floating && chain.contains(floating))
            continue;
        PDockOptions options = dock->GetDockOptions(globalPos, areas, floating);
        if (!options)
            continue;
        // Keeps an enclosing dock found earlier. With outer before inner, inner's chain contains
        // outer and is skipped; with inner first, outer's chain lacks inner, so outer replaces it.
        // Unrelated docks simply replace the earlier match.
        if (result && chain.contains(result.dock()))
            continue;
        result = ActiveDock(dock, std::move(options));
    }
    return result;
}

void DockList::updateDockZone(const QPoint& globalPos, fDockType types, fDockArea areas)
{
    if (m_active)
        clearZone(m_active.dock());
    m_active = ActiveDock();
    // A sender that is not a FloatingDock gives null here, and then no dock is excluded as part of
    // the dragged window.
    m_active = findDockPanel(globalPos, qobject_cast<FloatingDock*>(sender()), types, areas);
    if (m_active)
        m_active.dock()->updateRect(m_active.options()->rect);
}

void DockList::comeToMe()
{
    // The copy keeps the zone options alive even if m_active is reset while the items are taken
    // in.
    const ActiveDock target = m_active;
    if (target) {
        target.dock()->addItem(sender(), target.options());
        // Taking the items in may have removed the target (and its zone) already.
        if (m_active)
            clearZone(m_active.dock());
    }
    m_active = ActiveDock();
}

BaseDock::BaseDock(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_overlay(new Overlay(this))
{
    sDockList.appendDock(this);
}

BaseDock::~BaseDock()
{
    // Must happen here: the overlay is a child that QWidget's destructor deletes later, and
    // removeDock may still use it.
    sDockList.removeDock(this);
}

fDockType BaseDock::GetDockType() const
{
    return DockTypeNone;
}

PDockOptions BaseDock::GetDockOptions(const QPoint& globalPos, fDockArea, const FloatingDock*) const
{
    const QRect whole(0, 0, width(), height());
    if (!isVisible() || !whole.contains(mapFromGlobal(globalPos)))
        return nullptr;
    return std::make_shared<DockOptions>(whole);
}

void BaseDock::saveState(ISettings&) { }

void BaseDock::updateRect(const QRect& zone)
{
    // The overlay is placed in dock coordinates, but its own zone starts at its origin: a zone at
    // (40, 0) sized 100 x 200 is painted as (0, 0) sized 100 x 200.
    m_overlay->setGeometry(zone);
    m_overlay->setZone(QRect(0, 0, zone.width(), zone.height()));
    if (!zone.isValid())
        return;
    m_overlay->show();
    // Lifts the highlight above the dock's other children, which would otherwise cover it.
    m_overlay->raise();
    m_overlay->update();
}

bool BaseDock::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && !qobject_cast<NuvraMainWindow*>(window())) {
        // The docks of the window the user just turned to win over older ones.
        sDockList.moveToEnd(this);
    }
    return QWidget::event(event);
}

Overlay::Overlay(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(QRect(QPoint(0, 0), QSize(0, 0)));
    hide();
}

void Overlay::paintEvent(QPaintEvent*)
{
    if (!m_zone.isValid())
        return;
    QPainter painter(this);
    painter.fillRect(m_zone, StyleLink::skinColor(SkinColor::OverlayTransparent, QColor(0, 160, 255, 100)));
    const QPen previous = painter.pen();
    painter.setPen(QPen(StyleLink::skinColor(SkinColor::OverlayEdge, QColor(0, 160, 255, 255)), 2));
    // Inset so that the edge, 2 pixels wide and centred on the outline, is not cut off at the
    // widget's border.
    painter.drawRect(
        QRect(QPoint(m_zone.left() + 1, m_zone.top() + 1), QPoint(m_zone.right() - 2, m_zone.bottom() - 2)));
    painter.setPen(previous);
}

} // namespace Nuvra::GUI
