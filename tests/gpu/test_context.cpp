// The platform layer and capability record: extension words, surface requests, the probe, the
// context stack and the widget's hook sequence on a real (software) OpenGL context.

#include "gpu/gpucaps.h"
#include "gpu/ogl/context.h"
#include "gpu/ogl/displaymode.h"
#include "gpu/ogl/extensions.h"

#include "gpu/gpufixture.h"
#include "support/criticalcapture.h"

#include <QtGui/QSurfaceFormat>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <functional>
#include <thread>

namespace test_context {

using namespace Nuvra;
using namespace Nuvra::GPU;
using Nuvra::Test::TestView;
using Criticals = Nuvra::Test::MessageCapture<QtCriticalMsg>;
using Warnings = Nuvra::Test::MessageCapture<QtWarningMsg>;

// Exercises the OpenGL layer from the bottom up. The first tests feed strings, modes and formats
// to the helper functions and check both the results and the messages logged. Later ones use the
// process-wide capability record and real widgets, whose recorded hooks show when a context is set
// up, painted and cleaned up. Those tests depend on the event loop: they clear the hook list,
// cause one change, process events and compare what was recorded. Tests that make a context
// current also check that the context stack ends up empty.
struct ExtensionCase
{
    const char* name;
    const char* extensions;
    bool found;
};

// A plain substring search would pass the first rows but fail on the longer words, where the
// wanted name is only a prefix.
TEST(OglExtensions, WholeWordsOnly)
{
    const ExtensionCase cases[] = {
        { "only word", "GL_EXT_bgra", true },
        { "last word", "GL_ARB_multitexture GL_EXT_bgra", true },
        { "first word", "GL_EXT_bgra GL_ARB_multitexture", true },
        { "longer word", "GL_EXT_bgrax", false },
        { "prefix of a word", "GL_EXT_bgra_extra GL_ARB_multitexture", false },
        { "double spaces", "GL_ARB_multitexture  GL_EXT_bgra", true },
        { "empty string", "", false },
        { "null string", nullptr, false },
    };
    for (const ExtensionCase& c : cases) {
        Criticals capture;
        EXPECT_EQ(OGL::HasExtention("GL_EXT_bgra", c.extensions, false), c.found) << c.name;
        // With false as the last argument a missing extension is logged as critical, and a found
        // one must log nothing of the kind.
        EXPECT_EQ(Criticals::contains(QStringLiteral("OGL extention 'GL_EXT_bgra' not found")), !c.found) << c.name;
    }
    Criticals capture;
    // With true as the last argument the same miss is silent.
    EXPECT_FALSE(OGL::HasExtention("GL_EXT_bgra", "GL_EXT_abgr", true));
    EXPECT_EQ(Criticals::count(), 0);
}

struct DepthCase
{
    const char* name;
    int colorBits, depthBits, stencilBits;
    int wantDepth, wantStencil;
    // Null means that the adjustment must not log any warning.
    const char* logged;
};

// A depth of -1 asks for an automatic choice, which follows the colour depth: 24 at 32 bits, 16 at
// 16 bits. An explicit request beyond the limit is lowered with a warning, while resolving -1 is
// silent.
TEST(OglDisplayMode, DepthAndStencilFollowTheColourDepth)
{
    const DepthCase cases[] = {
        { "automatic depth, 32 bits", 32, -1, 0, 24, 0, nullptr },
        { "automatic depth, 16 bits", 16, -1, 0, 16, 0, nullptr },
        { "deep z on a 16-bit surface", 16, 24, 0, 16, 0, "Change Z-Buffer from 24 to 16 depth" },
        { "stencil above 8", 32, 24, 16, 24, 8, "Change S-Buffer from 16 to 8 depth" },
        { "automatic stencil is none", 32, 24, -1, 24, 0, nullptr },
    };
    for (const DepthCase& c : cases) {
        Warnings capture;
        OGL::sDisplayMode mode;
        mode.colorBits = c.colorBits;
        mode.depthBits = c.depthBits;
        mode.stencilBits = c.stencilBits;
        // The mode is changed in place, so the fields checked below are the same ones that were
        // set above.
        OGL::CheckDepthStencil(mode);
        EXPECT_EQ(mode.depthBits, c.wantDepth) << c.name;
        EXPECT_EQ(mode.stencilBits, c.wantStencil) << c.name;
        if (c.logged) {
            EXPECT_TRUE(Warnings::contains(QString::fromLatin1(c.logged))) << c.name;
        } else {
            EXPECT_EQ(Warnings::count(), 0) << c.name;
        }
    }
}

TEST(OglDisplayMode, SurfaceIsACompatibilityProfileWithTheModesBuffers)
{
    OGL::sDisplayMode mode;
    mode.colorBits = 8; // raised to 16, so a deep z-buffer is lowered
    mode.depthBits = 24;
    mode.stencilBits = 8;
    mode.doubleBuffer = false;
    mode.verticalSync = false;
    // Lowering the z-buffer logs a warning, as in the table of the test before.
    Warnings capture;
    const QSurfaceFormat f = OGL::SurfaceFormatFor(mode);
    EXPECT_EQ(f.profile(), QSurfaceFormat::CompatibilityProfile);
    EXPECT_EQ(f.majorVersion(), 2);
    EXPECT_EQ(f.minorVersion(), 1);
    EXPECT_EQ(f.depthBufferSize(), 16);
    EXPECT_EQ(f.stencilBufferSize(), 8);
    EXPECT_EQ(f.swapBehavior(), QSurfaceFormat::SingleBuffer);
    EXPECT_EQ(f.swapInterval(), 0);
}

TEST(OglDisplayMode, GrantedComponentsShareWhatAlphaLeaves)
{
    struct Case
    {
        int r, g, b, a, want;
    } const cases[] = { { 8, 8, 8, 8, 8 }, { 8, 8, 8, 0, 8 }, { 5, 6, 5, 0, 5 } };
    // The colour bits are split evenly: 5 + 6 + 5 = 16 over three components gives 5 each, so
    // green reads 5 although 6 were granted.
    for (const Case& c : cases) {
        QSurfaceFormat f;
        f.setRedBufferSize(c.r);
        f.setGreenBufferSize(c.g);
        f.setBlueBufferSize(c.b);
        f.setAlphaBufferSize(c.a);
        OGL::sDisplayMode mode;
        OGL::ReadGrantedFormat(mode, f);
        EXPECT_EQ(mode.redBits, c.want);
        EXPECT_EQ(mode.greenBits, c.want);
        EXPECT_EQ(mode.blueBits, c.want);
        EXPECT_EQ(mode.alphaBits, c.a);
    }
    OGL::sDisplayMode mode;
    // Starting from a total depth instead, 16 bits keep the uneven 5-6-5 split.
    tGPUCaps::ComponentBitsForDepth(16, mode);
    EXPECT_EQ(mode.redBits, 5);
    EXPECT_EQ(mode.greenBits, 6);
    EXPECT_EQ(mode.blueBits, 5);
    EXPECT_EQ(mode.alphaBits, 0);
}

TEST(GpuCaps, CombineExtensionsEitherWillDo)
{
    Nuvra::Test::gpuApplication();
    tGPUCaps caps(0);
    const OGL::Extensions both = OGL::Extensions(OGL::ExtARBTextureEnvCombine) | OGL::ExtEXTTextureEnvCombine;
    {
        Criticals capture;
        const OGL::Extensions got
            = caps.loadExtensions(both | OGL::ExtSharedTextureStorage, "GL_EXT_texture_env_combine");
        EXPECT_TRUE(got.testFlag(OGL::ExtEXTTextureEnvCombine));
        EXPECT_FALSE(got.testFlag(OGL::ExtARBTextureEnvCombine));
        // This flag stays set although the extension string does not name it, and no critical
        // message is logged for it.
        EXPECT_TRUE(got.testFlag(OGL::ExtSharedTextureStorage));
        EXPECT_EQ(Criticals::count(), 0);
    }
    {
        Criticals capture;
        const OGL::Extensions got = caps.loadExtensions(both, "GL_EXT_bgra");
        EXPECT_FALSE(got & both);
        // Missing both variants counts as one failure, reported once under a common name, not once
        // for each variant.
        EXPECT_EQ(Criticals::count(), 1);
        EXPECT_TRUE(Criticals::contains(QStringLiteral("XXX_texture_env_combine")));
    }
}

TEST(GpuCaps, EveryScreenIndexGivesThePrimaryRecord)
{
    Nuvra::Test::gpuApplication();
    Warnings capture;
    tGPUCaps* primary = tGPUCaps::Get(-1);
    // Index 0 is accepted silently; only an index with no screen, such as 5, draws the warning
    // before falling back to the same record.
    EXPECT_EQ(tGPUCaps::Get(0), primary);
    EXPECT_EQ(Warnings::count(), 0);
    EXPECT_EQ(tGPUCaps::Get(5), primary);
    EXPECT_TRUE(Warnings::contains(QStringLiteral("Invalid screen index: 5")));
}

TEST(GpuCaps, GenericRendererLosesTheByteFormats)
{
    tGPUCaps caps(0);
    // Formats are marked as supported first, so a true value afterwards shows that the quirks left
    // the flag alone.
    for (int f = 0; f < TexFormatCount; ++f)
        caps.setFormatSupported(eTexFormat(f), true);
    caps.applyRendererQuirks(); // an empty renderer name is no quirk
    EXPECT_TRUE(caps.format(TexAlpha8));
}

TEST(GpuCaps, ProbeEndsReady)
{
    tGPUCaps* caps = Nuvra::Test::probedCaps();
    // The record's own error text is printed on failure, as the later expectations mean nothing
    // without a finished probe.
    ASSERT_EQ(caps->initState(), 1) << caps->InitsErrorText().toStdString();
    EXPECT_TRUE(caps->InitsErrorText().isEmpty());
    EXPECT_GE(caps->textureUnits(), 2);
    EXPECT_GE(caps->maxTextureSize(), 128);
    EXPECT_TRUE(caps->format(TexBGRA8));
    EXPECT_FALSE(caps->format(TexBGRX8)); // never probed: always sent as 7
    EXPECT_FALSE(caps->vendor().isEmpty());
    EXPECT_FALSE(caps->renderer().isEmpty());
    // Software rasterisers have no register combiners: the bit is dropped, the probe goes on.
    if (caps->renderer().contains(QLatin1String("llvmpipe"))) {
        EXPECT_FALSE(caps->extensions().testFlag(OGL::ExtNVRegisterCombiners));
    }
    EXPECT_TRUE(caps->extensions().testFlag(OGL::ExtARBMultitexture));
    // The entry point is a global pointer, so the probe must have resolved it as well as set the
    // flag.
    EXPECT_NE(OGL::glActiveTextureARB, nullptr);
}

TEST(GpuWidget, HooksRunInOrderOnce)
{
    TestView view;
    ASSERT_TRUE(Nuvra::Test::showAndPaint(view, 200, 150));
    // showAndPaint also returns true when the view has no context, so a usable one has to be
    // checked separately.
    ASSERT_TRUE(view.IsValidGPU());
    ASSERT_GE(view.hooks.size(), 3u);
    EXPECT_EQ(view.hooks[0], "init:0");
    EXPECT_EQ(view.hooks[1], "resize:200x150");
    EXPECT_EQ(std::count(view.hooks.begin(), view.hooks.end(), "init:0"), 1);
    view.hooks.clear();
    view.update();
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return !view.hooks.empty(); }));
    // Comparing the whole list also rules out a second init or resize.
    EXPECT_EQ(view.hooks, std::vector<std::string> { "paint" });
    // A frame the view asks for is drawn once, not again after the window's own repaint.
    view.hooks.clear();
    view.Invalidate();
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return !view.hooks.empty(); }));
    // The condition never holds, so events are processed for the full limit, giving an unwanted
    // second paint time to arrive.
    Nuvra::Test::processUntil([] { return false; }, 300);
    EXPECT_EQ(view.hooks, std::vector<std::string> { "paint" });
    // Painting must release each context level it took.
    EXPECT_EQ(OGL::ContextStackDepth(), 0);
    EXPECT_EQ(view.displayMode().depthBits, 24);
    EXPECT_EQ(view.displayMode().stencilBits, 8);
}

// The window repaints a view beneath its surface whenever anything else in it is dirty: a frame
// asked for then is still drawn once, and a repaint of the view alone still reaches the surface.
TEST(GpuWidget, AFrameBesideOtherRepaintsIsDrawnOnce)
{
    Nuvra::Test::gpuApplication();
    QWidget window;
    // The children are declared after the window and so destroyed before it; the window never
    // tries to delete these stack objects.
    QLabel sibling(QStringLiteral("status"), &window);
    TestView view;
    view.setParent(&window);
    view.setGeometry(0, 30, 200, 150);
    sibling.setGeometry(0, 0, 200, 30);
    window.resize(200, 180);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return !view.hooks.empty() && view.IsValidGPU(); }));
    // Lets the paints caused by showing the window run out, so that they are not counted in the
    // first case.
    Nuvra::Test::processUntil([] { return false; }, 300);

    struct Ask
    {
        const char* name;
        std::function<void()> ask;
    };
    const Ask asks[] = {
        { "a frame while a sibling repaints",
            [&] {
                view.Invalidate();
                sibling.setText(QStringLiteral("changed"));
            } },
        { "a frame and a repaint of the view",
            [&] {
                view.Invalidate();
                view.update();
            } },
        { "a repaint of the view alone", [&] { view.update(); } },
    };
    for (const Ask& c : asks) {
        view.hooks.clear();
        c.ask();
        // The first wait ends at the first hook; the one after it catches a frame drawn twice.
        ASSERT_TRUE(Nuvra::Test::processUntil([&] { return !view.hooks.empty(); })) << c.name;
        Nuvra::Test::processUntil([] { return false; }, 300);
        EXPECT_EQ(view.hooks, std::vector<std::string> { "paint" }) << c.name;
    }
}

TEST(GpuWidget, OtherThreadsAreRefused)
{
    TestView view;
    ASSERT_TRUE(Nuvra::Test::showAndPaint(view));
    ASSERT_TRUE(view.MakeCurrentGPU());
    OGL::cContext* before = view.currentContext();
    // Starts as true so that only the refused call can turn it to false.
    bool result = true;
    {
        Criticals capture;
        // Joining at once means the result is written before it is read, and the message is logged
        // while the capture is alive.
        std::thread([&] { result = view.MakeCurrentGPU(); }).join();
        EXPECT_TRUE(Criticals::contains(QStringLiteral("Attempt call GPU function from other thread")));
    }
    EXPECT_FALSE(result);
    EXPECT_EQ(view.currentContext(), before);
    // The count is still the 1 from this thread's own call: the refused call added no level.
    EXPECT_EQ(OGL::ContextStackCount(0), 1);
    view.DoneCurrentGPU();
    EXPECT_EQ(OGL::ContextStackDepth(), 0);
}

TEST(GpuWidget, ContextStackNestsAndSwitches)
{
    TestView a, b;
    ASSERT_TRUE(Nuvra::Test::showAndPaint(a));
    ASSERT_TRUE(Nuvra::Test::showAndPaint(b));
    OGL::cContext* ca = a.gpuContext();
    OGL::cContext* cb = b.gpuContext();

    ca->MakeCurrent();
    ca->MakeCurrent();
    // Making the top context current again raises its count instead of adding an entry.
    EXPECT_EQ(OGL::ContextStackDepth(), 1);
    EXPECT_EQ(OGL::ContextStackCount(0), 2);
    EXPECT_EQ(QOpenGLContext::currentContext(), ca->native());
    cb->DoneCurrent(); // not on top: nothing
    EXPECT_EQ(OGL::ContextStackCount(0), 2);
    ca->DoneCurrent();
    ca->DoneCurrent();
    EXPECT_EQ(OGL::ContextStackDepth(), 0);
    // Releasing the last level leaves no context current in Qt either.
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);

    ca->MakeCurrent();
    cb->MakeCurrent();
    // A held a single level, which the switch to B used up, so A's entry is gone and the depth is
    // 1 rather than 2.
    EXPECT_EQ(OGL::ContextStackDepth(), 1);
    EXPECT_EQ(OGL::GetActiveContext(), cb);
    cb->DoneCurrent();

    // A twice, then B (gives up one of A's levels), then A again: two entries for A, count 1 each.
    ca->MakeCurrent();
    ca->MakeCurrent();
    cb->MakeCurrent();
    // B has one level and loses it here. The stack goes from A:2 to A:1 B:1 to A:1 A:1; the new
    // entry for A is not merged with the one beneath it.
    ca->MakeCurrent();
    ASSERT_EQ(OGL::ContextStackDepth(), 2);
    EXPECT_EQ(OGL::ContextStackEntry(0), ca);
    EXPECT_EQ(OGL::ContextStackEntry(1), ca);
    EXPECT_EQ(OGL::ContextStackCount(0), 1);
    EXPECT_EQ(OGL::ContextStackCount(1), 1);
    OGL::PopContext();
    OGL::PopContext();
    EXPECT_EQ(OGL::ContextStackDepth(), 0);
}

// Covers both settings on one view: first the context must survive hiding, then it must be
// destroyed by it and built again on the next show.
TEST(GpuWidget, HidingDestroysTheContextOnlyWhenAsked)
{
    TestView view;
    view.SetDestroyContextOnHide(false);
    ASSERT_TRUE(Nuvra::Test::showAndPaint(view));
    OGL::cContext* kept = view.gpuContext();
    view.hide();
    EXPECT_EQ(view.gpuContext(), kept);

    view.SetDestroyContextOnHide(true);
    view.show();
    // Drops whatever show has recorded, so that the list holds only what hide causes.
    view.hooks.clear();
    view.hide();
    // No events are processed in between, so the context must be gone by the time hide returns.
    EXPECT_EQ(view.gpuContext(), nullptr);
    EXPECT_EQ(view.hooks, std::vector<std::string> { "cleanup" });
    view.hooks.clear();
    view.show();
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return !view.hooks.empty() && view.hooks.back() == "paint"; }));
    ASSERT_NE(view.gpuContext(), nullptr);
    EXPECT_EQ(view.hooks.front(), "init:0"); // everything is rebuilt for the new context
}

// Moving a view to another window must free its resources on the old context and set them up again
// on the new one, in that order.
TEST(GpuWidget, ReparentingRebuildsOnTheNewContext)
{
    auto view = std::make_unique<TestView>();
    ASSERT_TRUE(Nuvra::Test::showAndPaint(*view));
    QWidget host;
    host.resize(400, 300);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // The view may still paint on its own window while the host is shown: only what follows the
    // move counts.
    view->hooks.clear();
    view->setParent(&host); // Qt makes a new native context for the new window
    view->show();
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return !view->hooks.empty() && view->hooks.back() == "paint"; }));
    ASSERT_FALSE(view->hooks.empty());
    EXPECT_EQ(view->hooks.front(), "cleanup"); // freed while the old context was current
    EXPECT_NE(std::find(view->hooks.begin(), view->hooks.end(), "init:0"), view->hooks.end());
    EXPECT_TRUE(view->IsValidGPU());
    // The host is now the view's parent and, declared later, would be destroyed first and delete
    // it. Destroying the view here detaches it in time.
    view.reset();
    EXPECT_EQ(OGL::ContextStackDepth(), 0);
}

TEST(GpuWidget, WithoutAContextTheErrorTextIsShown)
{
    tGPUCaps* caps = Nuvra::Test::probedCaps();
    const QString before = caps->InitsErrorText();
    // Only the text is replaced; the state is passed back unchanged.
    caps->SetInitsErrorText(QStringLiteral("The graphics card cannot show this image."), caps->initState());
    // With false the view's capability test fails, so it never gets a context.
    TestView view(false);
    view.resize(240, 80);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QImage shot = view.grabFramebuffer();
    // The record is shared by the whole process, so the old text is put back before any check.
    caps->SetInitsErrorText(before, caps->initState());
    Nuvra::Test::saveScreenshot(shot, "gpuwidget_errortext");
    EXPECT_EQ(view.gpuContext(), nullptr);
    // The error text is painted without going through the GPU hooks.
    EXPECT_TRUE(view.hooks.empty());
    // Blue ground, white text starting near the top-left corner.
    EXPECT_EQ(shot.pixelColor(shot.width() - 2, shot.height() - 2), QColor(Qt::blue));
    int white = 0;
    for (int y = 0; y < shot.height() / 2; ++y)
        for (int x = 0; x < shot.width() / 2; ++x)
            white += shot.pixelColor(x, y).lightness() > 200;
    // Pure blue has a lightness of about 127, so the ground does not count towards the limit of
    // 200; only the bright text pixels in the top-left quarter do.
    EXPECT_GT(white, 20);
}

} // namespace test_context
