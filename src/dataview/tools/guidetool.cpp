/*
 * Shows a line that follows the pointer during a drag and turns it into a guide on release.
 * Connecting puts the line on the master view; a press opens the transaction and starts snapping,
 * and moves only redraw the line. A release, Escape or a disconnect during the drag closes the
 * transaction and ends snapping. m_pressed tells whether a drag is open and is cleared before the
 * closing calls, so a disconnect that they bring about does not roll back a second time.
 */
#include "dataview/tools/guidetool.h"

#include "dataview/assistant.h"
#include "dataview/imagewindow.h"
#include "dataview/tools/guideposition.h"
#include "gpu/fastviewport.h"

#include <algorithm>

namespace Nuvra::DataView {

GuideTool::GuideTool()
{
    // The line is built once with no length, which is its hidden state; later code only updates it
    // by its GuideLine id, between BeginUpdate and EndUpdate.
    m_line.BeginConstruct(EffectOverlay, 1.0f, true, LinePriority);
    m_line.DrawLine(0, 0, 0, 0, true, GuideLine);
    m_line.EndConstruct();
}

GuideTool::~GuideTool() = default;

int GuideTool::Orientation() const
{
    return ConnectedWindow() ? ConnectedWindow()->GetAssistant()->GetGuideOrient() : Qt::Horizontal;
}

SnapModes GuideTool::GetSnapMode() const
{
    if (!ConnectedWindow())
        return SnapModes::fromInt(SnapMode);
    // A vertical guide is placed by x alone and a horizontal one by y alone, so snapping along the
    // other axis is switched off.
    return SnapModes::fromInt(SnapMode) | (Orientation() == Qt::Vertical ? SnapNoY : SnapNoX);
}

void GuideTool::OnConnectImageWindow(ImageWindow* window)
{
    AbstractTool::OnConnectImageWindow(window);
    GPU::FastViewport* master = ImageWindowMasterViewport();
    if (!master)
        return;
    master->Connect(&m_line, GPU::FastViewport::InsertAfter);
    GuidelinesScheme scheme;
    window->GetAssistant()->GetSchemeGuidelines(scheme);
    m_line.BeginUpdate();
    m_line.UpdateLineColor(GuideLine, scheme.color);
    m_line.UpdateLineStyle(GuideLine, scheme.lineStyle);
    m_line.EndUpdate();
}

void GuideTool::OnDisconnectImageWindow()
{
    // Taken off the window in the middle of a drag: the guide's edit must not stay open.
    if (m_pressed) {
        m_pressed = false;
        Rollback();
        EndSnapping();
    }
    CollapseLine();
    GPU::FastViewport* master = ImageWindowMasterViewport();
    // The view was given the address of a member, so the line has to be taken off before the tool
    // is destroyed.
    if (master && master->IsConnected(&m_line))
        master->Disconnect(&m_line);
    AbstractTool::OnDisconnectImageWindow();
}

void GuideTool::CollapseLine()
{
    m_line.BeginUpdate();
    m_line.UpdateLine(GuideLine, 0, 0, 0, 0);
    m_line.EndUpdate();
}

void GuideTool::UnsetTool()
{
    if (!ConnectedWindow())
        return;
    CollapseLine();
    ConnectedWindow()->SetGuideTool(nullptr);
}

void GuideTool::SaveGuideline(const Guideline& guide)
{
    // The list is copied, extended and set as a whole. The window is not checked, so this may be
    // called only while one is connected.
    Assistant* assistant = ConnectedWindow()->GetAssistantRW();
    std::vector<Guideline> guides = assistant->GetGuidelines();
    guides.push_back(guide);
    assistant->SetGuidelines(guides);
}

void GuideTool::OnMousePress(const IPoint&, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton button,
    bool& handled, unsigned long, const TabletInfo*)
{
    if (button != Qt::LeftButton)
        return;
    m_pressed = true;
    handled = true;
    // The line stays collapsed until the first move gives it a position.
    CollapseLine();
    BeginTransaction();
    BeginSnapping();
}

void GuideTool::OnMouseMove(const IPoint& pos, Qt::MouseButtons, Qt::KeyboardModifiers modifiers, bool& handled,
    unsigned long, const TabletInfo*)
{
    GPU::FastViewport* master = ImageWindowMasterViewport();
    if (!master || !m_pressed)
        return;
    handled = true;
    // Kept so that a modifier key can repeat the move at the same point.
    m_lastPoint = pos;
    const GuidePosition at = ComputeGuidePosition(*this, *master, pos, modifiers);
    m_line.BeginUpdate();
    // The line is drawn one viewport pixel left of or above the computed position; the release
    // stores the position without that shift.
    if (Orientation() == Qt::Vertical)
        m_line.UpdateLine(GuideLine, at.view.x - 1, 0, at.view.x - 1, master->height());
    else
        m_line.UpdateLine(GuideLine, 0, at.view.y - 1, master->width(), at.view.y - 1);
    m_line.EndUpdate();
}

void GuideTool::OnMouseRelease(const IPoint& pos, Qt::MouseButtons, Qt::KeyboardModifiers modifiers,
    Qt::MouseButton button, bool& handled, unsigned long, const TabletInfo*)
{
    GPU::FastViewport* master = ImageWindowMasterViewport();
    if (button != Qt::LeftButton || !master || !m_pressed)
        return;
    m_pressed = false;
    handled = true;
    // Computed afresh from the release's own point and modifiers, so the guide does not depend on
    // a last move having arrived.
    const GuidePosition at = ComputeGuidePosition(*this, *master, pos, modifiers);
    const int orientation = Orientation();
    const Guideline candidate
        = orientation == Qt::Vertical ? Guideline { at.image.x, Qt::Vertical } : Guideline { at.image.y, orientation };
    const double test = orientation == Qt::Vertical ? at.view.x : at.view.y;
    const double extent = orientation == Qt::Vertical ? master->width() : master->height();
    // This refers to the assistant's own list and must not be used after SaveGuideline, which
    // replaces that list.
    const std::vector<Guideline>& guides = ConnectedWindow()->GetAssistant()->GetGuidelines();
    const bool twin = std::find(guides.begin(), guides.end(), candidate) != guides.end();
    // The position after snapping is tested, not the pointer. In a view 800 wide, 799.5 is
    // accepted while 800 or -1 rolls the drag back, as does a guide that already exists.
    if (test >= 0 && test < extent && !twin) {
        SaveGuideline(candidate);
        ConnectedWindow()->GetAssistantRW()->SetGuidelinesEnabled(true);
        ConnectedWindow()->EmitInternalAssistantChanged();
        Commit();
    } else {
        Rollback();
    }
    EndSnapping();
    // Asked for again because a subclass's Commit or Rollback may have ended the connection.
    if (ConnectedWindow()) {
        CollapseLine();
        ConnectedWindow()->SetGuideTool(nullptr);
    }
}

void GuideTool::CancelDrag()
{
    m_pressed = false;
    Rollback();
    EndSnapping();
    if (ConnectedWindow()) {
        CollapseLine();
        ConnectedWindow()->SetGuideTool(nullptr);
    }
}

void GuideTool::OnKeyPress(unsigned int key, Qt::KeyboardModifiers modifiers, bool, bool& handled, unsigned long time)
{
    // Keys without an effect here are marked as handled too.
    handled = true;
    if (key == Qt::Key_Escape && m_pressed) {
        CancelDrag();
    } else if (key == Qt::Key_Shift || key == Qt::Key_Control) {
        EndSnapping();
        bool ignored = false;
        // Repeats the last move with the new modifiers, so the line jumps to its new place without
        // the pointer moving. Outside a drag OnMouseMove returns at once.
        OnMouseMove(m_lastPoint, Qt::LeftButton, modifiers, ignored, time, nullptr);
    }
}

void GuideTool::OnKeyRelease(unsigned int key, Qt::KeyboardModifiers modifiers, bool, bool& handled, unsigned long time)
{
    handled = true;
    if (key == Qt::Key_Shift || key == Qt::Key_Control) {
        BeginSnapping();
        bool ignored = false;
        OnMouseMove(m_lastPoint, Qt::LeftButton, modifiers, ignored, time, nullptr);
    }
}

void GuideTool::OnMouseWheel(const IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int delta,
    Qt::Orientation, bool& handled, unsigned long time)
{
    // Without a drag or without snapping, handled is left as it was.
    if (!m_pressed || !CanSnap())
        return;
    CreateSnapShift(delta, modifiers & Qt::ShiftModifier);
    bool ignored = false;
    // Repeats the move so that the line shows the changed snap shift at once.
    OnMouseMove(pos, buttons, modifiers, ignored, time, nullptr);
    handled = true;
}

} // namespace Nuvra::DataView
