// The idle main window: a 24-megapixel photo open in a 1920 x 1080 view, the Lentiko mode with its
// preview box shown (its outline marching), nothing touched. What the whole process spends over
// 10 s, every thread counted (those of the software renderer too):
//  - BM_IdleWindow/active: the application active, as when the user looks at the window;
//  - BM_IdleWindow/inactive: the input focus given to no window, so that the application is
//    inactive, as when the user works in another program.
//  - BM_IdleWindowAt100/active and /inactive: the same with the 100 % interface scale stored (what
//    choosing it in Preferences stores) before the program starts: the photo
//    opened at the window's own size, the window then made 2220 x 1260 (the photo, fitted before,
//    then covers less than a ninth of the view); BM_IdleWindowEgl: that window through EGL
//    (QT_XCB_GL_INTEGRATION=xcb_egl),
//    whose label says whether its views present partially. Each runs this program again as its
//    child (NUVRA_BENCH_IDLE_CHILD), since the window's start and OpenGL road are the process's.
//
// Counters:
//  - cpu_pct: user and system time over the wall time, in per cent of one core;
//  - ticks: the same time in the kernel's clock ticks (utime + stime of /proc/self/stat), as a
//    process monitor reads it;
//  - frames and fps: the frames the image window's views presented;
//  - drawn_px: the view pixels a presented frame drew, on average (the rest of the view's picture
//    is kept); view_px: the pixels of the views that presented them;
//  - kept_shows: the frames shown from the ants' kept pixels, without drawing;
//  - plain_cpu_pct and plain_fps (the active rows): the peer, a plain Qt widget of the view's size
//    (support/plainants.h) that marches the rectangles a tick of the view drew at the ants' step,
//    run as this program's child (NUVRA_BENCH_IDLE_PLAIN) beside the watch: its window right of
//    this program's, never taking the focus, its own 10 s watch starting with the view's, so that
//    both spend the same spell of the machine (a slow spell of the host raises both).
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
#include "support/peerprogram.h"
#include "support/plainants.h"
#include "support/processusage.h"
#include "support/qtplatform.h"
#include "support/windowbench.h"
#include "workspace/workspace.h"

#include "ui_pluginui.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QRegion>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>

#include <xcb/xcb.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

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
// The large window at the 100 % interface scale.
constexpr int LargeWidth = 2220;
constexpr int LargeHeight = 1260;
constexpr double StoredScale = 1.0;
// A child's set-up and two 10 s watches, with room for a loaded machine.
constexpr int ChildWaitMs = 600000;
constexpr const char* ChildVariable = "NUVRA_BENCH_IDLE_CHILD";
constexpr const char* ChildOutVariable = "NUVRA_BENCH_IDLE_OUT";
// Names the plain peer's window and rectangles (plainSpec) for its child.
constexpr const char* PlainVariable = "NUVRA_BENCH_IDLE_PLAIN";
// The plain peer's pattern steps as the ants do and has cells of this side, in pixels.
constexpr int PlainStepMs = GPU::FastViewport::AntsPeriodMs / GPU::FastViewport::PatternSize;
constexpr int PlainCell = 4;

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
    Bench::WindowBench bench;
    bool ready = false;

    Fixture()
        : Fixture(Bench::WindowStart { QSize(ViewWidth, ViewHeight), {}, -1 })
    {
    }
    // After the photo is open and the box shown, the window is made `later` (when valid).
    explicit Fixture(const Bench::WindowStart& start, QSize later = {})
        : bench("bench_idlewindow", start)
    {
        const QString path = bench.writePhoto(QStringLiteral("photo.jpg"));
        if (path.isEmpty() || !bench.load(path, WaitMs))
            return;
        QComboBox* combo = bench.window().form().modeCombo;
        const int index = combo->findData(LentikoMode);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        ready = Bench::WindowBench::processUntil([&] { return boxShown() && settled(); }, WaitMs);
        if (ready && later.isValid()) {
            // Fitted at the window's first size, as a photo opened in it is shown (under EGL the
            // first frame may come before the views have their size).
            bench.imageWindow().Fit2Viewport(false);
            ready = Bench::WindowBench::processUntil([&] { return settled(); }, WaitMs);
            bench.window().resize(later);
            ready = Bench::WindowBench::processUntil(
                [&] { return bench.window().size() == later && boxShown() && settled(); }, WaitMs);
        }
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

// What the process spent over one watch of the idle window; `error` says why there is none.
struct Idle
{
    std::string error;
    double cpuPct = 0, ticks = 0, frames = 0, fps = 0, drawnPx = 0, viewPx = 0, keptShows = 0;
    // The plain peer's figures; below 0 when it has none.
    double plainCpuPct = -1, plainFps = 0;
};

std::uint64_t keptShows(const Fixture& f)
{
    std::uint64_t shows = 0;
    for (const GPU::FastViewport* view : f.bench.views())
        shows += view->KeptTickShows();
    return shows;
}

// The view's size, where the peer's window goes (its left edge) and the rectangles, as numbers
// apart: width height left, then x y width height each.
QString plainSpec(const QSize& view, int left, const QRegion& steps)
{
    QStringList numbers { QString::number(view.width()), QString::number(view.height()), QString::number(left) };
    for (const QRect& r : steps)
        numbers << QString::number(r.x()) << QString::number(r.y()) << QString::number(r.width())
                << QString::number(r.height());
    return numbers.join(' ');
}

struct PlainSpec
{
    QSize view;
    int left = 0;
    QRegion steps;
};

bool parsePlainSpec(const QString& text, PlainSpec& spec)
{
    const QStringList fields = text.split(' ', Qt::SkipEmptyParts);
    if (fields.size() < 7 || fields.size() % 4 != 3)
        return false;
    std::vector<int> n;
    for (const QString& field : fields) {
        bool ok = false;
        n.push_back(field.toInt(&ok));
        if (!ok || n.back() < 0)
            return false;
    }
    spec.view = QSize(n[0], n[1]);
    spec.left = n[2];
    for (std::size_t i = 3; i + 3 < n.size(); i += 4)
        spec.steps += QRect(n[i], n[i + 1], n[i + 2], n[i + 3]);
    return !spec.view.isEmpty() && !spec.steps.isEmpty();
}

// Printed by the peer's child when its watch starts.
constexpr char PlainWatching[] = "watching";

// The plain peer, as its child: its window beside the given left edge, never taking the focus (the
// watched window stays active), one watch; "cpu_pct fps" in the file named by ChildOutVariable.
int runPlainChild(const QString& text, const QString& out)
{
    PlainSpec spec;
    QFile file(out);
    if (!parsePlainSpec(text, spec) || !file.open(QIODevice::WriteOnly | QIODevice::Text))
        return 1;
    Bench::useXcbPlatform();
    static int argc = 1;
    static char name[] = "bench_idlewindow";
    static char* argv[] = { name, nullptr };
    QApplication app(argc, argv);
    Bench::PlainAnts ants(spec.view, spec.steps, PlainStepMs, PlainCell);
    ants.setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    ants.setAttribute(Qt::WA_ShowWithoutActivating);
    ants.move(spec.left, 0);
    ants.show();
    if (!Bench::WindowBench::processUntil(
            [&] { return ants.windowHandle() && ants.windowHandle()->isExposed() && ants.frames() > 0; }, StateWaitMs))
        return 1;
    ants.start();
    runUndisturbed(SettleMs);
    const qint64 framesBefore = ants.frames();
    const Bench::ProcessUsage before = Bench::ProcessUsage::now();
    QElapsedTimer clock;
    clock.start();
    std::printf("%s\n", PlainWatching);
    std::fflush(stdout);
    runUndisturbed(IdleMs);
    const double wallMs = double(clock.nsecsElapsed()) / 1e6;
    const Bench::ProcessUsage used = Bench::ProcessUsage::now() - before;
    const double cpuPct = 100.0 * (used.userMs + used.systemMs) / wallMs;
    const double fps = 1000.0 * double(ants.frames() - framesBefore) / wallMs;
    file.write((std::to_string(cpuPct) + " " + std::to_string(fps) + "\n").c_str());
    return 0;
}

// The plain peer's child, started beside a watch: it settles, says when its own watch starts (the
// watch beside it starts then, so that both spend the same spell of the machine) and leaves its
// figures in a file.
class PlainPeer
{
public:
    PlainPeer(const QSize& view, int left, const QRegion& steps)
    {
        if (!m_folder.isValid())
            return;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(PlainVariable), plainSpec(view, left, steps));
        environment.insert(QLatin1String(ChildOutVariable), outPath());
        m_child.setProcessEnvironment(environment);
        m_child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_child.start(Bench::selfProgram(), {});
    }
    // Turns the event loop until the child's watch has started; false when it ended or failed first.
    bool waitWatching()
    {
        if (!m_child.waitForStarted(StateWaitMs))
            return false;
        QByteArray said;
        Bench::WindowBench::processUntil(
            [&] {
                said += m_child.readAllStandardOutput();
                return said.contains(PlainWatching) || m_child.state() == QProcess::NotRunning;
            },
            ChildWaitMs);
        return said.contains(PlainWatching);
    }
    // Waits for the child's end (event loop turning) and gives its figures; false without them.
    bool finish(double& cpuPct, double& fps)
    {
        Bench::WindowBench::processUntil([&] { return m_child.state() == QProcess::NotRunning; }, ChildWaitMs);
        if (m_child.state() != QProcess::NotRunning || m_child.exitStatus() != QProcess::NormalExit
            || m_child.exitCode() != 0)
            return false;
        QFile file(outPath());
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return false;
        const QList<QByteArray> fields = file.readAll().trimmed().split(' ');
        if (fields.size() != 2)
            return false;
        cpuPct = fields[0].toDouble();
        fps = fields[1].toDouble();
        return true;
    }
    ~PlainPeer()
    {
        if (m_child.state() != QProcess::NotRunning) {
            m_child.kill();
            m_child.waitForFinished(StateWaitMs);
        }
    }

private:
    QString outPath() const { return m_folder.filePath(QStringLiteral("plain.txt")); }

    QTemporaryDir m_folder;
    QProcess m_child;
};

QRegion regionOf(const GPU::FastViewport& view)
{
    QRegion region;
    for (const auto& r : view.LastFrameRegion())
        region += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    return region;
}

// The peer's window goes right of every window of this program.
int rightOfWindows()
{
    int right = 0;
    for (const QWindow* window : QGuiApplication::topLevelWindows())
        if (window->isVisible())
            right = std::max(right, window->frameGeometry().right() + 1);
    return right;
}

// An active watch has the plain peer beside it (plain_cpu_pct, plain_fps).
Idle watchIdle(Fixture& f, bool inactive)
{
    Idle idle;
    if (!f.ready) {
        idle.error = "the photo could not be opened or the preview box did not settle";
        return idle;
    }
    if (inactive) {
        if (!focusNoWindow()
            || !Bench::WindowBench::processUntil(
                [] { return !applicationActive() && !QApplication::activeWindow(); }, StateWaitMs)) {
            idle.error = "the application did not become inactive";
            return idle;
        }
    } else {
        f.bench.window().activateWindow();
        if (!Bench::WindowBench::processUntil([] { return applicationActive(); }, StateWaitMs)) {
            idle.error = "the application did not become active";
            return idle;
        }
    }
    bool watching = false;
    int frames = 0;
    double drawn = 0;
    GPU::FastViewport* last = nullptr;
    const Bench::FrameWatch watch(f.bench.imageWindow(), [&](GPU::FastViewport* view) {
        last = view;
        if (!watching)
            return;
        ++frames;
        drawn += double(view->LastFrameRegion().area());
        idle.viewPx = std::max(idle.viewPx, double(view->width()) * view->height());
    });
    runUndisturbed(SettleMs);
    if (!f.boxShown()) {
        idle.error = "the preview box is not shown";
        return idle;
    }
    std::unique_ptr<PlainPeer> peer;
    if (!inactive && last) {
        peer = std::make_unique<PlainPeer>(last->size(), rightOfWindows(), regionOf(*last));
        if (!peer->waitWatching())
            peer.reset();
    }
    watching = true;
    const std::uint64_t showsBefore = keptShows(f);
    const Bench::ProcessUsage before = Bench::ProcessUsage::now();
    const double ticksBefore = processTicks();
    QElapsedTimer clock;
    clock.start();
    runUndisturbed(IdleMs);
    const double wallMs = double(clock.nsecsElapsed()) / 1e6;
    const Bench::ProcessUsage used = Bench::ProcessUsage::now() - before;
    idle.ticks = processTicks() - ticksBefore;
    watching = false;
    if (inactive == applicationActive()) {
        idle.error = "the application's state changed during the watch";
        return idle;
    }
    idle.cpuPct = 100.0 * (used.userMs + used.systemMs) / wallMs;
    idle.frames = frames;
    idle.fps = 1000.0 * frames / wallMs;
    idle.drawnPx = frames > 0 ? drawn / frames : 0;
    idle.keptShows = double(keptShows(f) - showsBefore);
    if (peer && !peer->finish(idle.plainCpuPct, idle.plainFps))
        idle.plainCpuPct = -1;
    return idle;
}

bool inactiveRow(const benchmark::State& state)
{
    return state.range(0) == 1;
}

void report(benchmark::State& state, const Idle& idle, const std::string& label)
{
    if (!idle.error.empty()) {
        state.SkipWithError(idle.error.c_str());
        return;
    }
    state.counters["cpu_pct"] = idle.cpuPct;
    state.counters["ticks"] = idle.ticks;
    state.counters["frames"] = idle.frames;
    state.counters["fps"] = idle.fps;
    state.counters["drawn_px"] = idle.drawnPx;
    state.counters["view_px"] = idle.viewPx;
    state.counters["kept_shows"] = idle.keptShows;
    if (idle.plainCpuPct >= 0) {
        state.counters["plain_cpu_pct"] = idle.plainCpuPct;
        state.counters["plain_fps"] = idle.plainFps;
    }
    state.SetLabel(!inactiveRow(state) && idle.plainCpuPct < 0 ? label + "; the plain peer has no figure" : label);
}

void BM_IdleWindow(benchmark::State& state)
{
    const bool inactive = inactiveRow(state);
    Idle idle;
    for (auto _ : state) {
        idle = watchIdle(fixture(), inactive);
        state.SetIterationTime(IdleMs / 1000.0);
    }
    report(state, idle, inactive ? "application inactive" : "application active");
}

// The large window at the 100 % scale, as its child: the active watch, then the inactive one, each
// a line of its figures in the file named by ChildOutVariable ("error <text>" where it has none),
// and how its views present.
int runChild(const QString& out)
{
    QFile file(out);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return 1;
    Fixture f(Bench::WindowStart { {}, {}, StoredScale }, QSize(LargeWidth, LargeHeight));
    for (const bool inactive : { false, true }) {
        const Idle idle = watchIdle(f, inactive);
        // NUVRA_BENCH_IDLE_SHOT names a PNG for the screen as the active watch left it.
        if (const QString shot = qEnvironmentVariable("NUVRA_BENCH_IDLE_SHOT"); !shot.isEmpty() && !inactive)
            f.bench.window().screen()->grabWindow(0).save(shot);
        const std::string line = idle.error.empty()
            ? std::to_string(idle.cpuPct) + " " + std::to_string(idle.ticks) + " " + std::to_string(idle.frames) + " "
                + std::to_string(idle.fps) + " " + std::to_string(idle.drawnPx) + " " + std::to_string(idle.viewPx)
                + " " + std::to_string(idle.keptShows) + " " + std::to_string(idle.plainCpuPct) + " "
                + std::to_string(idle.plainFps)
            : "error " + idle.error;
        file.write((line + "\n").c_str());
    }
    const GPU::FastViewport* master = f.bench.imageWindow().MasterViewport();
    file.write(master && master->PresentsPartiallyGPU() ? "partial\n" : "whole\n");
    file.write(master && master->ShowsKeptTicks() ? "kept\n" : "drawn\n");
    return 0;
}

struct ChildRun
{
    Idle watches[2];
    bool partial = false;
    bool kept = false;
};

// One child run for each road, shared by its two rows.
const ChildRun& childRun(bool egl)
{
    static std::map<bool, ChildRun> runs;
    if (auto it = runs.find(egl); it != runs.end())
        return it->second;
    ChildRun& run = runs[egl];
    QTemporaryDir folder;
    const QString out = folder.filePath(QStringLiteral("idle.txt"));
    QStringList environment { QStringLiteral("%1=1").arg(QLatin1String(ChildVariable)),
        QStringLiteral("%1=%2").arg(QLatin1String(ChildOutVariable), out),
        QStringLiteral("QT_XCB_GL_INTEGRATION=%1").arg(egl ? QStringLiteral("xcb_egl") : QStringLiteral("xcb_glx")) };
    const Bench::PeerTimes times = Bench::runProgram(Bench::selfProgram(), {}, environment);
    QFile file(out);
    QList<QByteArray> lines;
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        lines = file.readAll().split('\n');
    for (int i = 0; i < 2; ++i) {
        Idle& idle = run.watches[i];
        const QList<QByteArray> fields = i < lines.size() ? lines[i].split(' ') : QList<QByteArray>();
        if (!times.ok || fields.size() < 9) {
            idle.error = fields.value(0) == "error" ? lines[i].mid(6).toStdString() : "the child run failed";
            continue;
        }
        double* values[] = { &idle.cpuPct, &idle.ticks, &idle.frames, &idle.fps, &idle.drawnPx, &idle.viewPx,
            &idle.keptShows, &idle.plainCpuPct, &idle.plainFps };
        for (int k = 0; k < 9; ++k)
            *values[k] = fields[k].toDouble();
    }
    run.partial = lines.value(2) == "partial";
    run.kept = lines.value(3) == "kept";
    return run;
}

void runAt100(benchmark::State& state, bool egl)
{
    const bool inactive = inactiveRow(state);
    const ChildRun* run = nullptr;
    for (auto _ : state) {
        run = &childRun(egl);
        state.SetIterationTime(IdleMs / 1000.0);
    }
    std::string label = inactive ? "application inactive" : "application active";
    if (egl)
        label += run->partial ? "; EGL presents partially"
                              : "; EGL presents whole frames: no buffer age, no swap with damage";
    label += run->kept ? "; ticks shown from kept pixels" : "; every tick drawn";
    report(state, run->watches[inactive ? 1 : 0], label);
}

void BM_IdleWindowAt100(benchmark::State& state)
{
    runAt100(state, false);
}

void BM_IdleWindowEgl(benchmark::State& state)
{
    runAt100(state, true);
}

} // namespace

// The children first: the window of this process, once made, would be left beside theirs.
BENCHMARK(BM_IdleWindowAt100)
    ->ArgName("active_0_or_inactive_1")
    ->DenseRange(0, 1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleWindowEgl)
    ->ArgName("active_0_or_inactive_1")
    ->DenseRange(0, 1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleWindow)
    ->ArgName("active_0_or_inactive_1")
    ->DenseRange(0, 1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(PlainVariable))
        return runPlainChild(qEnvironmentVariable(PlainVariable), qEnvironmentVariable(ChildOutVariable));
    if (qEnvironmentVariableIsSet(ChildVariable))
        return runChild(qEnvironmentVariable(ChildOutVariable));
    return Nuvra::Bench::runWindowBenchmarks<Fixture>(argc, argv);
}
