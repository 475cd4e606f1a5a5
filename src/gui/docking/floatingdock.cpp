#include "gui/docking/floatingdock.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QStyle>

namespace Nuvra::GUI {

FloatingDock::FloatingDock(QWidget* parent)
    : LineDock(parent, DockAll, Qt::Tool | Qt::FramelessWindowHint)
{
    const int frame = style()->pixelMetric(QStyle::PM_DockWidgetFrameWidth, nullptr, this);
    setContentsMargins(frame, frame, frame, frame);
}

void FloatingDock::setDragging(bool dragging, const QPoint& lastGlobalPos)
{
    m_dragging = dragging;
    m_lastPos = lastGlobalPos;
}

void FloatingDock::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        LineDock::mouseMoveEvent(event);
        return;
    }
    const QPoint global = event->globalPosition().toPoint();
    move(pos() + (global - m_lastPos));
    m_lastPos = global;
}

void FloatingDock::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragging && event->button() == Qt::LeftButton) {
        m_dragging = false;
        setWindowOpacity(1.0);
        if (MouseGrabberWidget() == this)
            SetMouseGrabberWidget(nullptr);
        return;
    }
    LineDock::mouseReleaseEvent(event);
}

void FloatingDock::lineEmptied()
{
    hide();
    deleteLater();
}

} // namespace Nuvra::GUI
