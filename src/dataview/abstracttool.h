#pragma once

// The interface of every on-image tool (hand, zoom, eye dropper, guides, pen, crop, print
// placement ...). The image window holds at most one tool and one temporary tool, never owns them,
// and calls their operations from its view notifications and its input dispatch: connecting to the
// window comes before any other call and disconnecting from it last; a navigator is connected only
// while the window is, and disconnected before it. Positions are view pixels of the view that got
// the input; `handled` is false on entry and set by a tool that consumes the event. Also gives the
// tools the connected window's views, the navigator's view, the cursor state and the guides'
// snapping with a wheel offset. GUI thread only.

#include "dataview/snapmode.h"
#include "dataview/splittypes.h"

#include <QtCore/Qt>

#include <vector>

namespace Nuvra {
struct TabletInfo;
}

namespace Nuvra::GPU {
class FastViewport;
}

namespace Nuvra::DataView {

class ImageWindow;
class Navigator;

// Bits of the view indices a tool or filter takes notifications and input from.
enum eViewportMask : int { MaskMaster = 1 << SplitMaster, MaskSlave = 1 << SplitSlave };

enum eCursorUpdateMode : int { CursorShow = 0, CursorShowAfterTemporary = 1, CursorHide = 2 };

class AbstractTool
{
public:
    // Wheel units of one notch, and the largest offset the wheel gives a snapped position.
    static constexpr int WheelNotch = 120;
    static constexpr double MaxSnapShift = 5.0;

    virtual ~AbstractTool();

    virtual void OnConnectImageWindow(ImageWindow* window);
    virtual void OnDisconnectImageWindow();
    virtual void OnConnectNavigator(Navigator* navigator);
    virtual void OnDisconnectNavigator();
    virtual int NotifyViewportMask() const { return MaskMaster; }
    virtual bool UsesSpaceKey() const { return false; }
    virtual void UpdateCursor(eCursorUpdateMode mode) = 0;
    virtual void OnSplitModeChanged(eSplitMode) { }
    virtual void OnSplitTabbedIndexChanged(eSplitIndex) { }
    virtual void OnDefferedViewUpdate() { }
    virtual void OnImageZoom(double) { }
    virtual void OnViewportMove(const DPoint&) { }
    virtual void OnViewportSize(const ISize&) { }
    virtual void OnNavigatorSize(const ISize&) { }
    virtual void OnEnterEvent(const IPoint&) { UpdateCursor(CursorShow); }
    virtual void OnLeaveEvent(const IPoint&) { UpdateCursor(CursorHide); }
    virtual void OnMousePress(const IPoint&, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton, bool&,
        unsigned long, const TabletInfo*)
    {
    }
    virtual void OnMouseRelease(const IPoint&, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton, bool&,
        unsigned long, const TabletInfo*)
    {
    }
    virtual void OnMouseDblClick(const IPoint&, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton, bool&,
        unsigned long, const TabletInfo*)
    {
    }
    virtual void OnMouseMove(
        const IPoint&, Qt::MouseButtons, Qt::KeyboardModifiers, bool&, unsigned long, const TabletInfo*)
    {
    }
    virtual void OnMouseWheel(
        const IPoint&, Qt::MouseButtons, Qt::KeyboardModifiers, int, Qt::Orientation, bool&, unsigned long)
    {
    }
    virtual void OnKeyPress(unsigned int, Qt::KeyboardModifiers, bool, bool&, unsigned long) { }
    virtual void OnKeyRelease(unsigned int, Qt::KeyboardModifiers, bool, bool&, unsigned long) { }
    virtual bool CanSnap() const;
    virtual SnapModes GetSnapMode() const { return SnapModes(SnapDefaultMode); }

    ImageWindow* ConnectedWindow() const noexcept { return m_window; }
    Navigator* ConnectedNavigator() const noexcept { return m_navigator; }
    GPU::FastViewport* ImageWindowMasterViewport() const;
    GPU::FastViewport* ImageWindowActiveViewport() const;
    GPU::FastViewport* NavigatorViewport() const;
    bool IsToolCursorVisible() const;

    // Snapping of a dragged object: BeginSnapping at the start of the drag, SnapToGuides for each
    // new position, CreateSnapShift for each wheel step, EndSnapping at the end.
    void BeginSnapping();
    void EndSnapping();
    void CreateSnapShift(int delta, bool xFirst);
    DPoint SnapToGuides(const DPoint& point);
    DPoint SnapToGuides(const DRect& rect);
    DPoint SnapToGuides(const std::vector<DPoint>& points);
    const DPoint& SnapShift() const noexcept { return m_snapShift; }
    const IPoint& SnappedAxes() const noexcept { return m_snapped; }

private:
    template <class T> DPoint Snap(const T& object);

    Navigator* m_navigator = nullptr;
    ImageWindow* m_window = nullptr;
    DPoint m_snapShift;
    IPoint m_snapped;
};

} // namespace Nuvra::DataView
