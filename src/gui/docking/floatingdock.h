#pragma once

// A frameless floating window that docks panels of all four areas, so that its line is vertical.
// While dragging, every mouse move moves it by the distance from the last position; releasing the
// left button ends the drag at full opacity. Emptied, it closes and deletes itself later.

#include "gui/docking/linedock.h"

namespace Nuvra::GUI {

class FloatingDock : public LineDock
{
    Q_OBJECT

public:
    explicit FloatingDock(QWidget* parent);

    bool isDragging() const { return m_dragging; }
    void setDragging(bool dragging, const QPoint& lastGlobalPos);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void lineEmptied() override;

private:
    bool m_dragging = false;
    QPoint m_lastPos;
};

} // namespace Nuvra::GUI
