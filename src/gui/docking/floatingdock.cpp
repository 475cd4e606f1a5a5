/*
 * Gives a dock line a frameless window of its own, which therefore handles moving, border resizing
 * and cursor shapes itself. A left press starts a splitter drag, a resize or a move of the window;
 * it arrives at mousePressEvent, or at eventFilter when it hits a watched widget. mouseMoveEvent
 * then works in steps measured from m_lastPos, and the release ends the action. Each step of a
 * move emits showDockZone and its release emits takeMe, both connected to BaseDock::sDockList.
 */
#include "gui/docking/floatingdock.h"

#include "gui/base/stylelink.h"
#include "gui/docking/dockpanelgroup.h"
#include "gui/docking/linedocklayout.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSettings>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>

namespace Nuvra::GUI {

namespace {
// Corners take a press whose distances to the two edges add up to no more than this.
constexpr int CornerReach = 10;

Qt::Edges edgesOf(FloatingDock::ResizeSides sides)
{
    Qt::Edges edges;
    if (sides & FloatingDock::ResizeLeft)
        edges |= Qt::LeftEdge;
    if (sides & FloatingDock::ResizeTop)
        edges |= Qt::TopEdge;
    if (sides & FloatingDock::ResizeRight)
        edges |= Qt::RightEdge;
    if (sides & FloatingDock::ResizeBottom)
        edges |= Qt::BottomEdge;
    return edges;
}
} // namespace

FloatingDock::FloatingDock(QWidget* parent)
    : LineDock(DockAll, parent, Qt::Window | Qt::FramelessWindowHint)
    , m_frameWidth(style()->pixelMetric(QStyle::PM_DockWidgetFrameWidth, nullptr, this))
{
    setAutoFillBackground(false);
    setAttribute(Qt::WA_Hover);
    setContentsMargins(m_frameWidth, m_frameWidth, m_frameWidth, m_frameWidth);
    lineLayout()->setSizeConstraint(QLayout::SetMinAndMaxSize);
    // Queued, so that the window is resized from the event loop and not in the middle of the
    // layout code that emits the signal.
    connect(
        lineLayout(), &LineDockLayout::FloatingDockAdjustSize, this, &FloatingDock::adjustSize, Qt::QueuedConnection);
    connect(this, &FloatingDock::showDockZone, &BaseDock::sDockList, &DockList::updateDockZone);
    connect(this, &FloatingDock::takeMe, &BaseDock::sDockList, &DockList::comeToMe);
}

// Lets a caller set or clear the moving state without a press here. The next mouse move shifts the
// window by its distance from lastGlobalPos.
void FloatingDock::setDragging(bool dragging, const QPoint& lastGlobalPos)
{
    m_dragging = dragging;
    m_lastPos = lastGlobalPos;
}

// Both corners are inclusive: a width of 100 with side margins of 4 gives x from 4 to 95.
QRect FloatingDock::contentsArea() const
{
    const QMargins m = contentsMargins();
    return QRect(QPoint(m.left(), m.top()), QPoint(width() - 1 - m.right(), height() - 1 - m.bottom()));
}

// Corners are tested before the sides. A press at (3, 7) adds up to 10 and is the top left corner;
// at (3, 8) it falls through to the bands, where a band of 7 gives the left side alone. The bands
// can still yield a corner: (7, 7) adds up to 14 but lies in both.
FloatingDock::ResizeSides FloatingDock::inSizingBorder(const QPoint& pos) const
{
    if (!rect().contains(pos))
        return {};
    const int x = pos.x();
    const int y = pos.y();
    const int r = width() - 1 - x;
    const int b = height() - 1 - y;
    if (x + y <= CornerReach)
        return ResizeLeft | ResizeTop;
    if (r + y <= CornerReach)
        return ResizeTop | ResizeRight;
    if (x + b <= CornerReach)
        return ResizeLeft | ResizeBottom;
    if (r + b <= CornerReach)
        return ResizeRight | ResizeBottom;
    const int band = m_frameWidth + static_cast<int>(3 * StyleLink::styleScale());
    ResizeSides sides;
    if (x <= band)
        sides |= ResizeLeft;
    if (y <= band)
        sides |= ResizeTop;
    if (r <= band)
        sides |= ResizeRight;
    if (b <= band)
        sides |= ResizeBottom;
    return sides;
}

// Returns true just when a new resize cursor was set. Staying on the same border or leaving it
// gives false, and hover() then passes the event to the layout.
bool FloatingDock::changeCursorShape(ResizeSides sides)
{
    if (sides == m_cursorSides)
        return false;
    if (!sides) {
        unsetCursor();
        m_cursorSides = {};
        return false;
    }
    m_cursorSides = sides;
    const auto both = [&](ResizeSides a) { return (sides & a) == a; };
    if (both(ResizeLeft | ResizeTop) || both(ResizeRight | ResizeBottom))
        setCursor(Qt::SizeFDiagCursor);
    else if (both(ResizeTop | ResizeRight) || both(ResizeLeft | ResizeBottom))
        setCursor(Qt::SizeBDiagCursor);
    else if (sides & (ResizeTop | ResizeBottom))
        setCursor(Qt::SizeVerCursor);
    else
        setCursor(Qt::SizeHorCursor);
    return true;
}

// Sets the length along the line to the preferred one, but at most nine tenths of the screen: 1200
// on a screen of 1080 becomes 972. The other axis keeps its current size. The limits come last,
// with the maximum over the minimum. 9LL keeps the product from overflowing an int.
QSize FloatingDock::fittedSize(const QSize& current, const QSize& minimum, const QSize& maximum, int preferredAlong,
    int screenAlong, Qt::Orientation orientation)
{
    QSize size = current;
    const int along = qMin(preferredAlong, static_cast<int>(9LL * screenAlong / 10));
    if (orientation == Qt::Vertical)
        size.setHeight(along);
    else
        size.setWidth(along);
    return size.expandedTo(minimum).boundedTo(maximum);
}

void FloatingDock::adjustSize()
{
    if (!isVisible())
        return;
    const QMargins m = contentsMargins();
    const QSize margins(m.left() + m.right(), m.top() + m.bottom());
    LineDockLayout* layout = lineLayout();
    const auto cap
        = [](const QSize& s) { return QSize(qMin(s.width(), DockSizeLimit), qMin(s.height(), DockSizeLimit)); };
    const QSize minimum = cap(layout->minimumSize() + margins);
    // Raised to the minimum, so the two limits handed to the window can't contradict each other.
    const QSize maximum = cap((layout->maximumSize() + margins).expandedTo(minimum));
    setMinimumSize(minimum);
    setMaximumSize(maximum);
    const bool vertical = orientation() == Qt::Vertical;
    const QSize hint = layout->sizeHint() + margins;
    // The top left corner may lie outside every screen, for which screenAt() returns null; the
    // widget's own screen then stands in.
    const QScreen* screen = QGuiApplication::screenAt(pos());
    if (!screen)
        screen = this->screen();
    const int screenAlong
        = screen ? (vertical ? screen->geometry().height() : screen->geometry().width()) : DockSizeLimit;
    const QSize fitted
        = fittedSize(size(), minimum, maximum, vertical ? hint.height() : hint.width(), screenAlong, orientation());
    if (fitted.width() >= 0 && fitted.height() >= 0)
        resize(fitted);
}

bool FloatingDock::event(QEvent* event)
{
    // Qt stops passing these two events upwards at a window, so they are sent on to the parent by
    // hand. They count as handled even without a parent.
    switch (event->type()) {
    case QEvent::ContextMenu:
    case QEvent::StatusTip:
        if (QWidget* parent = parentWidget())
            QCoreApplication::sendEvent(parent, event);
        return true;
    default:
        return LineDock::event(event);
    }
}

void FloatingDock::hover(QHoverEvent* event, bool enter)
{
    if (changeCursorShape(inSizingBorder(event->position().toPoint()))) {
        event->accept();
        return;
    }
    const QPoint global = mapToGlobal(event->position().toPoint());
    event->setAccepted(enter ? lineLayout()->onHoverEnter(global) : lineLayout()->onHoverMove(global));
}

void FloatingDock::HoverEnterEvent(QHoverEvent* event)
{
    hover(event, true);
}

void FloatingDock::HoverMoveEvent(QHoverEvent* event)
{
    hover(event, false);
}

void FloatingDock::HoverLeaveEvent(QHoverEvent* event)
{
    if (m_cursorSides) {
        unsetCursor();
        m_cursorSides = {};
    }
    event->ignore();
}

void FloatingDock::leaveEvent(QEvent* event)
{
    // During a move or resize the pointer can run ahead of the window, so the cursor stays as it
    // is until the action ends.
    if (!m_dragging && !m_resizeSides) {
        unsetCursor();
        m_cursorSides = {};
    }
    LineDock::leaveEvent(event);
}

void FloatingDock::startDrag()
{
    m_dragging = true;
    setWindowOpacity(DragOpacity);
    // A compositor that places windows itself moves this one too.
    if (!Docking::programMovesWindows() && windowHandle())
        windowHandle()->startSystemMove();
}

void FloatingDock::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint global = event->globalPosition().toPoint();
    LineDockLayout* layout = lineLayout();
    layout->lastMousePos = global;
    // The splitter is asked first, so a press on it neither resizes nor moves the window. The
    // layout tracks that drag from its own lastMousePos.
    if (layout->inSplitter(global)) {
        layout->splitterDrag = true;
        activateWindow();
        event->accept();
        return;
    }
    event->ignore();
    m_lastPos = global;
    const QPoint pos = event->position().toPoint();
    m_resizeSides = inSizingBorder(pos);
    if (m_resizeSides) {
        activateWindow();
        if (!Docking::programMovesWindows() && windowHandle())
            windowHandle()->startSystemResize(edgesOf(m_resizeSides));
        return;
    }
    if (contentsArea().contains(pos))
        startDrag();
}

bool FloatingDock::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType())
        return LineDock::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return LineDock::eventFilter(watched, event);
    for (int i = 0; i < lineLayout()->count(); ++i)
        if (auto* group = qobject_cast<DockPanelGroup*>(lineLayout()->itemAt(i)->widget()))
            group->On_BlickColorFinished();
    m_lastPos = mouse->globalPosition().toPoint();
    // The item reports its own coordinates; the border and the contents are the dock's.
    const QPoint pos = static_cast<QWidget*>(watched)->mapTo(this, mouse->position().toPoint());
    m_resizeSides = inSizingBorder(pos);
    if (m_resizeSides) {
        // The press began on another widget, but the following moves and the release are handled
        // by this dock, so it asks for the mouse.
        SetMouseGrabberWidget(this);
        if (!Docking::programMovesWindows() && windowHandle())
            windowHandle()->startSystemResize(edgesOf(m_resizeSides));
        return true;
    }
    if (contentsArea().contains(pos)) {
        startDrag();
        SetMouseGrabberWidget(this);
        return true;
    }
    return LineDock::eventFilter(watched, event);
}

void FloatingDock::resizeBy(const QPoint& globalPos, QPoint& corrected)
{
    LineDockLayout* layout = lineLayout();
    layout->resizeFromStart = false;
    const QPoint d = globalPos - m_lastPos;
    QRect g = geometry();
    QPoint cut(0, 0);
    // The width is held within the limits while the right edge stays put, and cut gets the part of
    // the step that wasn't used. From 200 wide with a minimum of 150, a step of 80 to the right
    // gives 150 and a cut of 30, so the cursor goes back by 30.
    if (m_resizeSides & ResizeLeft) {
        const int w = qMin(qMax(g.width() - d.x(), minimumWidth()), maximumWidth());
        cut.rx() = d.x() - (g.width() - w);
        g.setLeft(g.right() - w + 1);
    } else if (m_resizeSides & ResizeRight) {
        const int w = qMin(qMax(g.width() + d.x(), minimumWidth()), maximumWidth());
        cut.rx() = d.x() - (w - g.width());
        g.setWidth(w);
    }
    if (m_resizeSides & ResizeTop) {
        const int h = qMin(qMax(g.height() - d.y(), minimumHeight()), maximumHeight());
        cut.ry() = d.y() - (g.height() - h);
        g.setTop(g.bottom() - h + 1);
        layout->resizeFromStart = true;
    } else if (m_resizeSides & ResizeBottom) {
        const int h = qMin(qMax(g.height() + d.y(), minimumHeight()), maximumHeight());
        cut.ry() = d.y() - (h - g.height());
        g.setHeight(h);
    }
    if (!cut.isNull()) {
        // Back onto the border that the limit stopped.
        corrected = globalPos - cut;
        Docking::placeCursor(corrected);
    }
    int bits = 0;
    if (g.width() != width())
        bits |= 1;
    if (g.height() != height())
        bits |= 2;
    // Bit 1 stands for width and 2 for height. They are recorded before setGeometry(), so the
    // layout run it causes can tell which lengths the user changed.
    layout->userResize |= bits;
    if (bits)
        layout->invalidate();
    setGeometry(g);
}

void FloatingDock::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint global = event->globalPosition().toPoint();
    QPoint corrected = global;
    if (m_dragging) {
        move(pos() + (global - m_lastPos));
        LineDockLayout* layout = lineLayout();
        fDockType types = layout->dockType();
        // Lets the receivers of showDockZone tell a dock holding a single panel group from one
        // with several items.
        if ((types & DockTypePanelGroups) && layout->count() == 1)
            types |= DockTypeSingleGroup;
        emit showDockZone(global, types, layout->allowedAreas());
    } else if (m_resizeSides) {
        resizeBy(global, corrected);
    } else {
        event->setAccepted(lineLayout()->onMouseMove(global));
    }
    // After a resize stopped by a limit this is the corrected position, so the next step doesn't
    // count the unused distance again.
    m_lastPos = corrected;
}

void FloatingDock::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_resizeSides = {};
    if (m_dragging) {
        setWindowOpacity(1.0);
        // The dock under the release may take the items in now and delete this window later.
        emit takeMe();
        // Members are still used after takeMe, so a receiver must not delete this window within
        // the signal.
        m_dragging = false;
    }
    if (lineLayout()->splitterDrag)
        endSplitterDrag();
}

void FloatingDock::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    // The frame is drawn around the whole window; the contents margins, one frame width each, keep
    // the layout's items off it.
    option.rect = rect();
    style()->drawPrimitive(QStyle::PE_FrameDockWidget, &option, &painter, this);
}

void FloatingDock::saveState(ISettings& settings)
{
    saveLineState(settings, QStringLiteral("FloatingDock"), "Geometry", saveGeometry());
}

} // namespace Nuvra::GUI
