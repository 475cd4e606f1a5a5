/*
 * Drags the image with the hand and, while a zoom key is held, makes a click one zoom step.
 * m_zoomMode selects between them: 0 moves, 1 zooms in, -1 zooms out. In move mode a press stores
 * the point, the pivot and the visible rectangle; moves compute the pivot from these, and the
 * release compares the rectangle to see whether a deferred update is due. In zoom mode the step is
 * taken on release.
 */
#include "dataview/tools/movetool.h"

#include "datastorage/qimage/qimagebridge.h"
#include "dataview/imagewindow.h"
#include "gpu/fastviewport.h"
#include "gpu/imagescale.h"

namespace Nuvra::DataView {

namespace {

constexpr int HandHotSpot = -1;
constexpr int ZoomHotSpot = 6;

} // namespace

bool isZoomOutKey(unsigned key)
{
    return key == Qt::Key_Alt || key == Qt::Key_Shift;
}

void ZoomStepAt(AbstractTool& tool, const IPoint& point, bool zoomIn, bool slow)
{
    ImageWindow* window = tool.ConnectedWindow();
    if (!window)
        return;
    const double z0 = window->ImageZoom();
    const ImageScale scale(z0);
    const double z1 = (zoomIn ? scale.ZoomIn() : scale.ZoomOut()).factor();
    // At the zoom limit the step changes nothing and ends here. The negated test also stops zero
    // and NaN before the division below.
    if (z1 == z0 || !(z1 > 0))
        return;
    const DPoint q = window->Viewport2Image(DPoint(point.x, point.y));
    const DPoint p0 = window->ImagePivot();
    // Keeps the image point q under the pointer by holding its distance to the pivot constant on
    // screen. With q at 100, the pivot at 200 and zoom going from 1 to 2, the pivot becomes 150:
    // 100 * 1 equals 50 * 2.
    const DPoint pivot(q.x + (p0.x - q.x) * z0 / z1, q.y + (p0.y - q.y) * z0 / z1);
    window->SetImagePivotZoom(pivot, z1, true);
    window->EmitDefferedUpdate(slow);
    // The step may have reached a limit, where the cursor changes to the one for no further zoom.
    tool.UpdateCursor(eCursorUpdateMode(0));
}

QCursor ChooseZoomCursor(AbstractTool& tool, bool zoomOut, const QCursor& none, const QCursor& in, const QCursor& out)
{
    // Without a window the cursor is chosen as for zoom 1.
    const double zoom = tool.ConnectedWindow() ? tool.ConnectedWindow()->ImageZoom() : 1.0;
    if (zoomOut)
        return zoom <= ImageScale::MaxZoomOut().factor() ? none : out;
    return zoom >= ImageScale::MaxZoomIn().factor() ? none : in;
}

IRect TruncatedViewRect(ImageWindow& window)
{
    // Cutting off fractions makes shifts within a pixel compare as equal: a left edge of 10.2 and
    // one of 10.7 both give 10.
    const DRect r = window.ImageViewRect(true);
    return IRect(int(r.left), int(r.top), int(r.right), int(r.bottom));
}

MoveTool::MoveTool()
    : m_handOpen(DataStorage::LoadResourceCursor("HandOpen.png", HandHotSpot, HandHotSpot))
    , m_handClose(DataStorage::LoadResourceCursor("HandClose.png", HandHotSpot, HandHotSpot))
    , m_zoomNone(DataStorage::LoadResourceCursor("ZoomNone.png", ZoomHotSpot, ZoomHotSpot))
    , m_zoomIn(DataStorage::LoadResourceCursor("ZoomIn.png", ZoomHotSpot, ZoomHotSpot))
    , m_zoomOut(DataStorage::LoadResourceCursor("ZoomOut.png", ZoomHotSpot, ZoomHotSpot))
{
}

void MoveTool::OnConnectImageWindow(ImageWindow* window)
{
    AbstractTool::OnConnectImageWindow(window);
    UpdateCursor(eCursorUpdateMode(0));
}

void MoveTool::OnDisconnectImageWindow()
{
    // The next window starts in move mode with no press carried over.
    m_pressed = false;
    m_zoomMode = 0;
    AbstractTool::OnDisconnectImageWindow();
}

void MoveTool::UpdateCursor(eCursorUpdateMode mode)
{
    // Only mode 0 respects the cursor's visibility; mode 2 sets the arrow whatever the tool is
    // doing.
    if (mode == 0 && !IsToolCursorVisible())
        return;
    GPU::FastViewport* view = ImageWindowActiveViewport();
    if (!view)
        return;
    if (mode == 2) {
        view->SetCursor(Qt::ArrowCursor);
        return;
    }
    if (m_zoomMode == 0)
        view->SetCursor(m_pressed ? m_handClose : m_handOpen);
    else
        view->SetCursor(ChooseZoomCursor(*this, m_zoomMode < 0, m_zoomNone, m_zoomIn, m_zoomOut));
}

void MoveTool::OnImageZoom(double)
{
    // The hand cursors do not depend on the zoom, so only zoom mode needs a refresh.
    if (m_zoomMode != 0)
        UpdateCursor(eCursorUpdateMode(0));
}

void MoveTool::OnMousePress(const IPoint& pos, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton button,
    bool& handled, unsigned long, const TabletInfo*)
{
    if (button != Qt::LeftButton || !ConnectedWindow() || !ConnectedWindow()->BaseImageExist())
        return;
    m_pressed = true;
    handled = true;
    if (m_zoomMode != 0)
        return;
    m_pressPoint = m_lastPoint = pos;
    m_pressPivot = ConnectedWindow()->ImagePivot();
    m_pressViewRect = TruncatedViewRect(*ConnectedWindow());
    UpdateCursor(eCursorUpdateMode(0));
}

void MoveTool::OnMouseDblClick(const IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
    Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* pen)
{
    // The second click of a fast pair is a press like any other, so it can start a drag or a zoom
    // step.
    OnMousePress(pos, buttons, modifiers, button, handled, time, pen);
}

void MoveTool::OnMouseMove(
    const IPoint& pos, Qt::MouseButtons, Qt::KeyboardModifiers, bool& handled, unsigned long, const TabletInfo*)
{
    if (!m_pressed || !ConnectedWindow())
        return;
    handled = true;
    if (m_zoomMode != 0)
        return;
    const DPoint scale = ConnectedWindow()->ImageScale();
    // Guards the divisions below against a zero, negative or NaN scale.
    if (!(scale.x > 0) || !(scale.y > 0))
        return;
    // Worked out from the press and not from the previous move, so rounding does not add up. With
    // the pivot at 500, a press at 100, the pointer at 140 and scale 2, the pivot becomes 500 - 40
    // / 2 = 480 and the image follows the pointer to the right.
    const DPoint pivot(
        m_pressPivot.x + (m_pressPoint.x - pos.x) / scale.x, m_pressPivot.y + (m_pressPoint.y - pos.y) / scale.y);
    ConnectedWindow()->SetImagePivot(pivot, true);
    m_lastPoint = pos;
}

void MoveTool::OnMouseRelease(const IPoint& pos, Qt::MouseButtons, Qt::KeyboardModifiers modifiers,
    Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo*)
{
    if (button != Qt::LeftButton || !m_pressed || !ConnectedWindow())
        return;
    // The button may come up at a point no move has reported; this applies the last stretch. It
    // must run while m_pressed is still set, or OnMouseMove would ignore it.
    if (pos != m_lastPoint) {
        bool ignored = false;
        OnMouseMove(pos, Qt::LeftButton, modifiers, ignored, time, nullptr);
    }
    m_pressed = false;
    handled = true;
    if (m_zoomMode != 0) {
        ZoomStepAt(*this, pos, m_zoomMode > 0, false);
        return;
    }
    // A click that leaves the visible rectangle the same, in whole image pixels, causes no
    // deferred update.
    if (TruncatedViewRect(*ConnectedWindow()) != m_pressViewRect) {
        ConnectedWindow()->EmitDefferedUpdate(false);
        m_pressViewRect = IRect();
    }
    UpdateCursor(eCursorUpdateMode(0));
}

void MoveTool::OnMouseWheel(
    const IPoint&, Qt::MouseButtons, Qt::KeyboardModifiers, int, Qt::Orientation, bool& handled, unsigned long)
{
    // The drag relies on the pivot stored at the press, which a zoom in the middle of it would no
    // longer fit.
    if (m_pressed)
        handled = true;
}

void MoveTool::OnKeyPress(unsigned int key, Qt::KeyboardModifiers, bool autoRepeat, bool& handled, unsigned long)
{
    // A held key repeats its events; ignoring the repeats keeps the mode steady until the real
    // release.
    if (autoRepeat)
        return;
    // Escape ends the drag where it stands; the pivot from the press is not restored.
    if (key == Qt::Key_Escape) {
        handled = true;
        m_zoomMode = 0;
        m_pressed = false;
        // A zoom key pressed during a drag is ignored, so moving cannot turn into zooming halfway.
        UpdateCursor(eCursorUpdateMode(0));
    } else if ((key == Qt::Key_Control || isZoomOutKey(key)) && !m_pressed) {
        handled = true;
        m_zoomMode = key == Qt::Key_Control ? 1 : -1;
        UpdateCursor(eCursorUpdateMode(0));
    }
}

void MoveTool::OnKeyRelease(unsigned int key, Qt::KeyboardModifiers, bool autoRepeat, bool& handled, unsigned long)
{
    if (autoRepeat)
        return;
    // Escape has done its work on the press, so its release is only marked as handled.
    if (key == Qt::Key_Escape) {
        handled = true;
    } else if ((key == Qt::Key_Control || isZoomOutKey(key)) && m_zoomMode != 0) {
        handled = true;
        m_zoomMode = 0;
        UpdateCursor(eCursorUpdateMode(0));
    }
}

} // namespace Nuvra::DataView
