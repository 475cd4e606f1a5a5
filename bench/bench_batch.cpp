// A batch run of 20 photo-like 12-megapixel JPEGs (4000 x 3000, written once per run) through
// Motion Blur (Angle 45, Distance 5) to JPEG of quality 100, beside `vips copy` of the same files
// to JPEG of quality 100 as the floor that decoding and encoding alone cost.
//
// Both sides run as programs with their start-up subtracted (the same command on a folder of one
// 64 x 48 JPEG): ours is this program itself, started with NUVRA_BENCH_BATCH=SOURCE:TARGET, which
// runs the batch worker before the benchmark library starts and exits; vips runs once per file,
// as it takes one file a call. Counters: files per second and peak resident memory of each side,
// and our time over the floor's. Both use every core (the engine's pool, vips' default).

#include "app/batch/lentikobatchthread.h"
#include "document/metadata.h"
#include "formats/fileformatmanager.h"
#include "formats/jpeg/filesaveoptionsjpeg.h"
#include "support/peerprogram.h"
#include "support/photoimage.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace Nuvra;
using Nuvra::Bench::PeerProgram;
using Nuvra::Bench::PeerTimes;

constexpr int FileCount = 20;
constexpr int Width = 4000;
constexpr int Height = 3000;
constexpr const char* ChildVariable = "NUVRA_BENCH_BATCH";

// The child's work: one batch run from the folder before ':' to the one after it (status 1 when
// a file failed).
const bool childRun = [] {
    const char* folders = std::getenv(ChildVariable);
    if (!folders)
        return false;
    const QStringList parts = QString::fromLocal8Bit(folders).split(QLatin1Char(':'));
    static int argc = 1;
    static char name[] = "bench_batch";
    static char* argv[] = { name, nullptr };
    QCoreApplication app(argc, argv);
    LentikoBatchThread thread;
    thread.sourceFolder = parts.value(0);
    thread.targetFolder = parts.value(1);
    thread.mode = LentikoBatchThread::ModeMotionBlur;
    thread.saveMode = BatchThread::SaveJpegBest;
    thread.start();
    thread.wait();
    std::_Exit(thread.errorText.isEmpty() && !thread.savedFiles.isEmpty() ? 0 : 1);
}();

struct Folders
{
    QTemporaryDir root;
    QString photos;
    QString tiny;
    QString out;
    bool ok = false;
};

bool writeJpeg(const DataStorage::PixelPlane& plane, const QString& path)
{
    Document::FileFormat::FileFormatManager registry;
    registry.SetSilentMode(true);
    const Document::shared_ptr<Document::MetaData> metadata(new Document::MetaData());
    auto options = registry.GetNativeSaveOptions(path, plane, metadata);
    return options && registry.Save(options, nullptr);
}

// The photos once per run: one encoded file, copied.
Folders& folders()
{
    static Folders f = [] {
        Folders made;
        made.photos = made.root.filePath(QStringLiteral("photos"));
        made.tiny = made.root.filePath(QStringLiteral("tiny"));
        made.out = made.root.filePath(QStringLiteral("out"));
        QDir().mkpath(made.photos);
        QDir().mkpath(made.tiny);
        QDir().mkpath(made.out);
        const QString first = made.photos + QStringLiteral("/photo00.jpg");
        made.ok = writeJpeg(Bench::photoPlane(3, Width, Height), first)
            && writeJpeg(Bench::photoPlane(3, 64, 48), made.tiny + QStringLiteral("/tiny.jpg"));
        for (int i = 1; i < FileCount && made.ok; ++i)
            made.ok = QFile::copy(first, made.photos + QStringLiteral("/photo%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
        return made;
    }();
    return f;
}

void BM_BatchMotionBlurToJpeg(benchmark::State& state)
{
    Folders& f = folders();
    if (!f.ok) {
        state.SkipWithError("the photos could not be written");
        return;
    }
    const QString tinyOut = f.root.filePath(QStringLiteral("tinyout"));
    QDir().mkpath(tinyOut);
    const PeerProgram ours(
        Bench::selfProgram(), {}, { QStringLiteral("%1=%2:%3").arg(ChildVariable, f.tiny, tinyOut) });
    const PeerProgram vips(QStringLiteral("vips"),
        { QStringLiteral("copy"), f.tiny + QStringLiteral("/tiny.jpg"), tinyOut + QStringLiteral("/v.jpg[Q=100]") });
    if (!ours.available()) {
        state.SkipWithError("the child run failed");
        return;
    }
    for (auto _ : state) {
        QDir(f.out).removeRecursively();
        QDir().mkpath(f.out);
        PeerTimes t = Bench::runProgram(
            Bench::selfProgram(), {}, { QStringLiteral("%1=%2:%3").arg(ChildVariable, f.photos, f.out) });
        t.wallMs = std::max(0.0, t.wallMs - ours.startup().wallMs);
        t.cpuMs = std::max(0.0, t.cpuMs - ours.startup().cpuMs);
        if (!t.ok)
            state.SkipWithError("the batch failed");
        state.counters["files_per_s"] = FileCount / (t.wallMs / 1e3);
        state.counters["wall_ms"] = t.wallMs;
        state.counters["cpu_ms"] = t.cpuMs;
        state.counters["peak_rss_MB"] = t.peakRssMb;

        if (!vips.available()) {
            state.counters["vips_files_per_s"] = 0;
            continue;
        }
        double vipsWall = 0;
        double vipsCpu = 0;
        double vipsPeak = 0;
        bool vipsOk = true;
        for (const QFileInfo& photo : QDir(f.photos).entryInfoList(QDir::Files, QDir::Name)) {
            const PeerTimes v = vips.run({ QStringLiteral("copy"), photo.absoluteFilePath(),
                f.out + QStringLiteral("/vips_") + photo.fileName() + QStringLiteral("[Q=100]") });
            vipsOk = vipsOk && v.ok;
            vipsWall += v.wallMs;
            vipsCpu += v.cpuMs;
            vipsPeak = std::max(vipsPeak, v.peakRssMb);
        }
        if (!vipsOk)
            state.SkipWithError("vips failed");
        state.counters["vips_files_per_s"] = FileCount / (vipsWall / 1e3);
        state.counters["vips_wall_ms"] = vipsWall;
        state.counters["vips_cpu_ms"] = vipsCpu;
        state.counters["vips_peak_rss_MB"] = vipsPeak;
        state.counters["time_over_floor"] = t.wallMs / vipsWall;
    }
}
BENCHMARK(BM_BatchMotionBlurToJpeg)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
