/*
 * Turns mouse and key events into view changes: a press starts a gesture, moves pan the view or
 * stretch a rubber band, and the release zooms one step or fits the band into the view.
 * m_panRequested and m_zoomOut follow the keys, m_panning selects the hand, and m_pressed spans
 * press to release. The release replays the move handler at its own position, so both share one
 * path. The band is a member lent to one viewport at a time and is taken back before the tool or
 * the window goes.
 */
#include "dataview/tools/zoomtool.h"

#include "datastorage/qimage/qimagebridge.h"
#include "dataview/imagewindow.h"
#include "dataview/tools/movetool.h"
#include "gpu/fastviewport.h"

#include <cmath>
#include <cstdlib>

namespace Nuvra::DataView {

namespace {

constexpr int HandHotSpot = -1;
constexpr int ZoomHotSpot = 6;

} // namespace

ZoomTool::ZoomTool()
    : m_zoomNone(DataStorage::LoadResourceCursor("ZoomNone.png", ZoomHotSpot, ZoomHotSpot))
    , m_zoomIn(DataStorage::LoadResourceCursor("ZoomIn.png", ZoomHotSpot, ZoomHotSpot))
    , m_zoomOutCursor(DataStorage::LoadResourceCursor("ZoomOut.png", ZoomHotSpot, ZoomHotSpot))
    , m_handOpen(DataStorage::LoadResourceCursor("HandOpen.png", HandHotSpot, HandHotSpot))
    , m_handClose(DataStorage::LoadResourceCursor("HandClose.png", HandHotSpot, HandHotSpot))
{
    m_band.BeginConstruct(EffectSelectionOutline, 1.0f, false, BandPriority);
    m_band.SetLineColor(Qt::white);
    m_band.DrawArea(0, 0, -1, -1, false, true, BandArea);
    m_band.EndConstruct();
}

ZoomTool::~ZoomTool()
{
    DisconnectBand();
}

// The viewport was given the address of m_band, so it must let go before that member is destroyed.
// m_bandViewport owns nothing: here it has to be null or point to a live viewport.
void ZoomTool::DisconnectBand()
{
    if (m_bandViewport && m_bandViewport->IsConnected(&m_band))
        m_bandViewport->Disconnect(&m_band);
    m_bandViewport = nullptr;
}

void ZoomTool::OnConnectImageWindow(ImageWindow* window)
{
    AbstractTool::OnConnectImageWindow(window);
    if (ImageWindowActiveViewport())
        UpdateCursor(eCursorUpdateMode(0));
}

void ZoomTool::OnDisconnectImageWindow()
{
    m_zoomOut = m_panRequested = m_panning = false;
    // A band left half drawn by a drag cut short goes with the window.
    if (m_pressed) {
        m_pressed = false;
        EndSnapping();
    }
    m_band.SetVisible(false);
    DisconnectBand();
    // Comes last, so that snapping ends and the band leaves its viewport while the window is still
    // connected.
    AbstractTool::OnDisconnectImageWindow();
}

// Mode 0, which the handlers here pass, does nothing while the tool cursor is hidden; mode 2 shows
// the plain arrow. The hand takes precedence over the zoom cursors and closes during a press.
void ZoomTool::UpdateCursor(eCursorUpdateMode mode)
{
    if (mode == 0 && !IsToolCursorVisible())
        return;
    GPU::FastViewport* view = ImageWindowActiveViewport();
    if (!view)
        return;
    if (mode == 2)
        view->SetCursor(Qt::ArrowCursor);
    else if (m_panning || m_panRequested)
        view->SetCursor(m_pressed ? m_handClose : m_handOpen);
    else
        view->SetCursor(ChooseZoomCursor(*this, m_zoomOut, m_zoomNone, m_zoomIn, m_zoomOutCursor));
}

void ZoomTool::OnImageZoom(double)
{
    UpdateCursor(eCursorUpdateMode(0));
}

// The snap shift is found and added in image coordinates, then converted back: at scale 2 a shift
// of 3 image pixels moves the result by 6 viewport pixels. Without snapping the position comes
// back unchanged.
DPoint ZoomTool::Snapped(const IPoint& pos)
{
    DPoint view(pos.x, pos.y);
    if (CanSnap()) {
        const DPoint image = ConnectedWindow()->Viewport2Image(view);
        view = ConnectedWindow()->Image2Viewport(image + SnapToGuides(image));
    }
    return view;
}

void ZoomTool::OnMousePress(const IPoint& pos, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton button,
    bool& handled, unsigned long, const TabletInfo*)
{
    if (button != Qt::LeftButton || !ConnectedWindow() || !ConnectedWindow()->BaseImageExist())
        return;
    // The kind of gesture is fixed at the press: letting go of Control later clears m_panRequested
    // but leaves m_panning set, so a pan stays a pan to its end.
    m_panning = m_panRequested;
    m_pressed = true;
    handled = true;
    if (m_panning) {
        m_lastPoint = pos;
        m_pressViewRect = TruncatedViewRect(*ConnectedWindow());
        UpdateCursor(eCursorUpdateMode(0));
        return;
    }
    BeginSnapping();
    const DPoint p = Snapped(pos);
    m_pressPoint = IPoint(int(p.x), int(p.y));
    UpdateCursor(eCursorUpdateMode(0));
}

// Qt sends a double click in place of the second press. Without forwarding it, m_pressed would
// stay false and the second release would be ignored.
void ZoomTool::OnMouseDblClick(const IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
    Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* pen)
{
    OnMousePress(pos, buttons, modifiers, button, handled, time, pen);
}

void ZoomTool::Pan(const IPoint& pos)
{
    const DPoint scale = ConnectedWindow()->ImageScale();
    if (!(scale.x > 0) || !(scale.y > 0))
        return;
    const DPoint pivot = ConnectedWindow()->ImagePivot();
    // The pivot moves against the pointer, in image pixels: at scale 2 a drag from x 100 to 110
    // shifts it by (100 - 110) / 2 = -5.
    ConnectedWindow()->SetImagePivot(
        DPoint(pivot.x + (m_lastPoint.x - pos.x) / scale.x, pivot.y + (m_lastPoint.y - pos.y) / scale.y), true);
    m_lastPoint = pos;
}

void ZoomTool::OnMouseMove(
    const IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers, bool& handled, unsigned long, const TabletInfo*)
{
    if (!m_pressed || !ConnectedWindow() || buttons != Qt::LeftButton)
        return;
    handled = true;
    if (m_panning) {
        Pan(pos);
        return;
    }
    if (m_zoomOut)
        return;
    const DPoint p = Snapped(pos);
    const int x = int(p.x);
    const int y = int(p.y);
    const int dx = std::abs(x - m_pressPoint.x);
    const int dy = std::abs(y - m_pressPoint.y);
    // The threshold only delays the first appearance; once shown, the band follows the pointer
    // even when it shrinks below 20 pixels. After a press at (100, 100), (115, 110) still counts
    // as a click, while (125, 110) opens a band.
    if (dx < BandThreshold && dy < BandThreshold && !m_band.IsVisible())
        return;
    GPU::FastViewport* view = ImageWindowActiveViewport();
    if (!view)
        return;
    if (m_bandViewport != view) {
        DisconnectBand();
        view->Connect(&m_band);
        m_bandViewport = view;
    }
    const int left = std::min(x, m_pressPoint.x);
    const int top = std::min(y, m_pressPoint.y);
    m_band.BeginUpdate();
    // The far edges are inclusive, hence the -1: x from 100 to 125 gives dx 25 and covers 100 to
    // 124.
    m_band.UpdateArea(BandArea, left, top, left + dx - 1, top + dy - 1, false);
    m_band.SetVisible(true);
    m_band.EndUpdate();
}

void ZoomTool::OnMouseRelease(const IPoint& pos, Qt::MouseButtons, Qt::KeyboardModifiers modifiers,
    Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo*)
{
    if (button != Qt::LeftButton || !m_pressed || !ConnectedWindow())
        return;
    bool ignored = false;
    // Brings the pan or the band to its final position. It has to run before m_pressed is cleared,
    // since OnMouseMove returns without a press, and it passes LeftButton because a release no
    // longer reports that button as held.
    OnMouseMove(pos, Qt::LeftButton, modifiers, ignored, time, nullptr);
    m_pressed = false;
    handled = true;
    if (m_panning) {
        m_panning = false;
        if (TruncatedViewRect(*ConnectedWindow()) != m_pressViewRect) {
            ConnectedWindow()->EmitDefferedUpdate(false);
            m_pressViewRect = IRect();
        }
        UpdateCursor(eCursorUpdateMode(0));
        return;
    }
    if (!m_band.IsVisible()) {
        EndSnapping();
        ZoomStepAt(*this, pos, !m_zoomOut, false);
        return;
    }
    const DRect bounds = m_band.ScreenBounds();
    const IRect imageRect = ConnectedWindow()->Image2Viewport(ConnectedWindow()->BaseImageRect());
    const DRect b = bounds & DRect(imageRect.left, imageRect.top, imageRect.right, imageRect.bottom);
    m_band.SetVisible(false);
    EndSnapping();
    if (bounds.isEmpty() || b.isEmpty()) {
        // A band wholly beside the image covers none of it: it counts as a click there.
        ZoomStepAt(*this, pos, !m_zoomOut, false);
        return;
    }
    // Rounds outward: 10.4 to 20.2 becomes 10 to 21, so partly covered pixels stay in the fitted
    // rectangle.
    const IRect whole(
        int(std::floor(b.left)), int(std::floor(b.top)), int(std::ceil(b.right)), int(std::ceil(b.bottom)));
    ConnectedWindow()->FitRect2Viewport(ConnectedWindow()->Viewport2Image(whole), true);
    ConnectedWindow()->EmitDefferedUpdate(false);
}

void ZoomTool::OnMouseWheel(const IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int delta,
    Qt::Orientation, bool& handled, unsigned long time)
{
    if (!m_pressed || m_panning || !CanSnap())
        return;
    CreateSnapShift(delta, modifiers & Qt::ShiftModifier);
    bool ignored = false;
    OnMouseMove(pos, buttons, modifiers, ignored, time, nullptr);
    handled = true;
}

void ZoomTool::OnKeyPress(unsigned int key, Qt::KeyboardModifiers, bool autoRepeat, bool& handled, unsigned long)
{
    if (autoRepeat)
        return;
    // During a gesture only Escape counts. It drops the gesture without zooming: the coming
    // release finds m_pressed cleared and is ignored, and a Control key still held must be pressed
    // again to pan.
    if (m_pressed) {
        if (key != Qt::Key_Escape)
            return;
        handled = true;
        EndSnapping();
        m_band.SetVisible(false);
        m_pressed = m_zoomOut = m_panRequested = m_panning = false;
        UpdateCursor(eCursorUpdateMode(0));
        return;
    }
    if (key == Qt::Key_Control && !m_zoomOut) {
        handled = true;
        m_panRequested = m_panning = true;
        UpdateCursor(eCursorUpdateMode(0));
    } else if (isZoomOutKey(key) && !m_panning && !m_panRequested) {
        handled = true;
        m_zoomOut = true;
        UpdateCursor(eCursorUpdateMode(0));
    }
}

void ZoomTool::OnKeyRelease(unsigned int key, Qt::KeyboardModifiers, bool autoRepeat, bool& handled, unsigned long)
{
    if (autoRepeat)
        return;
    if (isZoomOutKey(key) && m_zoomOut) {
        handled = true;
        m_zoomOut = false;
        UpdateCursor(eCursorUpdateMode(0));
    } else if (key == Qt::Key_Control && (m_panRequested || m_panning)) {
        handled = true;
        m_panRequested = false;
        if (!m_pressed)
            m_panning = false;
        UpdateCursor(eCursorUpdateMode(0));
    }
}

} // namespace Nuvra::DataView
