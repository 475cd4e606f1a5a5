#pragma once

// The image window's input half: one filter on the application's events turns the mouse, tablet,
// wheel and key input of the window's views into calls on its temporary tool, its tool and then
// the image-window side of its filter. On the way it keeps the input state: the temporary tool
// that replaces the tool while the space bar is held (the embedded hand) or while a guide is
// dragged out of a ruler; masks that hide from the tool the button and modifier changes that
// happened while the temporary tool had the input; the pen data of tablet events; the views'
// mouse-over state; the open popups; the tool-cursor counts; and the press-and-hold that shows
// the other tab in tabbed mode. It also drives the splitter line of the divided mode.
//
// Input is never delivered to a tool while a delivery is still running: a tool that spins a
// nested event loop (a menu, a wait that processes events) is not re-entered by the events that
// loop handles. GUI thread only.

#include "base/geometry.h"
#include "dataview/tablet2mousecache.h"
#include "dataview/tools/movetool.h"

#include <QtCore/Qt>

class QEvent;
class QKeyEvent;
class QMouseEvent;
class QObject;
class QWheelEvent;
class QWidget;

namespace Nuvra::DataView {

class AbstractTool;
class ImageWindow;

class InputDispatch
{
public:
    // View pixels a wheel step scrolls.
    static constexpr int WheelScrollStep = 20;
    enum eTabHold { HoldNone = 0, HoldActive = 1, HoldEnding = 3 };

    explicit InputDispatch(ImageWindow* window);
    ~InputDispatch();

    // True when the event is consumed.
    bool Filter(QObject* object, QEvent* event);
    // 1 or more starts the hand as temporary tool; 0 ends a temporary tool and clears the input
    // state; below 0 ends it and keeps the masks (the space bar's release).
    void SetLocalTool(int mode);
    void SetGuideTool(AbstractTool* tool);
    void SetToolCursorVisible(bool show, bool temporary);
    // While held (nested holds count), view input is not delivered, as during a tool call: the
    // owner of the document holds it while it reports a change, so a listener's nested event loop
    // cannot start a tool's edit in the middle of that change.
    void HoldInput(bool hold) noexcept { m_delivering += hold ? 1 : -1; }
    bool IsInputHeld() const noexcept { return m_delivering > 0; }

    MoveTool& HandTool() noexcept { return m_hand; }
    int PopupCount() const noexcept { return m_popupCount; }
    int TabHold() const noexcept { return m_tabHold; }
    Qt::MouseButtons ReleasedButtons() const noexcept { return m_releasedButtons; }
    Qt::KeyboardModifiers ReleasedModifiers() const noexcept { return m_releasedModifiers; }
    Qt::MouseButtons PressedButtons() const noexcept { return m_pressedButtons; }
    Qt::KeyboardModifiers PressedModifiers() const noexcept { return m_pressedModifiers; }

    // The application's release watcher's call: ends a tab hold still running.
    static void mouse_release(void* window);

private:
    bool FilterView(QObject* object, int index, QEvent* event, unsigned long time);
    bool Popup(QObject* object, QEvent* event, unsigned long time);
    bool Splitter(QEvent* event);
    void Navigator(QEvent* event);
    bool Wheel(QWheelEvent* event, unsigned long time);
    bool Press(QObject* object, int index, QMouseEvent* event, unsigned long time);
    bool Release(QMouseEvent* event, unsigned long time);
    bool DoubleClick(QMouseEvent* event, unsigned long time);
    bool Move(QObject* object, QMouseEvent* event, unsigned long time);
    bool Key(QKeyEvent* event, unsigned long time);
    bool SpaceKey(QKeyEvent* event, unsigned long time);
    bool Enter(QObject* object, int index);
    bool Leave();
    void StartTabHold(unsigned long time);
    void ShowOtherTab();
    void StartTemporary(AbstractTool* tool);
    void EndTemporary(int mode);

    // The temporary tool while one is active, else the tool.
    AbstractTool* Target() const;
    bool Allows(const AbstractTool* tool) const;
    Qt::MouseButtons Compensated(Qt::MouseButtons buttons) const;
    Qt::KeyboardModifiers Compensated(Qt::KeyboardModifiers modifiers) const;
    IPoint CursorInActiveView() const;
    QWidget* ActiveView() const;
    int ActiveIndex() const;

    ImageWindow* m_window;
    int m_popupCount = 0;
    QWidget* m_hoverView = nullptr;
    MoveTool m_hand;
    Qt::MouseButtons m_releasedButtons;
    Qt::KeyboardModifiers m_releasedModifiers;
    Qt::MouseButtons m_pressedButtons;
    Qt::KeyboardModifiers m_pressedModifiers;
    Qt::MouseButtons m_heldButtons;
    IPoint m_startPosition;
    int m_enterBalance = 0;
    Tablet2MouseCache m_tablet;
    int m_tabHold = HoldNone;
    unsigned long m_lastHoldTime = 0;
    // Depth of tool calls and input holds in progress; input that arrives meanwhile is not delivered.
    int m_delivering = 0;
};

} // namespace Nuvra::DataView
