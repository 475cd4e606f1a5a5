/*
 * Turns hover, mouse, drop and save requests on a dock line into work for its LineDockLayout,
 * which holds the items and their geometry. A drop takes two steps: GetDockOptions finds the zone
 * and index under the cursor, then addItem moves the floating dock's items there. A press on a
 * splitter starts a drag in the layout, moves resize through onMouseMove, and the release ends it.
 * The drag state those handlers share lives in the layout, so a move without an earlier press on a
 * splitter changes nothing.
 */
#include "gui/docking/linedock.h"

#include "gui/docking/dockpanelgroup.h"
#include "gui/docking/floatingdock.h"
#include "gui/docking/linedocklayout.h"
#include "gui/docking/nuvramainwindow.h"
#include "gui/toolpalette/toolpalette.h"

#include <QtCore/QSettings>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

namespace Nuvra::GUI {

LineDock::LineDock(fDockArea area, QWidget* parent, Qt::WindowFlags flags)
    : BaseDock(parent, flags)
    , m_layout(nullptr)
{
    setAutoFillBackground(false);
    setContentsMargins(0, 0, 0, 0);
    // Without this attribute Qt sends no hover events, and event() would have nothing to turn into
    // splitter cursors.
    setAttribute(Qt::WA_Hover);
    setAlloweedArea(area);
    // Passing this as the parent installs the layout on the widget, which then owns it. Until here
    // m_layout is null, so the lines above must not reach a method that uses it.
    m_layout = new LineDockLayout(area, this);
}

fDockArea LineDock::areas() const
{
    return m_layout->area();
}

Qt::Orientation LineDock::orientation() const
{
    return m_layout->orientation();
}

int LineDock::count() const
{
    return m_layout->count();
}

fDockType LineDock::GetDockType() const
{
    return m_layout->dockType();
}

void LineDock::addWidget(QWidget* widget)
{
    if (!widget)
        return;
    // A widget that was never shown also reports isHidden(). The attribute tells it apart from one
    // hidden by a call, which must stay hidden.
    const bool hidden = widget->testAttribute(Qt::WA_WState_ExplicitShowHide) && widget->isHidden();
    insertWidget(-1, widget, !hidden, false);
}

int LineDock::insertWidget(int index, QWidget* widget, bool show, bool scrollTo)
{
    m_layout->insertWidget(index, widget, show, scrollTo);
    // Looked up again because the requested index may be -1 or past the end, both of which append.
    return m_layout->indexOf(widget);
}

QWidget* LineDock::removeWidget(int index)
{
    QLayoutItem* item = m_layout->takeAt(index);
    if (!item)
        return nullptr;
    QWidget* widget = item->widget();
    // Deleting the item leaves the widget alive. takeAt has already cut it from its parent, so the
    // caller now has to look after it.
    delete item;
    if (m_layout->count() > 0)
        return widget;
    if (auto* window = qobject_cast<NuvraMainWindow*>(parentWidget()))
        window->dockLayout()->removeLineDock(this);
    hide();
    // Deferred, so that callers still on the stack can finish with this object.
    deleteLater();
    return widget;
}

void LineDock::removeWidget(QWidget* widget)
{
    const int index = m_layout->indexOf(widget);
    if (index >= 0)
        removeWidget(index);
}

// Null when no zone is hit. A zone joins the last pixels of one item with the first 12 of the
// next. In a vertical line with items at y 0 to 99 and from 104 on, the bands 90 to 101 and 104 to
// 115 unite to 90 to 115, and a drop there gets index 1.
PDockOptions LineDock::GetDockOptions(const QPoint& globalPos, fDockArea, const FloatingDock*) const
{
    const QPoint p = mapFromGlobal(globalPos);
    if (!QRect(0, 0, width(), height()).contains(p))
        return nullptr;
    const bool vertical = orientation() == Qt::Vertical;
    QRect zone;
    int index = 0;
    bool found = false;
    QRect previousEnd;
    bool havePrevious = false;
    for (int i = 0; i < m_layout->count(); ++i) {
        QLayoutItem* item = m_layout->itemAt(i);
        QWidget* widget = item->widget();
        if (!widget || !widget->isVisibleTo(this))
            continue;
        QRect g = item->geometry();
        // Item geometry is relative to the widget's parent, so under another parent it is mapped
        // into the line before it is compared with the cursor.
        if (QWidget* parent = widget->parentWidget(); parent && parent != this)
            g.moveTopLeft(parent->mapTo(this, g.topLeft()));
        const QRect start = vertical ? QRect(QPoint(g.left(), g.top()), QPoint(g.right(), g.top() + 11))
                                     : QRect(QPoint(g.left(), g.top()), QPoint(g.left() + 11, g.bottom()));
        const QRect end = vertical ? QRect(QPoint(g.left(), g.bottom() - 9), QPoint(g.right(), g.bottom() + 2))
                                   : QRect(QPoint(g.right() - 9, g.top()), QPoint(g.right() + 2, g.bottom()));
        const QRect candidate = havePrevious ? start.united(previousEnd) : start;
        if (candidate.contains(p)) {
            zone = candidate;
            index = i;
            found = true;
        }
        previousEnd = end;
        havePrevious = true;
    }
    // The band after the last visible item is tested last and wins over a zone found in the loop.
    // Its -1 appends, even behind hidden items.
    if (havePrevious && previousEnd.contains(p)) {
        zone = previousEnd;
        index = -1;
    } else if (!found) {
        return nullptr;
    }
    return std::make_shared<Options>(zone, m_layout->area(), index);
}

void LineDock::addItem(QObject* source, PDockOptions options)
{
    auto* floating = qobject_cast<FloatingDock*>(source);
    const auto* zone = dynamic_cast<const Options*>(options.get());
    if (!floating || !zone)
        return;
    LineDockLayout* from = floating->lineLayout();
    int index = zone->index;
    for (int n = from->count(); n > 0; --n) {
        // Taken from the layout itself and not through removeWidget, which would dismiss the
        // floating dock as soon as its last item left.
        QLayoutItem* item = from->takeAt(0);
        if (!item)
            continue;
        if (QWidget* widget = item->widget()) {
            // The layout of the floating dock makes it watch its first item; that link must not
            // follow the widget here.
            widget->removeEventFilter(floating);
            // Going on from the real position keeps the order: two items dropped at index 1 land
            // at 1 and 2, and with -1 the second still goes behind the first.
            index = insertWidget(index, widget, true, true) + 1;
        }
        delete item;
    }
    floating->deleteLater();
}

void LineDock::saveLineState(ISettings& settings, const QString& arrayName, const char* extraKey, const QVariant& extra)
{
    settings.beginWriteArray(arrayName);
    const QSize preferred = m_layout->preferredSize();
    settings.setValue("SavedWidth", preferred.width());
    settings.setValue("SavedHeight", preferred.height());
    if (extraKey)
        settings.setValue(extraKey, extra);
    for (int i = 0; i < m_layout->count(); ++i) {
        QWidget* widget = m_layout->itemAt(i)->widget();
        if (auto* group = qobject_cast<DockPanelGroup*>(widget)) {
            // The array index is the item's place in the line, so a widget of another kind leaves
            // a gap and does not shift the later entries.
            settings.setArrayIndex(i);
            group->saveState(settings);
        } else if (auto* palette = qobject_cast<ToolPalette*>(widget)) {
            settings.setArrayIndex(i);
            palette->saveState(settings);
        }
    }
    settings.endArray();
}

void LineDock::saveState(ISettings& settings)
{
    saveLineState(settings, QStringLiteral("LineDock"), nullptr, {});
}

// Hover events go to virtual handlers, which FloatingDock overrides. Their accepted state becomes
// the result, and BaseDock::event does not see them.
bool LineDock::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
        HoverEnterEvent(static_cast<QHoverEvent*>(event));
        return event->isAccepted();
    case QEvent::HoverLeave:
        HoverLeaveEvent(static_cast<QHoverEvent*>(event));
        return event->isAccepted();
    case QEvent::HoverMove:
        HoverMoveEvent(static_cast<QHoverEvent*>(event));
        return event->isAccepted();
    default:
        return BaseDock::event(event);
    }
}

void LineDock::HoverEnterEvent(QHoverEvent* event)
{
    event->setAccepted(m_layout->onHoverEnter(mapToGlobal(event->position().toPoint())));
}

void LineDock::HoverMoveEvent(QHoverEvent* event)
{
    event->setAccepted(m_layout->onHoverMove(mapToGlobal(event->position().toPoint())));
}

void LineDock::HoverLeaveEvent(QHoverEvent* event)
{
    // Resets just the cursor the layout has set, which hoverCursor records.
    if (m_layout->hoverCursor) {
        unsetCursor();
        m_layout->hoverCursor = false;
    }
    event->ignore();
}

void LineDock::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint global = event->globalPosition().toPoint();
    // The start point from which onMouseMove measures the drag. The inSplitter call below also
    // stores the hit splitter in activeSplitter.
    m_layout->lastMousePos = global;
    if (m_layout->inSplitter(global)) {
        m_layout->splitterDrag = true;
        activateWindow();
        event->accept();
        return;
    }
    event->ignore();
}

void LineDock::mouseMoveEvent(QMouseEvent* event)
{
    event->setAccepted(m_layout->onMouseMove(event->globalPosition().toPoint()));
}

void LineDock::endSplitterDrag()
{
    // Cleared before the new pass, because with splitterDrag set the layout keeps items up to the
    // active splitter from growing or shrinking.
    m_layout->splitterDrag = false;
    m_layout->activeSplitter = -1;
    m_layout->invalidate();
    m_layout->setGeometry(m_layout->geometry());
}

void LineDock::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_layout->splitterDrag)
        endSplitterDrag();
    event->ignore();
}

void LineDock::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    int side = 0;
    if (auto* window = qobject_cast<NuvraMainWindow*>(parentWidget()))
        side = int(window->dockLayout()->widgetArea(this));
    const int w = width();
    const int h = height();
    // drawRect puts the right line at left + width and the bottom line at top + height, so some
    // sides fall outside the clip. On the left with w = 100 the rectangle starts at -1 and is 100
    // wide: its left line is cut off and its right line is drawn at 99. Without a side all four
    // lines show.
    QRect outline;
    switch (side) {
    case DockLeft:
        outline = QRect(QPoint(-1, 0), QPoint(w - 2, h - 3));
        break;
    case DockRight:
        outline = QRect(QPoint(0, 0), QPoint(w - 1, h - 3));
        break;
    case DockTop:
        outline = QRect(QPoint(-1, -1), QPoint(w - 1, h - 2));
        break;
    case DockBottom:
        outline = QRect(QPoint(-1, 0), QPoint(w - 1, h - 1));
        break;
    default:
        outline = QRect(QPoint(0, 0), QPoint(w - 2, h - 2));
        break;
    }
    QPainter painter(this);
    painter.setClipRect(rect());
    painter.setPen(QPen(palette().color(QPalette::Active, QPalette::Midlight), 1));
    painter.drawRect(outline);
}

} // namespace Nuvra::GUI
