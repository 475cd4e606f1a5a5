#pragma once

// The base of every OpenGL view. A QOpenGLWidget child covering the view (its surface, with a 2.1
// compatibility-profile context) owns the native context; this class binds a cContext to it when
// the subclass confirms that the card can draw, and turns Qt's initialise, resize and paint calls
// into a fixed sequence of hooks: OnInitializeGPU once per context, OnResizeGPU, OnPaintGPU. OpenGL
// is only touched from the widget's own thread: MakeCurrentGPU refuses other threads. Without a
// usable context the widget paints the capability record's error text, white on blue.
//
// The surface exists only where the platform can make OpenGL contexts and compose them into a
// window (OpenGLAvailable): a window holding a surface that cannot be composed ends the program at
// its first expose. Without one the view is a plain widget that shows the error text. Input goes
// to the view itself: the surface takes no mouse events and no focus.
//
// GPU resources are freed with the context current: on a hide while destroyContextOnHide is on,
// when Qt destroys the native context (reparenting makes a new one), and on destruction. A
// subclass frees its own resources in OnCleanupGPU(false) and, because hooks of a destroyed
// subclass cannot run, also in its own destructor.

#include "gpu/ogl/displaymode.h"

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

class QOpenGLContext;

namespace Nuvra::GPU {

namespace OGL {
class cContext;
}
class tGPUCaps;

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
    void RefreshContextCliping(bool on);
    void SetDestroyContextOnHide(bool on);
    bool destroyContextOnHide() const noexcept { return m_destroyContextOnHide; }

    // The display mode; set before the widget is first shown to change the surface asked for.
    const OGL::sDisplayMode& displayMode() const noexcept { return m_mode; }
    void setDisplayMode(const OGL::sDisplayMode& mode);

    // The OpenGL surface's native context; null without a surface and before it is first shown.
    QOpenGLContext* context() const;
    // The surface's context made current with its framebuffer bound, and released.
    void makeCurrent();
    void doneCurrent();
    // The view as drawn: the surface's frame, or the widget's own painting without one.
    QImage grabFramebuffer();

    OGL::cContext* gpuContext() const noexcept { return m_context; }
    OGL::cContext* currentContext() const noexcept { return m_currentContext; }
    tGPUCaps* currentCaps() const noexcept { return m_currentCaps; }
    // True while Qt's initialise, resize or paint call runs: the native context stays current.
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

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    struct CallbackScope;
    class Surface;

    // Qt's calls on the surface.
    void initializeGL();
    void resizeGL(int width, int height);
    void paintGL();

    // Makes the context when there is none and the subclass says the card can draw.
    void ensureContext();
    void onNativeContextDestroyed();
    void paintErrorText(QPaintDevice* device);
    // Asks the surface for a frame when the view was repainted and the surface was not drawn since.
    void refreshStaleSurface();
    void releaseAfterUse();
    void initializeOnce();

    Surface* m_surface = nullptr;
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
