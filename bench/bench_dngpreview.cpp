// A 160-pixel thumbnail of a 24-megapixel DNG (6000 x 4000 Bayer sites, 14-bit, lossless JPEG in
// 256 x 256 tiles, written once per run by tests/.../dng/make_dng.py), as the file dialogs ask for
// it, run as a whole process beside its peers on the same file:
// - without a preview: the reduced raw read developed, beside `dcraw_emu -h -T` and `dcraw -h -T`
//   (half-size development, the peers' fastest full-colour output);
// - with a 1280 x 853 JPEG preview: the preview, beside `dcraw -e` followed by
//   `djpeg -scale 1/8` (the extracted preview decoded at 160 pixels).
// Our side runs as this program itself, started with NUVRA_BENCH_THUMBNAIL=FILE: it loads the
// thumbnail before the benchmark library starts and exits. Every row has its start-up (the same
// command on a 64 x 48 file) subtracted and reports wall and CPU time (user + system of the
// child) and peak memory; the in-process rows give this thread's CPU time of the call alone. One
// thread everywhere: ours and dcraw use one; dcraw_emu uses libraw's setting.

#include "formats/raw/dng/fileformatdng.h"
#include "support/peerprogram.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace {

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::FileFormat;
using Nuvra::Bench::PeerProgram;

constexpr unsigned ThumbnailSide = 160;
constexpr const char* ChildVariable = "NUVRA_BENCH_THUMBNAIL";

// The child's work: one thumbnail of the file named by the environment, then exit (status 1 when
// it failed).
const bool childRun = [] {
    const char* path = std::getenv(ChildVariable);
    if (!path)
        return false;
    const FileFormatDng format;
    QFile file(QString::fromLocal8Bit(path));
    QImage image;
    const bool ok = format.LoadThumbnail(&file, image, ThumbnailSide, nullptr) && !image.isNull();
    std::_Exit(ok ? 0 : 1);
}();

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString makeFile(const QString& name, const QStringList& options)
{
    const QString path = folder().filePath(name);
    if (QFile::exists(path))
        return path;
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
        QStringList { QStringLiteral(NUVRA_SOURCE_DIR "/tests/formats/raw/dng/make_dng.py"), path } + options);
    if (!python.waitForFinished(-1) || python.exitCode() != 0)
        return QString();
    return path;
}

// The big files; dcraw finds a preview only under the old JPEG code, which we read as well.
const QString& rawOnly()
{
    static const QString path = makeFile(QStringLiteral("big.dng"),
        { "--width", "6000", "--height", "4000", "--compression", "ljpeg", "--tile", "256x256", "--bits", "14",
            "--content", "noise", "--no-preview" });
    return path;
}

const QString& withPreview()
{
    static const QString path = makeFile(QStringLiteral("bigpreview.dng"),
        { "--width", "6000", "--height", "4000", "--compression", "ljpeg", "--tile", "256x256", "--bits", "14",
            "--content", "noise", "--preview", "1280x853", "--preview-subifd", "--preview-compression", "6" });
    return path;
}

const QString& tinyRaw()
{
    static const QString path
        = makeFile(QStringLiteral("tiny.dng"), { "--compression", "ljpeg", "--bits", "14", "--no-preview" });
    return path;
}

const QString& tinyPreview()
{
    static const QString path = makeFile(QStringLiteral("tinypreview.dng"),
        { "--compression", "ljpeg", "--bits", "14", "--preview", "64x43", "--preview-subifd", "--preview-compression",
            "6" });
    return path;
}

void report(benchmark::State& state, const Nuvra::Bench::PeerTimes& t, const PeerProgram& peer)
{
    state.counters["wall_ms"] = t.wallMs;
    state.counters["cpu_ms"] = t.cpuMs;
    state.counters["peak_rss_MB"] = t.peakRssMb;
    state.counters["startup_ms"] = peer.startup().wallMs;
    if (!t.ok)
        state.SkipWithError("the program failed");
}

// A program's row: `arguments(file)` on the big file, its start-up on the tiny one.
template <class Arguments>
void runRow(benchmark::State& state, const QString& program, const QString& big, const QString& tiny,
    Arguments arguments, const QStringList& environment = {})
{
    if (big.isEmpty() || tiny.isEmpty()) {
        state.SkipWithError("make_dng.py failed (python3-numpy)");
        return;
    }
    const PeerProgram peer(program, arguments(tiny), environment);
    if (!peer.available()) {
        state.SkipWithError("not installed");
        return;
    }
    for (auto _ : state)
        report(state, peer.run(arguments(big)), peer);
}

// Ours as a whole process: the file goes through the environment, so start-up and run differ only
// in it.
void runOurs(benchmark::State& state, const QString& big, const QString& tiny)
{
    if (big.isEmpty() || tiny.isEmpty()) {
        state.SkipWithError("make_dng.py failed (python3-numpy)");
        return;
    }
    const PeerProgram peer(Nuvra::Bench::selfProgram(), {}, { QStringLiteral("%1=%2").arg(ChildVariable, tiny) });
    if (!peer.available()) {
        state.SkipWithError("the child run failed");
        return;
    }
    for (auto _ : state) {
        Nuvra::Bench::PeerTimes t = Nuvra::Bench::runProgram(
            Nuvra::Bench::selfProgram(), {}, { QStringLiteral("%1=%2").arg(ChildVariable, big) });
        t.wallMs -= peer.startup().wallMs;
        t.cpuMs -= peer.startup().cpuMs;
        report(state, t, peer);
    }
}

double threadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void runInProcess(benchmark::State& state, const QString& path)
{
    if (path.isEmpty()) {
        state.SkipWithError("make_dng.py failed (python3-numpy)");
        return;
    }
    const FileFormatDng format;
    double cpu = 0.0;
    for (auto _ : state) {
        QFile file(path);
        QImage image;
        const double start = threadCpuMs();
        if (!format.LoadThumbnail(&file, image, ThumbnailSide, nullptr))
            state.SkipWithError("the thumbnail failed");
        cpu += threadCpuMs() - start;
        benchmark::DoNotOptimize(image.width());
    }
    state.counters["cpu_ms"] = cpu / double(state.iterations());
}

void BM_NoPreview_Lentiko(benchmark::State& state)
{
    runOurs(state, rawOnly(), tinyRaw());
}
BENCHMARK(BM_NoPreview_Lentiko)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_NoPreview_LentikoInProcess(benchmark::State& state)
{
    runInProcess(state, rawOnly());
}
BENCHMARK(BM_NoPreview_LentikoInProcess)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_NoPreview_DcrawEmuHalf(benchmark::State& state)
{
    runRow(state, QStringLiteral("dcraw_emu"), rawOnly(), tinyRaw(), [](const QString& file) {
        return QStringList { "-h", "-T", file };
    });
}
BENCHMARK(BM_NoPreview_DcrawEmuHalf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_NoPreview_DcrawHalf(benchmark::State& state)
{
    runRow(state, QStringLiteral("dcraw"), rawOnly(), tinyRaw(), [](const QString& file) {
        return QStringList { "-h", "-T", file };
    });
}
BENCHMARK(BM_NoPreview_DcrawHalf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Preview_Lentiko(benchmark::State& state)
{
    runOurs(state, withPreview(), tinyPreview());
}
BENCHMARK(BM_Preview_Lentiko)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Preview_LentikoInProcess(benchmark::State& state)
{
    runInProcess(state, withPreview());
}
BENCHMARK(BM_Preview_LentikoInProcess)->Unit(benchmark::kMillisecond)->Iterations(5);

// dcraw writes FILE.thumb.jpg beside the input (FILE without its extension); djpeg decodes it at
// an eighth.
void BM_Preview_DcrawExtractDjpeg(benchmark::State& state)
{
    if (!Nuvra::Bench::haveProgram(QStringLiteral("djpeg"))) {
        state.SkipWithError("djpeg not installed");
        return;
    }
    runRow(state, QStringLiteral("/bin/sh"), withPreview(), tinyPreview(), [](const QString& file) {
        return QStringList { "-c", "dcraw -e \"$1\" && djpeg -scale 1/8 \"${1%.dng}.thumb.jpg\" > /dev/null", "sh",
            file };
    });
}
BENCHMARK(BM_Preview_DcrawExtractDjpeg)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
