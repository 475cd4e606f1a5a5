/*
 * Turns Qt events for the image window into tool and filter calls. Filter sorts each event by its
 * receiver: the navigator, the splitter line, a view or some other object that may be a popup.
 * View events go through FilterView to one handler per kind, and a handler calls the tool that
 * Target picks if Allows accepts the active view. The handlers share m_delivering, which marks a
 * running tool call, and the released and pressed masks, which StartTemporary and EndTemporary
 * fill and Compensated applies. A temporary tool must be started before it is ended, because the
 * masks are the difference between the input state at those two moments.
 */
#include "dataview/inputdispatch.h"

#include "dataview/abstractfilter.h"
#include "dataview/abstracttool.h"
#include "dataview/assistant.h"
#include "dataview/imagewindow.h"
#include "dataview/imagewindowlayout.h"
#include "dataview/multiviewport.h"
#include "dataview/navigator.h"
#include "gpu/fastviewport.h"
#include "gpu/imagescale.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QTabletEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

namespace Nuvra::DataView {

namespace {

// The view a tab hold started on, shared by every window (one mouse, one hold at a time).
QPointer<QWidget>& holdView()
{
    // QPointer becomes null by itself when the widget is destroyed, so a view deleted during a
    // hold is seen as null in mouse_release and not as a dangling pointer.
    static QPointer<QWidget> view;
    return view;
}

// The percentages the splitter line's menu offers.
constexpr int DividerChoices[] = { 25, 33, 50, 66, 75 };

// NoModifier doubles as the answer for "not a modifier key"; Key tests for it before it touches
// the modifier masks.
Qt::KeyboardModifier modifierOfKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
        return Qt::ShiftModifier;
    case Qt::Key_Control:
        return Qt::ControlModifier;
    case Qt::Key_Meta:
        return Qt::MetaModifier;
    case Qt::Key_Alt:
        return Qt::AltModifier;
    case Qt::Key_NumLock:
        return Qt::KeypadModifier;
    default:
        return Qt::NoModifier;
    }
}

// Floor rather than a plain cast, because a cast rounds toward zero: x = -0.5 becomes -1 here,
// where a cast would give 0 and put a point left of the view inside it.
IPoint toIPoint(const QPointF& p)
{
    return IPoint(int(std::floor(p.x())), int(std::floor(p.y())));
}

// Counts a tool call in progress for the re-entrancy guard.
class Delivery
{
public:
    // The depth goes up for the lifetime of the object, so an early return in a handler still
    // lowers it again. It is a count and not a flag because HoldInput changes the same variable
    // and the two can overlap.
    explicit Delivery(int& depth)
        : m_depth(depth)
    {
        ++m_depth;
    }
    ~Delivery() { --m_depth; }
    // A copy would lower the depth a second time when destroyed, so copying is ruled out.
    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;

private:
    int& m_depth;
};

} // namespace

InputDispatch::InputDispatch(ImageWindow* window)
    : m_window(window)
{
}

InputDispatch::~InputDispatch() = default;

// Null while the window has no multi viewport; ActiveIndex answers SplitNoView in the same case,
// which makes Allows refuse.
QWidget* InputDispatch::ActiveView() const
{
    return m_window->m_multiViewport ? m_window->m_multiViewport->ActiveViewport() : nullptr;
}

int InputDispatch::ActiveIndex() const
{
    return m_window->m_multiViewport ? int(m_window->m_multiViewport->ActiveIndex()) : int(SplitNoView);
}

AbstractTool* InputDispatch::Target() const
{
    return m_window->m_temporaryActive ? m_window->m_temporaryTool : m_window->m_tool;
}

// The tool's mask has one bit per view index: with mask 1 a tool takes index 0 and is refused
// index 1, whose bit is 2. The range test comes before the shift, so SplitNoView never reaches it.
// A null tool is refused as well.
bool InputDispatch::Allows(const AbstractTool* tool) const
{
    const int index = ActiveIndex();
    return tool && index >= 0 && index < SplitNoView && (tool->NotifyViewportMask() & (1 << index)) != 0;
}

// Gives the button state the main tool should believe in. If Left was down when the temporary tool
// started, and at its end Left is up and Right is down, then released = Left and pressed = Right,
// and a real state of Right is reported as Left. The tool thus sees its own drag go on without a
// change it was never told about.
Qt::MouseButtons InputDispatch::Compensated(Qt::MouseButtons buttons) const
{
    return (buttons | m_releasedButtons) & ~m_pressedButtons;
}

Qt::KeyboardModifiers InputDispatch::Compensated(Qt::KeyboardModifiers modifiers) const
{
    return (modifiers | m_releasedModifiers) & ~m_pressedModifiers;
}

// Falls back to the window when there is no active view, so callers get a point in either case,
// but then in window coordinates.
IPoint InputDispatch::CursorInActiveView() const
{
    const QWidget* reference = ActiveView() ? ActiveView() : static_cast<QWidget*>(m_window);
    const QPoint p = reference->mapFromGlobal(QCursor::pos());
    return IPoint(p.x(), p.y());
}

// ---- the filter -------------------------------------------------------------------------------

bool InputDispatch::Filter(QObject* object, QEvent* event)
{
    MultiViewport* multi = m_window->m_multiViewport;
    if (!multi)
        return false;
    const QEvent::Type type = event->type();
    // The release watcher of a tab hold: a release anywhere ends it.
    if (m_tabHold == HoldActive && type == QEvent::MouseButtonRelease
        && multi->FindIndexByObject(object) == SplitNoView)
        mouse_release(m_window);
    // The navigator is only watched: its events are never consumed, so it still receives its own
    // show and hide.
    if (m_window->m_navigator && object == m_window->m_navigator) {
        Navigator(event);
        return false;
    }
    ImageWindowLayout* layout = m_window->m_layout;
    if (layout && object == layout->SplitterLine() && layout->SplitterCanDrag())
        return Splitter(event);
    // An object that is not one of the views can still matter as a popup lying over them, so it
    // goes to Popup rather than being ignored.
    const int index = multi->FindIndexByObject(object);
    if (index == SplitNoView)
        return Popup(object, event, InputTimeStamp());
    return FilterView(object, index, event, InputTimeStamp());
}

// Connects the tool and filter when the navigator is shown and disconnects them when it is hidden.
// Testing ConnectedNavigator first keeps a repeated show or hide from connecting or disconnecting
// twice. The filter is connected before the tool and disconnected after it.
void InputDispatch::Navigator(QEvent* event)
{
    AbstractTool* tool = m_window->m_tool;
    AbstractFilter* filter = m_window->m_filter;
    if (event->type() == QEvent::Hide) {
        if (tool && tool->ConnectedNavigator())
            tool->OnDisconnectNavigator();
        if (filter && filter->ConnectedNavigator())
            filter->OnDisconnectNavigator();
    } else if (event->type() == QEvent::Show) {
        if (filter && !filter->ConnectedNavigator())
            filter->OnConnectNavigator(m_window->m_navigator);
        if (tool && !tool->ConnectedNavigator())
            tool->OnConnectNavigator(m_window->m_navigator);
    }
}

bool InputDispatch::Splitter(QEvent* event)
{
    ImageWindowLayout* layout = m_window->m_layout;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The comparison is with the whole button set, so a press with a second button already
        // down neither opens the menu nor starts a drag, yet it is consumed.
        if (mouse->buttons() == Qt::RightButton) {
            QMenu menu(m_window);
            for (int percent : DividerChoices) {
                QAction* action = menu.addAction(QCoreApplication::translate("SplitDivider", "%1%").arg(percent));
                // The percentage travels as the action's data, so the number need not be parsed
                // back from the translated text.
                action->setData(percent);
            }
            QObject::connect(&menu, &QMenu::triggered, m_window, &ImageWindow::OnMenuSplitDivider);
            // exec runs a nested event loop and returns when the menu closes, which is why the
            // menu can live on the stack; its connection ends with it.
            menu.exec(QCursor::pos());
        } else if (mouse->buttons() == Qt::LeftButton) {
            // The start point is relative to the splitter line itself, while the drag and stop
            // points below are in window coordinates.
            layout->StartDragSplitter(toIPoint(mouse->position()));
        }
        return true;
    }
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (layout->IsDraggingSplitter()) {
            // Mapped from the global position because the line moves during the drag, so positions
            // relative to it would shift along with it.
            const QPoint p = m_window->mapFromGlobal(mouse->globalPosition().toPoint());
            if (event->type() == QEvent::MouseMove)
                layout->DragSplitter(IPoint(p.x(), p.y()));
            else
                layout->StopDragSplitter(IPoint(p.x(), p.y()));
        }
        return true;
    }
    case QEvent::MouseButtonDblClick:
        layout->SetDivideFactor(0.5);
        return true;
    default:
        return false;
    }
}

// Keeps the tool informed while a popup or tool window is open: mouse moves over it are translated
// to the active view and passed on. The tool's handled flag is ignored and the result is false
// throughout, so the popup goes on working normally.
bool InputDispatch::Popup(QObject* object, QEvent* event, unsigned long time)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::MouseMove)
        return false;
    if (!object->isWidgetType() || m_window->isHidden())
        return false;
    auto* widget = static_cast<QWidget*>(object);
    const Qt::WindowType kind = widget->windowType();
    if (kind != Qt::Popup && kind != Qt::Tool)
        return false;
    if (type == QEvent::Show) {
        ++m_popupCount;
    } else if (type == QEvent::Hide) {
        // Clamped at zero because a hide can come without a counted show: a popup shown while the
        // window was hidden was skipped above, and its later hide would otherwise take the count
        // to -1.
        m_popupCount = std::max(m_popupCount - 1, 0);
    } else if (m_popupCount >= 1 && !m_delivering) {
        AbstractTool* target = Target();
        if (!target)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QWidget* reference = ActiveView() ? ActiveView() : static_cast<QWidget*>(m_window);
        // The event's local position belongs to the popup, so the global one is mapped into the
        // view the tool works in.
        const QPoint p = reference->mapFromGlobal(mouse->globalPosition().toPoint());
        const bool temporary = m_window->m_temporaryActive;
        bool handled = false;
        Delivery delivery(m_delivering);
        target->OnMouseMove(IPoint(p.x(), p.y()), temporary ? mouse->buttons() : Compensated(mouse->buttons()),
            temporary ? mouse->modifiers() : Compensated(mouse->modifiers()), handled, time,
            m_tablet.Find(mouse, time));
    }
    return false;
}

bool InputDispatch::FilterView(QObject* object, int index, QEvent* event, unsigned long time)
{
    switch (event->type()) {
    case QEvent::Wheel:
        // While a tool call or input hold is running, the test on m_delivering gives false without
        // calling the handler. The event is then not consumed and goes on to the view.
        return !m_delivering && Wheel(static_cast<QWheelEvent*>(event), time);
    case QEvent::TabletMove:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        // Pen data is stored only for a main tool that takes this view. The tablet event itself is
        // passed on; Qt follows an unaccepted one with a mouse event, and the mouse handlers then
        // ask m_tablet for the matching pen data.
        if (!m_window->m_temporaryActive && m_window->m_tool && Allows(m_window->m_tool))
            m_tablet.Record(static_cast<QTabletEvent*>(event), time);
        return false;
    case QEvent::MouseButtonPress:
        return !m_delivering && Press(object, index, static_cast<QMouseEvent*>(event), time);
    case QEvent::MouseButtonRelease:
        return !m_delivering && Release(static_cast<QMouseEvent*>(event), time);
    case QEvent::MouseButtonDblClick:
        return !m_delivering && DoubleClick(static_cast<QMouseEvent*>(event), time);
    case QEvent::MouseMove:
        return !m_delivering && Move(object, static_cast<QMouseEvent*>(event), time);
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return !m_delivering && Key(static_cast<QKeyEvent*>(event), time);
    case QEvent::Enter:
        return Enter(object, index);
    case QEvent::Leave:
        return Leave();
    default:
        return false;
    }
}

// ---- wheel ------------------------------------------------------------------------------------

bool InputDispatch::Wheel(QWheelEvent* event, unsigned long time)
{
    // Scrolling or zooming during a tab hold would alter the view that is shown only for the
    // moment, so the wheel is swallowed.
    if (m_tabHold != HoldNone)
        return true;
    auto* view = static_cast<GPU::FastViewport*>(ActiveView());
    if (!view)
        return false;
    const QPoint angle = event->angleDelta();
    // The vertical angle wins and the horizontal one is the fallback. Qt swaps the axes on some
    // platforms while Alt is held, and the fallback keeps the Alt zoom working there.
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    const Qt::Orientation orientation = angle.y() != 0 ? Qt::Vertical : Qt::Horizontal;
    const IPoint pos = toIPoint(event->position());
    AbstractTool* target = Target();
    const bool temporary = m_window->m_temporaryActive;
    if (target && Allows(target)) {
        bool handled = false;
        {
            // The inner block ends the delivery before the default scroll or zoom below, so the
            // window update at the end runs with the depth back at its former value.
            Delivery delivery(m_delivering);
            target->OnMouseWheel(pos, temporary ? event->buttons() : Compensated(event->buttons()),
                temporary ? event->modifiers() : Compensated(event->modifiers()), delta, orientation, handled, time);
        }
        if (handled)
            return true;
    }
    // Without an image there is nothing to scroll, and the event is consumed. The tool has had its
    // chance before this.
    if (view->BaseImageSize().width == 0 || view->BaseImageSize().height == 0)
        return true;
    MultiViewport* multi = m_window->m_multiViewport;
    const Qt::KeyboardModifiers modifiers = Compensated(event->modifiers());
    // Window managers often take Alt with the mouse; Control+Shift zooms as well.
    const bool zoom
        = (modifiers & Qt::AltModifier) || ((modifiers & Qt::ControlModifier) && (modifiers & Qt::ShiftModifier));
    if (zoom) {
        const double z = view->ImageZoom();
        const ImageScale scale(z);
        // The next factor comes from ImageScale; at the end of its range it may equal the current
        // one, and then nothing is changed. The test for a positive factor also rejects NaN and
        // protects the division below.
        const double z1 = (delta >= 0 ? scale.ZoomIn() : scale.ZoomOut()).factor();
        if (z1 == z || !(z1 > 0))
            return false;
        const DPoint c = multi->Viewport2Image(DPoint(pos.x, pos.y), true);
        const DPoint p = multi->ImagePivot();
        // Keeps the image point c under the cursor in place: its distance to the pivot in view
        // pixels must stay equal. With c.x = 100, pivot 200, z = 1 and z1 = 2 the new pivot is 100
        // + 1 * 100 / 2 = 150; the distance was 100 * 1 and is now 50 * 2.
        multi->SetImagePivotZoom(DPoint(c.x + z * (p.x - c.x) / z1, c.y + z * (p.y - c.y) / z1), z1, true);
    } else {
        // Only the sign of the delta counts, so a fast turn reported as one event scrolls no
        // further than a slow one. The step is in view pixels and is divided by the scale below:
        // at scale 2, 20 pixels move the pivot by 10 image units. Control selects the horizontal
        // axis.
        const double step = delta < 0 ? WheelScrollStep : -WheelScrollStep;
        const DPoint scale = multi->ImageScale();
        DPoint pivot = multi->ImagePivot();
        if (modifiers & Qt::ControlModifier) {
            if (scale.x > 0)
                pivot.x += step / scale.x;
        } else if (scale.y > 0) {
            pivot.y += step / scale.y;
        }
        multi->SetImagePivot(pivot, true);
    }
    m_window->EmitDefferedUpdate(true);
    return false;
}

// ---- buttons ----------------------------------------------------------------------------------

bool InputDispatch::Press(QObject* object, int index, QMouseEvent* event, unsigned long time)
{
    // Recorded before any early return, so that Move can notice when the matching release never
    // arrives.
    m_heldButtons |= event->button();
    const bool tabbed = m_window->SplitMode() == SplitModeTabbed;
    bool emulatedDouble = false;
    // In tabbed mode the first press may have switched the view, so a second press soon after it
    // is turned into a double-click here. With a hold started at 1000 and an interval of 400, a
    // press at 1400 still counts and one at 1401 does not. Clearing the time keeps a third press
    // from counting as another double-click.
    if (tabbed && event->buttons() == Qt::LeftButton && m_window->m_autoSwitchTabs
        && time <= m_lastHoldTime + static_cast<unsigned long>(QApplication::doubleClickInterval())) {
        m_lastHoldTime = 0;
        emulatedDouble = true;
    }
    AbstractTool* target = Target();
    const bool temporary = m_window->m_temporaryActive;
    if (!target || Allows(target)) {
        auto* view = static_cast<QWidget*>(object);
        // A press can reach a view that has no recorded enter, for example after EndTemporary(0)
        // cleared m_hoverView. The view is then made active and the tool gets its enter call
        // before the press.
        if (view != m_hoverView) {
            if (ActiveIndex() != index)
                m_window->m_multiViewport->SetActiveIndex(eSplitIndex(index));
            if (target) {
                Delivery delivery(m_delivering);
                target->OnEnterEvent(toIPoint(event->position()));
            }
            m_hoverView = view;
        }
        const TabletInfo* pen = m_tablet.Find(event, time);
        const IPoint pos = toIPoint(event->position());
        bool handled = false;
        bool delivered = true;
        if (target && temporary) {
            Delivery delivery(m_delivering);
            if (emulatedDouble)
                target->OnMouseDblClick(pos, event->buttons(), event->modifiers(), event->button(), handled, time, pen);
            else
                target->OnMousePress(pos, event->buttons(), event->modifiers(), event->button(), handled, time, pen);
        } else if (target) {
            // The main tool never heard that this button was released under the temporary tool and
            // still takes it as held. This press only brings the real state back in line, so it is
            // dropped and the bit cleared; the next release reaches the tool normally.
            if (m_releasedButtons & event->button()) {
                m_releasedButtons &= ~event->button();
                delivered = false;
            } else {
                Delivery delivery(m_delivering);
                const Qt::MouseButtons buttons = Compensated(event->buttons());
                const Qt::KeyboardModifiers modifiers = Compensated(event->modifiers());
                if (emulatedDouble)
                    target->OnMouseDblClick(pos, buttons, modifiers, event->button(), handled, time, pen);
                else
                    target->OnMousePress(pos, buttons, modifiers, event->button(), handled, time, pen);
            }
        }
        if (!delivered)
            return false;
        // An emulated double-click is consumed even if the tool ignored it, so it does not start
        // another tab hold.
        if (emulatedDouble || handled)
            return true;
    }
    // Reached when no tool handled the press or the target does not take this view; only then does
    // the left button switch tabs.
    if (tabbed && event->buttons() == Qt::LeftButton && m_window->m_autoSwitchTabs) {
        StartTabHold(time);
        return true;
    }
    return false;
}

bool InputDispatch::Release(QMouseEvent* event, unsigned long time)
{
    m_heldButtons &= ~event->button();
    // During a tab hold no release reaches the tool. Only the left button ends the hold; releases
    // of other buttons are swallowed. HoldEnding is set around the switch because Filter starts
    // its own ending only for HoldActive, so a release seen while the tabs change does not trigger
    // a second one there.
    if (m_tabHold != HoldNone) {
        if (event->button() == Qt::LeftButton) {
            m_tabHold = HoldEnding;
            ShowOtherTab();
            m_tabHold = HoldNone;
        }
        return true;
    }
    AbstractTool* target = Target();
    if (!target || !Allows(target))
        return false;
    const IPoint pos = toIPoint(event->position());
    const TabletInfo* pen = m_tablet.Find(event, time);
    bool handled = false;
    Delivery delivery(m_delivering);
    if (m_window->m_temporaryActive) {
        target->OnMouseRelease(pos, event->buttons(), event->modifiers(), event->button(), handled, time, pen);
    } else {
        // The button went down under the temporary tool, so the main tool never saw the press. Its
        // release is withheld too, and clearing the bit makes the next press of that button count
        // normally.
        if (m_pressedButtons & event->button()) {
            m_pressedButtons &= ~event->button();
            return false;
        }
        target->OnMouseRelease(
            pos, Compensated(event->buttons()), Compensated(event->modifiers()), event->button(), handled, time, pen);
    }
    return handled;
}

bool InputDispatch::DoubleClick(QMouseEvent* event, unsigned long time)
{
    AbstractTool* target = Target();
    if (!target || Allows(target)) {
        bool handled = false;
        if (target) {
            Delivery delivery(m_delivering);
            target->OnMouseDblClick(toIPoint(event->position()), event->buttons(), event->modifiers(), event->button(),
                handled, time, m_tablet.Find(event, time));
        }
        if (handled) {
            m_lastHoldTime = 0;
            return true;
        }
    }
    // Starts a hold just as Press does, since Qt sends the second press of a quick pair as a
    // double-click and not as a press.
    if (m_window->SplitMode() == SplitModeTabbed && m_window->m_autoSwitchTabs && m_tabHold == HoldNone) {
        StartTabHold(time);
        return true;
    }
    return false;
}

bool InputDispatch::Move(QObject* object, QMouseEvent* event, unsigned long time)
{
    // A release lost outside the window arrives before the move.
    const Qt::MouseButtons lost = m_heldButtons & ~event->buttons();
    // Buttons recorded as held that the move no longer reports. With Left and Right recorded and
    // only Right reported, Left is lost and gets a release whose remaining buttons are Right. This
    // also catches up on a release that was skipped because a tool call was running.
    if (lost) {
        // A local copy, because Release takes each button out of m_heldButtons while the loop
        // runs.
        Qt::MouseButtons remaining = m_heldButtons;
        for (unsigned bit = 1; bit != 0 && bit <= unsigned(Qt::MaxMouseButton); bit <<= 1) {
            const auto button = Qt::MouseButton(bit);
            if (!(lost & button))
                continue;
            remaining &= ~button;
            QMouseEvent release(QEvent::MouseButtonRelease, event->position(), event->globalPosition(), button,
                remaining, event->modifiers(), event->pointingDevice());
            // Goes through FilterView so that a made-up release follows the same path as a real
            // one, including the end of a tab hold and the masks.
            FilterView(object, ActiveIndex(), &release, time);
        }
    }
    if (QWidget* view = ActiveView())
        view->setFocus(Qt::MouseFocusReason);
    const TabletInfo* pen = m_tablet.Find(event, time);
    const QPoint global = event->globalPosition().toPoint();
    if (m_window->m_assistant)
        m_window->m_assistant->SetMouse(IPoint(global.x(), global.y()));
    // Read only after the lost releases were delivered, since a tool call may have changed which
    // tool is current.
    AbstractTool* target = Target();
    if (!target || !Allows(target))
        return false;
    bool handled = false;
    Delivery delivery(m_delivering);
    if (m_window->m_temporaryActive)
        target->OnMouseMove(toIPoint(event->position()), event->buttons(), event->modifiers(), handled, time, pen);
    else
        target->OnMouseMove(toIPoint(event->position()), Compensated(event->buttons()), Compensated(event->modifiers()),
            handled, time, pen);
    return handled;
}

// ---- keys -------------------------------------------------------------------------------------

bool InputDispatch::SpaceKey(QKeyEvent* event, unsigned long time)
{
    // Tells the hand from a guide, which uses the same temporary slot; the space bar's release
    // must not end a guide.
    const bool handTemporary = m_window->m_temporaryActive && m_window->m_temporaryTool == &m_hand;
    if (event->type() == QEvent::KeyRelease) {
        if (!handTemporary)
            return false;
        // Auto-repeat sends release and press pairs while the key stays down. Those releases are
        // consumed but only the real one ends the hand. Mode -1 keeps the masks, so the main tool
        // can resume a drag.
        if (!event->isAutoRepeat())
            SetLocalTool(-1);
        return true;
    }
    if (handTemporary)
        return true;
    const int index = ActiveIndex();
    AbstractTool* tool = m_window->m_tool;
    // The hand starts when there is no tool, when the tool's UsesSpaceKey is true or when Left is
    // up. A tool that answers false there keeps its drag undisturbed. The hand also needs a free
    // temporary slot and the master or slave view active.
    const bool leftHeld = (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
    if (m_window->m_temporaryActive || (index != SplitMaster && index != SplitSlave)
        || !(!tool || tool->UsesSpaceKey() || !leftHeld))
        return false;
    // A repeat without an active hand means that it was ended while the key was still down; a
    // fresh press is needed to start it again.
    if (event->isAutoRepeat())
        return true;
    SetLocalTool(1);
    // Left is already down, so no press event will follow for the hand. One is made up at the
    // start position, and panning begins at once. At this point m_releasedButtons still holds the
    // buttons that were down at the start.
    if (leftHeld && m_window->m_temporaryTool == &m_hand) {
        bool handled = false;
        Delivery delivery(m_delivering);
        m_hand.OnMousePress(
            m_startPosition, m_releasedButtons, m_releasedModifiers, Qt::LeftButton, handled, time, nullptr);
    }
    return true;
}

bool InputDispatch::Key(QKeyEvent* event, unsigned long time)
{
    if (event->key() == Qt::Key_Space)
        return SpaceKey(event, time);
    const bool press = event->type() == QEvent::KeyPress;
    const unsigned key = unsigned(event->key());
    bool handled = false;
    // The temporary tool gets the real modifiers, and neither the main tool nor the filter hears
    // of the key. Modifier changes made meanwhile are worked out in EndTemporary from the state at
    // start and end.
    if (m_window->m_temporaryActive) {
        AbstractTool* temporary = m_window->m_temporaryTool;
        if (temporary && Allows(temporary)) {
            Delivery delivery(m_delivering);
            if (press)
                temporary->OnKeyPress(key, event->modifiers(), event->isAutoRepeat(), handled, time);
            else
                temporary->OnKeyRelease(key, event->modifiers(), event->isAutoRepeat(), handled, time);
        }
        return handled;
    }
    const Qt::KeyboardModifier bit = modifierOfKey(event->key());
    // A modifier that changed under the temporary tool is brought back in line as mouse buttons
    // are: if Shift was let go then, the tool still takes it as held, so the next Shift press is
    // dropped and clears the bit. The mirrored case drops the release.
    if (bit != Qt::NoModifier) {
        if (press && (m_releasedModifiers & bit)) {
            m_releasedModifiers &= ~bit;
            return false;
        }
        if (!press && (m_pressedModifiers & bit)) {
            m_pressedModifiers &= ~bit;
            return false;
        }
    }
    const Qt::KeyboardModifiers modifiers = Compensated(event->modifiers());
    AbstractTool* tool = m_window->m_tool;
    if (tool && Allows(tool)) {
        Delivery delivery(m_delivering);
        if (press)
            tool->OnKeyPress(key, modifiers, event->isAutoRepeat(), handled, time);
        else
            tool->OnKeyRelease(key, modifiers, event->isAutoRepeat(), handled, time);
        if (handled)
            return true;
    }
    // The filter comes second and hears the key only if the tool did not handle it, with the same
    // compensated modifiers.
    AbstractFilter* filter = m_window->m_filter;
    const int index = ActiveIndex();
    if (filter && index < SplitNoView && (filter->SupportedViewports() & (1 << index))) {
        Delivery delivery(m_delivering);
        if (press)
            filter->OnKeyPress(key, modifiers, event->isAutoRepeat(), handled, time);
        else
            filter->OnKeyRelease(key, modifiers, event->isAutoRepeat(), handled, time);
    }
    return handled;
}

// ---- enter and leave --------------------------------------------------------------------------

bool InputDispatch::Enter(QObject* object, int index)
{
    MultiViewport* multi = m_window->m_multiViewport;
    if (index != ActiveIndex()) {
        // In single mode the slave view must not become active, so entering it changes nothing.
        if (index == SplitSlave && m_window->SplitMode() == SplitModeSingle)
            return false;
        multi->SetActiveIndex(eSplitIndex(index));
    }
    if (QWidget* view = ActiveView())
        view->setFocus(Qt::MouseFocusReason);
    auto* view = static_cast<QWidget*>(object);
    // Press may already have sent the enter call for this view; the tool is not told twice.
    if (view == m_hoverView)
        return false;
    // Taken after the active view was switched, so the point is relative to the view just entered.
    const IPoint pos = CursorInActiveView();
    Delivery delivery(m_delivering);
    if (!m_window->m_temporaryActive) {
        if (AbstractTool* tool = m_window->m_tool; tool && Allows(tool))
            tool->OnEnterEvent(pos);
        m_hoverView = view;
    } else {
        // Enters and leaves under a temporary tool are only counted for the main tool. If the
        // cursor leaves and comes back, the sum is 0 and EndTemporary sends no leave call; if it
        // only leaves, the sum is -1 and the call is made up for.
        ++m_enterBalance;
        if (AbstractTool* temporary = m_window->m_temporaryTool; temporary && Allows(temporary))
            temporary->OnEnterEvent(pos);
    }
    return false;
}

bool InputDispatch::Leave()
{
    if (m_window->m_assistant)
        m_window->m_assistant->SetMouse(IPoint(0, 0));
    const IPoint pos = CursorInActiveView();
    Delivery delivery(m_delivering);
    if (!m_window->m_temporaryActive) {
        if (AbstractTool* tool = m_window->m_tool; tool && Allows(tool))
            tool->OnLeaveEvent(pos);
    } else {
        --m_enterBalance;
        if (AbstractTool* temporary = m_window->m_temporaryTool; temporary && Allows(temporary))
            temporary->OnLeaveEvent(pos);
    }
    m_hoverView = nullptr;
    return false;
}

// ---- tab hold ---------------------------------------------------------------------------------

void InputDispatch::ShowOtherTab()
{
    // A plain toggle: StartTabHold calls it once and Release once more, which brings back the tab
    // shown before the hold.
    const eSplitIndex other = m_window->SplitTabbedIndex() == SplitMaster ? SplitSlave : SplitMaster;
    m_window->SetSplitTabbedIndex(other, true);
}

void InputDispatch::StartTabHold(unsigned long time)
{
    // The state is set before the switch, so events handled while the tabs change already see a
    // running hold. The view is remembered only after the switch and is therefore the one active
    // then.
    m_tabHold = HoldActive;
    m_lastHoldTime = time;
    ShowOtherTab();
    holdView() = ActiveView();
}

void InputDispatch::mouse_release(void* window)
{
    // The pointer must have been an ImageWindow pointer before it became void, as it is in Filter;
    // the cast cannot check this.
    auto* w = static_cast<ImageWindow*>(window);
    if (!w || !w->m_input || !holdView())
        return;
    QWidget* view = holdView();
    // While a hold is running, Release looks only at which button was let go, so the zero
    // positions have no effect.
    QMouseEvent release(
        QEvent::MouseButtonRelease, QPointF(0, 0), QPointF(0, 0), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // Looked up again because the remembered view is shared by all windows and may not belong to
    // this one; then nothing is sent.
    const int index = w->m_multiViewport ? int(w->m_multiViewport->FindIndexByObject(view)) : int(SplitNoView);
    if (index != SplitNoView)
        w->m_input->FilterView(view, index, &release, InputTimeStamp());
}

// ---- temporary tools --------------------------------------------------------------------------

void InputDispatch::SetLocalTool(int mode)
{
    if (mode >= 1)
        StartTemporary(&m_hand);
    else
        EndTemporary(mode);
}

void InputDispatch::SetGuideTool(AbstractTool* tool)
{
    // A null tool ends whatever temporary tool is active, through mode 0, so no masks remain.
    if (tool)
        StartTemporary(tool);
    else if (m_window->m_temporaryActive)
        SetLocalTool(0);
}

void InputDispatch::StartTemporary(AbstractTool* tool)
{
    // The first temporary tool stays: a second start is ignored, which also keeps the cursor count
    // at one step down per start.
    if (m_window->m_temporaryActive)
        return;
    SetToolCursorVisible(false, true);
    m_window->m_temporaryActive = true;
    m_window->m_temporaryTool = tool;
    m_enterBalance = 0;
    // The snapshot that EndTemporary compares with. Until then the two released fields hold all
    // modifiers and buttons down at the start, not yet the ones that were released.
    m_startPosition = CursorInActiveView();
    m_releasedModifiers = QGuiApplication::keyboardModifiers();
    m_releasedButtons = QGuiApplication::mouseButtons();
    tool->OnConnectImageWindow(m_window);
}

void InputDispatch::EndTemporary(int mode)
{
    if (!m_window->m_temporaryActive)
        return;
    const Qt::MouseButtons startButtons = m_releasedButtons;
    const Qt::KeyboardModifiers startModifiers = m_releasedModifiers;
    if (mode == 0) {
        m_enterBalance = 0;
        m_hoverView = nullptr;
        m_releasedButtons = {};
        m_releasedModifiers = {};
        m_pressedButtons = {};
        m_pressedModifiers = {};
    }
    AbstractTool* temporary = m_window->m_temporaryTool;
    // The slot is emptied before the disconnect call, so if that call leads back here, Target
    // already gives the main tool and a second end returns at once.
    m_window->m_temporaryActive = false;
    m_window->m_temporaryTool = nullptr;
    if (temporary)
        temporary->OnDisconnectImageWindow();

    AbstractTool* tool = m_window->m_tool;
    if (tool && !Allows(tool)) {
        // The tool does not take this view: it gets no calls, but its cursor count is restored so
        // that it shows its cursor again where it does.
        ++m_window->m_temporaryCount;
        return;
    }
    if (!tool && !m_window->m_filter) {
        SetToolCursorVisible(true, true);
        return;
    }
    const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    // Splits the difference between start and end: down then and up now goes into the released
    // masks, up then and down now into the pressed ones. With mode 0 the masks stay empty and the
    // tool sees the real state.
    if (mode < 0) {
        m_releasedButtons = startButtons & ~buttons;
        m_releasedModifiers = startModifiers & ~modifiers;
        m_pressedButtons = buttons & ~startButtons;
        m_pressedModifiers = modifiers & ~startModifiers;
    }
    const IPoint pos = CursorInActiveView();
    QWidget* view = ActiveView();
    // The main tool got no enter calls meanwhile, so one is sent if the cursor is inside the view
    // now.
    if (tool && view && view->rect().contains(QPoint(pos.x, pos.y))) {
        m_hoverView = view;
        tool->OnEnterEvent(pos);
    }
    SetToolCursorVisible(true, true);
    // The tool missed the moves made under the temporary tool; one move to the present position
    // catches up, with no pen data.
    if (tool && pos != m_startPosition) {
        bool handled = false;
        tool->OnMouseMove(pos, Compensated(buttons), Compensated(modifiers), handled, InputTimeStamp(), nullptr);
    }
    if (m_enterBalance < 0) {
        m_enterBalance = 0;
        if (tool)
            tool->OnLeaveEvent(pos);
    }
}

// The tool's cursor shows only while both counts are at least 1; hides nest, so a count may go
// below 0. From 1 and 1, a temporary hide gives 0 and hides the cursor, and a busy hide on top
// changes nothing visible. Undoing the temporary one first stays silent as the busy count is 0;
// the busy show then brings the cursor back.
void InputDispatch::SetToolCursorVisible(bool show, bool temporary)
{
    int& count = temporary ? m_window->m_temporaryCount : m_window->m_busyCount;
    const int other = temporary ? m_window->m_busyCount : m_window->m_temporaryCount;
    AbstractTool* tool = m_window->m_tool;
    AbstractFilter* filter = m_window->m_filter;
    if (!show) {
        --count;
        if (count == 0 && other >= 1) {
            if (tool)
                tool->UpdateCursor(CursorHide);
            else if (filter)
                filter->UpdateCursor(CursorHide);
        }
        return;
    }
    const bool wasZero = count == 0;
    ++count;
    if (!wasZero || other < 1)
        return;
    const eCursorUpdateMode mode = temporary ? CursorShowAfterTemporary : CursorShow;
    if (tool) {
        tool->UpdateCursor(mode);
        return;
    }
    auto* view = static_cast<GPU::FastViewport*>(ActiveView());
    if (!view)
        return;
    // Without a tool the arrow is set first, so that the filter can still replace it in its own
    // update.
    view->SetCursor(Qt::ArrowCursor);
    if (filter)
        filter->UpdateCursor(mode);
}

} // namespace Nuvra::DataView
