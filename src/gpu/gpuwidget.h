#pragma once

// The base of every OpenGL view. A native child window covering the view (ViewSurface, with a 2.1
// compatibility-profile context) owns the native context and keeps the view's picture; this class
// binds a cContext to it when the subclass confirms that the card can draw, and turns the
// surface's initialise, resize and paint calls into a fixed sequence of hooks: OnInitializeGPU once
// per context, OnResizeGPU, OnPaintGPU. A frame presents only what it drew (DrawnRegionGPU), and
// the rest of the window is not composed again for it. OpenGL is only touched from the widget's
// own thread: MakeCurrentGPU refuses other threads. Without a usable context the widget paints the
// capability record's error text, white on blue.
//
// The surface exists only where the platform can make OpenGL contexts and show them in a child
// window (OpenGLAvailable). Without one the view is a plain widget that shows the error text.
// Input goes to the view itself: the surface takes no mouse events and no focus. A grab of the
// window (QWidget::grab) draws the surface's picture where the view lies.
//
// GPU resources are freed with the context current: on a hide while destroyContextOnHide is on,
// when the surface's context is destroyed, and on destruction. A subclass frees its own resources
// in OnCleanupGPU(false) and, because hooks of a destroyed subclass cannot run, also in its own
// destructor.

#include "gpu/ogl/displaymode.h"

#include <QtGui/QImage>
#include <QtGui/QRegion>
#include <QtWidgets/QWidget>

class QOpenGLContext;

namespace Nuvra::GPU {

namespace OGL {
class cContext;
}
class tGPUCaps;
class ViewSurface;

class GPUWidget : public QWidget
{
    Q_OBJECT

public:
    // The font the views draw their texts in (metric-compatible with the one the views were
    // designed with), and its size in points.
    static constexpr const char* FontFamily = "Liberation Sans";
    static constexpr int FontPointSize = 10;
    // A view of this object name paints only its background when it has no context.
    static constexpr const char* NavigatorName = "NavigatorViewport";

    explicit GPUWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~GPUWidget() override;

    // Whether this platform makes OpenGL contexts of the views' format and composes them into
    // windows; probed once, on the GUI thread.
    static bool OpenGLAvailable();

    int ScreenId() const;
    tGPUCaps* getGPUCaps() const;
    bool IsValidGPU() const;
    bool MakeCurrentGPU();
    void DoneCurrentGPU();
    bool BeginScene();
    void EndScene();
    // Asks for a frame: the surface alone is repainted, the window's raster content stays as it is.
    // A repaint asked of the widget itself (QWidget::update) also reaches the surface, a frame later,
    // unless the surface was drawn in the same pass.
    void Invalidate();
    // Draws and presents a frame before returning (a repaint without a surface).
    void RepaintNowGPU();
    void RefreshContextCliping(bool on);
    void SetDestroyContextOnHide(bool on);
    bool destroyContextOnHide() const noexcept { return m_destroyContextOnHide; }

    // The display mode; set before the widget is first shown to change the surface asked for.
    const OGL::sDisplayMode& displayMode() const noexcept { return m_mode; }
    void setDisplayMode(const OGL::sDisplayMode& mode);

    // Whether a frame presents only what it drew (else the whole picture goes to the window).
    bool PresentsPartiallyGPU() const;
    // The OpenGL surface's native context; null without a surface and before it is first shown.
    QOpenGLContext* context() const;
    // The surface's context made current with its framebuffer bound, and released.
    void makeCurrent();
    void doneCurrent();
    // The view as drawn: the surface's frame after a fresh one, or the widget's own painting
    // without a surface.
    QImage grabFramebuffer();

    OGL::cContext* gpuContext() const noexcept { return m_context; }
    OGL::cContext* currentContext() const noexcept { return m_currentContext; }
    tGPUCaps* currentCaps() const noexcept { return m_currentCaps; }
    // True while the surface's initialise, resize or paint call runs: the native context stays current.
    bool inQtCallback() const noexcept { return m_qtCallbackDepth > 0; }

    virtual void UpdateGPU();
    virtual bool DoTestDrawCaps() = 0;
    virtual void OnInitializeGPU(bool reinit);
    virtual void OnCleanupGPU(bool keep);
    virtual void OnResizeGPU(int width, int height);
    virtual void OnPaintGPU();

    // Replaces the context (made current and cleaned up first when one exists); false when the
    // new one cannot be created, leaving the widget without a context.
    bool SetContext(OGL::cContext* ctx);
    void DestroyContext();

Q_SIGNALS:
    // A frame reached the window: something was drawn and presented.
    void framePresented();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    // The view rectangles (logical pixels) that the last OnPaintGPU drew; the whole view here.
    virtual QRegion DrawnRegionGPU() const;
    // Presents what the last OnPaintGPU drew, for a frame drawn outside the surface's paint.
    void PresentDrawnGPU();
    // Whether such a frame can be drawn now: the surface is shown and its picture is made at the
    // view's size.
    bool SurfaceReadyGPU() const;
    // The native window that shows the view; null where the platform has none.
    ViewSurface* SurfaceGPU() const noexcept { return m_surface; }

private:
    struct CallbackScope;

    // The surface's calls.
    void initializeGL();
    void resizeGL(int width, int height);
    QRegion paintGL();
    // Whether this paint goes into an image (a grab) rather than the window on the screen.
    bool paintsAway();

    // Makes the context when there is none and the subclass says the card can draw.
    void ensureContext();
    void onNativeContextDestroyed();
    void paintErrorText(QPaintDevice* device);
    // Asks the surface for a frame when the view was repainted and the surface was not drawn since.
    void refreshStaleSurface();
    void releaseAfterUse();
    void initializeOnce();

    ViewSurface* m_surface = nullptr;
    QWidget* m_container = nullptr;
    OGL::sDisplayMode m_mode;
    OGL::cContext* m_context = nullptr;
    OGL::cContext* m_currentContext = nullptr;
    tGPUCaps* m_currentCaps = nullptr;
    bool m_destroyContextOnHide = true;
    int m_qtCallbackDepth = 0;
    // Between a repaint of the view and the end of its pass: whether the surface was drawn then.
    bool m_surfaceCheckPending = false;
    bool m_surfaceDrawn = false;
    QMetaObject::Connection m_destroyConnection;
};

} // namespace Nuvra::GPU
