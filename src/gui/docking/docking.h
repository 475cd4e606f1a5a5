#pragma once

// The vocabulary shared by every dock container: what a dock holds and where it may sit, the
// record of a drop zone, the size limits of a dock side, the global switch that lets docked items
// move, and the widget that took the mouse for a dock drag.

#include <QtCore/QFlags>
#include <QtCore/QRect>

#include <memory>

class QPoint;
class QWidget;

namespace Nuvra::GUI {

enum eDockType : unsigned {
    DockTypeNone = 0x0,
    DockTypeSingleGroup = 0x1, // a floating dock holding exactly one panel group
    DockTypePanelGroups = 0x2,
    DockTypeToolPalettes = 0x4,
};
Q_DECLARE_FLAGS(fDockType, eDockType)
Q_DECLARE_OPERATORS_FOR_FLAGS(fDockType)

enum eDockArea : unsigned {
    DockLeft = 0x1,
    DockRight = 0x2,
    DockTop = 0x4,
    DockBottom = 0x8,
    DockAll = 0xf,
};
Q_DECLARE_FLAGS(fDockArea, eDockArea)
Q_DECLARE_OPERATORS_FOR_FLAGS(fDockArea)

// The largest widget extent Qt accepts.
inline constexpr int DockSizeLimit = 16777215;

// A line serving no side, the left or the right stacks its items top to bottom.
inline Qt::Orientation dockOrientation(fDockArea area)
{
    return (!area || (area & (DockLeft | DockRight))) ? Qt::Vertical : Qt::Horizontal;
}

// One drop zone, in the coordinates of the dock that offers it.
class DockOptions
{
public:
    explicit DockOptions(const QRect& zone)
        : rect(zone)
    {
    }
    virtual ~DockOptions() = default;

    QRect rect;
};
using PDockOptions = std::shared_ptr<DockOptions>;

class BaseDock;

// A dock together with the zone it offers; null when no zone is active.
class ActiveDock
{
public:
    ActiveDock() = default;
    ActiveDock(BaseDock* dock, PDockOptions options)
        : m_pair(std::make_shared<Pair>(Pair { dock, std::move(options) }))
    {
    }

    explicit operator bool() const { return m_pair != nullptr; }
    BaseDock* dock() const { return m_pair ? m_pair->dock : nullptr; }
    PDockOptions options() const { return m_pair ? m_pair->options : PDockOptions(); }

private:
    struct Pair
    {
        BaseDock* dock;
        PDockOptions options;
    };
    std::shared_ptr<Pair> m_pair;
};

// Thickness limits of a panel-group line in unscaled pixels (0: none), and whether its scroll bar
// shows whenever it has scrolling content.
struct DockSideData
{
    int maximum = 0;
    int minimum = 0;
    bool SBAllwaysVisible = false;
};

class DockSideOptions
{
public:
    DockSideOptions()
        : m_data(std::make_shared<DockSideData>())
    {
    }

    // The limits at the interface scale, truncated toward zero.
    int minimum() const;
    int maximum() const;
    bool SBAllwaysVisible() const { return m_data->SBAllwaysVisible; }
    DockSideData& data() const { return *m_data; }

private:
    std::shared_ptr<DockSideData> m_data;
};

namespace Docking {
// True (the default) while docked panels may be moved; GUI thread only.
bool isGlobalMovable();
void setGlobalMovable(bool movable);
// Whether the program may move the mouse cursor and place its own windows; a Wayland compositor
// does both itself.
bool programMovesWindows();
// Moves the cursor back onto an edge that a limit stopped, where the platform allows it.
void placeCursor(const QPoint& globalPos);
} // namespace Docking

// Remembers, through a guarded pointer, the widget that receives the mouse during a dock drag.
void SetMouseGrabberWidget(QWidget* widget);
QWidget* MouseGrabberWidget();

} // namespace Nuvra::GUI
