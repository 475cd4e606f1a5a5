#pragma once

// The image-window side of an effect filter: the image window holds at most one, never owns it,
// connects it before any other call and disconnects it last, and passes it the view notifications
// its viewport set asks for and the keys the tool did not handle; a filter gets no mouse input.
// GUI thread only.

#include "dataview/abstracttool.h"

namespace Nuvra::DataView {

// The image-window side of an effect filter. It receives the view notifications and the keys the
// tool did not handle, never mouse input.
class AbstractFilter
{
public:
    virtual ~AbstractFilter();

    virtual void OnConnectImageWindow(ImageWindow* window);
    virtual void OnDisconnectImageWindow();
    virtual void OnConnectNavigator(Navigator* navigator);
    virtual void OnDisconnectNavigator();
    virtual int SupportedViewports() const = 0;
    virtual void UpdateCursor(eCursorUpdateMode mode) = 0;
    virtual void OnSplitModeChanged(eSplitMode mode) = 0;
    virtual void OnSplitTabbedIndexChanged(eSplitIndex index) = 0;
    virtual void OnViewportDefferedUpdate() = 0;
    virtual void OnImageZoomed(double zoom) = 0;
    virtual void OnViewportMoved(const DPoint& pivot) = 0;
    virtual void OnViewportSized(const ISize& size) = 0;
    virtual void OnNavigatorSized(const ISize& size) = 0;
    virtual void OnKeyPress(
        unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled, unsigned long time)
        = 0;
    virtual void OnKeyRelease(
        unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled, unsigned long time)
        = 0;

    ImageWindow* ConnectedWindow() const noexcept { return m_window; }
    Navigator* ConnectedNavigator() const noexcept { return m_navigator; }
    GPU::FastViewport* ImageWindowViewport() const;
    GPU::FastViewport* NavigatorViewport() const;

private:
    Navigator* m_navigator = nullptr;
    ImageWindow* m_window = nullptr;
};

} // namespace Nuvra::DataView
