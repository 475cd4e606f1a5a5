// Files made to hold the program, and how soon it lets go of them:
// - a DNG whose opcode work fills its budget (a 3072 x 4096 noise sensor, a third of
//   MaxOpcodeWorkPerPixel MapPolynomial opcodes of the largest degree over its three colour
//   planes, all but the first row so that none folds into the linearisation: seconds of work when
//   nothing stops it): the time from a cancel to the return of its
//   file-dialog thumbnail and of its full load (the load thread's work), the cancel coming 300 ms
//   into the opcode lists;
// - the same file in the open dialog's thumbnail view: the time the dialog takes to close while its
//   thumbnail job runs, and the main window's close while the file loads (from close() to the
//   window gone);
// - an ordinary 24-megapixel DNG (6000 x 4000 lossless JPEG tiles, a hue/saturation map and a look
//   table): its full load cancelled at 20 points spread over the load, the longest time from a
//   cancel to the return (every step of the development looks at the cancel);
// - a JPEG of 4 header bytes and 8 GB of zeros (a sparse file): the time to refuse its summary and
//   its load (what lentiko-convert runs).
// No peer: these are the program's own limits. The window rows need an X server (xcb is chosen
// here):
//   xvfb-run -a build/release/bench/bench_hostilefiles

#include "app/mainwindow/pluginui.h"
#include "app/nuvraapplication.h"
#include "base/progressdata.h"
#include "document/metadata.h"
#include "filedialogs/fileiconprovider.h"
#include "filedialogs/nuvrafiledialog.h"
#include "formats/fileformatmanager.h"
#include "formats/raw/dng/dngopcodes.h"
#include "support/qtplatform.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtGui/QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

using namespace Nuvra;
using namespace Nuvra::Document::FileFormat;

namespace {

constexpr int CancelAfterMs = 300;
constexpr int HangGuardMs = 60000;

// Turns the event loop until the condition holds, at most ms; whether it held.
bool waitFor(const std::function<bool()>& condition, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() >= ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

void turn(int ms)
{
    waitFor([] { return false; }, ms);
}

struct Fixture
{
    QTemporaryDir home;
    std::unique_ptr<NuvraApplication> app;
    QString opcodes;
    QString sparse;
    QString big;

    Fixture()
    {
        const QByteArray root = home.path().toUtf8();
        qputenv("HOME", root);
        for (const char* name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME" })
            qputenv(name, root + "/" + name);
        static int argc = 1;
        static char name[] = "bench_hostilefiles";
        static char* argv[] = { name, nullptr };
        Nuvra::Bench::useXcbPlatform();
        app = std::make_unique<NuvraApplication>(argc, argv);
        QDir().mkpath(home.filePath(QStringLiteral("photos")));
        opcodes = makeDng(QStringLiteral("photos/opcodes.dng"),
            { "--no-preview", "--width", "3072", "--height", "4096", "--content", "noise", "--opcode2",
                "1,0,4096,3072,0,3,1,1,0,0.9,0.1,-0.05,0.03,-0.02,0.01,0.005,-0.002", "--opcode-repeat",
                QString::number(Document::FileFormat::MaxOpcodeWorkPerPixel / 3) });
        big = makeDng(QStringLiteral("big.dng"),
            { "--width", "6000", "--height", "4000", "--compression", "ljpeg", "--tile", "256x256", "--bits", "14",
                "--content", "noise", "--hsmap", "90,30,1", "--looktable", "36,8,16", "--no-preview" });
        sparse = makeSparseJpeg();
    }

    QString makeDng(const QString& name, const QStringList& options) const
    {
        const QString path = home.filePath(name);
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
            QStringList { QStringLiteral(NUVRA_SOURCE_DIR "/tests/formats/raw/dng/make_dng.py"), path } + options);
        if (!python.waitForFinished(-1) || python.exitCode() != 0)
            return QString();
        return path;
    }

    QString makeSparseJpeg() const
    {
        const QString path = home.filePath(QStringLiteral("nothing.jpg"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("\xFF\xD8\xFF\xE0", 4) != 4 || !file.resize(qint64(8) << 30))
            return QString();
        return path;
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

// Milliseconds from a cancel, `afterMs` into the work, to the work's return; negative when the work
// returned first.
double cancelLatencyMs(const std::function<void(DataStorage::ProgressData*)>& work, int afterMs = CancelAfterMs)
{
    DataStorage::ProgressData progress;
    std::atomic<bool> returned { false };
    std::atomic<long long> canceledAt { -1 };
    QElapsedTimer clock;
    clock.start();
    std::thread canceller([&] {
        while (!returned && clock.elapsed() < afterMs)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (returned)
            return;
        canceledAt = clock.nsecsElapsed();
        progress.setCanceled();
    });
    work(&progress);
    const long long at = clock.nsecsElapsed();
    returned = true;
    canceller.join();
    return canceledAt < 0 ? -1.0 : double(at - canceledAt) / 1e6;
}

void runCancel(benchmark::State& state,
    const std::function<void(const FileFormatManager&, const QString&, DataStorage::ProgressData*)>& work)
{
    Fixture& f = fixture();
    if (f.opcodes.isEmpty()) {
        state.SkipWithError("the opcode DNG could not be written");
        return;
    }
    FileFormatManager registry;
    registry.SetSilentMode(true);
    for (auto _ : state) {
        const double ms
            = cancelLatencyMs([&](DataStorage::ProgressData* progress) { work(registry, f.opcodes, progress); });
        if (ms < 0) {
            state.SkipWithError("the work ended before its cancel");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
    }
}

void BM_OpcodeThumbnailCancel(benchmark::State& state)
{
    runCancel(state, [](const FileFormatManager& registry, const QString& path, DataStorage::ProgressData* progress) {
        QImage image;
        registry.LoadThumbnail(path, image, 256, progress);
    });
}

void BM_OpcodeLoadCancel(benchmark::State& state)
{
    runCancel(state, [](const FileFormatManager& registry, const QString& path, DataStorage::ProgressData* progress) {
        DataStorage::PixelPlane plane;
        Document::shared_ptr<Document::MetaData> metadata(new Document::MetaData());
        registry.LoadPlane(path, plane, metadata, nullptr, progress);
    });
}

// The longest time from a cancel to the return of a full load of the big file, over cancels at 20
// points spread evenly over an uncancelled load's time.
void BM_BigDngLoadCancelAnywhere(benchmark::State& state)
{
    Fixture& f = fixture();
    if (f.big.isEmpty()) {
        state.SkipWithError("the big DNG could not be written");
        return;
    }
    FileFormatManager registry;
    registry.SetSilentMode(true);
    const auto load = [&](DataStorage::ProgressData* progress) {
        DataStorage::PixelPlane plane;
        Document::shared_ptr<Document::MetaData> metadata(new Document::MetaData());
        return registry.LoadPlane(f.big, plane, metadata, nullptr, progress);
    };
    QElapsedTimer whole;
    whole.start();
    if (!load(nullptr)) {
        state.SkipWithError("the big DNG does not load");
        return;
    }
    const double loadMs = double(whole.nsecsElapsed()) / 1e6;
    constexpr int Points = 20;
    for (auto _ : state) {
        double longest = 0;
        for (int point = 0; point < Points; ++point)
            longest = std::max(longest, cancelLatencyMs(load, int(loadMs * (point + 0.5) / Points)));
        state.SetIterationTime(longest / 1000.0);
    }
    state.counters["load_ms"] = loadMs;
}

// The open dialog on the opcode file's folder in its thumbnail view, closed while the thumbnail
// job of the file runs.
void BM_DialogCloseWhileThumbnailRuns(benchmark::State& state)
{
    Fixture& f = fixture();
    if (f.opcodes.isEmpty()) {
        state.SkipWithError("the opcode DNG could not be written");
        return;
    }
    for (auto _ : state) {
        auto dialog = std::make_unique<NuvraFileDialog>(nullptr);
        dialog->setViewMode(NuvraFileDialog::Thumbnail);
        dialog->setDirectory(QFileInfo(f.opcodes).absolutePath());
        dialog->show();
        if (!waitFor([&] { return !dialog->thumbnails().IsIdle(); }, HangGuardMs)) {
            state.SkipWithError("no thumbnail job started");
            return;
        }
        turn(CancelAfterMs);
        QElapsedTimer clock;
        clock.start();
        dialog.reset();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}

// The main window loading the opcode file, closed meanwhile: from close() to the window gone.
void BM_WindowCloseWhileLoading(benchmark::State& state)
{
    Fixture& f = fixture();
    if (f.opcodes.isEmpty()) {
        state.SkipWithError("the opcode DNG could not be written");
        return;
    }
    for (auto _ : state) {
        auto window = std::make_unique<PluginUI>();
        window->resize(1000, 700);
        window->show();
        if (!waitFor([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }, HangGuardMs)) {
            state.SkipWithError("the window did not show (an X server is needed)");
            return;
        }
        window->loadImage(f.opcodes);
        turn(CancelAfterMs);
        QElapsedTimer clock;
        clock.start();
        window->close();
        if (!waitFor([&] { return !window->isVisible(); }, HangGuardMs)) {
            state.SkipWithError("the window did not close");
            return;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        window.reset();
    }
}

void runSparse(benchmark::State& state, const std::function<bool(const FileFormatManager&, const QString&)>& work)
{
    Fixture& f = fixture();
    if (f.sparse.isEmpty()) {
        state.SkipWithError("the sparse file could not be made");
        return;
    }
    FileFormatManager registry;
    registry.SetSilentMode(true);
    for (auto _ : state) {
        if (work(registry, f.sparse)) {
            state.SkipWithError("the file of nothing was taken");
            return;
        }
    }
}

void BM_SparseJpegSummary(benchmark::State& state)
{
    runSparse(state, [](const FileFormatManager& registry, const QString& path) {
        ImageInfoStruct info;
        return registry.GetImageInfo(path, info);
    });
}

void BM_SparseJpegLoad(benchmark::State& state)
{
    runSparse(state, [](const FileFormatManager& registry, const QString& path) {
        DataStorage::PixelPlane plane;
        Document::shared_ptr<Document::MetaData> metadata(new Document::MetaData());
        return registry.LoadPlane(path, plane, metadata, nullptr, nullptr);
    });
}

BENCHMARK(BM_OpcodeThumbnailCancel)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();
BENCHMARK(BM_OpcodeLoadCancel)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();
BENCHMARK(BM_BigDngLoadCancelAnywhere)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_DialogCloseWhileThumbnailRuns)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_WindowCloseWhileLoading)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_SparseJpegSummary)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SparseJpegLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

// The application goes before main returns: destroyed among the static objects after it, it would
// outlive the libraries' own statics that it still uses.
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
