#pragma once

// What the OpenGL tests share: a private HOME and XDG folders (set before the application starts),
// the application on the xcb platform, a probed capability record, and a view that records its
// hooks and draws a texture grid's nodes the plain fixed-function way.

#include "datastorage/pyramid/datapyramid.h"
#include "gpu/gpucaps.h"
#include "gpu/gpuwidget.h"
#include "gpu/ogl/context.h"
#include "gpu/texturegrid.h"

#include "support/guiapplication.h"
#include "support/testpaths.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace Nuvra::Test {

// The extensions the views ask for.
inline GPU::OGL::Extensions ViewExtensions()
{
    using namespace GPU::OGL;
    return Extensions(ExtARBMultitexture) | ExtEXTBlendColor | ExtEXTBlendMinMax | ExtEXTBlendSubtract | ExtEXTBgra
        | ExtSGISGenerateMipmap | ExtARBTextureEnvCombine | ExtEXTTextureEnvCombine | ExtNVRegisterCombiners;
}

// Settings, caches and data of the process go to a folder of the test's own.
inline QApplication* gpuApplication()
{
    static QTemporaryDir* home = [] {
        auto* dir = new QTemporaryDir;
        const QByteArray path = dir->path().toLocal8Bit();
        setenv("HOME", path.constData(), 1);
        setenv("XDG_CONFIG_HOME", (path + "/config").constData(), 1);
        setenv("XDG_CACHE_HOME", (path + "/cache").constData(), 1);
        setenv("XDG_DATA_HOME", (path + "/data").constData(), 1);
        return dir;
    }();
    Q_UNUSED(home);
    return ensureGuiApplication();
}

// The process's record, probed once with the views' extensions.
inline GPU::tGPUCaps* probedCaps()
{
    gpuApplication();
    GPU::tGPUCaps* caps = GPU::tGPUCaps::Get(-1);
    if (caps->initState() == 0)
        caps->Init(ViewExtensions());
    return caps;
}

// Made before the view's widget base, so that a test run alone has its application first.
struct ApplicationFirst
{
    ApplicationFirst() { gpuApplication(); }
};

class TestView : private ApplicationFirst, public GPU::GPUWidget
{
public:
    explicit TestView(bool canDraw = true)
        : m_canDraw(canDraw)
    {
    }
    ~TestView() override
    {
        if (gpuContext() && MakeCurrentGPU()) {
            freeGrid();
            DoneCurrentGPU();
        }
    }

    bool DoTestDrawCaps() override
    {
        GPU::tGPUCaps* caps = probedCaps();
        return m_canDraw && caps->initState() == 1;
    }
    void OnInitializeGPU(bool reinit) override
    {
        hooks.push_back(std::string("init:") + (reinit ? "1" : "0"));
        GPUWidget::OnInitializeGPU(reinit);
    }
    void OnResizeGPU(int w, int h) override
    {
        hooks.push_back("resize:" + std::to_string(w) + "x" + std::to_string(h));
    }
    void OnCleanupGPU(bool keep) override
    {
        hooks.push_back("cleanup");
        if (!keep)
            freeGrid();
        GPUWidget::OnCleanupGPU(keep);
    }
    void OnPaintGPU() override
    {
        hooks.push_back("paint");
        if (onPaint)
            onPaint(*this);
        else
            drawGrid();
    }

    // Draws every filled node of the grid with its texture (the level at the view's scale 1).
    void drawGrid();
    void freeGrid()
    {
        if (grid)
            grid->CleanupGPU();
    }

    std::vector<std::string> hooks;
    std::function<void(TestView&)> onPaint;
    GPU::cTextureGrid* grid = nullptr;
    int level = 0;
    double scale = 1.0;
    int remaining = -1;
    bool m_canDraw;
};

// Shows the view and waits until it has painted once.
inline bool showAndPaint(TestView& view, int w = 320, int h = 240)
{
    gpuApplication();
    view.resize(w, h);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return false;
    return processUntil([&] {
        return std::find(view.hooks.begin(), view.hooks.end(), "paint") != view.hooks.end() || !view.gpuContext();
    });
}

// The texels of the texture name (format 7 read back as 0xAARRGGBB words).
inline std::vector<unsigned> readTexture(QOpenGLFunctions_2_1* gl, unsigned name, int w, int h)
{
    std::vector<unsigned> texels(std::size_t(w) * std::size_t(h), 0);
    gl->glBindTexture(GL_TEXTURE_2D, name);
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl->glGetTexImage(GL_TEXTURE_2D, 0, 0x80E1 /* GL_BGRA */, 0x8367 /* GL_UNSIGNED_INT_8_8_8_8_REV */, texels.data());
    return texels;
}

// Writes an image under the build folder for a person to look at.
inline QString saveScreenshot(const QImage& image, const char* name)
{
    const QString path = Nuvra::Test::testPath("screenshots", u"/%1.png").arg(QLatin1String(name));
    image.save(path);
    return path;
}

inline void TestView::drawGrid()
{
    QOpenGLFunctions_2_1* gl = gpuContext()->gl();
    const qreal dpr = devicePixelRatioF();
    gl->glViewport(0, 0, int(width() * dpr), int(height() * dpr));
    gl->glClearColor(0.25f, 0.25f, 0.25f, 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    if (!grid || !grid->IsValidCache())
        return;
    const GPU::SizeT<int> size = grid->cacheEntry()->pyramid->level(level).size();
    GPU::RectT<int> visible(
        0, 0, std::min(size.width, int(width() / scale)), std::min(size.height, int(height() / scale)));
    const tAffineTransform<double> t = tAffineTransform<double>::scaling(scale, scale);
    remaining = grid->UpdateTextures(
        GPU::cTextureGrid::NodeRangeFor(visible), level, { scale, scale }, t, GPU::TexNearest, GPU::TexNearest, true);
    gl->glMatrixMode(GL_PROJECTION);
    gl->glLoadIdentity();
    gl->glOrtho(0, width(), height(), 0, -1, 1);
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glLoadIdentity();
    gl->glEnable(GL_TEXTURE_2D);
    gl->glColor4f(1, 1, 1, 1);
    auto& nodes = grid->nodes();
    for (int r = 0; r < nodes.rows(); ++r)
        for (int c = 0; c < nodes.columns(); ++c) {
            auto& node = nodes(r, c);
            if (!(node.flags & GPU::cTextureGrid::NodeFilled) || !node.texture->hasHandle()
                || node.texture->uniformCode() < 0)
                continue;
            node.texture->Bind(0);
            const float s = float(node.imageSize.width) / GPU::GridNodeSide;
            const float u = float(node.imageSize.height) / GPU::GridNodeSide;
            gl->glBegin(GL_QUADS);
            gl->glTexCoord2f(0, 0);
            gl->glVertex2f(node.corners[0].x, node.corners[0].y);
            gl->glTexCoord2f(s, 0);
            gl->glVertex2f(node.corners[1].x, node.corners[1].y);
            gl->glTexCoord2f(s, u);
            gl->glVertex2f(node.corners[2].x, node.corners[2].y);
            gl->glTexCoord2f(0, u);
            gl->glVertex2f(node.corners[3].x, node.corners[3].y);
            gl->glEnd();
            node.flags |= GPU::cTextureGrid::NodeDrawn;
        }
    gl->glDisable(GL_TEXTURE_2D);
    if (remaining > 0)
        update();
}

} // namespace Nuvra::Test
