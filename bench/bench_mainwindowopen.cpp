// Opening a 24-megapixel photo in the main window: from the open request to the first complete
// frame of the image window (the load thread, installing the document, compositing and drawing),
// for a JPEG and a TIFF of the same pixels, beside `vips copy` of the same file as the floor of
// decoding it (start-up subtracted). Runs on an X server (the image window draws through OpenGL):
//   QT_QPA_PLATFORM=xcb xvfb-run -a build/release/bench/bench_mainwindowopen

#include "app/mainwindow/pluginui.h"
#include "app/nuvraapplication.h"
#include "dataview/imagewindow.h"
#include "formats/fileformatmanager.h"
#include "formats/filesaveoptionsbase.h"
#include "document/metadata.h"
#include "workspace/workspace.h"
#include "gpu/fastviewport.h"
#include "support/peerprogram.h"
#include "support/photoimage.h"

#include "ui_pluginui.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>

using namespace Nuvra;

namespace {

constexpr int FrameTimeoutMs = 120000;
// How often the open looks whether the view's state has settled after the last frame; it only
// finds the end, the time reported is the frame's own.
constexpr int SettleCheckMs = 5;

struct Fixture
{
    QTemporaryDir home;
    std::unique_ptr<NuvraApplication> app;
    std::unique_ptr<PluginUI> window;
    QString jpeg, tiff;

    Fixture()
    {
        const QByteArray root = home.path().toUtf8();
        qputenv("HOME", root);
        for (const char* name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME" })
            qputenv(name, root + "/" + name);
        static int argc = 1;
        static char name[] = "bench_mainwindowopen";
        static char* argv[] = { name, nullptr };
        app = std::make_unique<NuvraApplication>(argc, argv);
        window = std::make_unique<PluginUI>();
        window->resize(1400, 900);
        window->show();
        jpeg = write(QStringLiteral("photo.jpg"));
        tiff = write(QStringLiteral("photo.tif"));
    }

    QString write(const QString& name) const
    {
        const QString path = home.filePath(name);
        const DataStorage::PixelPlane plane = Bench::photoPlane();
        const Document::shared_ptr<Document::MetaData> metadata(new Document::MetaData());
        auto* registry = window->formatManager();
        const auto options = registry->GetNativeSaveOptions(path, plane, metadata);
        if (!options || !registry->Save(options, nullptr))
            return QString();
        return path;
    }

    // Milliseconds from the request to the first frame that shows the composited document, or a
    // negative value when the load failed or no such frame came. A mode may show the image in the
    // window's second viewport and hide the first, so both are watched and the visible ones count.
    // The workspace finishes its deferred view actions in the scene graph's queued report, which
    // may arrive after the frame that already shows the composite and then draws nothing new: the
    // frame counts once they have run without asking for another full repaint, found at the next
    // frame or the next check.
    double open(const QString& path)
    {
        QEventLoop loop;
        QElapsedTimer clock;
        bool loaded = false;
        bool ok = false;
        double framedMs = -1;
        double completeMs = -1;
        const DataView::ImageWindow* imageWindow = window->form().mainView;
        const std::array<GPU::FastViewport*, 2> views { imageWindow->MasterViewport(), imageWindow->SlaveViewport() };
        const auto repaintPending = [&] {
            return std::any_of(views.begin(), views.end(),
                [](const GPU::FastViewport* v) { return v && v->isVisible() && v->FullRepaintPending(); });
        };
        const auto settled = [&] {
            if (loaded && framedMs >= 0 && window->workSpace().DeferredViewActions() == 0 && !repaintPending()) {
                completeMs = framedMs;
                loop.quit();
            }
        };
        QObject::connect(window.get(), &PluginUI::loadFinished, &loop, [&](bool result) {
            loaded = true;
            ok = result;
            if (!result)
                loop.quit();
        });
        for (GPU::FastViewport* view : views) {
            if (!view)
                continue;
            QObject::connect(view, &QOpenGLWidget::frameSwapped, &loop, [&, view] {
                if (loaded && imageWindow->BaseImageExist() && !view->FullRepaintPending())
                    framedMs = clock.nsecsElapsed() / 1e6;
                settled();
            });
        }
        QTimer check;
        check.setInterval(SettleCheckMs);
        QObject::connect(&check, &QTimer::timeout, &loop, settled);
        check.start();
        QTimer::singleShot(FrameTimeoutMs, &loop, &QEventLoop::quit);
        clock.start();
        window->loadImage(path);
        loop.exec();
        return ok ? completeMs : -1;
    }
};

std::unique_ptr<Fixture>& fixtureSlot()
{
    static std::unique_ptr<Fixture> f;
    return f;
}

Fixture& fixture()
{
    std::unique_ptr<Fixture>& f = fixtureSlot();
    if (!f)
        f = std::make_unique<Fixture>();
    return *f;
}

void BM_OpenToFirstFrame(benchmark::State& state, bool tiff)
{
    Fixture& f = fixture();
    const QString path = tiff ? f.tiff : f.jpeg;
    if (path.isEmpty()) {
        state.SkipWithError("the test file could not be written");
        return;
    }
    for (auto _ : state) {
        const double ms = f.open(path);
        if (ms < 0) {
            state.SkipWithError("the load failed or no frame came");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["Mpix/s"] = benchmark::Counter(
        double(Bench::PhotoWidth) * Bench::PhotoHeight / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_VipsCopy(benchmark::State& state, bool tiff)
{
    Fixture& f = fixture();
    const QString path = tiff ? f.tiff : f.jpeg;
    const QString tiny = f.home.filePath(tiff ? QStringLiteral("tiny.tif") : QStringLiteral("tiny.jpg"));
    Bench::runProgram(
        QStringLiteral("vips"), { QStringLiteral("black"), tiny, QStringLiteral("1"), QStringLiteral("1") });
    const QString out = f.home.filePath(QStringLiteral("copy.v"));
    const Bench::PeerProgram vips(QStringLiteral("vips"), { QStringLiteral("copy"), tiny, out });
    if (!vips.available()) {
        state.SkipWithError("vips is not installed");
        return;
    }
    for (auto _ : state) {
        const Bench::PeerTimes times = vips.run({ QStringLiteral("copy"), path, out });
        if (!times.ok) {
            state.SkipWithError("vips copy failed");
            return;
        }
        state.SetIterationTime(times.wallMs / 1000.0);
    }
}

BENCHMARK_CAPTURE(BM_OpenToFirstFrame, jpeg, false)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK_CAPTURE(BM_OpenToFirstFrame, tiff, true)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK_CAPTURE(BM_VipsCopy, jpeg, false)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK_CAPTURE(BM_VipsCopy, tiff, true)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

} // namespace

// The window and the application go before main returns: destroyed among the static objects after
// it, they would outlive the libraries' own statics that they still use.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    fixtureSlot().reset();
    benchmark::Shutdown();
    return 0;
}
