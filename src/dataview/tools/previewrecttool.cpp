/*
 * Keeps one image rectangle, m_effectRect, and draws it through two decorations, one on the chosen
 * view and one on the navigator. A press stores the starting box and pointer, moves pass through
 * recalculateEffect, and a timer scrolls the view while the pointer is past its edge. m_dragState
 * is 0 when idle, 1 after a press that hasn't moved far enough and 2 while the box moves. A
 * release compares the box with m_reportedRect and calls Announce when they differ. Mouse handlers
 * check CanAct first, since ToImage and recalculateEffect use View() unchecked.
 */
#include "dataview/tools/previewrecttool.h"

#include "datastorage/plane/pixelplane.h"
#include "datastorage/qimage/qimagebridge.h"
#include "dataview/imagewindow.h"
#include "dataview/navigator.h"
#include "gpu/fastviewport.h"
#include "gpu/viewschemes.h"

#include <QtWidgets/QApplication>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Nuvra::DataView {

namespace {

constexpr int CursorHotSpot = 1;

bool imageEmpty(GPU::FastViewport* view)
{
    return !view || view->BaseImageSize().isEmpty();
}

} // namespace

PreviewRectTool::PreviewRectTool(bool slave, QObject* parent)
    : QObject(parent)
    , m_slave(slave)
{
    initData();
}

PreviewRectTool::~PreviewRectTool() = default;

void PreviewRectTool::initData()
{
    m_enabled = true;
    m_hasImage = false;
    m_moveCursor = DataStorage::LoadResourceCursor("move_select_16x16.png", CursorHotSpot, CursorHotSpot);

    m_viewBox.BeginConstruct(EffectOverlay, 1.0f, true, BoxPriority);
    m_viewBox.SetLineColor(Qt::white);
    m_viewBox.DrawImage(DataStorage::PixelPlane(), IRect(), DPoint(0, 0), false, PreviewImage);
    m_viewBox.SetDrawEffect(EffectSelectionOutline);
    m_viewBox.DrawArea(0, 0, 0, 0, false, true, BoxArea);
    m_viewBox.SetDrawEffect(EffectContrast);
    m_viewBox.DrawLines(nullptr, 0, true, CornerMarks);
    m_viewBox.EndConstruct();
    m_viewBox.SetVisible(false);

    m_navigatorBox.BeginConstruct(EffectOverlay, 1.0f, true, BoxPriority);
    m_navigatorBox.SetLineColor(Qt::white);
    m_navigatorBox.SetLineStyle(NavigatorLineStyle);
    m_navigatorBox.DrawArea(0, 0, 0, 0, false, true, BoxArea);
    m_navigatorBox.EndConstruct();
    m_navigatorBox.SetVisible(false);

    m_scrollTimer.setInterval(ScrollInterval);
    connect(&m_scrollTimer, &QTimer::timeout, this, &PreviewRectTool::defferedScroll);
}

GPU::FastViewport* PreviewRectTool::View() const
{
    if (!ConnectedWindow())
        return nullptr;
    return m_slave ? ConnectedWindow()->SlaveViewport() : ConnectedWindow()->MasterViewport();
}

bool PreviewRectTool::CanAct() const
{
    return m_enabled && !m_effectRect.isEmpty() && ConnectedWindow() && !imageEmpty(View());
}

IPoint PreviewRectTool::ToImage(const IPoint& view) const
{
    const DPoint p = View()->Viewport2Image(view, nullptr);
    // Rounds down rather than toward zero: -0.4 becomes pixel -1, not 0, so a pointer just left of
    // the image isn't taken for its first column.
    return IPoint(int(std::floor(p.x)), int(std::floor(p.y)));
}

void PreviewRectTool::updateDecorationTransform(GPU::FastViewport* view, GPU::Decoration& box, const DPoint& scale)
{
    if (imageEmpty(view) || m_effectRect.isEmpty())
        return;
    const DPoint o = view->Image2Viewport(DPoint(0, 0));
    // The shapes are stored relative to the box's corner, so a move changes just this transform.
    // With the box at left 100, scale 2 and the image origin at view x 30, the corner lands at 100
    // * 2 + 30 = 230.
    box.SetTransform(tAffineTransform<double>::translation(m_effectRect.left, m_effectRect.top)
        * tAffineTransform<double>::scaling(scale.x, scale.y) * tAffineTransform<double>::translation(o.x, o.y));
}

void PreviewRectTool::updateViewportDecoration()
{
    GPU::FastViewport* view = View();
    if (m_enabled && view && view->isVisible())
        updateDecorationTransform(view, m_viewBox, view->ImageScale());
}

void PreviewRectTool::updateNavigatorDecoration()
{
    GPU::FastViewport* view = NavigatorViewport();
    if (!m_enabled || !view || !view->isVisible() || !ConnectedNavigator())
        return;
    const DPoint sync = ConnectedNavigator()->SyncScale();
    // Written as a negated test so that NaN is refused along with zero before the division below.
    if (!(sync.x > 0) || !(sync.y > 0))
        return;
    const DPoint s = view->ImageScale();
    updateDecorationTransform(view, m_navigatorBox, DPoint(s.x / sync.x, s.y / sync.y));
}

void PreviewRectTool::setEffectRect(const IRect& rect, bool showImage)
{
    m_viewBox.SetVisible(!rect.isEmpty() && m_enabled);
    if (rect.isEmpty())
        return;
    // A box set by the owner counts as already reported, so a click that doesn't move it sends no
    // signal.
    m_effectRect = m_reportedRect = rect;
    const double w = rect.width();
    const double h = rect.height();
    GPU::FastViewport* view = View();
    const double zoom = view ? view->ImageZoom() : 1.0;
    m_viewBox.BeginUpdate();
    m_viewBox.UpdateArea(BoxArea, 0, 0, w - 1, h - 1, false);
    if (CornerRoom * zoom < std::min(CornerShare * h, CornerShare * w)) {
        const double a = CornerShare * w;
        const double b = CornerShare * h;
        // Two segments for each corner, drawn just outside the box. For w = 200, a is 30, so the
        // top arms run from -2 to 30 and from 170 to 201.
        const DPoint marks[] = { { -2, b }, { -2, -2 }, { -2, -2 }, { a, -2 }, { w - a, -2 }, { w + 1, -2 },
            { w + 1, -2 }, { w + 1, b }, { w + 1, h - b }, { w + 1, h + 1 }, { w + 1, h + 1 }, { w - a, h + 1 },
            { a, h + 1 }, { -2, h + 1 }, { -2, h + 1 }, { -2, h - b } };
        m_viewBox.UpdateLines(CornerMarks, marks, std::size(marks));
    }
    if (m_hasImage)
        m_viewBox.UpdateVisible(PreviewImage, showImage);
    m_viewBox.EndUpdate();
    if (view)
        updateDecorationTransform(view, m_viewBox, view->ImageScale());
    m_navigatorBox.BeginUpdate();
    m_navigatorBox.UpdateArea(BoxArea, 0, 0, w - 1, h - 1, false);
    m_navigatorBox.EndUpdate();
    updateNavigatorDecoration();
}

void PreviewRectTool::setEffectImage(const DataStorage::PixelPlane& plane)
{
    const bool had = m_hasImage;
    m_hasImage = plane.width() > 0 && plane.height() > 0;
    if (!had && !m_hasImage)
        return;
    m_viewBox.BeginUpdate();
    m_viewBox.UpdateImage(PreviewImage, plane, IRect(0, 0, plane.width(), plane.height()), DPoint(0, 0));
    // A preview that arrives during a drag stays hidden. The release shows it if the box is back
    // where it was reported, or Announce drops it if not.
    m_viewBox.UpdateVisible(PreviewImage, m_hasImage && m_dragState == 0);
    m_viewBox.EndUpdate();
}

// Ends a drag without announcing it; m_effectRect stays where the drag left it.
void PreviewRectTool::StopDrag()
{
    m_dragState = 0;
    m_scrollTimer.stop();
    m_scrollX = m_scrollY = 0;
}

void PreviewRectTool::setEnabled(bool enabled, bool clearRect)
{
    // Calling again with the same state does nothing, not even clearRect.
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (!enabled) {
        m_pressed = false;
        StopDrag();
        if (clearRect)
            m_effectRect = IRect();
    }
    UpdateCursor(eCursorUpdateMode(0));
    if (GPU::FastViewport* view = View()) {
        if (enabled) {
            if (!view->IsConnected(&m_viewBox))
                view->Connect(&m_viewBox, GPU::FastViewport::InsertAfter);
            // Position updates are skipped while the tool is disabled, so the transform may be
            // stale and is computed again here.
            updateDecorationTransform(view, m_viewBox, view->ImageScale());
        }
        if (!m_viewBox.LocalBounds().isEmpty())
            m_viewBox.SetVisible(enabled);
    }
    if (GPU::FastViewport* navigator = NavigatorViewport()) {
        if (enabled) {
            if (!navigator->IsConnected(&m_navigatorBox))
                navigator->Connect(&m_navigatorBox, GPU::FastViewport::InsertAfter);
            updateNavigatorDecoration();
        }
        if (!m_navigatorBox.LocalBounds().isEmpty())
            m_navigatorBox.SetVisible(enabled);
    }
}

void PreviewRectTool::OnConnectImageWindow(ImageWindow* window)
{
    AbstractTool::OnConnectImageWindow(window);
    GPU::FastViewport* view = View();
    if (!view)
        return;
    // Hidden until its transform is set for this view, so the box doesn't appear at an old
    // position.
    m_viewBox.SetVisible(false);
    view->Connect(&m_viewBox, GPU::FastViewport::InsertAfter);
    if (m_enabled && !imageEmpty(view)) {
        updateDecorationTransform(view, m_viewBox, view->ImageScale());
        m_viewBox.SetVisible(true);
        UpdateCursor(eCursorUpdateMode(0));
    }
}

void PreviewRectTool::OnDisconnectImageWindow()
{
    m_pressed = false;
    StopDrag();
    GPU::FastViewport* view = View();
    if (view && view->IsConnected(&m_viewBox))
        view->Disconnect(&m_viewBox);
    // Last, because View() above still needs the window.
    AbstractTool::OnDisconnectImageWindow();
}

void PreviewRectTool::OnConnectNavigator(Navigator* navigator)
{
    AbstractTool::OnConnectNavigator(navigator);
    GPU::FastViewport* view = NavigatorViewport();
    if (!view)
        return;
    SpecialScheme ants;
    view->GetSchemeAnts(ants);
    ants.size /= 2;
    view->SetSchemeAnts(ants);
    m_navigatorBox.SetVisible(false);
    view->Connect(&m_navigatorBox, GPU::FastViewport::InsertAfter);
    if (m_enabled && !imageEmpty(View())) {
        updateNavigatorDecoration();
        m_navigatorBox.SetVisible(true);
    }
}

void PreviewRectTool::OnDisconnectNavigator()
{
    GPU::FastViewport* view = NavigatorViewport();
    if (view && view->IsConnected(&m_navigatorBox))
        view->Disconnect(&m_navigatorBox);
    AbstractTool::OnDisconnectNavigator();
}

void PreviewRectTool::OnSplitModeChanged(eSplitMode)
{
    updateViewportDecoration();
}

void PreviewRectTool::OnSplitTabbedIndexChanged(eSplitIndex)
{
    m_scrollTimer.stop();
    m_pressed = false;
    updateViewportDecoration();
}

void PreviewRectTool::UpdateCursor(eCursorUpdateMode mode)
{
    GPU::FastViewport* view = View();
    if (!ConnectedWindow() || !view)
        return;
    if (mode == 2) {
        view->SetCursor(Qt::ArrowCursor);
        return;
    }
    if (mode != 0 || IsToolCursorVisible())
        view->SetCursor(m_enabled && m_dragState != 0 ? m_moveCursor : QCursor(Qt::ArrowCursor));
}

void PreviewRectTool::OnMousePress(const IPoint& pos, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton button,
    bool& handled, unsigned long, const TabletInfo*)
{
    if (!CanAct())
        return;
    // Set even for a press outside the box, where handled isn't touched.
    m_pressed = true;
    const IPoint image = ToImage(pos);
    if (!m_effectRect.contains(image.x, image.y))
        return;
    handled = true;
    if ((button == Qt::LeftButton || button == Qt::RightButton) && m_hasImage) {
        m_viewBox.BeginUpdate();
        m_viewBox.UpdateVisible(PreviewImage, false);
        m_viewBox.EndUpdate();
    }
    if (button == Qt::LeftButton) {
        m_dragState = 1;
        m_pressView = pos;
        m_pressImage = image;
        m_pressRect = m_effectRect;
        UpdateCursor(eCursorUpdateMode(0));
    }
}

void PreviewRectTool::recalculateEffect(const IPoint& view)
{
    // State 1 waits until the pointer has moved the platform's drag distance, so a click doesn't
    // shift the box. If that is 10, (4, 5) stays put and (6, 4) starts the move. State 2 isn't
    // tested again, so the box can be brought back to its start.
    if (m_dragState == 1) {
        const int distance = std::abs(view.x - m_pressView.x) + std::abs(view.y - m_pressView.y);
        if (distance < QApplication::startDragDistance())
            return;
        m_dragState = 2;
    }
    const IPoint image = ToImage(view);
    // Offset from the box at the press rather than from the last position, so clamping doesn't
    // build up an error: a box at 100 pressed at 120 is at 130 when the pointer reaches 150.
    IRect r = m_pressRect.translated(image.x - m_pressImage.x, image.y - m_pressImage.y);
    const ISize size = View()->BaseImageSize();
    // Moved back inside, never resized: a box larger than the image ends at its right or bottom.
    if (r.left < 0)
        r = r.translated(-r.left, 0);
    if (r.top < 0)
        r = r.translated(0, -r.top);
    if (r.right > size.width)
        r = r.translated(size.width - r.right, 0);
    if (r.bottom > size.height)
        r = r.translated(0, size.height - r.bottom);
    if (r == m_effectRect)
        return;
    m_effectRect = r;
    updateViewportDecoration();
    updateNavigatorDecoration();
}

void PreviewRectTool::OnMouseMove(
    const IPoint& pos, Qt::MouseButtons, Qt::KeyboardModifiers, bool& handled, unsigned long, const TabletInfo*)
{
    if (!CanAct() || m_dragState == 0)
        return;
    handled = true;
    recalculateEffect(pos);

    GPU::FastViewport* view = View();
    const ISize size = view->BaseImageSize();
    const DRect r = view->ImageViewRect(nullptr, true) & DRect(0, 0, size.width, size.height);
    const DPoint q = view->Viewport2Image(DPoint(pos.x, pos.y), nullptr);
    double stepX = 0;
    double stepY = 0;
    const bool beyond = m_effectRect.left < r.left || m_effectRect.top < r.top || m_effectRect.right > r.right
        || m_effectRect.bottom > r.bottom;
    if (beyond) {
        // Steps stop one pixel short of the far side: with a width of 800, a right edge at 790
        // gives 6 and one at 796 gives 3. On the left, an edge at 4 gives -4.
        if (q.x > r.right && r.right < size.width - 1)
            stepX = std::min<double>(ScrollStep, size.width - 1 - r.right);
        else if (q.x < r.left && r.left > 0)
            stepX = r.left < ScrollStep ? -r.left : -ScrollStep;
        if (q.y > r.bottom && r.bottom < size.height - 1)
            stepY = std::min<double>(ScrollStep, size.height - 1 - r.bottom);
        else if (q.y < r.top && r.top > 0)
            stepY = r.top < ScrollStep ? -r.top : -ScrollStep;
    }
    // Steps below one pixel would truncate to 0, so they end the scrolling instead.
    if (std::fabs(stepX) >= 1 || std::fabs(stepY) >= 1) {
        m_scrollX = int(stepX);
        m_scrollY = int(stepY);
        m_scrollPoint = pos;
        // Starting a running QTimer begins its interval again, so a steady stream of moves could
        // hold off the tick.
        if (!m_scrollTimer.isActive())
            m_scrollTimer.start();
        return;
    }
    m_scrollX = m_scrollY = 0;
    m_scrollTimer.stop();
}

void PreviewRectTool::defferedScroll()
{
    if ((m_scrollX == 0 && m_scrollY == 0) || !CanAct())
        return;
    ConnectedWindow()->SetImagePivot(ConnectedWindow()->ImagePivot() + DPoint(m_scrollX, m_scrollY), true);
    // The same view point lies over another image point after the scroll, so the box follows a
    // pointer that is held still. The step stays as the last mouse move set it.
    recalculateEffect(m_scrollPoint);
}

void PreviewRectTool::Announce()
{
    m_reportedRect = m_effectRect;
    // The old preview belongs to the old place. It is dropped before the signal, so a slot may
    // call setEffectImage at once without its new image being cleared.
    setEffectImage(DataStorage::PixelPlane());
    emit effectRectChanged(QRect(m_effectRect.left, m_effectRect.top, m_effectRect.width(), m_effectRect.height()));
}

void PreviewRectTool::OnMouseRelease(const IPoint& pos, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton,
    bool& handled, unsigned long, const TabletInfo*)
{
    if (!CanAct() || !m_pressed)
        return;
    m_pressed = false;
    if (m_dragState != 0) {
        handled = true;
        m_scrollTimer.stop();
        recalculateEffect(pos);
        // Reset before Announce, because setEffectImage keeps an image hidden during a drag.
        m_dragState = 0;
        UpdateCursor(eCursorUpdateMode(0));
        if (m_effectRect != m_reportedRect) {
            Announce();
            return;
        }
    }
    // Reached after a click without a move or after a right-button hold: the preview hidden by the
    // press comes back.
    if (m_hasImage) {
        handled = true;
        m_viewBox.BeginUpdate();
        m_viewBox.UpdateVisible(PreviewImage, true);
        m_viewBox.EndUpdate();
    }
}

void PreviewRectTool::OnMouseDblClick(const IPoint& pos, Qt::MouseButtons, Qt::KeyboardModifiers,
    Qt::MouseButton button, bool& handled, unsigned long, const TabletInfo*)
{
    if (!CanAct())
        return;
    // Lets the release that follows pass its m_pressed test.
    m_pressed = true;
    if (button != Qt::LeftButton || m_dragState != 0)
        return;
    handled = true;
    const IPoint image = ToImage(pos);
    const ISize size = View()->BaseImageSize();
    if (!IRect(0, 0, size.width, size.height).contains(image.x, image.y) || m_effectRect.contains(image.x, image.y))
        return;
    const int w = m_effectRect.width();
    const int h = m_effectRect.height();
    // The far side adds the full size to the near one, so odd sizes survive: a width of 101 around
    // 300 gives 250 to 351.
    m_pressRect = IRect(image.x - w / 2, image.y - h / 2, image.x - w / 2 + w, image.y - h / 2 + h);
    m_pressImage = image;
    // State 2 skips the drag distance, and with m_pressImage equal to the pointer the offset is
    // zero, so recalculateEffect just moves the centred box back inside the image.
    m_dragState = 2;
    recalculateEffect(pos);
    m_dragState = 0;
    if (m_effectRect != m_reportedRect)
        Announce();
}

} // namespace Nuvra::DataView
