#pragma once

// The peer of the view's frame benchmarks: a plain window of the view's size and OpenGL format,
// beside the view on the same X server and renderer, that shows a frame's pixels the plainest way:
// one texture uploaded from them, one quad drawn, one whole swap, finished before it returns. No
// tiles, no kept picture, no partial present: what any viewer does at least to show those pixels,
// so that the view's figure over it holds on a loaded machine as on a quiet one. GUI thread.

#include <QtGui/QExposeEvent>
#include <QtGui/QOpenGLContext>
#include <QtGui/QWindow>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>

#include <memory>

namespace Nuvra::Bench {

class PlainGLView : public QWindow
{
public:
    PlainGLView(const QSize& size, const QSurfaceFormat& format, const QPoint& at)
    {
        setSurfaceType(QSurface::OpenGLSurface);
        setFormat(format);
        setFlags(Qt::FramelessWindowHint);
        setGeometry(QRect(at, size));
    }
    ~PlainGLView() override
    {
        if (m_context && m_context->makeCurrent(this)) {
            if (m_texture)
                m_gl->glDeleteTextures(1, &m_texture);
            m_context->doneCurrent();
        }
    }

    // Shows the window and makes its context; false where either fails.
    bool prepare()
    {
        if (m_gl)
            return true;
        show();
        if (!handle())
            return false;
        m_context = std::make_unique<QOpenGLContext>();
        m_context->setFormat(requestedFormat());
        if (!m_context->create() || !m_context->makeCurrent(this))
            return false;
        m_gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(m_context.get());
        if (!m_gl)
            return false;
        m_gl->glGenTextures(1, &m_texture);
        return true;
    }
    bool exposed() const { return isExposed(); }

    // Uploads width x height packed 8-bit RGB pixels as one texture, draws it over target (window
    // pixels, top-left origin) on the cleared window, swaps and finishes.
    bool present(const unsigned char* rgb, int width, int height, const QRect& target)
    {
        if (!prepare() || !m_context->makeCurrent(this))
            return false;
        QOpenGLFunctions_2_1* gl = m_gl;
        const QSize pixels = size() * devicePixelRatio();
        gl->glViewport(0, 0, pixels.width(), pixels.height());
        gl->glMatrixMode(GL_PROJECTION);
        gl->glLoadIdentity();
        gl->glOrtho(0, size().width(), size().height(), 0, -1, 1);
        gl->glMatrixMode(GL_MODELVIEW);
        gl->glLoadIdentity();
        gl->glClearColor(0.53f, 0.53f, 0.53f, 1.0f);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        gl->glEnable(GL_TEXTURE_2D);
        gl->glBindTexture(GL_TEXTURE_2D, m_texture);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        gl->glBegin(GL_QUADS);
        gl->glTexCoord2f(0, 0);
        gl->glVertex2i(target.left(), target.top());
        gl->glTexCoord2f(1, 0);
        gl->glVertex2i(target.left() + target.width(), target.top());
        gl->glTexCoord2f(1, 1);
        gl->glVertex2i(target.left() + target.width(), target.top() + target.height());
        gl->glTexCoord2f(0, 1);
        gl->glVertex2i(target.left(), target.top() + target.height());
        gl->glEnd();
        gl->glDisable(GL_TEXTURE_2D);
        m_context->swapBuffers(this);
        gl->glFinish();
        return true;
    }

private:
    std::unique_ptr<QOpenGLContext> m_context;
    QOpenGLFunctions_2_1* m_gl = nullptr;
    GLuint m_texture = 0;
};

} // namespace Nuvra::Bench
