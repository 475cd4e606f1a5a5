#pragma once

// The square where the two rulers meet, and the tool behind it: dragging from the corner moves the
// rulers' zero point (the origin tool shows a cross-hair over the master view, may snap it, and
// sets the origin where the button is released); a double click puts the origin back at (0, 0).

#include "dataview/abstracttool.h"
#include "gpu/decoration.h"

#include <QtWidgets/QWidget>

namespace Nuvra::DataView {

class Assistant;
class ImageWindow;

class SetOriginTool : public AbstractTool
{
public:
    // Image bounds, grid, selection bounds, guides and rectangle centres.
    static constexpr int SnapMode = 143;
    static constexpr int VerticalLine = 1;
    static constexpr int HorizontalLine = 2;
    static constexpr int CrossHairPriority = 4;

    explicit SetOriginTool(Assistant* assistant);

    void OnConnectImageWindow(ImageWindow* window) override;
    void OnDisconnectImageWindow() override;
    int NotifyViewportMask() const override { return 3; }
    void UpdateCursor(eCursorUpdateMode) override { }
    void OnMousePress(const IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
        Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* pen) override;
    void OnMouseRelease(const IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
        Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* pen) override;
    void OnMouseMove(const IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, bool& handled,
        unsigned long time, const TabletInfo* pen) override;
    void OnMouseWheel(const IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int delta,
        Qt::Orientation orientation, bool& handled, unsigned long time) override;
    void OnKeyPress(
        unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled, unsigned long time) override;
    void OnKeyRelease(
        unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled, unsigned long time) override;
    SnapModes GetSnapMode() const override { return SnapModes::fromInt(SnapMode); }

    bool IsDragging() const noexcept { return m_dragging; }
    const GPU::Decoration& CrossHair() const noexcept { return m_crossHair; }

private:
    void ReplayMove(Qt::KeyboardModifiers modifiers, unsigned long time);
    void CollapseLines();

    GPU::Decoration m_crossHair;
    Assistant* m_assistant;
    bool m_dragging = false;
    IPoint m_lastPosition;
};

class CornerWidget : public QWidget
{
    Q_OBJECT

public:
    CornerWidget(Assistant* assistant, ImageWindow* window);

    SetOriginTool& OriginTool() noexcept { return m_originTool; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    Assistant* m_assistant;
    ImageWindow* m_window;
    SetOriginTool m_originTool;
};

} // namespace Nuvra::DataView
