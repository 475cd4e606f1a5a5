#pragma once

// The zoom tool: a click zooms in one step around the pointer, an Alt-click (Option) or a Shift-click zooms out,
// and a drag draws a rubber band whose rectangle is then fitted into the view; holding Control
// (the Command key) turns it into the hand. It changes only the view, never the document.

#include "dataview/abstracttool.h"
#include "gpu/decoration.h"

#include <QtGui/QCursor>

namespace Nuvra::DataView {

class ZoomTool : public AbstractTool
{
public:
    // A drag shorter than this in both directions is a click.
    static constexpr int BandThreshold = 20;
    static constexpr int BandArea = 1;
    static constexpr int BandPriority = 4;

    ZoomTool();
    ~ZoomTool() override;

    void OnConnectImageWindow(ImageWindow* window) override;
    void OnDisconnectImageWindow() override;
    int NotifyViewportMask() const override { return 3; }
    void UpdateCursor(eCursorUpdateMode mode) override;
    void OnImageZoom(double zoom) override;
    void OnViewportMove(const DPoint&) override { }
    void OnViewportSize(const ISize&) override { }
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

    bool IsPressed() const noexcept { return m_pressed; }
    bool IsPanning() const noexcept { return m_panning; }
    const GPU::Decoration& Band() const noexcept { return m_band; }

private:
    DPoint Snapped(const IPoint& pos);
    void Pan(const IPoint& pos);
    void DisconnectBand();

    bool m_pressed = false;
    bool m_zoomOut = false;
    bool m_panRequested = false;
    bool m_panning = false;
    IPoint m_lastPoint;
    IRect m_pressViewRect;
    IPoint m_pressPoint;
    GPU::Decoration m_band;
    GPU::FastViewport* m_bandViewport = nullptr;
    QCursor m_zoomNone;
    QCursor m_zoomIn;
    QCursor m_zoomOutCursor;
    QCursor m_handOpen;
    QCursor m_handClose;
};

} // namespace Nuvra::DataView
