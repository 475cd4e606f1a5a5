// The publish dialog's encoding of a 24-megapixel result (5664 x 4248) for upload, beside the
// command-line tools on the same pixels in the same run: JPEG quality 90 beside cjpeg -quality 90
// (its defaults, and the format's own settings),
// PNG (compression 6, the result has a varying alpha) beside vips pngsave --compression 6, and the
// reduction to a 2048 x 2048 limit (2048 x 1536, JPEG quality 90) beside vipsthumbnail. Ours is timed
// from StartSaving to the end of WaitSaving; the tools' start-up is measured on a tiny file and
// subtracted. The tools read the same pixels from uncompressed files (PPM, vips' own format), so
// none decodes at a reduced scale. Each side at its own thread setting: ours makes the JPEG blocks,
// tables and coded scan and the reduction on every processor, vips on its default. CPU time (all
// threads) is given for both sides.

#include "publish/publishdialog.h"

#include "datastorage/pyramid/datapyramid.h"
#include "support/peerlibraries.h"
#include "support/peerprogram.h"
#include "support/photoimage.h"
#include "support/processusage.h"
#include "support/qtplatform.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace Nuvra;

constexpr int kWidth = 5664;
constexpr int kHeight = 4248;

struct Setup
{
    QTemporaryDir home;
    QTemporaryDir dir;
    QString ppm, tinyPpm, rgbaV, tinyV, rgbV;
    DataStorage::PixelPlane rgb, rgba;
    bool ok = false;

    Setup()
    {
        // The dialog reads and writes its files under a home of its own.
        const QByteArray path = home.path().toLocal8Bit();
        qputenv("HOME", path);
        qputenv("XDG_CONFIG_HOME", path + "/config");
        qputenv("XDG_DATA_HOME", path + "/data");
        qputenv("XDG_CACHE_HOME", path + "/cache");
        Bench::useOffscreenPlatform();
        static int argc = 1;
        static char name[] = "bench_publishencode";
        static char* argv[] = { name, nullptr };
        static QApplication app(argc, argv);

        rgb = Bench::photoPlane(3, kWidth, kHeight);
        rgba = Bench::photoPlane(4, kWidth, kHeight);
        ppm = dir.filePath(QStringLiteral("photo.ppm"));
        tinyPpm = dir.filePath(QStringLiteral("tiny.ppm"));
        rgbaV = dir.filePath(QStringLiteral("photo-rgba.v"));
        rgbV = dir.filePath(QStringLiteral("photo-rgb.v"));
        tinyV = dir.filePath(QStringLiteral("tiny.v"));
        ok = write(ppm, Bench::photoPpm(kWidth, kHeight)) && write(tinyPpm, Bench::photoPpm(8, 8))
            && QProcess::execute(QStringLiteral("vips"), { QStringLiteral("copy"), ppm, rgbV }) == 0
            && QProcess::execute(QStringLiteral("vips"), { QStringLiteral("copy"), tinyPpm, tinyV }) == 0
            && QProcess::execute(
                   QStringLiteral("vips"), { QStringLiteral("bandjoin_const"), rgbV, rgbaV, QStringLiteral("200") })
                == 0;
    }

    static bool write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
};

Setup& setup()
{
    static Setup s;
    return s;
}

class UploadDialog : public Publish::PublishDialog
{
public:
    UploadDialog(int limit)
    {
        maxUploadWidth = limit;
        maxUploadHeight = limit;
    }
};

// Whether the pyramid's levels are computed before the clock starts, as the window's view holds
// them when the dialog opens, or on first reading inside the timed span.
enum class Levels { Built, Cold };

void buildLevels(const DataStorage::DataPyramid& pyramid)
{
    for (int k = 1; k < pyramid.levelCount(); ++k) {
        const DataStorage::PyramidLevel& level = pyramid.level(k);
        for (DataStorage::Channel c = 1; c < DataStorage::PyramidLevel::SlotCount; ++c)
            if (level.hasChannel(c))
                benchmark::DoNotOptimize(level.channelReadOnly(level.rect(), c));
    }
}

// Milliseconds from StartSaving to the encoded file, the CPU milliseconds of all the process's
// threads over it, the milliseconds StartSaving holds the window's thread, and the file's size.
double oursMs(
    const DataStorage::PixelPlane& plane, int limit, Levels levels, qint64& bytes, double& cpuMs, double& startMs)
{
    const DataStorage::DataPyramid pyramid(plane);
    if (levels == Levels::Built)
        buildLevels(pyramid);
    UploadDialog dialog(limit);
    dialog.SetDataSource({}, pyramid);
    QElapsedTimer clock;
    const Bench::ProcessUsage before = Bench::ProcessUsage::now();
    clock.start();
    dialog.StartSaving();
    startMs = double(clock.nsecsElapsed()) / 1e6;
    const bool ok = dialog.WaitSaving();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    const Bench::ProcessUsage used = Bench::ProcessUsage::now() - before;
    cpuMs = used.userMs + used.systemMs;
    bytes = ok ? dialog.encodedImage().size() : -1;
    return ms;
}

void compare(benchmark::State& state, const DataStorage::PixelPlane& plane, int limit, Levels levels,
    const char* peerName, const QString& program, const QStringList& tinyArguments, const QStringList& arguments)
{
    if (!setup().ok) {
        state.SkipWithError("vips could not prepare the inputs");
        return;
    }
    const Bench::PeerProgram peer(program, tinyArguments);
    Bench::BestTimes ours;
    Bench::BestTimes theirs;
    qint64 bytes = 0;
    double startMs = 0;
    for (auto _ : state) {
        double cpuMs = 0;
        double start = 0;
        const double wallMs = oursMs(plane, limit, levels, bytes, cpuMs, start);
        startMs = std::max(startMs, start);
        ours.add(wallMs, cpuMs);
        if (peer.available()) {
            const Bench::PeerTimes times = peer.run(arguments);
            if (times.ok)
                theirs.add(times.wallMs, times.cpuMs);
        }
    }
    if (bytes < 0)
        state.SkipWithError("the encoding failed");
    state.counters["ours_ms"] = ours.wall;
    state.counters["ours_cpu_ms"] = ours.cpu;
    state.counters["ours_start_ms"] = startMs;
    state.counters["peer_cpu_ms"] = theirs.cpu;
    state.counters["MB"] = double(bytes) / 1e6;
    const std::string note = Bench::reportPeer(
        state, peerName, peer.available() && theirs.wall > 0, "peer_ms", theirs.wall, "peer_over_ours", ours.wall);
    Bench::setNotes(state, { note });
}

void BM_JpegQ90(benchmark::State& state)
{
    const QString out = setup().dir.filePath(QStringLiteral("cjpeg.jpg"));
    compare(state, setup().rgb, 0, Levels::Built, "cjpeg", QStringLiteral("cjpeg"),
        { QStringLiteral("-quality"), QStringLiteral("90"), QStringLiteral("-outfile"), out, setup().tinyPpm },
        { QStringLiteral("-quality"), QStringLiteral("90"), QStringLiteral("-outfile"), out, setup().ppm });
}
BENCHMARK(BM_JpegQ90)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The JPEG format writes full-resolution chroma with optimised tables; cjpeg with the same settings.
void BM_JpegQ90SameSettings(benchmark::State& state)
{
    const QString out = setup().dir.filePath(QStringLiteral("cjpeg.jpg"));
    const QStringList settings { QStringLiteral("-quality"), QStringLiteral("90"), QStringLiteral("-sample"),
        QStringLiteral("1x1"), QStringLiteral("-optimize"), QStringLiteral("-outfile"), out };
    compare(state, setup().rgb, 0, Levels::Built, "cjpeg -sample 1x1 -optimize", QStringLiteral("cjpeg"),
        settings + QStringList { setup().tinyPpm }, settings + QStringList { setup().ppm });
}
BENCHMARK(BM_JpegQ90SameSettings)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_PngCompression6(benchmark::State& state)
{
    const QString out = setup().dir.filePath(QStringLiteral("vips.png"));
    compare(state, setup().rgba, 0, Levels::Built, "vips pngsave", QStringLiteral("vips"),
        { QStringLiteral("pngsave"), setup().tinyV, out, QStringLiteral("--compression"), QStringLiteral("6") },
        { QStringLiteral("pngsave"), setup().rgbaV, out, QStringLiteral("--compression"), QStringLiteral("6") });
}
BENCHMARK(BM_PngCompression6)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void reduced(benchmark::State& state, Levels levels)
{
    const QString out = setup().dir.filePath(QStringLiteral("thumb.jpg[Q=90]"));
    compare(state, setup().rgb, 2048, levels, "vipsthumbnail", QStringLiteral("vipsthumbnail"),
        { setup().tinyV, QStringLiteral("-s"), QStringLiteral("2048x1536"), QStringLiteral("-o"), out },
        { setup().rgbV, QStringLiteral("-s"), QStringLiteral("2048x1536"), QStringLiteral("-o"), out });
}

// The levels already built, as the window holds them: the reduction starts from the level at most
// twice the limit (2832 x 2124), while vipsthumbnail starts from the whole image.
void BM_ReducedTo2048(benchmark::State& state)
{
    reduced(state, Levels::Built);
}
BENCHMARK(BM_ReducedTo2048)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Levels computed inside the span, as before: the whole image's reduction to that level and the
// preview's levels are made where StartSaving reads them, on the window's thread.
void BM_ReducedTo2048ColdLevels(benchmark::State& state)
{
    reduced(state, Levels::Cold);
}
BENCHMARK(BM_ReducedTo2048ColdLevels)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
