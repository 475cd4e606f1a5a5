/*
 * Lets the user drag the rulers' zero point out of the corner square. A left press on the widget
 * installs its own tool as the window's guide tool and posts a copy of the event to the master
 * view; moves, the release and keys are passed on the same way, since Qt keeps sending a drag's
 * mouse events to the widget where it began. The tool moves a cross-hair during the drag, sets the
 * assistant's origin on release and then gives up its place.
 */
#include "dataview/assistant/cornerwidget.h"

#include "dataview/assistant.h"
#include "dataview/assistant/ruler.h"
#include "dataview/imagewindow.h"
#include "dataview/tools/guideposition.h"
#include "gpu/fastviewport.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <cmath>

namespace Nuvra::DataView {

// ---- the origin tool --------------------------------------------------------------------------

SetOriginTool::SetOriginTool(Assistant* assistant)
    : m_assistant(assistant)
{
    // The cross-hair is built hidden with zero-length lines; the ids let later moves update them
    // in place.
    m_crossHair.BeginConstruct(EffectContrast, 1.0f, false, CrossHairPriority);
    m_crossHair.DrawLine(0, 0, 0, 0, true, VerticalLine);
    m_crossHair.DrawLine(0, 0, 0, 0, true, HorizontalLine);
    m_crossHair.EndConstruct();
}

void SetOriginTool::OnConnectImageWindow(ImageWindow* window)
{
    AbstractTool::OnConnectImageWindow(window);
    if (GPU::FastViewport* master = ImageWindowMasterViewport())
        master->Connect(&m_crossHair);
    UpdateCursor(eCursorUpdateMode(0));
}

void SetOriginTool::OnDisconnectImageWindow()
{
    GPU::FastViewport* master = ImageWindowMasterViewport();
    if (master && master->IsConnected(&m_crossHair))
        master->Disconnect(&m_crossHair);
    // A drag cut short (the window took input back) leaves neither a cross-hair nor a highlight.
    if (m_dragging) {
        m_dragging = false;
        EndSnapping();
    }
    m_crossHair.SetVisible(false);
    AbstractTool::OnDisconnectImageWindow();
}

void SetOriginTool::CollapseLines()
{
    m_crossHair.BeginUpdate();
    m_crossHair.UpdateLine(VerticalLine, 0, 0, 0, 0);
    m_crossHair.UpdateLine(HorizontalLine, 0, 0, 0, 0);
    m_crossHair.EndUpdate();
}

void SetOriginTool::OnMousePress(const IPoint&, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton, bool& handled,
    unsigned long, const TabletInfo*)
{
    m_dragging = true;
    handled = true;
    // Clears any earlier line positions before the cross-hair becomes visible, so nothing shows at
    // an old place until the first move.
    CollapseLines();
    m_crossHair.SetVisible(true);
    BeginSnapping();
}

void SetOriginTool::OnMouseMove(const IPoint& pos, Qt::MouseButtons, Qt::KeyboardModifiers modifiers, bool& handled,
    unsigned long, const TabletInfo*)
{
    GPU::FastViewport* master = ImageWindowMasterViewport();
    if (!master)
        return;
    handled = true;
    m_lastPosition = pos;
    const GuidePosition at = ComputeGuidePosition(*this, *master, pos, modifiers);
    m_crossHair.BeginUpdate();
    m_crossHair.UpdateLine(VerticalLine, at.view.x, 0, at.view.x, master->height());
    m_crossHair.UpdateLine(HorizontalLine, 0, at.view.y, master->width(), at.view.y);
    m_crossHair.EndUpdate();
}

void SetOriginTool::OnMouseRelease(const IPoint& pos, Qt::MouseButtons, Qt::KeyboardModifiers modifiers,
    Qt::MouseButton, bool& handled, unsigned long, const TabletInfo*)
{
    GPU::FastViewport* master = ImageWindowMasterViewport();
    if (!master)
        return;
    // Cleared before the tool is dropped below, so a disconnect that follows does not end snapping
    // a second time.
    m_dragging = false;
    handled = true;
    const GuidePosition at = ComputeGuidePosition(*this, *master, pos, modifiers);
    // A release outside the view leaves the origin alone, so dragging off the view cancels.
    // Inside, the image position is rounded to whole pixels: 10.6 becomes 11 and 10.4 becomes 10.
    if (at.view.x >= 0 && at.view.x <= master->width() - 1 && at.view.y >= 0 && at.view.y <= master->height() - 1)
        m_assistant->SetOrigin(IPoint(int(std::trunc(at.image.x + 0.5)), int(std::trunc(at.image.y + 0.5))));
    CollapseLines();
    m_crossHair.SetVisible(false);
    EndSnapping();
    ConnectedWindow()->SetGuideTool(nullptr);
}

void SetOriginTool::OnMouseWheel(const IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
    int delta, Qt::Orientation, bool& handled, unsigned long time)
{
    // Outside a drag the wheel is left unhandled. During one it changes the snap shift and replays
    // the move at once, so the cross-hair follows without waiting for the mouse.
    if (!m_dragging)
        return;
    CreateSnapShift(delta, modifiers & Qt::ShiftModifier);
    bool ignored = false;
    OnMouseMove(pos, buttons, modifiers, ignored, time, nullptr);
    handled = true;
}

// Recomputes the cross-hair for a pointer at rest, because a key change can alter the position
// without any mouse move.
void SetOriginTool::ReplayMove(Qt::KeyboardModifiers modifiers, unsigned long time)
{
    bool ignored = false;
    OnMouseMove(m_lastPosition, Qt::LeftButton, modifiers, ignored, time, nullptr);
}

void SetOriginTool::OnKeyPress(unsigned int key, Qt::KeyboardModifiers modifiers, bool, bool&, unsigned long time)
{
    if (!m_dragging || (key != Qt::Key_Shift && key != Qt::Key_Control))
        return;
    // Holding Shift suspends snapping until OnKeyRelease starts it again; Control just replays the
    // move with its new modifiers.
    if (key == Qt::Key_Shift)
        EndSnapping();
    ReplayMove(modifiers, time);
}

void SetOriginTool::OnKeyRelease(unsigned int key, Qt::KeyboardModifiers modifiers, bool, bool&, unsigned long time)
{
    if (!m_dragging || (key != Qt::Key_Shift && key != Qt::Key_Control))
        return;
    if (key == Qt::Key_Shift)
        BeginSnapping();
    ReplayMove(modifiers, time);
}

// ---- the corner -------------------------------------------------------------------------------

CornerWidget::CornerWidget(Assistant* assistant, ImageWindow* window)
    : QWidget(window)
    , m_assistant(assistant)
    , m_window(window)
    , m_originTool(assistant)
{
}

void CornerWidget::paintEvent(QPaintEvent*)
{
    // Read at each paint, so a new scheme needs no more than an update() of this widget.
    RulersScheme scheme;
    m_assistant->GetSchemeRulers(scheme);
    QPainter painter(this);
    painter.fillRect(rect(), scheme.background);
}

void CornerWidget::mouseDoubleClickEvent(QMouseEvent*)
{
    // Qt's default handler would call mousePressEvent; as it is not called, the second click does
    // not install the tool again.
    m_assistant->SetOrigin(IPoint(0, 0));
}

void CornerWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_window || m_window->IsInputHeld())
        return;
    // A local tool is dropped first, and the origin tool is installed before the press is posted,
    // so that the press reaches it and starts the drag.
    if (m_window->IsLocalTool())
        m_window->SetGuideTool(nullptr);
    m_window->SetGuideTool(&m_originTool);
    PostMouseCopy(m_window->MasterViewport(), event);
}

void CornerWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || !m_window)
        return;
    setCursor(Qt::CrossCursor);
    PostMouseCopy(m_window->MasterViewport(), event);
}

void CornerWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_window)
        return;
    PostMouseCopy(m_window->MasterViewport(), event);
    setCursor(Qt::ArrowCursor);
}

void CornerWidget::keyPressEvent(QKeyEvent* event)
{
    // Carries Shift and Control on towards the origin tool when this widget has the keyboard
    // focus.
    if (m_window)
        PostKeyCopy(m_window->MasterViewport(), event);
}

void CornerWidget::keyReleaseEvent(QKeyEvent* event)
{
    if (m_window)
        PostKeyCopy(m_window->MasterViewport(), event);
}

} // namespace Nuvra::DataView
