#pragma once

// A dock line in a frameless window of its own, always vertical. The user moves it by its inner
// area and resizes it by its border; while dragged it reports where it would dock, and released it
// asks the dock under it to take its items in. The press that starts a drag may also come to its
// first item, which it watches.

#include "base/settings.h"
#include "gui/docking/linedock.h"

namespace Nuvra::GUI {

class FloatingDock : public LineDock
{
    Q_OBJECT

public:
    static constexpr qreal DragOpacity = 0.75;

    enum eResizeSide : unsigned {
        ResizeLeft = 0x1,
        ResizeTop = 0x2,
        ResizeRight = 0x4,
        ResizeBottom = 0x8,
    };
    Q_DECLARE_FLAGS(ResizeSides, eResizeSide)

    explicit FloatingDock(QWidget* parent);

    bool isDragging() const { return m_dragging; }
    // Hands over a drag already in progress, from the global position.
    void setDragging(bool dragging, const QPoint& lastGlobalPos);
    ResizeSides resizeSides() const { return m_resizeSides; }
    ResizeSides cursorSides() const { return m_cursorSides; }
    int frameWidth() const { return m_frameWidth; }

    // The border sides at a position in the dock's coordinates.
    ResizeSides inSizingBorder(const QPoint& pos) const;
    // Shows the resize cursor of the sides; true when it set a new one.
    bool changeCursorShape(ResizeSides sides);
    void saveState(ISettings& settings) override;

    // The window size that fits contents of the given limits and preferred length along the line,
    // on a screen of the given extent along the line: at most nine tenths of it.
    static QSize fittedSize(const QSize& current, const QSize& minimum, const QSize& maximum, int preferredAlong,
        int screenAlong, Qt::Orientation orientation);

public slots:
    void adjustSize();

signals:
    void showDockZone(const QPoint& globalPos, Nuvra::GUI::fDockType types, Nuvra::GUI::fDockArea areas);
    void takeMe();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void HoverEnterEvent(QHoverEvent* event) override;
    void HoverLeaveEvent(QHoverEvent* event) override;
    void HoverMoveEvent(QHoverEvent* event) override;

private:
    QRect contentsArea() const;
    void hover(QHoverEvent* event, bool enter);
    void startDrag();
    void resizeBy(const QPoint& globalPos, QPoint& corrected);

    ResizeSides m_resizeSides;
    bool m_dragging = false;
    QPoint m_lastPos;
    int m_frameWidth;
    ResizeSides m_cursorSides;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(FloatingDock::ResizeSides)

} // namespace Nuvra::GUI
