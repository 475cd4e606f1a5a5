// The idle main window: a 24-megapixel photo open in a 1920 x 1080 view, the Lentiko mode with its
// preview box shown (its outline marching), nothing touched. What the whole process spends over
// 10 s, every thread counted (those of the software renderer too):
//  - BM_IdleWindow/active: the application active, as when the user looks at the window;
//  - BM_IdleWindow/inactive: the input focus given to no window, so that the application is
//    inactive, as when the user works in another program.
//
// Counters:
//  - cpu_pct: user and system time over the wall time, in per cent of one core;
//  - ticks: the same time in the kernel's clock ticks (utime + stime of /proc/self/stat), as a
//    process monitor reads it;
//  - frames and fps: the frames the image window's views presented;
//  - drawn_px: the view pixels a presented frame drew, on average (the rest of the view's picture
//    is kept); view_px: the pixels of the views that presented them.
// The event loop runs undisturbed for the 10 s (one timer ends it). Needs an X server (xcb is
// chosen here); software OpenGL, as on virtual machines and remote desktops:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 2560x1600x24" build/release/bench/bench_idlewindow

#include "app/mainwindow/pluginui.h"
#include "dataview/imagewindow.h"
#include "dataview/tools/previewrecttool.h"
#include "filters/framework/threadfilterui.h"
#include "filters/sharpen/lentiko.h"
#include "gpu/fastviewport.h"
#include "gpu/virtualimage.h"
#include "support/processusage.h"
#include "support/windowbench.h"
#include "workspace/workspace.h"

#include "ui_pluginui.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>

#include <xcb/xcb.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

using namespace Nuvra;

namespace {

constexpr int ViewWidth = 1920;
constexpr int ViewHeight = 1080;
constexpr int WaitMs = 300000;
constexpr int StateWaitMs = 10000;
// How long the window is watched.
constexpr int IdleMs = 10000;
// Quiet time after the preview before the watch starts, so that no job or upload of the mode's
// start is counted.
constexpr int SettleMs = 2000;
constexpr int LentikoMode = 1;

// utime + stime of the whole process, in clock ticks.
double processTicks()
{
    std::ifstream file("/proc/self/stat");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The program's name in parentheses may hold spaces: the fields are counted after it.
    const std::size_t end = text.rfind(')');
    if (end == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(end + 1));
    std::string field;
    double utime = -1, stime = -1;
    // Fields 3 (the state) to 15 (stime): utime is the 14th, stime the 15th.
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14)
            utime = std::stod(field);
        else if (index == 15)
            stime = std::stod(field);
    }
    return utime < 0 || stime < 0 ? -1 : utime + stime;
}

struct Fixture
{
    Bench::WindowBench bench { "bench_idlewindow", QSize(ViewWidth, ViewHeight) };
    bool ready = false;

    Fixture()
    {
        const QString path = bench.writePhoto(QStringLiteral("photo.jpg"));
        if (path.isEmpty() || !bench.load(path, WaitMs))
            return;
        QComboBox* combo = bench.window().form().modeCombo;
        const int index = combo->findData(LentikoMode);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        ready = Bench::WindowBench::processUntil([&] { return boxShown() && settled(); }, WaitMs);
    }

    const Document::Filters::Lentiko* lentiko() const
    {
        return dynamic_cast<const Document::Filters::Lentiko*>(bench.window().workSpace().Filter().get());
    }
    bool boxShown() const
    {
        const auto* mode = lentiko();
        return mode && mode->previewTool() && mode->previewTool()->ViewBox().IsVisible()
            && mode->previewTool()->HasImage();
    }
    // No job runs or waits and every view has drawn what it shows; the box's outline keeps the
    // views' timers running, so they are not waited for.
    bool settled() const
    {
        const auto* mode = lentiko();
        if (!mode || mode->JobInProcessing() || mode->IsDeferredUpdatePending())
            return false;
        for (const GPU::FastViewport* view : bench.views()) {
            if (!view->isVisible())
                continue;
            if (view->FullRepaintPending())
                return false;
            for (const auto* item : view->drawItems())
                if (const auto* image = dynamic_cast<const GPU::VirtualImage*>(item))
                    if (image->IsVisible() && image->grid().toFill() > 0)
                        return false;
        }
        return true;
    }
};

Fixture& fixture()
{
    return Bench::windowFixture<Fixture>();
}

bool applicationActive()
{
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

// Gives the X input focus to no window: the application's windows lose it as when another
// program's window is chosen.
bool focusNoWindow()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return false;
    xcb_set_input_focus(x11->connection(), XCB_INPUT_FOCUS_NONE, XCB_NONE, XCB_CURRENT_TIME);
    xcb_flush(x11->connection());
    return true;
}

void runUndisturbed(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_IdleWindow(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.ready) {
        state.SkipWithError("the photo could not be opened or the preview box did not settle");
        return;
    }
    const bool inactive = state.range(0) == 1;
    if (inactive) {
        if (!focusNoWindow()
            || !Bench::WindowBench::processUntil(
                [] { return !applicationActive() && !QApplication::activeWindow(); }, StateWaitMs)) {
            state.SkipWithError("the application did not become inactive");
            return;
        }
    } else {
        f.bench.window().activateWindow();
        if (!Bench::WindowBench::processUntil([] { return applicationActive(); }, StateWaitMs)) {
            state.SkipWithError("the application did not become active");
            return;
        }
    }
    runUndisturbed(SettleMs);
    if (!f.boxShown()) {
        state.SkipWithError("the preview box is not shown");
        return;
    }
    int frames = 0;
    double cpuMs = 0, ticks = 0, wallMs = 0, drawn = 0, viewArea = 0;
    for (auto _ : state) {
        const Bench::FrameWatch watch(f.bench.imageWindow(), [&](GPU::FastViewport* view) {
            ++frames;
            drawn += double(view->LastFrameRegion().area());
            viewArea = std::max(viewArea, double(view->width()) * view->height());
        });
        const Bench::ProcessUsage before = Bench::ProcessUsage::now();
        const double ticksBefore = processTicks();
        QElapsedTimer clock;
        clock.start();
        runUndisturbed(IdleMs);
        wallMs = double(clock.nsecsElapsed()) / 1e6;
        const Bench::ProcessUsage used = Bench::ProcessUsage::now() - before;
        ticks = processTicks() - ticksBefore;
        cpuMs = used.userMs + used.systemMs;
        state.SetIterationTime(wallMs / 1000.0);
    }
    state.counters["cpu_pct"] = 100.0 * cpuMs / wallMs;
    state.counters["ticks"] = ticks;
    state.counters["frames"] = frames;
    state.counters["fps"] = 1000.0 * frames / wallMs;
    state.counters["drawn_px"] = frames > 0 ? drawn / frames : 0;
    state.counters["view_px"] = viewArea;
    state.SetLabel(inactive ? "application inactive" : "application active");
}

} // namespace

BENCHMARK(BM_IdleWindow)
    ->ArgName("active_0_or_inactive_1")
    ->DenseRange(0, 1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return Nuvra::Bench::runWindowBenchmarks<Fixture>(argc, argv);
}
