/*
 * Turns a left-button release in the active viewport into an image pixel and announces it with
 * centerSelected. Connecting or disconnecting a window plays the enter or leave event itself if
 * the pointer is over the view, so the cursor changes without a mouse move. The tool does not
 * remove itself from the window; the receiver of the signal does that.
 */
#include "filters/motion/blurmodes/setcentertool.h"

#include "dataview/imagewindow.h"
#include "gpu/fastviewport.h"

#include <QtGui/QCursor>

#include <algorithm>
#include <cmath>

namespace Nuvra::Document::Filters::Tool {

bool SetCenterFilterTool::PointerInActiveViewport(DataView::IPoint& pos) const
{
    GPU::FastViewport* view = ImageWindowActiveViewport();
    if (!view)
        return false;
    const QPoint local = view->mapFromGlobal(QCursor::pos());
    if (!view->rect().contains(local))
        return false;
    pos = DataView::IPoint(local.x(), local.y());
    return true;
}

void SetCenterFilterTool::OnConnectImageWindow(DataView::ImageWindow* window)
{
    AbstractTool::OnConnectImageWindow(window);
    // The cursor is set at once when the pointer is already over the view.
    DataView::IPoint pos;
    if (PointerInActiveViewport(pos))
        OnEnterEvent(pos);
}

void SetCenterFilterTool::OnDisconnectImageWindow()
{
    // The order mirrors OnConnectImageWindow: the leave event goes out before the base class
    // disconnects the window.
    DataView::IPoint pos;
    if (PointerInActiveViewport(pos))
        OnLeaveEvent(pos);
    AbstractTool::OnDisconnectImageWindow();
}

void SetCenterFilterTool::UpdateCursor(DataView::eCursorUpdateMode mode)
{
    if (mode == DataView::CursorShow && ConnectedWindow() && !IsToolCursorVisible())
        return;
    GPU::FastViewport* view = ImageWindowActiveViewport();
    if (!view)
        return;
    // Hiding the tool's cursor means going back to the arrow, not showing no cursor.
    view->SetCursor(QCursor(mode == DataView::CursorHide ? Qt::ArrowCursor : Qt::CrossCursor));
}

void SetCenterFilterTool::OnMouseRelease(const DataView::IPoint& pos, Qt::MouseButtons, Qt::KeyboardModifiers,
    Qt::MouseButton button, bool& handled, unsigned long, const Nuvra::TabletInfo*)
{
    GPU::FastViewport* view = ImageWindowActiveViewport();
    if (button != Qt::LeftButton || !view)
        return;
    const DataView::ISize image = view->BaseImageSize();
    if (image.width <= 0 || image.height <= 0)
        return;
    const DataView::DPoint p = view->Viewport2Image(pos, nullptr);
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
        return;
    // Pixels far outside the image still give a finite centre; the filter keeps it in range.
    constexpr double Limit = 1 << 30;
    // Rounding goes down and not towards zero, so -0.3 gives pixel -1, outside the image, and not
    // pixel 0. A directly connected slot may already have replaced this tool in the window when
    // emit returns.
    emit centerSelected(DataView::IPoint(
        int(std::floor(std::clamp(p.x, -Limit, Limit))), int(std::floor(std::clamp(p.y, -Limit, Limit)))));
    handled = true;
}

} // namespace Nuvra::Document::Filters::Tool
