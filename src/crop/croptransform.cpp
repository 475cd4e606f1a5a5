/*
 * Turns mouse, key and view events into changes of one crop frame and draws that frame as overlays
 * in the image window and the navigator. A hover move runs the hit test, which leaves the zone and
 * grab offset that the next press starts from; later moves feed the pointer to the frame and then
 * redraw. Zooming or panning redraws without touching the frame. The new-frame mode swaps the
 * frame's overlays for a rubber band, and the mouse handlers and the redraw branch on that one
 * flag. While the pointer rests beyond the visible image, a timer takes the place of mouse moves
 * and continues the drag.
 */
#include "crop/croptransform.h"

#include "datastorage/qimage/qimagebridge.h"
#include "dataview/imagewindow.h"
#include "dataview/navigator.h"
#include "gpu/fastviewport.h"

#include <QtCore/QSettings>
#include <QtGui/QGuiApplication>
#include <QtGui/QTransform>

#include <algorithm>
#include <cmath>

namespace Nuvra {

namespace {

// Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3, where floor(v + 0.5)
// alone would give -2.
double roundAway(double v)
{
    return v >= 0 ? std::floor(v + 0.5) : -std::floor(-v + 0.5);
}

// Null counts as having no image, so callers can pass a master viewport without testing it first.
bool hasImage(const GPU::FastViewport* viewport)
{
    if (!viewport)
        return false;
    const SizeT<int> size = viewport->BaseImageSize();
    return size.width > 0 && size.height > 0;
}

// The modifiers as they are once a modifier key's press or release has taken effect: a key event
// for a modifier may report the state before it.
Qt::KeyboardModifiers afterKey(unsigned int key, Qt::KeyboardModifiers modifiers, bool pressed)
{
    // For another key the bit stays NoModifier, and setting or clearing that leaves the modifiers
    // unchanged.
    Qt::KeyboardModifier bit = Qt::NoModifier;
    if (key == Qt::Key_Shift)
        bit = Qt::ShiftModifier;
    else if (key == Qt::Key_Alt)
        bit = Qt::AltModifier;
    else if (key == Qt::Key_Control)
        bit = Qt::ControlModifier;
    // A Shift press reported with no modifiers becomes Shift; a Shift release reported as Shift
    // and Alt becomes Alt alone.
    modifiers.setFlag(bit, pressed);
    return modifiers;
}

} // namespace

CropTransform::CropTransform(QObject* parent)
    : QObject(parent)
{
    m_scrollTimer.setInterval(ScrollIntervalMs);
    connect(&m_scrollTimer, &QTimer::timeout, this, &CropTransform::checkBorder);
    // Kept unturned: checkMode turns a fresh copy for each sector, so smoothing losses do not add
    // up.
    m_rotatePixmap = QPixmap(QStringLiteral(":/cursors/rotate_cursor.png"));
    m_cropCursor = DataStorage::LoadResourceCursor("crop_cursor.png", CropCursorHotX, CropCursorHotY);
    createOverlay();

    // Built once with an empty area; updateRubberBand later changes the area and shows it.
    m_rubberBand.BeginConstruct(DataView::EffectSelectionOutline, 1.0f, false, HandlePriority);
    m_rubberBand.SetLineColor(Qt::white);
    m_rubberBand.DrawArea(0, 0, 0, 0, false, true, RubberBandShape);
    m_rubberBand.EndConstruct();
}

CropTransform::~CropTransform()
{
    // Members are destroyed in reverse order of declaration, so m_clip goes before m_shield.
    // Detaching it here keeps the shield from holding a pointer to a destroyed clip.
    m_shield.SetClipperItem(nullptr);
}

void CropTransform::createOverlay()
{
    // Stands in until setTransform updates the same shape ids with the image's real size.
    constexpr double Placeholder = 32;
    m_shield.BeginConstruct(DataView::EffectOverlay, float(m_outerOpacity), m_outerEnable, ShieldPriority);
    m_shield.SetLineColor(m_outerColor);
    m_shield.DrawArea(0, 0, Placeholder, Placeholder, true, true, ShieldShape);
    m_shield.EndConstruct();
    // The shield covers the whole image and the clip leaves the frame's rectangle out of it.
    m_shield.SetClipperItem(&m_clip);

    m_outline.BeginConstruct(DataView::EffectContrast, 1.0f, true, OutlinePriority);
    m_outline.SetLineColor(Qt::white);
    m_outline.DrawArea(0, 0, Placeholder, Placeholder, false, true, OutlineShape);
    m_outline.EndConstruct();

    // Each handle is built about the origin, so updateHandles merely shifts it into place. It
    // therefore keeps its size and stays upright however the frame is turned or the view zoomed.
    for (GPU::Decoration& handle : m_handles) {
        handle.BeginConstruct(DataView::EffectOverlay, 1.0f, true, HandlePriority);
        handle.SetLineColor(Qt::white);
        // Areas take their last covered coordinate: a 5 x 5 square in a 7 x 7 border about the point.
        handle.DrawArea(-2.5, -2.5, 1.5, 1.5, true, true, HandleShape);
        handle.SetLineColor(Qt::black);
        handle.DrawArea(-3.5, -3.5, 2.5, 2.5, false, true, HandleShape);
        handle.EndConstruct();
    }

    m_navigatorFrame.BeginConstruct(DataView::EffectContrast, 1.0f, true, OutlinePriority);
    m_navigatorFrame.SetLineColor(Qt::white);
    m_navigatorFrame.DrawArea(0, 0, Placeholder, Placeholder, false, true, OutlineShape);
    m_navigatorFrame.EndConstruct();
}

// Geometry

void CropTransform::setTransform(const SizeT<int>& size, const DPoint& centre, double angle, const DPoint& relSize)
{
    // The frame's own units are the image's size, and its scale, angle and place live in the
    // transform. The overlay areas therefore change here when the image size does, while a drag
    // needs new transforms alone.
    m_frame.set(size, centre, angle, relSize);
    const double w = size.width, h = size.height;
    m_shield.BeginUpdate();
    m_shield.UpdateArea(ShieldShape, 0, 0, w - 1, h - 1, true);
    m_shield.EndUpdate();
    // The frame covers [0, w) x [0, h): its last covered unit is w - 1, h - 1.
    m_outline.BeginUpdate();
    m_outline.UpdateArea(OutlineShape, 0, 0, w - 1, h - 1, false);
    m_outline.EndUpdate();
    m_navigatorFrame.BeginUpdate();
    m_navigatorFrame.UpdateArea(OutlineShape, 0, 0, w - 1, h - 1, false);
    m_navigatorFrame.EndUpdate();
    updateOverlay(false);
    // Goes out for a frame set by code as well as for a drag, so a receiver must not answer every
    // signal with setTransform.
    emitZoomChanged(false);
}

void CropTransform::getTransform(DPoint& centre, double& angle, DPoint& relSize)
{
    m_frame.get(centre, angle, relSize);
}

bool CropTransform::setAspectFixed(double aspect)
{
    // NaN fails the comparison and infinity the finite test, so both mean no fixed ratio, like 0
    // and negative values.
    m_fixedAspect = aspect > 0 && std::isfinite(aspect) ? aspect : 0;
    if (m_fixedAspect == 0) {
        // onKey ignores Shift while a ratio is fixed, so the lock is read afresh from the keyboard
        // here. Otherwise a Shift pressed or released in the meantime would be missed.
        m_aspectLock = QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
        return false;
    }
    // The lock holds even when the frame already fits the ratio and false is returned.
    m_aspectLock = true;
    if (!m_frame.reshape(m_fixedAspect))
        return false;
    updateOverlay(false);
    emitZoomChanged(false);
    return true;
}

void CropTransform::emitZoomChanged(bool rotated)
{
    const DPoint s = m_frame.scale();
    Q_EMIT zoomChanged(QPointF(float(s.x), float(s.y)), rotated);
}

// Shield settings

void CropTransform::applyShieldLook()
{
    m_shield.BeginUpdate();
    m_shield.UpdateOpacity(ShieldShape, float(m_outerOpacity));
    m_shield.UpdateLineColor(ShieldShape, m_outerColor);
    m_shield.EndUpdate();
}

void CropTransform::setOuterEnable(bool enable)
{
    if (enable == m_outerEnable)
        return;
    m_outerEnable = enable;
    // The colour and opacity setters merely store their value while the shield is off, so the look
    // is brought up to date before it is shown.
    if (enable) {
        applyShieldLook();
        if (GPU::FastViewport* viewport = imageViewport())
            updateShield(viewport);
    }
    m_shield.SetVisible(enable);
}

void CropTransform::setOuterColor(const QColor& colour)
{
    if (colour == m_outerColor)
        return;
    m_outerColor = colour;
    if (m_outerEnable)
        applyShieldLook();
}

void CropTransform::setOuterOpacity(double opacity)
{
    // The finite test comes first because NaN compares false with both ends and would pass through
    // clamp. So 1.7 gives 1, but NaN gives the default.
    const double o = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : DefaultOuterOpacity;
    if (o == m_outerOpacity)
        return;
    m_outerOpacity = o;
    if (m_outerEnable)
        applyShieldLook();
}

void CropTransform::loadSettings(ISettings& settings)
{
    settings.beginGroup(QLatin1String(SettingsGroup));
    const bool enable = settings.value(QLatin1String(OuterEnableKey), true).toBool();
    QColor colour(settings.value(QLatin1String(OuterColorKey), QStringLiteral("#000000")).toString());
    if (!colour.isValid())
        colour = Qt::black;
    // A stored text such as "#80ff0000" carries its own alpha, which would mix with the separate
    // opacity setting.
    colour.setAlpha(255);
    bool ok = false;
    double opacity = settings.value(QLatin1String(OuterOpacityKey), DefaultOuterOpacity).toDouble(&ok);
    if (!ok || !std::isfinite(opacity))
        opacity = DefaultOuterOpacity;
    settings.endGroup();
    // Colour and opacity go before the switch, so a shield that is turned on here appears with the
    // loaded look.
    setOuterColor(colour);
    setOuterOpacity(opacity);
    setOuterEnable(enable);
}

void CropTransform::storeSettings(ISettings& settings) const
{
    settings.beginGroup(QLatin1String(SettingsGroup));
    settings.setValue(QLatin1String(OuterEnableKey), m_outerEnable);
    // name() writes #rrggbb without alpha, which fits the opaque colour that loadSettings makes.
    settings.setValue(QLatin1String(OuterColorKey), m_outerColor.name());
    settings.setValue(QLatin1String(OuterOpacityKey), m_outerOpacity);
    settings.endGroup();
}

// Views

GPU::FastViewport* CropTransform::imageViewport() const
{
    GPU::FastViewport* viewport = ImageWindowMasterViewport();
    return hasImage(viewport) ? viewport : nullptr;
}

sCropView CropTransform::viewOf(const GPU::FastViewport* viewport) const
{
    sCropView view;
    view.imageToView = viewport->Image2Viewport(static_cast<const DataStorage::DataPyramid*>(nullptr));
    view.zoom = viewport->ImageZoom();
    return view;
}

// Asks the system for the pointer's place, because key events and cursor updates bring no position
// of their own.
DPoint CropTransform::pointerInView(const GPU::FastViewport* viewport) const
{
    const QPoint p = viewport->mapFromGlobal(QCursor::pos());
    return DPoint(p.x(), p.y());
}

tAffineTransform<double> CropTransform::navigatorFrameToView(const GPU::FastViewport* viewport) const
{
    // The navigator may show a smaller copy of the image.
    DPoint sync(1, 1);
    if (DataView::Navigator* navigator = ConnectedNavigator()) {
        const DPoint s = navigator->SyncScale();
        // The scale is divided by below, so a zero or negative one is passed over and 1 stays.
        if (s.x > 0 && s.y > 0)
            sync = s;
    }
    // The factors apply from left to right: frame to image, image to the navigator's copy, copy to
    // view. With a sync scale of 4, image x 2000 becomes 500 in the copy. Scaling after the view
    // step would wrongly scale the view's offset too.
    return m_frame.frameToImage() * tAffineTransform<double>::scaling(1 / sync.x, 1 / sync.y)
        * viewport->Image2Viewport(static_cast<const DataStorage::DataPyramid*>(nullptr));
}

// Drawing

void CropTransform::updateShield(GPU::FastViewport* viewport)
{
    if (!hasImage(viewport))
        return;
    const sCropView view = viewOf(viewport);
    // The shield moves with the image and the clip with the frame, so both transforms have to be
    // renewed together or the opening would drift from the outline.
    m_shield.SetTransform(view.imageToView);
    m_clip.BeginConstruct(false);
    // Taken from the frame on each call, since setTransform does not touch the clip's area itself.
    m_clip.SetArea(0, 0, m_frame.size().width - 1, m_frame.size().height - 1);
    m_clip.EndConstruct();
    m_clip.SetTransform(m_frame.frameToView(view.imageToView));
}

void CropTransform::updateRect(GPU::FastViewport* viewport, GPU::Decoration* overlay)
{
    if (!hasImage(viewport))
        return;
    overlay->SetTransform(overlay == &m_navigatorFrame ? navigatorFrameToView(viewport)
                                                       : m_frame.frameToView(viewOf(viewport).imageToView));
}

void CropTransform::updateHandles(GPU::FastViewport* viewport, const GPU::Decoration* outline, GPU::Decoration* handles)
{
    if (!hasImage(viewport))
        return;
    for (int i = 0; i < CropFrame::HandleCount; ++i) {
        const DPoint p = outline->Transform().map(m_frame.handlePoint(i));
        handles[i].SetTransform(tAffineTransform<double>::translation(p.x, p.y));
    }
}

void CropTransform::updateOverlay(bool viewOnly)
{
    GPU::FastViewport* viewport = ImageWindowMasterViewport();
    // In the new-frame mode these overlays are disconnected; turnCropMode clears the flag and then
    // calls this to catch up.
    if (m_cropMode || !viewport)
        return;
    updateShield(viewport);
    updateRect(viewport, &m_outline);
    // Reads the outline's transform, so it has to follow the updateRect call above it.
    updateHandles(viewport, &m_outline, m_handles.data());
    // A zoom or pan of the image window does not move the frame within the image, so the
    // navigator's outline can stay.
    if (!viewOnly)
        if (GPU::FastViewport* navigator = NavigatorViewport())
            updateRect(navigator, &m_navigatorFrame);
}

// The connection tests let this run again for overlays already in place, without connecting one
// twice.
void CropTransform::connectFrameOverlays(GPU::FastViewport* viewport)
{
    if (!viewport->IsConnected(&m_shield))
        viewport->Connect(&m_shield, GPU::FastViewport::InsertAfter);
    if (!viewport->IsConnected(&m_outline))
        viewport->Connect(&m_outline, GPU::FastViewport::InsertAfter);
    // The handles are placed relative to the outline, which therefore has to be connected first.
    for (const GPU::Decoration& handle : m_handles)
        if (!viewport->IsConnected(&handle))
            viewport->Connect(&handle, GPU::FastViewport::InsertAfter, &m_outline);
}

void CropTransform::disconnectFrameOverlays(GPU::FastViewport* viewport)
{
    if (viewport->IsConnected(&m_shield))
        viewport->Disconnect(&m_shield);
    if (viewport->IsConnected(&m_outline))
        viewport->Disconnect(&m_outline);
    for (const GPU::Decoration& handle : m_handles)
        if (viewport->IsConnected(&handle))
            viewport->Disconnect(&handle);
}

void CropTransform::OnConnectImageWindow(DataView::ImageWindow* window)
{
    AbstractTool::OnConnectImageWindow(window);
    if (GPU::FastViewport* viewport = ImageWindowMasterViewport()) {
        connectFrameOverlays(viewport);
        if (hasImage(viewport)) {
            updateShield(viewport);
            updateRect(viewport, &m_outline);
            updateHandles(viewport, &m_outline, m_handles.data());
        }
    }
    UpdateCursor(DataView::CursorShow);
}

void CropTransform::OnDisconnectImageWindow()
{
    // A drag cut off by losing the window may get no release, so its state ends here; otherwise
    // the first move in the next window would go on dragging.
    stopScrolling();
    m_dragging = false;
    m_leftButtonDown = false;
    if (m_cropMode) {
        // The new-frame mode ends with the window; its overlays leave with it.
        if (GPU::FastViewport* viewport = ImageWindowMasterViewport())
            if (viewport->IsConnected(&m_rubberBand))
                viewport->Disconnect(&m_rubberBand);
        // Done by hand rather than through turnCropMode, which would connect the frame's overlays
        // to the window that is being left.
        m_shield.SetClipperItem(&m_clip);
        m_cropMode = false;
        Q_EMIT modeChanged(false);
    }
    if (GPU::FastViewport* viewport = ImageWindowMasterViewport())
        disconnectFrameOverlays(viewport);
    // Comes last because the steps above still ask for the master viewport.
    AbstractTool::OnDisconnectImageWindow();
}

void CropTransform::OnConnectNavigator(DataView::Navigator* navigator)
{
    AbstractTool::OnConnectNavigator(navigator);
    if (GPU::FastViewport* viewport = NavigatorViewport()) {
        if (!viewport->IsConnected(&m_navigatorFrame))
            viewport->Connect(&m_navigatorFrame, GPU::FastViewport::InsertAfter);
        if (hasImage(viewport))
            updateRect(viewport, &m_navigatorFrame);
    }
}

void CropTransform::OnDisconnectNavigator()
{
    if (GPU::FastViewport* viewport = NavigatorViewport())
        if (viewport->IsConnected(&m_navigatorFrame))
            viewport->Disconnect(&m_navigatorFrame);
    AbstractTool::OnDisconnectNavigator();
}

// Hit test and cursors

void CropTransform::checkMode(const DPoint& point)
{
    GPU::FastViewport* viewport = ImageWindowMasterViewport();
    if (!viewport)
        return;
    const sCropView view = viewOf(viewport);
    // The hit test is also handed m_grabOffset, which nothing else in this class sets. This
    // happens on each hover move, even when the zone stays the same and the cursor is left alone.
    int zone = m_frame.checkMode(point, view, m_grabOffset);
    // Everywhere outside the frame turns it, so ZoneNone in m_dragMode means that no hit test has
    // been made yet.
    if (zone == CropFrame::ZoneNone)
        zone = CropFrame::ZoneRotate;
    // The turning zone goes on, because its cursor still depends on the sector around the frame.
    if (zone == m_dragMode && zone != CropFrame::ZoneRotate)
        return;
    m_dragMode = zone;
    if (zone == CropFrame::ZoneMove) {
        // Forgetting the sector makes the next entry into the turning zone set its cursor again,
        // even in the sector it was last in.
        m_rotationSector = -1;
        viewport->SetCursor(QCursor(Qt::SizeAllCursor));
    } else if (zone == CropFrame::ZoneRotate) {
        const int sector = m_frame.rotationSector(point, view);
        if (sector == m_rotationSector)
            return;
        m_rotationSector = sector;
        QTransform turn;
        // One sector is 45 degrees and the picture needs a quarter turn more: sector 2 gives 180
        // degrees.
        turn.rotate(sector * 45 + 90);
        const QPixmap turned = m_rotatePixmap.transformed(turn, Qt::SmoothTransformation);
        // A turned picture has a larger bounding box, 32 pixels square becoming about 45 at 45
        // degrees, so the hot spot comes from the turned size.
        viewport->SetCursor(QCursor(turned, turned.width() / 2, turned.height() / 2));
    } else {
        m_rotationSector = -1;
        viewport->SetCursor(QCursor(m_frame.resizeCursor(zone)));
    }
}

void CropTransform::UpdateCursor(DataView::eCursorUpdateMode mode)
{
    if (mode == DataView::CursorShow && ConnectedWindow() && !IsToolCursorVisible())
        return;
    GPU::FastViewport* viewport = ImageWindowMasterViewport();
    if (m_cropMode || !viewport)
        return;
    if (mode != DataView::CursorHide && hasImage(viewport)) {
        // Clearing both keeps checkMode from returning early, so the cursor is set again even if
        // the pointer has not left its zone.
        m_dragMode = CropFrame::ZoneNone;
        m_rotationSector = -1;
        checkMode(pointerInView(viewport));
    } else {
        viewport->SetCursor(QCursor(Qt::ArrowCursor));
    }
}

// Drags

void CropTransform::applyMode(const DPoint& point, Qt::KeyboardModifiers modifiers)
{
    GPU::FastViewport* viewport = imageViewport();
    if (!viewport)
        return;
    // Changes the frame and reports it but draws nothing; each caller follows with
    // updateOverlay(false).
    if (m_frame.applyMode(m_dragMode, point, m_pressPoint, modifiers, viewOf(viewport), m_aspectLock))
        emitZoomChanged(m_dragMode == CropFrame::ZoneRotate);
}

void CropTransform::OnMousePress(const IPoint& pos, Qt::MouseButtons, Qt::KeyboardModifiers modifiers,
    Qt::MouseButton button, bool& handled, unsigned long, const TabletInfo*)
{
    if (button != Qt::LeftButton)
        return;
    // Noted before the image test, so that the matching release is recognised later.
    m_leftButtonDown = true;
    if (!imageViewport())
        return;
    handled = true;
    const DPoint p(pos.x, pos.y);
    if (m_cropMode) {
        m_rubberAnchor = p;
        m_rubberShown = false;
        return;
    }
    if (m_dragging)
        return;
    m_dragging = true;
    // The offset is added here and on each move, so it cancels out and the frame does not jump
    // when grabbed slightly off its edge. With an offset of 3, a press at 97 counts as 100 and a
    // move to 107 as 110: the drag is 10.
    m_pressPoint = p + m_grabOffset;
    // The fixed point of the drag has to be chosen before the first move is applied.
    m_frame.checkTransPivot(m_dragMode, modifiers);
}

void CropTransform::OnMouseMove(const IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
    bool& handled, unsigned long, const TabletInfo*)
{
    if (!imageViewport())
        return;
    const DPoint p(pos.x, pos.y);
    if (m_cropMode) {
        // An exact match: with a second button held as well, the rubber band stops following the
        // pointer.
        if (buttons == Qt::LeftButton && m_leftButtonDown) {
            handled = true;
            updateRubberBand(p);
        }
        return;
    }
    handled = true;
    // The zone is tested between drags alone, so a resize stays a resize when the pointer leaves
    // the handle.
    if (!m_dragging) {
        checkMode(p);
        return;
    }
    applyMode(p + m_grabOffset, modifiers);
    updateOverlay(false);
    checkAutoScroll(p, modifiers);
}

void CropTransform::OnMouseRelease(const IPoint&, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton button,
    bool& handled, unsigned long, const TabletInfo*)
{
    if (button != Qt::LeftButton || !m_leftButtonDown)
        return;
    m_leftButtonDown = false;
    if (!imageViewport())
        return;
    handled = true;
    if (m_cropMode) {
        endRubberBand();
        return;
    }
    if (m_dragging) {
        m_dragging = false;
        stopScrolling();
    }
}

// Auto-scroll

void CropTransform::stopScrolling()
{
    // checkBorder takes a zero step as a sign that there is nothing to scroll.
    m_scrollStep = DPoint(0, 0);
    m_scrollTimer.stop();
}

void CropTransform::checkAutoScroll(const DPoint& pointer, Qt::KeyboardModifiers modifiers)
{
    GPU::FastViewport* viewport = imageViewport();
    if (!viewport)
        return;
    const DRect visible = viewport->ImageViewRect(static_cast<const DataStorage::DataPyramid*>(nullptr), true);
    const int left = int(visible.left), top = int(visible.top), right = int(visible.right),
              bottom = int(visible.bottom);
    const DPoint mi = viewport->Viewport2Image(pointer, nullptr);
    const int mx = int(std::floor(mi.x)), my = int(std::floor(mi.y));
    if (left <= mx && mx < right && top <= my && my < bottom) {
        stopScrolling();
        return;
    }
    const SizeT<int> size = viewport->BaseImageSize();
    // Turns view pixels into whole image pixels, so the speed on screen stays about even: 3 at
    // zoom 2, 12 at zoom 0.5.
    const double s = roundAway(ScrollViewPixels / viewport->ImageZoom());
    double dx = 0, dy = 0;
    // A step needs image left beyond that edge. With a width of 1000 and 200 to 800 visible, a
    // pointer at 850 scrolls right; with the view already at 1000 it does not. The axes are judged
    // separately, so a corner scrolls diagonally.
    if (mx > right && right < size.width)
        dx = s;
    else if (left >= 1 && mx < left)
        dx = -s;
    if (my > bottom && bottom < size.height)
        dy = s;
    else if (top >= 1 && my < top)
        dy = -s;
    if (dx == 0 && dy == 0) {
        stopScrolling();
        return;
    }
    m_scrollStep = DPoint(dx, dy);
    m_scrollModifiers = modifiers;
    m_lastPointer = pointer + m_grabOffset;
    // Kept in image coordinates because scrolling moves the image under the view; checkBorder maps
    // it back after each step.
    m_imagePressPoint = viewport->Viewport2Image(m_pressPoint, nullptr);
    // A running timer is left alone: starting it again on every move would put off its timeout
    // while the pointer keeps moving.
    if (!m_scrollTimer.isActive())
        m_scrollTimer.start();
}

void CropTransform::checkBorder()
{
    DataView::ImageWindow* window = ConnectedWindow();
    if ((m_scrollStep.x == 0 && m_scrollStep.y == 0) || !window || !imageViewport()) {
        stopScrolling();
        return;
    }
    window->SetImagePivot(window->ImagePivot() + m_scrollStep, true);
    const DPoint press = window->Image2Viewport(m_imagePressPoint);
    if (press == m_pressPoint) {
        // The view reached the image's border.
        stopScrolling();
        return;
    }
    // The anchor travels with the image while the pointer stays put. If a step shifts the press
    // from x 300 to 294 with the pointer at 790, the drag grows from 490 to 496.
    m_pressPoint = press;
    // A resting pointer sends no moves, so the last one is applied again against the new anchor.
    applyMode(m_lastPointer, m_scrollModifiers);
    updateOverlay(false);
}

// Keys

void CropTransform::OnKeyPress(
    unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled, unsigned long)
{
    onKey(key, modifiers, true, autoRepeat, handled);
}

void CropTransform::OnKeyRelease(
    unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled, unsigned long)
{
    onKey(key, modifiers, false, autoRepeat, handled);
}

void CropTransform::onKey(
    unsigned int key, Qt::KeyboardModifiers modifiers, bool pressed, bool autoRepeat, bool& handled)
{
    if (autoRepeat || (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt))
        return;
    GPU::FastViewport* viewport = imageViewport();
    if (!viewport)
        return;
    handled = true;
    modifiers = afterKey(key, modifiers, pressed);
    const DPoint q = pointerInView(viewport) + m_grabOffset;
    const auto reapply = [&] {
        if (!m_dragging)
            return;
        applyMode(q, modifiers);
        updateOverlay(false);
    };
    if (key == Qt::Key_Shift) {
        // A fixed ratio keeps the lock on whatever Shift does.
        if (m_fixedAspect > 0)
            return;
        if (pressed) {
            m_aspectLock = true;
            reapply();
        } else if (m_aspectLock) {
            m_aspectLock = false;
            reapply();
        }
    } else if (key == Qt::Key_Alt) {
        if (m_dragging && CropFrame::isResize(m_dragMode)) {
            // Re-anchored where the frame is now, so that it does not jump.
            m_pressPoint = m_frame.nearestFramePoint(q, viewOf(viewport));
            // Uses the corrected modifiers, so the pivot already reflects this press or release of
            // Alt.
            m_frame.checkTransPivot(m_dragMode, modifiers);
        }
    } else if (pressed) {
        // Refused while a mouse button is down, so that Control cannot break into a drag.
        if (!m_cropMode && QGuiApplication::mouseButtons() == Qt::NoButton)
            turnCropMode(true);
    } else if (m_cropMode && QGuiApplication::mouseButtons() == Qt::NoButton) {
        // Releasing Control with a button held does not end the mode; a rubber band that yields a
        // frame ends it in endRubberBand.
        turnCropMode(false);
    }
}

// The new-frame mode

void CropTransform::turnCropMode(bool on)
{
    if (on == m_cropMode)
        return;
    GPU::FastViewport* viewport = ImageWindowMasterViewport();
    if (on) {
        // Sent before the flag is set, while on leaving it is sent after the flag is cleared. A
        // directly connected receiver thus sees inCropMode() false both times and has to go by the
        // argument.
        Q_EMIT modeChanged(true);
        m_cropMode = true;
        m_rubberShown = false;
        m_shield.SetClipperItem(nullptr);
        if (viewport)
            disconnectFrameOverlays(viewport);
        if (GPU::FastViewport* navigator = NavigatorViewport())
            if (navigator->IsConnected(&m_navigatorFrame))
                navigator->Disconnect(&m_navigatorFrame);
        m_rubberBand.SetVisible(false);
        if (viewport) {
            viewport->Connect(&m_rubberBand, GPU::FastViewport::InsertAfter);
            viewport->SetCursor(m_cropCursor);
        }
        return;
    }
    // Cleared first, because UpdateCursor and updateOverlay return at once while it is set.
    m_cropMode = false;
    if (viewport && viewport->IsConnected(&m_rubberBand))
        viewport->Disconnect(&m_rubberBand);
    m_shield.SetClipperItem(&m_clip);
    if (viewport)
        connectFrameOverlays(viewport);
    if (GPU::FastViewport* navigator = NavigatorViewport())
        if (!navigator->IsConnected(&m_navigatorFrame))
            navigator->Connect(&m_navigatorFrame, GPU::FastViewport::InsertAfter);
    // Any mode but CursorShow skips the test for a visible tool cursor, so the crop cursor is
    // replaced in any case.
    UpdateCursor(DataView::CursorShowAfterTemporary);
    updateOverlay(false);
    Q_EMIT modeChanged(false);
}

void CropTransform::updateRubberBand(const DPoint& pointer)
{
    DPoint p = pointer;
    const DPoint a = m_rubberAnchor;
    // A tiny shift keeps both sides above zero, so the ratio below can be applied to a straight
    // horizontal or vertical drag too.
    if (p.x == a.x)
        p.x += 1e-5;
    if (p.y == a.y)
        p.y += 1e-5;
    double left = std::min(a.x, p.x), top = std::min(a.y, p.y), right = std::max(a.x, p.x), bottom = std::max(a.y, p.y);
    double w = right - left, h = bottom - top;
    if (m_fixedAspect > 0 && w > 0 && h > 0) {
        // The side that is too long for the ratio gives way, keeping the band within the drag. At
        // a ratio of 2, a drag of 100 x 30 becomes 60 x 30 and one of 100 x 80 becomes 100 x 50.
        if (w / m_fixedAspect > h)
            w = h * m_fixedAspect;
        else
            h = w / m_fixedAspect;
        // The corner at the anchor stays put: dragging left from x 200 with a width of 60 gives
        // 140 to 200.
        left = p.x >= a.x ? a.x : a.x - w;
        right = left + w;
        top = p.y >= a.y ? a.y : a.y - h;
        bottom = top + h;
    }
    // The minimum holds back the first showing alone; once shown, the band follows the pointer
    // down to any size.
    if (!m_rubberShown && !(w > 0 && h > 0 && (w >= RubberBandMinimum || h >= RubberBandMinimum)))
        return;
    m_rubberShown = true;
    m_rubberBand.BeginUpdate();
    m_rubberBand.UpdateArea(RubberBandShape, left, top, right - 1, bottom - 1, false);
    m_rubberBand.EndUpdate();
    m_rubberBand.SetVisible(true);
}

void CropTransform::endRubberBand()
{
    // Saved before the reset: a click too short to show a band makes no frame and leaves the mode
    // on.
    const bool shown = m_rubberShown;
    m_rubberShown = false;
    m_rubberBand.SetVisible(false);
    GPU::FastViewport* viewport = imageViewport();
    if (!shown || !viewport)
        return;
    const DRect band = m_rubberBand.ScreenBounds();
    if (!(band.right > band.left && band.bottom > band.top))
        return;
    const DRect image = viewport->Viewport2Image(band, nullptr);
    // Rounds outwards so that each pixel the band touches is included: 10.3 to 49.2 becomes 10 to
    // 50.
    double left = std::floor(image.left), top = std::floor(image.top), right = std::ceil(image.right),
           bottom = std::ceil(image.bottom);
    if (!(right > left && bottom > top))
        return;
    const SizeT<int> size = viewport->BaseImageSize();
    // Trimming to the image turns a band wholly outside it inside out, and the test below drops
    // it: at a width of 100, a band from 120 to 150 ends as 120 to 100.
    left = std::max(left, 0.0);
    top = std::max(top, 0.0);
    right = std::min(right, double(size.width));
    bottom = std::min(bottom, double(size.height));
    if (!(right > left && bottom > top))
        return;
    m_frame.setRect(DRect(left, top, right, bottom));
    // Ends the mode even if Control is still down; its later release finds the mode off and does
    // nothing.
    turnCropMode(false);
}

} // namespace Nuvra
