#pragma once

// The thin layer under the OpenGL views: a view's context object, the process-wide stack of
// current contexts with nesting counts, the throw-away context of the capability probe, and the
// report that turns an OpenGL failure into a log line and into the text a view shows.
//
// The view's surface (a native child window) owns the native context; cContext binds to it and adds what the
// views rely on: nesting (nested make-current/done-current pairs cost one native call at each
// end), the one-time initialisation state and the cache of shared single-value textures.
//
// GUI thread only; the stack is process-wide and unlocked.

#include "base/geometry.h"
#include "gpu/monotonecache.h"
#include "gpu/ogl/displaymode.h"

#include <memory>

class QOpenGLContext;
class QOpenGLFunctions_2_1;
class QOffscreenSurface;
class QString;
class QSurface;

namespace Nuvra::GPU {

class GPUWidget;
class tGPUCaps;

namespace OGL {

class cContext
{
public:
    // initState of a context whose owner has not been initialised yet.
    static constexpr int NewContextState = 2;

    cContext(const sDisplayMode& mode, GPUWidget* widget);
    cContext(const cContext&) = delete;
    cContext& operator=(const cContext&) = delete;
    ~cContext();

    // Binds to the widget's native context and reads back what it grants. False (reported
    // through SetAndPrintError) when the widget has no valid context.
    static bool Create(cContext* ctx);

    void updatePaintDevice();
    // Sets needsUpdate when the widget moved inside its window.
    void TestForUpdateRC();
    void ClearDrawable();
    // The widget composes its frame after the paint hook; nothing to swap here.
    void SwapBuffers() const;
    void ChangeBackBufferSize(const Nuvra::Detail::SizeT<int>& size);

    bool MakeCurrent();
    void DoneCurrent();
    void DoCurrentContext();
    void DoDefaultContext();
    bool BeginScene();
    void EndScene();
    // With false: the shared single-value textures are deleted.
    void OnCleanupGPU(bool keep);

    bool isValid() const noexcept { return m_native != nullptr; }
    QOpenGLContext* native() const noexcept { return m_native; }
    // The fixed-function entry points of this context (null without one).
    QOpenGLFunctions_2_1* gl() const noexcept { return m_gl; }
    GPUWidget* widget() const noexcept { return m_widget; }
    const sDisplayMode& mode() const noexcept { return m_mode; }
    bool needsUpdate() const noexcept { return m_needsUpdate; }
    void setNeedsUpdate(bool on) noexcept { m_needsUpdate = on; }
    int initState() const noexcept { return m_initState; }
    void setInitState(int state) noexcept { m_initState = state; }
    bool inScene() const noexcept { return m_inScene; }
    const Nuvra::Detail::RectT<int>& viewRect() const noexcept { return m_viewRect; }
    cMonotoneCache& monotoneCache() noexcept { return m_monotoneCache; }

private:
    Nuvra::Detail::RectT<int> currentViewRect() const;

    QOpenGLContext* m_native = nullptr;
    QOpenGLFunctions_2_1* m_gl = nullptr;
    bool m_needsUpdate = false;
    // Inclusive (top, left, bottom, right) as (left, top, right, bottom) fields; starts empty.
    Nuvra::Detail::RectT<int> m_viewRect { 0, 0, -1, -1 };
    int m_initState = NewContextState;
    sDisplayMode m_mode;
    GPUWidget* m_widget = nullptr;
    bool m_inScene = false;
    cMonotoneCache m_monotoneCache;
};

void PushContext(cContext* ctx);
void PopContext();
cContext* GetActiveContext();
// Inspection for tests: entries on the stack and the nesting count of one of them (0 = top).
int ContextStackDepth();
int ContextStackCount(int fromTop);
cContext* ContextStackEntry(int fromTop);

// The fixed-function entry points of the active context, or of the current native context (the
// probe's); null without either.
QOpenGLFunctions_2_1* CurrentGL();

// A context of its own on an offscreen surface, current while the object lives; the context
// that was current before is made current again afterwards.
class cTempContext
{
public:
    explicit cTempContext(int screen);
    cTempContext(const cTempContext&) = delete;
    cTempContext& operator=(const cTempContext&) = delete;
    ~cTempContext();

    bool isValid() const noexcept { return m_context != nullptr; }
    QOpenGLFunctions_2_1* gl() const noexcept { return m_gl; }

private:
    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLContext> m_context;
    QOpenGLFunctions_2_1* m_gl = nullptr;
    QOpenGLContext* m_previous = nullptr;
    QSurface* m_previousSurface = nullptr;
    int m_screen = -1;
};

// Logs "ERROR: text[ 0xcode ]" (the pending OpenGL error unless skipped); once the card is known,
// with its names, and stores that message as the record's error text.
void SetAndPrintError(tGPUCaps& caps, const QString& text, bool skipGlError);

} // namespace OGL
} // namespace Nuvra::GPU
