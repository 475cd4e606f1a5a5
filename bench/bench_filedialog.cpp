// Listing a folder of 500 JPEG photos and decoding their thumbnails the way the file dialogs do:
// the model lists the folder in the background, reads every image's summary, and the thumbnail
// provider decodes each file's thumbnail at the largest size the dialogs record (256 pixels),
// until the provider is idle. Beside it vipsthumbnail makes 256-pixel thumbnails of the same
// files (start-up subtracted): the decode floor, in one single-threaded process - like for like
// with our provider, which has one worker by design - and in one process per core, each with its
// share of the files, since one process works through its files one at a time and its threads
// have little to share on a single thumbnail.

#include "filedialogs/filedialoghost.h"
#include "filedialogs/fileiconprovider.h"
#include "filedialogs/nuvrafilesystemmodel.h"
#include "support/jpegtools.h"
#include "support/peerprogram.h"
#include "support/photoimage.h"
#include "support/qtplatform.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

using namespace Nuvra::Document::FileFormat;

namespace {

constexpr int Photos = 500;
constexpr int PhotoWidth = 1600;
constexpr int PhotoHeight = 1200;
constexpr int ThumbnailSide = 256;
constexpr int TimeoutMs = 600000;

QApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_filedialog";
    static char* argv[] = { name, nullptr };
    Nuvra::Bench::useOffscreenPlatform();
    static QApplication app(argc, argv);
    return app;
}

struct PhotoFolder
{
    QTemporaryDir dir;
    QString photos;
    QString thumbnails;
    bool ok = false;

    PhotoFolder()
    {
        photos = dir.filePath(QStringLiteral("photos"));
        thumbnails = dir.filePath(QStringLiteral("thumbnails"));
        QDir().mkpath(photos);
        QDir().mkpath(thumbnails);
        const QString ppm = dir.filePath(QStringLiteral("source.ppm"));
        const QString first = photos + QStringLiteral("/photo000.jpg");
        if (!Nuvra::Test::writeFile(ppm, Nuvra::Bench::photoPpm(PhotoWidth, PhotoHeight))
            || !Nuvra::Test::runTool(QStringLiteral("cjpeg"),
                { QStringLiteral("-quality"), QStringLiteral("90"), QStringLiteral("-outfile"), first, ppm })
                    .ok)
            return;
        for (int i = 1; i < Photos; ++i)
            QFile::copy(first, QStringLiteral("%1/photo%2.jpg").arg(photos).arg(i, 3, 10, QLatin1Char('0')));
        ok = true;
    }
    QStringList files() const
    {
        QStringList list;
        for (const QString& name : QDir(photos).entryList({ QStringLiteral("*.jpg") }, QDir::Files))
            list << photos + QLatin1Char('/') + name;
        return list;
    }
};

PhotoFolder& folder()
{
    static PhotoFolder f;
    return f;
}

class Host : public FileDialogHost
{
public:
    bool itemViewKeyboardEvent(QKeyEvent*) override { return false; }
    int ThumbnailSize() const override { return ThumbnailSide; }
    HeaderWidget* header() const override { return nullptr; }
    NuvraFileSystemModel* fileSystemModel() const override { return nullptr; }
    void SaveExtendedLog(const QString&) override { }
};

bool runUntil(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(TimeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void BM_ListAndThumbnails(benchmark::State& state)
{
    application();
    if (!folder().ok) {
        state.SkipWithError("cjpeg could not make the photos");
        return;
    }
    const QStringList paths = folder().files();
    for (auto _ : state) {
        Host host;
        FileIconProvider thumbnails(&host);
        NuvraFileSystemModel model;
        model.setIconProvider(&thumbnails);
        int summaries = 0;
        QObject::connect(&model, &NuvraFileSystemModel::UpdateIndex, [&] { ++summaries; });
        QElapsedTimer clock;
        clock.start();
        const QModelIndex root = model.setRootPath(folder().photos);
        thumbnails.OnChangePath(folder().photos);
        if (!runUntil([&] { return model.rowCount(root) == Photos; })) {
            state.SkipWithError("the listing did not finish");
            return;
        }
        const double listedMs = double(clock.nsecsElapsed()) / 1e6;
        thumbnails.OnGetPaths(paths);
        if (!runUntil([&] { return summaries == Photos && thumbnails.IsIdle(); })) {
            state.SkipWithError("the thumbnails did not finish");
            return;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        state.counters["listed_ms"] = listedMs;
    }
    state.counters["photos"] = Photos;
}
BENCHMARK(BM_ListAndThumbnails)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_VipsThumbnail(benchmark::State& state)
{
    application();
    if (!folder().ok) {
        state.SkipWithError("cjpeg could not make the photos");
        return;
    }
    const int processes = int(state.range(0));
    const QStringList environment { QStringLiteral("VIPS_CONCURRENCY=1") };
    const QString one = folder().dir.filePath(QStringLiteral("one.jpg"));
    QFile::copy(folder().files().first(), one);
    const QString output = folder().thumbnails + QStringLiteral("/%s.jpg");
    const Nuvra::Bench::PeerProgram vips(QStringLiteral("vipsthumbnail"),
        { QStringLiteral("-s"), QStringLiteral("1"), QStringLiteral("-o"), output, one }, environment);
    if (!vips.available()) {
        state.SkipWithError("vipsthumbnail is not installed (apt-get install libvips-tools)");
        return;
    }
    // The files dealt out in turn, so that every process has an equal share.
    std::vector<QStringList> runs(
        size_t(processes), { QStringLiteral("-s"), QString::number(ThumbnailSide), QStringLiteral("-o"), output });
    const QStringList files = folder().files();
    for (qsizetype i = 0; i < files.size(); ++i)
        runs[size_t(i) % runs.size()] << files.at(i);
    for (auto _ : state) {
        const Nuvra::Bench::PeerTimes t = vips.runParallel(runs);
        if (!t.ok) {
            state.SkipWithError("vipsthumbnail failed");
            return;
        }
        state.SetIterationTime(t.wallMs / 1000.0);
        state.counters["cpu_ms"] = t.cpuMs;
    }
    state.counters["photos"] = Photos;
}
// One process, then one per core.
BENCHMARK(BM_VipsThumbnail)
    ->ArgName("processes")
    ->Arg(1)
    ->Arg(QThread::idealThreadCount())
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
