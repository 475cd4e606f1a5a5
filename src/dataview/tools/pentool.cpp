/*
 * Follows the pointer over one of the window's two views with an outline decoration and turns
 * left-button drags into stroke signals in image coordinates. A press sets m_drawing, moves emit
 * segments chained through m_lastImage, and either the release or EndStroke closes the stroke;
 * clearing m_drawing there keeps the end from being sent twice. m_strokeEnd outlives the stroke so
 * that a later Shift press can continue from it. View() depends on the connected window, so the
 * base class is connected first and disconnected last.
 */
#include "dataview/tools/pentool.h"

#include "dataview/imagewindow.h"
#include "gpu/fastviewport.h"

#include <QtGui/QCursor>

#include <algorithm>
#include <numbers>

namespace Nuvra::DataView {

namespace {

constexpr double InitialRadius = 20.0;

// Signals carry single-precision coordinates.
QPointF toFloat(const DPoint& p)
{
    return QPointF(double(float(p.x)), double(float(p.y)));
}

} // namespace

PenTool::PenTool(bool slave, QObject* parent)
    : QObject(parent)
    , m_slave(slave)
{
    const DPoint cross[] = { { -4, 0 }, { 0, 0 }, { 1, 0 }, { 5, 0 }, { 0, -4 }, { 0, 5 } };
    m_outline.BeginConstruct(EffectContrast, 1.0f, true, OutlinePriority);
    m_outline.DrawLines(cross, std::size(cross), false, Cross);
    m_outline.DrawPie(DPoint(0, 0), InitialRadius, 1.0, 0.0, 2 * std::numbers::pi, false, false, HiddenCircle);
    m_outline.DrawPie(DPoint(0, 0), InitialRadius, 1.0, 0.0, 2 * std::numbers::pi, false, false, Circle);
    m_outline.EndConstruct();
    m_outline.SetVisible(false);
}

PenTool::~PenTool() = default;

GPU::FastViewport* PenTool::View() const
{
    if (!ConnectedWindow())
        return nullptr;
    return m_slave ? ConnectedWindow()->SlaveViewport() : ConnectedWindow()->MasterViewport();
}

void PenTool::MarkOtherView(bool forbidden)
{
    if (!ConnectedWindow())
        return;
    GPU::FastViewport* other = m_slave ? ConnectedWindow()->MasterViewport() : ConnectedWindow()->SlaveViewport();
    // The strokes live in one view only: over the other one the pointer says that a drag paints
    // nothing there, rather than letting it do nothing silently.
    if (other && other != View())
        other->SetCursor(forbidden ? Qt::ForbiddenCursor : Qt::ArrowCursor);
}

bool PenTool::ImageEmpty() const
{
    GPU::FastViewport* view = View();
    return !view || view->BaseImageSize().isEmpty();
}

QPointF PenTool::ToImage(const IPoint& view) const
{
    // View() is not checked here; callers test ImageEmpty() first, which also covers a null view.
    return toFloat(View()->Viewport2Image(view, nullptr));
}

int PenTool::setPenSize(int size)
{
    m_penSize = std::clamp(size, MinPenSize, MaxPenSize);
    MakeCursor();
    return m_penSize;
}

void PenTool::MakeCursor()
{
    GPU::FastViewport* view = View();
    if (!view)
        return;
    // Outline diameter in view pixels. A pen of 50 shows just the cross at zoom 0.1 (5), just the
    // circle at 0.5 (25) and both at 1.0 (50).
    const double d = m_penSize * ConnectedWindow()->ImageZoom();
    m_outline.BeginUpdate();
    m_outline.UpdateVisible(HiddenCircle, false);
    if (d < CrossOnlyBelow) {
        m_outline.UpdateVisible(Cross, true);
        m_outline.UpdateVisible(Circle, false);
    } else {
        m_outline.UpdatePie(Circle, DPoint(0, 0), d / 2, 1.0, 0.0, 2 * std::numbers::pi, false);
        m_outline.UpdateVisible(Circle, true);
        m_outline.UpdateVisible(Cross, d >= CrossWithCircleFrom);
    }
    m_outline.EndUpdate();
}

void PenTool::MoveOutline(const IPoint& view)
{
    m_outline.SetTransform(tAffineTransform<double>::translation(view.x, view.y));
}

void PenTool::OnConnectImageWindow(ImageWindow* window)
{
    AbstractTool::OnConnectImageWindow(window);
    MakeCursor();
    GPU::FastViewport* view = View();
    if (view) {
        view->Connect(&m_outline, GPU::FastViewport::InsertAfter);
        // The pointer may already be over the view, so the outline is placed now instead of
        // waiting for an enter event.
        const QPoint local = view->mapFromGlobal(QCursor::pos());
        if (view->rect().contains(local)) {
            MoveOutline(IPoint(local.x(), local.y()));
            UpdateCursor(eCursorUpdateMode(1));
        } else {
            UpdateCursor(eCursorUpdateMode(2));
        }
    }
    // Must follow UpdateCursor, whose mode 2 puts the arrow back on the other view.
    MarkOtherView(true);
    m_drawing = false;
    m_hasStrokeEnd = false;
}

void PenTool::OnDisconnectImageWindow()
{
    UpdateCursor(eCursorUpdateMode(2));
    MarkOtherView(false);
    if (GPU::FastViewport* view = View()) {
        if (view->IsConnected(&m_outline))
            view->Disconnect(&m_outline);
    }
    EndStroke();
    AbstractTool::OnDisconnectImageWindow();
}

void PenTool::EndStroke()
{
    if (!m_drawing)
        return;
    // Cleared before the signal, so a slot that leads back here finds no open stroke. The end is
    // the last reported point, and m_strokeEnd keeps its value from the last release.
    m_drawing = false;
    emit key_pressed(false, m_lastImage);
}

void PenTool::UpdateCursor(eCursorUpdateMode mode)
{
    GPU::FastViewport* view = View();
    if (!view)
        return;
    if (mode == 2) {
        HideOutline();
        MarkOtherView(false);
        return;
    }
    view->SetBlankCursor();
    if (mode == 0)
        MakeCursor();
    m_outline.SetVisible(true);
    MarkOtherView(true);
}

void PenTool::HideOutline()
{
    m_outline.SetVisible(false);
    if (GPU::FastViewport* view = View())
        view->SetCursor(Qt::ArrowCursor);
}

void PenTool::OnImageZoom(double)
{
    MakeCursor();
}

void PenTool::OnEnterEvent(const IPoint& pos)
{
    MoveOutline(pos);
    UpdateCursor(eCursorUpdateMode(1));
}

void PenTool::OnLeaveEvent(const IPoint&)
{
    // Only the outline goes: the pointer may be on its way into the other view.
    HideOutline();
    EndStroke();
}

void PenTool::OnMousePress(const IPoint& pos, Qt::MouseButtons, Qt::KeyboardModifiers modifiers, Qt::MouseButton button,
    bool& handled, unsigned long, const TabletInfo*)
{
    if (button != Qt::LeftButton) {
        if (m_drawing)
            handled = true;
        return;
    }
    if (ImageEmpty())
        return;
    m_drawing = true;
    handled = true;
    m_lastView = pos;
    const QPointF point = ToImage(pos);
    m_lastImage = point;
    // Shift joins the new stroke to the end of the last one: after a release at (10, 10), a press
    // at (50, 10) starts at (10, 10) and sends one segment to (50, 10). Equal points take the
    // plain branch, which avoids a segment of no length.
    if ((modifiers & Qt::ShiftModifier) && m_hasStrokeEnd && point != m_strokeEnd) {
        emit key_pressed(true, m_strokeEnd);
        emit mouse_moved(m_strokeEnd, point);
    } else {
        emit key_pressed(true, point);
    }
}

void PenTool::OnMouseDblClick(const IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
    Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* pen)
{
    // Qt sends a double-click event for the second of two quick presses, so without this the
    // second dab would be lost.
    OnMousePress(pos, buttons, modifiers, button, handled, time, pen);
}

void PenTool::OnMouseMove(
    const IPoint& pos, Qt::MouseButtons, Qt::KeyboardModifiers, bool& handled, unsigned long, const TabletInfo*)
{
    MoveOutline(pos);
    if (!m_drawing || ImageEmpty())
        return;
    const qint64 dx = pos.x - m_lastView.x;
    const qint64 dy = pos.y - m_lastView.y;
    // m_lastView stays put on a short move, so slow motion adds up until it counts. With a step of
    // 5, an offset of (3, 4) gives 25 and is skipped, while (4, 4) gives 32 and is sent.
    if (dx * dx + dy * dy <= qint64(m_minimumStep) * m_minimumStep)
        return;
    handled = true;
    m_lastView = pos;
    const QPointF point = ToImage(pos);
    emit mouse_moved(m_lastImage, point);
    m_lastImage = point;
}

void PenTool::OnMouseRelease(const IPoint& pos, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton button,
    bool& handled, unsigned long, const TabletInfo*)
{
    if (!m_drawing)
        return;
    if (button != Qt::LeftButton) {
        handled = true;
        return;
    }
    if (ImageEmpty())
        return;
    m_drawing = false;
    handled = true;
    const QPointF previous = m_lastImage;
    const QPointF point = ToImage(pos);
    m_lastImage = m_strokeEnd = point;
    m_hasStrokeEnd = true;
    // The rest below the minimum step is sent here, so the stroke reaches the release point before
    // it closes.
    if (point != previous)
        emit mouse_moved(previous, point);
    emit key_pressed(false, point);
}

} // namespace Nuvra::DataView
