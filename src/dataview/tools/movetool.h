#pragma once

// The hand: dragging pans the image; holding Control (the Command key) or Alt (Option) turns it
// into a zoom-in or zoom-out tool for one click (Shift zooms out as well). The image window embeds one as the space
// bar's temporary hand. It changes only the view, never the document.

#include "dataview/abstracttool.h"

#include <QtGui/QCursor>

namespace Nuvra::DataView {

// The keys that make a click zoom out: Alt (Option), and Shift, because window managers often
// take Alt with a click for themselves.
bool isZoomOutKey(unsigned key);

// One zoom step around a view point of the tool's window, keeping the image point under it.
void ZoomStepAt(AbstractTool& tool, const IPoint& point, bool zoomIn, bool slow);

class MoveTool : public AbstractTool
{
public:
    MoveTool();

    void OnConnectImageWindow(ImageWindow* window) override;
    void OnDisconnectImageWindow() override;
    int NotifyViewportMask() const override { return 3; }
    void UpdateCursor(eCursorUpdateMode mode) override;
    void OnImageZoom(double zoom) override;
    void OnMousePress(const IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
        Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* pen) override;
    void OnMouseRelease(const IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
        Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* pen) override;
    void OnMouseDblClick(const IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
        Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* pen) override;
    void OnMouseMove(const IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, bool& handled,
        unsigned long time, const TabletInfo* pen) override;
    void OnMouseWheel(const IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int delta,
        Qt::Orientation orientation, bool& handled, unsigned long time) override;
    void OnKeyPress(
        unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled, unsigned long time) override;
    void OnKeyRelease(
        unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled, unsigned long time) override;

    void DoZoomIn(const IPoint& point, bool slow) { ZoomStepAt(*this, point, true, slow); }
    void DoZoomOut(const IPoint& point, bool slow) { ZoomStepAt(*this, point, false, slow); }
    int ZoomMode() const noexcept { return m_zoomMode; }
    bool IsPressed() const noexcept { return m_pressed; }

private:
    int m_zoomMode = 0;
    bool m_pressed = false;
    IPoint m_lastPoint;
    IPoint m_pressPoint;
    DPoint m_pressPivot;
    IRect m_pressViewRect;
    QCursor m_handOpen;
    QCursor m_handClose;
    QCursor m_zoomNone;
    QCursor m_zoomIn;
    QCursor m_zoomOut;
};

// The shared part of the view tools' cursor choice.
QCursor ChooseZoomCursor(AbstractTool& tool, bool zoomOut, const QCursor& none, const QCursor& in, const QCursor& out);
// The view rectangle at a press, each coordinate truncated.
IRect TruncatedViewRect(ImageWindow& window);

} // namespace Nuvra::DataView
