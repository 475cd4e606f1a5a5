#pragma once

// The native child window that shows an OpenGL view, placed over the view widget by a window
// container. It keeps the view's picture between frames, and a frame presents only the part it
// drew: with GLX_MESA_copy_sub_buffer the picture is the back buffer, never swapped, and a frame
// copies the bounds of what it drew to the window, so that a small change, such as a step of a
// marching outline, costs its own pixels. Elsewhere the picture is a framebuffer object copied to
// the back buffer and swapped: through EGL, where the driver tells a back buffer's age
// (EGL_EXT_buffer_age), only what that buffer lacks is copied (bufferdamage.h, announced with
// EGL_KHR_partial_update where offered), and where it swaps with damage
// (EGL_KHR/EXT_swap_buffers_with_damage) only what the frame drew is presented; without either the
// whole picture is copied and swapped. Pixels read back from the picture can also be shown again
// straight into a window that takes them, without drawing (`showKept`).
//
// Being a window of its own, the view is presented without the rest of the main window being
// composed again; on a software renderer that composition costs more than any frame of the view.
// The window takes no input and no focus: X delivers them to the view widget beneath.
//
// Qt's QOpenGLWindow does not serve: it swaps at every frame, which presents its whole picture,
// and its road for partial updates keeps the picture in a framebuffer object copied whole to the
// back buffer before the swap; with copy-sub-buffer the picture here is a back buffer that is never
// swapped, which no QOpenGLWindow update behaviour gives.
//
// The context is made when the native window first exists with a size; the hooks then run in the
// order of Qt's OpenGL widget: initialise once, resize at every new size, paint. GUI thread only.

#include "gpu/bufferdamage.h"
#include "gpu/windowpixels.h"

#include <QtGui/QImage>
#include <QtGui/QRegion>
#include <QtGui/QWindow>

#include <functional>
#include <memory>

class QOpenGLContext;
class QOpenGLFramebufferObject;

namespace Nuvra::GPU {

class ViewSurface : public QWindow
{
public:
    struct Hooks
    {
        std::function<void()> initialize;
        std::function<void(int width, int height)> resize;
        // Draws a frame into the bound picture and returns the view rectangles it drew (logical
        // pixels, top-left origin); an empty region presents nothing.
        std::function<QRegion()> paint;
        std::function<void()> presented;
    };

    explicit ViewSurface(Hooks hooks);
    ~ViewSurface() override;

    // The context, once made; null before the window first exists with a size.
    QOpenGLContext* context() const noexcept { return m_context.get(); }
    // Makes the context and the picture when they are missing and the window allows it.
    bool prepare();
    // The context made current with the picture bound, and released.
    void makeCurrent();
    void doneCurrent();
    // Asks for a frame on the next update request.
    void scheduleFrame();
    // Draws a frame now and presents what it drew.
    void renderNow();
    // Presents view rectangles of the kept picture; emits nothing when the region is empty.
    void present(const QRegion& region);
    // The picture after a fresh frame, as Qt's OpenGL widget grabs it; null without a context.
    QImage grabPicture();
    // Whether the window is shown and its picture made at its size, complete.
    bool pictureReady() const;
    // Whether presents copy only the rectangles drawn.
    bool presentsPartially() const noexcept { return m_copySubBuffer != nullptr || m_egl.swapWithDamage; }

    // Pixels of the picture read back to be shown again without drawing: the view rectangles of a
    // region, each as its device pixels (window coordinates, top-left origin) and their image.
    struct KeptPixels
    {
        QRegion region;
        QList<QRect> device;
        QList<QImage> images;
        qint64 bytes = 0;
        bool isEmpty() const noexcept { return images.isEmpty(); }
    };
    // Whether kept pixels can be shown: the window takes pixels directly. On either road the next
    // present covers them with the picture, which the caller has made catch up.
    bool showsKept() const noexcept { return m_windowPixels.usable(); }
    // Reads the picture under a region, with the context current; empty where nothing can be shown.
    KeptPixels keepPixels(const QRegion& region);
    // Shows kept pixels in the window, the picture unchanged; an expose shows them again over the
    // picture until the next present, which the caller makes cover them.
    bool showKept(const KeptPixels& kept);

protected:
    bool event(QEvent* e) override;
    void exposeEvent(QExposeEvent* e) override;

private:
    using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int width, int height);
    // EGL's calls for partial presents, resolved from the context; null where the driver lacks them.
    struct EglPresents
    {
        using Surface = void* (*)(int readDraw);
        using Query = unsigned (*)(void* display, void* surface, int attribute, int* value);
        using Damage = unsigned (*)(void* display, void* surface, const int* rects, int count);
        void* display = nullptr;
        Surface currentSurface = nullptr;
        Query querySurface = nullptr;
        Damage swapWithDamage = nullptr;
        Damage setDamageRegion = nullptr;
        bool usable() const noexcept { return currentSurface && (querySurface || swapWithDamage); }
    };

    QSize pixelSize() const;
    bool ensurePicture();
    bool hasPicture() const noexcept;
    void bindPicture();
    void resolvePartialPresent();
    void resolveEglPresents();
    // Copies what the back buffer lacks from the picture and presents the region (EGL road).
    void presentDamaged(const QRegion& region);
    QRegion drawFrame();
    void presentPicture(const QRegion& region);
    void release();

    Hooks m_hooks;
    std::unique_ptr<QOpenGLContext> m_context;
    // The kept picture where a swap would lose it; with partial presents it is the back buffer.
    std::unique_ptr<QOpenGLFramebufferObject> m_picture;
    QSize m_pictureSize;
    bool m_initialized = false;
    // The picture holds a complete frame at its size: an expose only presents it again.
    bool m_pictureComplete = false;
    bool m_frameWanted = false;
    CopySubBuffer m_copySubBuffer = nullptr;
    void* m_display = nullptr;
    EglPresents m_egl;
    BufferDamage m_damage;
    WindowPixels m_windowPixels;
    // The native window the pixels were bound to, usable or not.
    WId m_pixelsWindow = 0;
    // What the window shows over the picture since the last present.
    KeptPixels m_shownKept;
};

} // namespace Nuvra::GPU
