/*
 * Links a tool to its window and navigator, and turns guide snapping into a correction for a
 * dragged object. The SnapToGuides overloads share Snap, which works on the snapped axes in
 * m_snapped and the wheel offset in m_snapShift. CreateSnapShift reads those axes, so a wheel step
 * counts only after a snap, and it shows in the result of the next SnapToGuides call.
 */
#include "dataview/abstracttool.h"

#include "dataview/assistant.h"
#include "dataview/imagewindow.h"
#include "dataview/navigator.h"
#include "gpu/fastviewport.h"

#include <algorithm>

namespace Nuvra::DataView {

AbstractTool::~AbstractTool() = default;

void AbstractTool::OnConnectImageWindow(ImageWindow* window)
{
    m_window = window;
    if (GPU::FastViewport* v = ImageWindowMasterViewport())
        v->RememberCursor();
}

void AbstractTool::OnDisconnectImageWindow()
{
    if (GPU::FastViewport* v = ImageWindowMasterViewport())
        v->RestoreCursor();
    m_window = nullptr;
}

void AbstractTool::OnConnectNavigator(Navigator* navigator)
{
    m_navigator = navigator;
}

void AbstractTool::OnDisconnectNavigator()
{
    m_navigator = nullptr;
}

GPU::FastViewport* AbstractTool::ImageWindowMasterViewport() const
{
    return m_window ? m_window->MasterViewport() : nullptr;
}

GPU::FastViewport* AbstractTool::ImageWindowActiveViewport() const
{
    return m_window ? m_window->ActiveViewport() : nullptr;
}

GPU::FastViewport* AbstractTool::NavigatorViewport() const
{
    return m_navigator ? m_navigator->Viewport() : nullptr;
}

bool AbstractTool::IsToolCursorVisible() const
{
    if (!m_window)
        return false;
    // The window's main tool needs both counts above zero, a local tool only the first.
    if (m_window->Tool() == this)
        return m_window->ToolCursorBusyCount() > 0 && m_window->ToolCursorTemporaryCount() > 0;
    if (m_window->IsLocalTool() && m_window->LocalTool() == this)
        return m_window->ToolCursorBusyCount() > 0;
    return false;
}

bool AbstractTool::CanSnap() const
{
    if (!m_window || !m_window->GetAssistant())
        return false;
    return m_window->GetAssistant()->CanSnap(GetSnapMode(), m_window->MasterViewport());
}

void AbstractTool::BeginSnapping()
{
    // Clears what the last drag left, since EndSnapping only hides the highlight.
    m_snapped = IPoint(0, 0);
    m_snapShift = DPoint(0, 0);
}

void AbstractTool::EndSnapping()
{
    if (m_window && m_window->GetAssistantRW())
        m_window->GetAssistantRW()->HideSnapHighlight();
}

void AbstractTool::CreateSnapShift(int delta, bool xFirst)
{
    const double step = double(delta) / WheelNotch;
    const bool x = m_snapped.x != 0;
    const bool y = m_snapped.y != 0;
    // At most one axis moves: with both snapped, xFirst picks x, otherwise y; with one snapped,
    // that one. A delta of 60 adds 0.5, and 4.8 plus a full notch stops at 5.
    if (y && !(xFirst && x))
        m_snapShift.y = std::clamp(m_snapShift.y + step, -MaxSnapShift, MaxSnapShift);
    if (x && (xFirst || !y))
        m_snapShift.x = std::clamp(m_snapShift.x + step, -MaxSnapShift, MaxSnapShift);
}

template <class T> DPoint AbstractTool::Snap(const T& object)
{
    Assistant* assistant = m_window ? m_window->GetAssistantRW() : nullptr;
    // Without an assistant there is no correction, and the axes and offset keep their last values.
    if (!assistant)
        return DPoint(0, 0);
    // The bits in SnapToolOwnBits depend on the tool's mode alone; other bits must be set in both
    // modes.
    const SnapModes mode = (assistant->GetSnapMode() | SnapModes(SnapToolOwnBits)) & GetSnapMode();
    const DPoint r = assistant->SnapToGuides(object, m_snapped, mode);
    // A wheel offset survives only on an axis that snapped.
    m_snapShift = DPoint(m_snapShift.x * m_snapped.x, m_snapShift.y * m_snapped.y);
    // With r (10, 0), axes (1, 0) and offset (2, 3), the offset becomes (2, 0) and the result (8,
    // 0).
    return r - m_snapShift;
}

DPoint AbstractTool::SnapToGuides(const DPoint& point)
{
    return Snap(point);
}

DPoint AbstractTool::SnapToGuides(const DRect& rect)
{
    return Snap(rect);
}

DPoint AbstractTool::SnapToGuides(const std::vector<DPoint>& points)
{
    return Snap(points);
}

} // namespace Nuvra::DataView
