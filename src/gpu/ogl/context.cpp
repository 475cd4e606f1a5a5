/*
 * Binds each view's context object to the native OpenGL context of its widget and decides which
 * one is current through one stack shared by the whole process. MakeCurrent and PushContext add a
 * nesting level, DoneCurrent and PopContext take one away, and the native context is switched in
 * DoCurrentContext and DoDefaultContext. Create has to succeed before a context has entry points
 * or can begin a scene. The probe context stays off the stack and is published through two
 * globals, so CurrentGL finds its functions too. Failures end in SetAndPrintError, which asks
 * CurrentGL for the pending error code.
 */
#include "gpu/ogl/context.h"

#include "gpu/gpucaps.h"
#include "gpu/gpuwidget.h"

#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <QtGui/QOffscreenSurface>
#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>

#include <vector>

namespace Nuvra::GPU::OGL {

namespace {

// One stack entry: a context and how many nested make-current calls it still has open. The count
// is at least 1 while the entry exists.
struct sContextInfo
{
    cContext* context;
    int count;
};

// The back of the vector is the top of the stack. The static lives inside the function, so it is
// built on first use whatever the initialisation order of other globals.
std::vector<sContextInfo>& contextStack()
{
    static std::vector<sContextInfo> stack;
    return stack;
}

// The probe's functions while its temporary context lives.
QOpenGLFunctions_2_1* g_probeGL = nullptr;
// Set and cleared together with g_probeGL. There is room for one probe, so the lifetimes of two
// cTempContext objects must not overlap.
QOpenGLContext* g_probeContext = nullptr;

QOpenGLFunctions_2_1* functionsOf(QOpenGLContext* context)
{
    if (!context)
        return nullptr;
    // Resolving the entry points needs the context to be current, so for another context the
    // object is returned without that step.
    auto* f = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context);
    if (f && QOpenGLContext::currentContext() == context && !f->initializeOpenGLFunctions())
        return nullptr;
    return f;
}

} // namespace

// ---- cContext ----------------------------------------------------------------------------------

cContext::cContext(const sDisplayMode& mode, GPUWidget* widget)
    : m_mode(mode)
    , m_widget(widget)
{
}

cContext::~cContext()
{
    if (m_native) {
        if (!m_monotoneCache.IsEmpty())
            qWarning("MonotoneCache has texture object\n");
        DoneCurrent();
    }
    // No stack entry may outlive its context, wherever it stands.
    auto& stack = contextStack();
    // DoneCurrent gives up one level, and does nothing when this context is not on top, so entries
    // can be left over. Removing them here keeps the stack free of dangling pointers.
    std::erase_if(stack, [this](const sContextInfo& info) { return info.context == this; });
}

bool cContext::Create(cContext* ctx)
{
    QOpenGLContext* native = ctx->m_widget ? ctx->m_widget->context() : nullptr;
    if (!native || !native->isValid()) {
        SetAndPrintError(*ctx->m_widget->getGPUCaps(),
            QStringLiteral("OGL::Create, Unsupported PixelFormat( [%1] %2:%3_%4 )")
                .arg(0)
                .arg(ctx->m_mode.colorBits)
                .arg(ctx->m_mode.depthBits)
                .arg(ctx->m_mode.stencilBits),
            false);
        return false;
    }
    // The native context must be current before functionsOf, or the entry points would not be
    // initialised there.
    if (QOpenGLContext::currentContext() != native)
        ctx->m_widget->makeCurrent();
    ReadGrantedFormat(ctx->m_mode, native->format());
    QOpenGLFunctions_2_1* gl = functionsOf(native);
    if (!gl) {
        SetAndPrintError(
            *ctx->m_widget->getGPUCaps(), QStringLiteral("Can't OGL::CreateContext->CreateContext"), false);
        return false;
    }
    // The members are set after the last check, so a first Create that fails leaves isValid()
    // false and gl() null.
    ctx->m_native = native;
    ctx->m_gl = gl;
    // Makes the next DoCurrentContext record the view rectangle.
    ctx->m_needsUpdate = true;
    return true;
}

Nuvra::Detail::RectT<int> cContext::currentViewRect() const
{
    if (!m_widget || !m_widget->window())
        return { 0, 0, 0, 0 };
    // The position is relative to the top-level window. A 300 by 200 widget at x 10, y 20 gives {
    // 20, 10, 219, 309 }.
    const QPoint at = m_widget->mapTo(m_widget->window(), QPoint(0, 0));
    const int w = m_widget->width();
    const int h = m_widget->height();
    // Stored as top, left, bottom, right (inclusive) in the left, top, right, bottom fields.
    return { at.y(), at.x(), at.y() + h - 1, at.x() + w - 1 };
}

void cContext::updatePaintDevice()
{
    // A hidden view returns with the flag still set, so the update is tried again on a later
    // DoCurrentContext.
    if (!m_widget || !m_widget->window() || !m_widget->window()->isVisible())
        return;
    m_viewRect = currentViewRect();
    m_needsUpdate = false;
}

void cContext::TestForUpdateRC()
{
    // A widget that is itself a window has no position inside another one, so the comparison is
    // left out for it.
    if (m_needsUpdate || !m_widget || m_widget->isWindow())
        return;
    if (!(currentViewRect() == m_viewRect))
        m_needsUpdate = true;
}

void cContext::ClearDrawable()
{
    // The widget's framebuffer belongs to Qt; nothing is attached to a native view here.
}

void cContext::SwapBuffers() const { }

void cContext::ChangeBackBufferSize(const Nuvra::Detail::SizeT<int>& size)
{
    m_mode.width = size.width;
    m_mode.height = size.height;
    m_needsUpdate = true;
}

bool cContext::MakeCurrent()
{
    // Going through the stack lets nested calls just raise the count. Each call needs its own
    // DoneCurrent.
    PushContext(this);
    return true;
}

void cContext::DoneCurrent()
{
    auto& stack = contextStack();
    // Only the top entry can be released; a call on any other context changes nothing.
    if (stack.empty() || stack.back().context != this)
        return;
    if (stack.back().count >= 2) {
        --stack.back().count;
    } else {
        DoDefaultContext();
        stack.pop_back();
    }
    // After a nested release this is the same context, after a removal the one below it. Either
    // way the native context again matches the top of the stack.
    if (!stack.empty())
        stack.back().context->DoCurrentContext();
}

void cContext::DoCurrentContext()
{
    // The comparison saves a native switch when the context is current already, which keeps nested
    // calls cheap.
    if (m_native && m_widget && QOpenGLContext::currentContext() != m_native)
        m_widget->makeCurrent();
    if (m_needsUpdate)
        updatePaintDevice();
}

void cContext::DoDefaultContext()
{
    // Inside Qt's own paint the native context must stay current until Qt has composed the frame.
    if (m_native && m_widget && !m_widget->inQtCallback() && QOpenGLContext::currentContext() == m_native)
        m_widget->doneCurrent();
}

bool cContext::BeginScene()
{
    if (!m_native)
        return false;
    m_inScene = true;
    return true;
}

void cContext::EndScene()
{
    // Without a matching BeginScene this does nothing, so a surplus call is harmless to the scene
    // flag.
    if (m_native && m_inScene) {
        m_inScene = false;
        SwapBuffers();
    }
}

void cContext::OnCleanupGPU(bool keep)
{
    // Clearing deletes OpenGL textures, so this context must be current. It has to happen before
    // destruction, where a cache that still has entries is reported.
    if (!keep)
        m_monotoneCache.Clear();
}

// ---- the stack ---------------------------------------------------------------------------------

void PushContext(cContext* ctx)
{
    auto& stack = contextStack();
    // The same context on top again: one more level, no new entry. The test for null keeps a null
    // push out of this branch.
    if (!stack.empty() && stack.back().context == ctx && ctx) {
        ctx->DoCurrentContext();
        ++stack.back().count;
        return;
    }
    // Switching takes one level from the old top. With A at count 2, pushing B leaves A at 1 below
    // B, and popping B makes A current again. With A at count 1, A leaves the stack and popping B
    // empties it.
    if (!stack.empty())
        stack.back().context->DoneCurrent();
    // Pushing null therefore just releases one level of the top entry.
    if (!ctx)
        return;
    ctx->DoCurrentContext();
    stack.push_back({ ctx, 1 });
}

void PopContext()
{
    auto& stack = contextStack();
    if (!stack.empty())
        stack.back().context->DoneCurrent();
}

cContext* GetActiveContext()
{
    const auto& stack = contextStack();
    return stack.empty() ? nullptr : stack.back().context;
}

int ContextStackDepth()
{
    return int(contextStack().size());
}

int ContextStackCount(int fromTop)
{
    const auto& stack = contextStack();
    // Index 0 is the top: with three entries, 0 reads element 2 and 2 reads element 0. Outside the
    // range the result is 0, which no existing entry has.
    return fromTop >= 0 && fromTop < int(stack.size()) ? stack[stack.size() - 1 - std::size_t(fromTop)].count : 0;
}

cContext* ContextStackEntry(int fromTop)
{
    const auto& stack = contextStack();
    return fromTop >= 0 && fromTop < int(stack.size()) ? stack[stack.size() - 1 - std::size_t(fromTop)].context
                                                       : nullptr;
}

QOpenGLFunctions_2_1* CurrentGL()
{
    QOpenGLContext* current = QOpenGLContext::currentContext();
    if (!current)
        return nullptr;
    // The stack's top may differ from what is natively current, for example while the probe runs,
    // so its stored functions are used only when both agree.
    if (cContext* active = GetActiveContext(); active && active->native() == current)
        return active->gl();
    if (current == g_probeContext)
        return g_probeGL;
    return functionsOf(current);
}

// ---- cTempContext ------------------------------------------------------------------------------

cTempContext::cTempContext(int screen)
    : m_screen(screen)
{
    // Must be read before the new context is made current, because the destructor restores from
    // these two values.
    m_previous = QOpenGLContext::currentContext();
    m_previousSurface = m_previous ? m_previous->surface() : nullptr;

    const QSurfaceFormat format = SurfaceFormatFor(sDisplayMode());
    m_surface = std::make_unique<QOffscreenSurface>();
    m_surface->setFormat(format);
    m_surface->create();
    if (!m_surface->isValid()) {
        SetAndPrintError(*tGPUCaps::Get(screen), QStringLiteral("Can't OGL::TempContext->aglChoosePixelFormat"), false);
        m_surface.reset();
        return;
    }
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(format);
    if (!context->create() || !context->makeCurrent(m_surface.get())) {
        SetAndPrintError(*tGPUCaps::Get(screen), QStringLiteral("Can't OGL::TempContext->aglCreateContext"), false);
        // The local context is destroyed on return and m_context stays null, so isValid() is
        // false. The destructor still brings back the previous context.
        return;
    }
    m_gl = functionsOf(context.get());
    if (!m_gl) {
        context->doneCurrent();
        SetAndPrintError(*tGPUCaps::Get(screen), QStringLiteral("Can't OGL::TempContext->aglCreateContext"), false);
        return;
    }
    m_context = std::move(context);
    // Published last, when the context is current and its functions are ready.
    g_probeContext = m_context.get();
    g_probeGL = m_gl;
}

cTempContext::~cTempContext()
{
    if (m_context) {
        m_context->doneCurrent();
        g_probeContext = nullptr;
        g_probeGL = nullptr;
    }
    // The context goes before the surface it was made current on.
    m_context.reset();
    m_surface.reset();
    if (!m_previous)
        return;
    // A view's context is made current through its widget, which binds the view's framebuffer.
    if (cContext* active = GetActiveContext(); active && active->native() == m_previous && active->widget())
        active->widget()->makeCurrent();
    else if (m_previousSurface)
        m_previous->makeCurrent(m_previousSurface);
}

// ---- errors ------------------------------------------------------------------------------------

void SetAndPrintError(tGPUCaps& caps, const QString& text, bool skipGlError)
{
    QString suffix;
    if (!skipGlError) {
        if (QOpenGLFunctions_2_1* gl = CurrentGL()) {
            // Reading the error also clears it, so a later report does not show the same code
            // again.
            const GLenum code = gl->glGetError();
            if (code != GL_NO_ERROR)
                suffix = QStringLiteral("[ 0x%1 ]").arg(code, 0, 16);
        }
    }
    QString message;
    // Before the card is known there are no names to add, and the message is logged without being
    // stored in the record.
    if (caps.initState() < 1) {
        message = QStringLiteral("ERROR: %1%2\n").arg(text, suffix);
    } else {
        // Passing the strings in one arg call replaces all places in one pass, so a percent sign
        // followed by a digit inside the text or a driver name is left alone.
        message = QStringLiteral("ERROR: %1%2\nVideocard: %3 ( %4 : %5 )\n")
                      .arg(text, suffix, caps.vendor(), caps.renderer(), caps.version());
        caps.SetInitsErrorText(message, caps.initState());
    }
    qCritical("%s", message.toLocal8Bit().constData());
}

} // namespace Nuvra::GPU::OGL
