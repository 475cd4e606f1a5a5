#include "gpu/viewsurface.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtGui/QExposeEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QOffscreenSurface>
#include <QtGui/QOpenGLContext>
#include <QtGui/QOpenGLFunctions>
#include <QtGui/QPlatformSurfaceEvent>
#include <QtOpenGL/QOpenGLFramebufferObject>

#include <cmath>
#include <vector>

#if QT_CONFIG(xcb_glx_plugin) || QT_CONFIG(egl)
#include <QtGui/qguiapplication_platform.h>
#include <QtGui/qopenglcontext_platform.h>
#endif

namespace Nuvra::GPU {

namespace {

constexpr GLenum BgraFormat = 0x80E1; // GL_BGRA
constexpr const char* PartialPresentExtension = "GLX_MESA_copy_sub_buffer";
// EGL's names, from its headers, which the product does not otherwise need.
constexpr int EglExtensions = 0x3055;
constexpr int EglDraw = 0x3059;
constexpr int EglBufferAge = 0x313D;

bool listed(const char* extensions, const char* name)
{
    if (!extensions)
        return false;
    for (const QByteArray& e : QByteArray(extensions).split(' '))
        if (e == name)
            return true;
    return false;
}

// The device pixels that cover a logical rectangle, in the picture's bottom-left coordinates.
QRect deviceRect(const QRect& r, qreal dpr, int pictureHeight)
{
    const int x0 = int(std::floor(r.left() * dpr));
    const int y0 = int(std::floor(r.top() * dpr));
    const int x1 = int(std::ceil((r.left() + r.width()) * dpr));
    const int y1 = int(std::ceil((r.top() + r.height()) * dpr));
    return QRect(x0, pictureHeight - y1, x1 - x0, y1 - y0);
}

// A frame of more rectangles is copied as their bounds: each copy is a round trip to the server.
constexpr int MaxSeparateCopies = 8;
// Rectangles are copied one by one when their bounds hold this many times their pixels.
constexpr qint64 SeparateCopyGain = 4;

QList<QRect> copiedRects(const QRegion& region)
{
    const QRect bounds = region.boundingRect();
    if (region.rectCount() <= 1 || region.rectCount() > MaxSeparateCopies)
        return { bounds };
    qint64 pixels = 0;
    for (const QRect& r : region)
        pixels += qint64(r.width()) * r.height();
    if (SeparateCopyGain * pixels > qint64(bounds.width()) * bounds.height())
        return { bounds };
    return QList<QRect>(region.begin(), region.end());
}

} // namespace

ViewSurface::ViewSurface(Hooks hooks)
    : m_hooks(std::move(hooks))
{
    setSurfaceType(QSurface::OpenGLSurface);
    setFlags(Qt::FramelessWindowHint | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
}

ViewSurface::~ViewSurface()
{
    release();
}

QSize ViewSurface::pixelSize() const
{
    return (QSizeF(size()) * devicePixelRatio()).toSize();
}

bool ViewSurface::prepare()
{
    if (!m_context) {
        if (!handle() || size().isEmpty())
            return false;
        auto context = std::make_unique<QOpenGLContext>();
        context->setFormat(requestedFormat());
        context->setScreen(screen());
        if (!context->create() || !context->makeCurrent(this))
            return false;
        m_context = std::move(context);
        resolvePartialPresent();
    }
    // Bound once per native window: a window whose pixel layout does not allow puts is not asked
    // again at every frame.
    if (handle() && m_pixelsWindow != winId()) {
        m_pixelsWindow = winId();
        m_windowPixels.bind(m_pixelsWindow);
    }
    return ensurePicture();
}

void ViewSurface::resolvePartialPresent()
{
    m_copySubBuffer = nullptr;
    m_display = nullptr;
    m_egl = {};
    m_damage.clear();
    resolveEglPresents();
#if QT_CONFIG(xcb_glx_plugin)
    // Only a GLX context on an X display has the call; an EGL one goes through swaps.
    if (!m_context->nativeInterface<QNativeInterface::QGLXContext>())
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->display())
        return;
    using QueryExtensions = const char* (*)(void* display, int screen);
    auto query = reinterpret_cast<QueryExtensions>(m_context->getProcAddress("glXQueryExtensionsString"));
    auto copy = reinterpret_cast<CopySubBuffer>(m_context->getProcAddress("glXCopySubBufferMESA"));
    if (!query || !copy)
        return;
    // The display's first X screen: Qt's screens of one display are outputs of it.
    const char* extensions = query(x11->display(), 0);
    if (!extensions)
        return;
    if (!listed(extensions, PartialPresentExtension))
        return;
    m_copySubBuffer = copy;
    m_display = x11->display();
#endif
}

void ViewSurface::resolveEglPresents()
{
#if QT_CONFIG(egl)
    auto* egl = m_context->nativeInterface<QNativeInterface::QEGLContext>();
    if (!egl || !egl->display())
        return;
    using QueryString = const char* (*)(void* display, int name);
    auto query = reinterpret_cast<QueryString>(m_context->getProcAddress("eglQueryString"));
    const char* extensions = query ? query(egl->display(), EglExtensions) : nullptr;
    EglPresents found;
    found.display = egl->display();
    found.currentSurface = reinterpret_cast<EglPresents::Surface>(m_context->getProcAddress("eglGetCurrentSurface"));
    if (listed(extensions, "EGL_EXT_buffer_age"))
        found.querySurface = reinterpret_cast<EglPresents::Query>(m_context->getProcAddress("eglQuerySurface"));
    if (listed(extensions, "EGL_KHR_swap_buffers_with_damage"))
        found.swapWithDamage
            = reinterpret_cast<EglPresents::Damage>(m_context->getProcAddress("eglSwapBuffersWithDamageKHR"));
    else if (listed(extensions, "EGL_EXT_swap_buffers_with_damage"))
        found.swapWithDamage
            = reinterpret_cast<EglPresents::Damage>(m_context->getProcAddress("eglSwapBuffersWithDamageEXT"));
    // The damage region is set after the age is read and before the buffer is drawn into.
    if (found.querySurface && listed(extensions, "EGL_KHR_partial_update"))
        found.setDamageRegion
            = reinterpret_cast<EglPresents::Damage>(m_context->getProcAddress("eglSetDamageRegionKHR"));
    if (found.usable())
        m_egl = found;
#endif
}

bool ViewSurface::ensurePicture()
{
    const QSize pixels = pixelSize();
    if (pixels.isEmpty() || !handle())
        return false;
    if (!m_context->makeCurrent(this))
        return false;
    const bool resized = m_pictureSize != pixels;
    if (resized) {
        m_picture.reset();
        // Without partial presents a swap leaves the back buffer undefined: the picture is kept
        // in a framebuffer object and copied whole to the back buffer for each frame.
        if (!m_copySubBuffer) {
            m_picture
                = std::make_unique<QOpenGLFramebufferObject>(pixels, QOpenGLFramebufferObject::CombinedDepthStencil);
            if (!m_picture->isValid()) {
                m_picture.reset();
                return false;
            }
        }
        m_pictureSize = pixels;
        m_pictureComplete = false;
        m_damage.clear();
        // The back buffer takes the window's new size only at a swap, which it never has
        // otherwise; what the swap shows is replaced by the whole picture at once.
        if (m_copySubBuffer && m_initialized)
            m_context->swapBuffers(this);
    }
    bindPicture();
    m_context->functions()->glViewport(0, 0, pixels.width(), pixels.height());
    if (!m_initialized) {
        m_initialized = true;
        if (m_hooks.initialize)
            m_hooks.initialize();
        makeCurrent();
    }
    if (resized && m_hooks.resize) {
        m_hooks.resize(width(), height());
        makeCurrent();
    }
    return hasPicture();
}

bool ViewSurface::pictureReady() const
{
    return hasPicture() && m_pictureComplete && m_pictureSize == pixelSize() && isExposed();
}

bool ViewSurface::hasPicture() const noexcept
{
    return m_context && !m_pictureSize.isEmpty() && (m_copySubBuffer || m_picture);
}

void ViewSurface::bindPicture()
{
    if (m_picture)
        m_picture->bind();
    else
        QOpenGLFramebufferObject::bindDefault();
}

void ViewSurface::makeCurrent()
{
    if (!m_context)
        return;
    if (handle() && m_context->makeCurrent(this)) {
        bindPicture();
        return;
    }
    // Without its native window (being torn down) the context still frees its resources.
    static QPointer<QOffscreenSurface> fallback;
    if (!fallback) {
        fallback = new QOffscreenSurface(nullptr, qGuiApp);
        fallback->setFormat(m_context->format());
        fallback->create();
    }
    m_context->makeCurrent(fallback);
}

void ViewSurface::doneCurrent()
{
    if (m_context && QOpenGLContext::currentContext() == m_context.get())
        m_context->doneCurrent();
}

void ViewSurface::scheduleFrame()
{
    m_frameWanted = true;
    requestUpdate();
}

QRegion ViewSurface::drawFrame()
{
    const QSize pixels = pixelSize();
    m_context->functions()->glViewport(0, 0, pixels.width(), pixels.height());
    QRegion drawn = m_hooks.paint ? m_hooks.paint() : QRegion();
    if (!hasPicture())
        return {};
    makeCurrent();
    if (!m_pictureComplete) {
        // A new picture was drawn whole: the window has nothing of it yet.
        m_pictureComplete = true;
        drawn = QRegion(QRect(QPoint(0, 0), size()));
    }
    return drawn;
}

void ViewSurface::renderNow()
{
    m_frameWanted = false;
    if (!isExposed()) {
        m_frameWanted = true;
        return;
    }
    if (!prepare())
        return;
    present(drawFrame());
}

void ViewSurface::present(const QRegion& region)
{
    m_shownKept = {};
    presentPicture(region);
}

ViewSurface::KeptPixels ViewSurface::keepPixels(const QRegion& region)
{
    KeptPixels kept;
    if (!showsKept() || !hasPicture() || m_pictureSize != pixelSize())
        return kept;
    const qreal dpr = devicePixelRatio();
    const QRect whole(QPoint(0, 0), m_pictureSize);
    QOpenGLFunctions* gl = m_context->functions();
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    const QRegion inside = region & QRect(QPoint(0, 0), size());
    for (const QRect& r : inside) {
        const QRect d = deviceRect(r, dpr, m_pictureSize.height()) & whole;
        if (d.isEmpty())
            continue;
        QImage image(
            d.size(), m_context->format().hasAlpha() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        gl->glReadPixels(d.x(), d.y(), d.width(), d.height(), BgraFormat, GL_UNSIGNED_BYTE, image.bits());
        image.mirror();
        kept.device.append(QRect(d.x(), m_pictureSize.height() - d.y() - d.height(), d.width(), d.height()));
        kept.bytes += image.sizeInBytes();
        kept.images.append(std::move(image));
    }
    kept.region = region;
    return kept;
}

bool ViewSurface::showKept(const KeptPixels& kept)
{
    if (kept.isEmpty() || !showsKept() || !isExposed() || m_pictureSize != pixelSize())
        return false;
    if (!m_windowPixels.put(kept.device, kept.images))
        return false;
    m_shownKept = kept;
    if (m_hooks.presented)
        m_hooks.presented();
    return true;
}

void ViewSurface::presentPicture(const QRegion& region)
{
    const QRegion shown = region & QRect(QPoint(0, 0), size());
    if (shown.isEmpty() || !hasPicture() || !isExposed() || m_pictureSize != pixelSize())
        return;
    makeCurrent();
    if (m_copySubBuffer) {
        // The picture is the back buffer itself, never swapped, so the rectangles' bounds hold the
        // picture too. Each copy flushes and waits for the X server: a few rectangles that cover
        // little of their bounds (a marching outline's sides) are copied one by one, others at once.
        for (const QRect& r : copiedRects(shown)) {
            const QRect d = deviceRect(r, devicePixelRatio(), m_pictureSize.height());
            m_copySubBuffer(m_display, winId(), d.x(), d.y(), d.width(), d.height());
        }
    } else if (m_egl.usable()) {
        presentDamaged(shown);
    } else {
        QOpenGLFunctions* gl = m_context->functions();
        // A blit is clipped by the scissor the views draw with.
        gl->glDisable(GL_SCISSOR_TEST);
        const QRect whole(QPoint(0, 0), m_pictureSize);
        QOpenGLFramebufferObject::blitFramebuffer(nullptr, whole, m_picture.get(), whole, GL_COLOR_BUFFER_BIT,
            GL_NEAREST, 0, 0, QOpenGLFramebufferObject::DontRestoreFramebufferBinding);
        m_context->swapBuffers(this);
        m_picture->bind();
    }
    if (m_hooks.presented)
        m_hooks.presented();
}

void ViewSurface::presentDamaged(const QRegion& region)
{
    void* surface = m_egl.currentSurface(EglDraw);
    int age = 0;
    if (!surface || (m_egl.querySurface && !m_egl.querySurface(m_egl.display, surface, EglBufferAge, &age)))
        age = 0;
    const QRegion lacking = m_damage.repair(age, region, QRect(QPoint(0, 0), size()));
    // EGL's rectangles: x, y, width, height in device pixels from the bottom left.
    const auto eglRects = [&](const QRegion& r) {
        std::vector<int> rects;
        for (const QRect& logical : r) {
            const QRect d = deviceRect(logical, devicePixelRatio(), m_pictureSize.height());
            rects.insert(rects.end(), { d.x(), d.y(), d.width(), d.height() });
        }
        return rects;
    };
    const std::vector<int> lackingRects = eglRects(lacking);
    if (m_egl.setDamageRegion)
        m_egl.setDamageRegion(m_egl.display, surface, lackingRects.data(), int(lackingRects.size() / 4));
    m_context->functions()->glDisable(GL_SCISSOR_TEST);
    for (std::size_t i = 0; i < lackingRects.size(); i += 4) {
        const QRect d(lackingRects[i], lackingRects[i + 1], lackingRects[i + 2], lackingRects[i + 3]);
        QOpenGLFramebufferObject::blitFramebuffer(nullptr, d, m_picture.get(), d, GL_COLOR_BUFFER_BIT, GL_NEAREST, 0, 0,
            QOpenGLFramebufferObject::DontRestoreFramebufferBinding);
    }
    const std::vector<int> shownRects = eglRects(region);
    if (!m_egl.swapWithDamage
        || !m_egl.swapWithDamage(m_egl.display, surface, shownRects.data(), int(shownRects.size() / 4)))
        m_context->swapBuffers(this);
    m_damage.presented(region);
    m_picture->bind();
}

QImage ViewSurface::grabPicture()
{
    if (!prepare())
        return {};
    const QRegion drawn = drawFrame();
    present(drawn);
    makeCurrent();
    if (!hasPicture())
        return {};
    const QSize pixels = m_pictureSize;
    const bool alpha = m_context->format().hasAlpha();
    QImage image(pixels, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    QOpenGLFunctions* gl = m_context->functions();
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl->glReadPixels(0, 0, pixels.width(), pixels.height(), BgraFormat, GL_UNSIGNED_BYTE, image.bits());
    image = image.mirrored();
    image.setDevicePixelRatio(devicePixelRatio());
    return image;
}

bool ViewSurface::event(QEvent* e)
{
    if (e->type() == QEvent::PlatformSurface
        && static_cast<QPlatformSurfaceEvent*>(e)->surfaceEventType()
            == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
        // The native window goes (a new parent window makes another): its back buffer with it,
        // so the next frame makes the picture anew and draws it whole.
        if (m_context && QOpenGLContext::currentContext() == m_context.get())
            m_context->doneCurrent();
        m_pictureSize = {};
        m_pictureComplete = false;
        m_shownKept = {};
        m_windowPixels.bind(0);
        m_pixelsWindow = 0;
    }
    if (e->type() == QEvent::UpdateRequest) {
        if (m_frameWanted)
            renderNow();
        return true;
    }
    return QWindow::event(e);
}

void ViewSurface::exposeEvent(QExposeEvent* e)
{
    Q_UNUSED(e);
    if (!isExposed())
        return;
    // What the window uncovered (a window above it unmapped) holds whatever that window left: the
    // whole kept picture goes in first, since a frame wanted next presents only what it draws.
    if (hasPicture() && m_pictureComplete && m_pictureSize == pixelSize()) {
        presentPicture(QRegion(QRect(QPoint(0, 0), size())));
        if (!m_shownKept.isEmpty())
            m_windowPixels.put(m_shownKept.device, m_shownKept.images);
        if (!m_frameWanted)
            return;
    }
    renderNow();
}

void ViewSurface::release()
{
    if (!m_context)
        return;
    makeCurrent();
    m_picture.reset();
    m_pictureSize = {};
    m_shownKept = {};
    m_windowPixels.bind(0);
    m_pixelsWindow = 0;
    doneCurrent();
    m_context.reset();
}

} // namespace Nuvra::GPU
