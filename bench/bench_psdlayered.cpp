// A 10-layer 6000 x 4000 8-bit RGB PSD with RLE rows (written by the fixture script with psd-tools'
// record classes) opened as a layered document, beside psd-tools (open and numpy() of every layer)
// and ImageMagick ("convert x.psd x-%d.miff"). Every side runs as its own process, so that each
// starts with fresh memory and its peak resident set is its own; the start-up (the same command on
// an 8 x 8 file of ten layers) is subtracted from the times. CPU time is the figure compared.
// Debian's ImageMagick policy caps its pixel cache at 256 MiB of memory and 1 GiB of disk, which
// ten such layers pass: the peer runs with a policy of its own that lifts the caps.

#include "document/snapshots.h"
#include "formats/psd/fileformatpsd.h"
#include "support/peerprogram.h"
#include "support/psdbenchfiles.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace Nuvra;
using Nuvra::Bench::PeerProgram;
using Nuvra::Bench::PeerTimes;

constexpr int Width = 6000;
constexpr int Height = 4000;
constexpr const char* ChildVariable = "NUVRA_BENCH_PSDLAYERED";

// The child's work: the file named by the variable opened as a document (status 1 on failure).
const bool childRun = [] {
    const char* path = std::getenv(ChildVariable);
    if (!path)
        return false;
    static int argc = 1;
    static char name[] = "bench_psdlayered";
    static char* argv[] = { name, nullptr };
    QCoreApplication app(argc, argv);
    QFile file(QString::fromLocal8Bit(path));
    const Document::FileFormat::FileFormatPSD format;
    Document::snapshots_t snapshots;
    std::_Exit(format.LoadData(&file, snapshots, nullptr) && snapshots.snapshots.size() == 1 ? 0 : 1);
}();

struct Files
{
    QTemporaryDir folder;
    QString large;
    QString tiny;
    bool ok = false;
};

Files& files()
{
    static Files f = [] {
        Files made;
        made.large = made.folder.filePath(QStringLiteral("layers.psd"));
        made.tiny = made.folder.filePath(QStringLiteral("tiny.psd"));
        made.ok = Bench::writeLayeredPsd(made.large, Width, Height) && Bench::writeLayeredPsd(made.tiny, 8, 8);
        return made;
    }();
    return f;
}

void report(benchmark::State& state, const PeerTimes& t, const PeerProgram& peer)
{
    state.counters["cpu_ms"] = std::max(0.0, t.cpuMs);
    state.counters["wall_ms"] = std::max(0.0, t.wallMs);
    state.counters["peak_rss_MB"] = t.peakRssMb;
    state.counters["startup_ms"] = peer.startup().wallMs;
    state.SetIterationTime(std::max(1e-3, t.wallMs / 1e3));
}

void BM_Lentiko(benchmark::State& state)
{
    Files& f = files();
    if (!f.ok) {
        state.SkipWithError("the script could not write the files");
        return;
    }
    const PeerProgram ours(Bench::selfProgram(), {}, { QStringLiteral("%1=%2").arg(ChildVariable, f.tiny) });
    if (!ours.available()) {
        state.SkipWithError("the child load failed");
        return;
    }
    for (auto _ : state) {
        PeerTimes t
            = Bench::runProgram(Bench::selfProgram(), {}, { QStringLiteral("%1=%2").arg(ChildVariable, f.large) });
        if (!t.ok) {
            state.SkipWithError("the load failed");
            return;
        }
        t.wallMs -= ours.startup().wallMs;
        t.cpuMs -= ours.startup().cpuMs;
        report(state, t, ours);
    }
}

void BM_Peer(benchmark::State& state, bool magick)
{
    Files& f = files();
    if (!f.ok) {
        state.SkipWithError("the script could not write the files");
        return;
    }
    const QString out = f.folder.filePath(QStringLiteral("out-%d.miff"));
    const auto args = [&](const QString& in) {
        if (magick)
            return QStringList { in, out };
        return QStringList { QStringLiteral("-c"),
            QStringLiteral("import sys\nfrom psd_tools import PSDImage\n"
                           "for layer in PSDImage.open(sys.argv[1]).descendants():\n    layer.numpy()"),
            in };
    };
    const QString program = magick ? QStringLiteral("/usr/bin/convert") : QStringLiteral("/usr/bin/python3");
    QStringList environment;
    if (magick) {
        if (Bench::writeMagickPolicy(f.folder.path()).isEmpty()) {
            state.SkipWithError("cannot write the peer's policy");
            return;
        }
        environment << QStringLiteral("MAGICK_CONFIGURE_PATH=") + f.folder.path();
    }
    const PeerProgram peer(program, args(f.tiny), environment);
    if (!peer.available()) {
        state.SkipWithError("peer missing");
        return;
    }
    for (auto _ : state) {
        const PeerTimes t = peer.run(args(f.large));
        if (!t.ok) {
            state.SkipWithError("peer failed");
            return;
        }
        report(state, t, peer);
    }
}

} // namespace

BENCHMARK(BM_Lentiko)
    ->Name("psd_layers_10x_rgb8/lentiko")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Peer, convert, true)
    ->Name("psd_layers_10x_rgb8/imagemagick")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Peer, psdtools, false)
    ->Name("psd_layers_10x_rgb8/psd-tools")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
