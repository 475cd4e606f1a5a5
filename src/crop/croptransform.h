#pragma once

// The on-image crop frame: drawn over the image window (a shield darkening the image outside the
// frame, the outline and eight handles) and in the navigator (the outline), and dragged with the
// left button: inside it moves, on a handle or an edge it resizes from the opposite side, outside
// it turns about its middle. Shift holds the proportions, Alt resizes about the middle and turns
// in steps of 5 degrees, Control draws a new frame as a rubber band. Where the window manager
// takes Alt with a button press for itself, press the button first and then Alt: the frame reads
// the modifiers at every step. A drag beyond the visible part of the image scrolls the view.
//
// The frame's geometry and its drags are CropFrame's; this class shows them, turns input into
// them and reports size changes. GUI thread only.

#include "base/settings.h"
#include "crop/cropframe.h"
#include "dataview/abstracttool.h"
#include "gpu/clipperitem.h"
#include "gpu/decoration.h"

#include <QtCore/QObject>
#include <QtCore/QPointF>
#include <QtCore/QTimer>
#include <QtGui/QColor>
#include <QtGui/QCursor>
#include <QtGui/QPixmap>

#include <array>

namespace Nuvra {

class CropTransform : public QObject, public DataView::AbstractTool
{
    Q_OBJECT

public:
    static constexpr int ScrollIntervalMs = 15;
    // How far one auto-scroll step moves, in view pixels.
    static constexpr double ScrollViewPixels = 6;
    // A rubber band shows once it is this many view pixels wide or high.
    static constexpr double RubberBandMinimum = 5;
    static constexpr int CropCursorHotX = 7;
    static constexpr int CropCursorHotY = 7;
    // The shield's settings in the application's store.
    static constexpr const char* SettingsGroup = "CropTool";
    static constexpr const char* OuterEnableKey = "outerEnable";
    static constexpr const char* OuterColorKey = "outerColor";
    static constexpr const char* OuterOpacityKey = "outerOpacity";
    static constexpr double DefaultOuterOpacity = 0.6;
    // Overlay priorities and shape ids.
    static constexpr int ShieldPriority = 0;
    static constexpr int OutlinePriority = 3;
    static constexpr int HandlePriority = 4;
    static constexpr int HandleShape = 0;
    static constexpr int OutlineShape = 1;
    static constexpr int ShieldShape = 2;
    static constexpr int RubberBandShape = 3;

    explicit CropTransform(QObject* parent = nullptr);
    ~CropTransform() override;

    // The frame on an image of `size`: middle at `centre` (fractions of the size), turned by
    // `angle` degrees, `relSize` of the image's width and height.
    void setTransform(const SizeT<int>& size, const DPoint& centre, double angle, const DPoint& relSize);
    // The frame as such a record, with positive sizes.
    void getTransform(DPoint& centre, double& angle, DPoint& relSize);
    double getAspectActual() const { return m_frame.aspectActual(); }
    SizeT<double> getSizeActual() const { return m_frame.sizeActual(); }
    // A width / height the frame must keep (0 or less: none). True when it reshaped the frame.
    bool setAspectFixed(double aspect);
    double aspectFixed() const noexcept { return m_fixedAspect; }
    bool aspectLock() const noexcept { return m_aspectLock; }

    void setOuterEnable(bool enable);
    void setOuterColor(const QColor& colour);
    void setOuterOpacity(double opacity);
    bool outerEnable() const noexcept { return m_outerEnable; }
    const QColor& outerColor() const noexcept { return m_outerColor; }
    double outerOpacity() const noexcept { return m_outerOpacity; }
    // The shield's settings from and to the group "CropTool" of a store: a colour that does not
    // read is black and is always opaque (the opacity is its own setting), an opacity outside 0..1
    // is held at the nearer end, and one that is no number is the default.
    void loadSettings(ISettings& settings);
    void storeSettings(ISettings& settings) const;

    const CropFrame& frame() const noexcept { return m_frame; }
    int dragMode() const noexcept { return m_dragMode; }
    bool isDragging() const noexcept { return m_dragging; }
    bool inCropMode() const noexcept { return m_cropMode; }
    bool isScrolling() const noexcept { return m_scrollTimer.isActive(); }
    const GPU::Decoration& shield() const noexcept { return m_shield; }
    const GPU::ClipperItem& clip() const noexcept { return m_clip; }
    const GPU::Decoration& outline() const noexcept { return m_outline; }
    const GPU::Decoration& handle(int i) const { return m_handles.at(size_t(i)); }
    const GPU::Decoration& navigatorFrame() const noexcept { return m_navigatorFrame; }
    const GPU::Decoration& rubberBand() const noexcept { return m_rubberBand; }
    const QCursor& cropCursor() const noexcept { return m_cropCursor; }

    // AbstractTool
    void OnConnectImageWindow(DataView::ImageWindow* window) override;
    void OnDisconnectImageWindow() override;
    void OnConnectNavigator(DataView::Navigator* navigator) override;
    void OnDisconnectNavigator() override;
    void UpdateCursor(DataView::eCursorUpdateMode mode) override;
    void OnImageZoom(double) override { updateOverlay(true); }
    void OnViewportMove(const DPoint&) override { updateOverlay(true); }
    void OnViewportSize(const ISize&) override { updateOverlay(true); }
    void OnMousePress(const IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
        Qt::MouseButton button, bool& handled, unsigned long, const TabletInfo*) override;
    void OnMouseRelease(const IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
        Qt::MouseButton button, bool& handled, unsigned long, const TabletInfo*) override;
    void OnMouseMove(const IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, bool& handled,
        unsigned long, const TabletInfo*) override;
    void OnKeyPress(
        unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled, unsigned long) override;
    void OnKeyRelease(
        unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled, unsigned long) override;

Q_SIGNALS:
    // The frame's relative size changed (rounded to single precision); `rotated` when a turn did it.
    void zoomChanged(QPointF size, bool rotated);
    // Entering (true) and leaving (false) the drawing of a new frame.
    void modeChanged(bool on);

private Q_SLOTS:
    void checkBorder();

private:
    // The master viewport when it shows an image, else null.
    GPU::FastViewport* imageViewport() const;
    sCropView viewOf(const GPU::FastViewport* viewport) const;
    DPoint pointerInView(const GPU::FastViewport* viewport) const;
    void checkMode(const DPoint& point);
    void applyMode(const DPoint& point, Qt::KeyboardModifiers modifiers);
    void emitZoomChanged(bool rotated);
    void checkAutoScroll(const DPoint& pointer, Qt::KeyboardModifiers modifiers);
    void stopScrolling();
    void onKey(unsigned int key, Qt::KeyboardModifiers modifiers, bool pressed, bool autoRepeat, bool& handled);

    // Drawing.
    void createOverlay();
    void updateShield(GPU::FastViewport* viewport);
    void updateRect(GPU::FastViewport* viewport, GPU::Decoration* overlay);
    void updateHandles(GPU::FastViewport* viewport, const GPU::Decoration* outline, GPU::Decoration* handles);
    void updateOverlay(bool viewOnly);
    void applyShieldLook();
    void connectFrameOverlays(GPU::FastViewport* viewport);
    void disconnectFrameOverlays(GPU::FastViewport* viewport);
    tAffineTransform<double> navigatorFrameToView(const GPU::FastViewport* viewport) const;

    // The new-frame mode.
    void turnCropMode(bool on);
    void updateRubberBand(const DPoint& pointer);
    void endRubberBand();

    CropFrame m_frame;
    bool m_dragging = false;
    bool m_leftButtonDown = false;
    bool m_aspectLock = false;
    int m_dragMode = CropFrame::ZoneNone;
    int m_rotationSector = -1;
    QPixmap m_rotatePixmap;
    DPoint m_grabOffset;
    DPoint m_pressPoint;
    QTimer m_scrollTimer;
    DPoint m_scrollStep;
    Qt::KeyboardModifiers m_scrollModifiers;
    DPoint m_imagePressPoint;
    DPoint m_lastPointer;
    double m_fixedAspect = 0;
    QCursor m_cropCursor;
    bool m_cropMode = false;
    DPoint m_rubberAnchor;
    bool m_rubberShown = false;

    GPU::Decoration m_shield;
    GPU::ClipperItem m_clip;
    GPU::Decoration m_outline;
    std::array<GPU::Decoration, CropFrame::HandleCount> m_handles;
    GPU::Decoration m_navigatorFrame;
    bool m_outerEnable = true;
    QColor m_outerColor = Qt::black;
    double m_outerOpacity = DefaultOuterOpacity;
    GPU::Decoration m_rubberBand;
};

} // namespace Nuvra
