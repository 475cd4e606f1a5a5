// Opening a 24-megapixel photo in the main window: from the open request to the first complete
// frame of the image window (the load thread, installing the document, compositing and drawing),
// for a JPEG and a TIFF of the same pixels, beside `vips copy` of the same file as the floor of
// decoding it (start-up subtracted). Runs on an X server (the image window draws through OpenGL):
//   QT_QPA_PLATFORM=xcb xvfb-run -a build/release/bench/bench_mainwindowopen

#include "app/mainwindow/pluginui.h"
#include "app/nuvraapplication.h"
#include "dataview/imagewindow.h"
#include "document/fileformat/fileformatmanager.h"
#include "document/fileformat/filesaveoptionsbase.h"
#include "document/metadata.h"
#include "document/workspace/workspace.h"
#include "gpu/fastviewport.h"
#include "support/peerprogram.h"
#include "support/photoimage.h"

#include "ui_pluginui.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>

#include <benchmark/benchmark.h>

using namespace Nuvra;

namespace {

constexpr int FrameTimeoutMs = 120000;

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

    // From the request to the first frame drawn once the document is composited and shown.
    bool open(const QString& path)
    {
        QEventLoop loop;
        bool loaded = false;
        bool ok = false;
        GPU::FastViewport* view = window->form().mainView->MasterViewport();
        QObject::connect(window.get(), &PluginUI::loadFinished, &loop, [&](bool result) {
            loaded = true;
            ok = result;
            if (!result)
                loop.quit();
        });
        QObject::connect(view, &QOpenGLWidget::frameSwapped, &loop, [&] {
            if (loaded && window->workSpace().DeferredViewActions() == 0 && !view->FullRepaintPending())
                loop.quit();
        });
        QTimer::singleShot(FrameTimeoutMs, &loop, &QEventLoop::quit);
        window->loadImage(path);
        loop.exec();
        return ok;
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_OpenToFirstFrame(benchmark::State& state, bool tiff)
{
    Fixture& f = fixture();
    const QString path = tiff ? f.tiff : f.jpeg;
    if (path.isEmpty()) {
        state.SkipWithError("the test file could not be written");
        return;
    }
    for (auto _ : state)
        if (!f.open(path)) {
            state.SkipWithError("the load failed or no frame came");
            return;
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

BENCHMARK_CAPTURE(BM_OpenToFirstFrame, jpeg, false)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK_CAPTURE(BM_OpenToFirstFrame, tiff, true)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK_CAPTURE(BM_VipsCopy, jpeg, false)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK_CAPTURE(BM_VipsCopy, tiff, true)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

} // namespace
