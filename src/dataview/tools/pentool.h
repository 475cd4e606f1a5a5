#pragma once

// The round brush with which the user paints strokes over the image. It paints nothing itself: it
// draws the brush outline over one view, converts the pointer to image coordinates and reports
// each stroke by signals: key_pressed(true, start), mouse_moved for every segment of at least a
// few view pixels, key_pressed(false, end). Every end of a stroke (release, leaving the view,
// disconnecting) is reported exactly once. Over the window's other view, where it paints nothing,
// the pointer is the forbidden cursor while the pen is the window's tool.

#include "dataview/abstracttool.h"
#include "gpu/decoration.h"

#include <QtCore/QObject>
#include <QtCore/QPointF>

namespace Nuvra::DataView {

class PenTool : public QObject, public AbstractTool
{
    Q_OBJECT

public:
    static constexpr int MinPenSize = 1;
    static constexpr int MaxPenSize = 5000;
    static constexpr int DefaultPenSize = 50;
    // View pixels the pointer must move before a new segment is reported.
    static constexpr int MinimumStep = 5;
    // Below this outline diameter only the cross shows; from the second also the cross with the circle.
    static constexpr double CrossOnlyBelow = 10.0;
    static constexpr double CrossWithCircleFrom = 32.0;
    static constexpr int Cross = 1;
    static constexpr int HiddenCircle = 2;
    static constexpr int Circle = 3;
    static constexpr int OutlinePriority = 4;

    PenTool(bool slave, QObject* parent);
    ~PenTool() override;

    int setPenSize(int size);
    int PenSize() const noexcept { return m_penSize; }
    void MakeCursor();

    void OnConnectImageWindow(ImageWindow* window) override;
    void OnDisconnectImageWindow() override;
    int NotifyViewportMask() const override { return m_slave ? 2 : 1; }
    void UpdateCursor(eCursorUpdateMode mode) override;
    void OnImageZoom(double zoom) override;
    void OnEnterEvent(const IPoint& pos) override;
    void OnLeaveEvent(const IPoint& pos) override;
    void OnMousePress(const IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
        Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* pen) override;
    void OnMouseDblClick(const IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
        Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* pen) override;
    void OnMouseRelease(const IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
        Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* pen) override;
    void OnMouseMove(const IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, bool& handled,
        unsigned long time, const TabletInfo* pen) override;

    bool IsDrawing() const noexcept { return m_drawing; }
    const GPU::Decoration& Outline() const noexcept { return m_outline; }

Q_SIGNALS:
    void key_pressed(bool down, QPointF point);
    void mouse_moved(QPointF from, QPointF to);

private:
    GPU::FastViewport* View() const;
    bool ImageEmpty() const;
    QPointF ToImage(const IPoint& view) const;
    void MoveOutline(const IPoint& view);
    void HideOutline();
    // The forbidden cursor over the view the pen does not paint in (arrow again when false).
    void MarkOtherView(bool forbidden);
    void EndStroke();

    bool m_slave;
    IPoint m_lastView;
    QPointF m_lastImage;
    QPointF m_strokeEnd;
    bool m_hasStrokeEnd = false;
    bool m_drawing = false;
    GPU::Decoration m_outline;
    int m_penSize = DefaultPenSize;
    int m_minimumStep = MinimumStep;
};

} // namespace Nuvra::DataView
