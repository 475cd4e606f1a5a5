// Saving a 10-layer 6000 x 4000 8-bit RGB document as a layered PSD beside ImageMagick writing the
// same layers ("convert x-*.miff -compress RLE x.psd": RLE rows, as ours). The document comes from the 10-layer file
// the fixture script writes: our child opens it (layers and merged image) and saves it; ImageMagick's inputs are that
// file's merged image and layers as MIFF files. Each side runs as its own process with fresh memory; its start-up (the
// same command on an 8 x 8 file of ten layers) is subtracted. The whole rows time reading and writing; the save rows
// subtract each side's reading alone (our open; the peer writing to null:), so that only the writing is compared. CPU
// time is the figure compared, and the file sizes are counted.

#include "document/snapshots.h"
#include "formats/filesaveoptionsbase.h"
#include "formats/psd/fileformatpsd.h"
#include "support/peerprogram.h"
#include "support/psdbenchfiles.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>

namespace {

using namespace Nuvra;
using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;
using Nuvra::Bench::PeerProgram;
using Nuvra::Bench::PeerTimes;

constexpr int Width = 6000;
constexpr int Height = 4000;
constexpr const char* InVariable = "NUVRA_BENCH_PSDSAVE_IN";
constexpr const char* OutVariable = "NUVRA_BENCH_PSDSAVE_OUT";

// The child's work: open the file of the first variable as a document and its merged image, and,
// when the second names a target, save them there (status 1 on failure).
const bool childRun = [] {
    const char* in = std::getenv(InVariable);
    if (!in)
        return false;
    static int argc = 1;
    static char name[] = "bench_psdsave";
    static char* argv[] = { name, nullptr };
    QCoreApplication app(argc, argv);
    const FileFormatPSD format;
    QFile file(QString::fromLocal8Bit(in));
    snapshots_t snapshots;
    PixelPlane plane;
    ProfilePtr profile;
    shared_ptr<MetaData> metadata(new MetaData);
    if (!format.LoadData(&file, snapshots, nullptr) || snapshots.snapshots.size() != 1
        || !format.LoadPlane(&file, plane, profile, metadata, nullptr, nullptr))
        std::_Exit(1);
    plane.setProfile(profile);
    const char* out = std::getenv(OutVariable);
    if (!out)
        std::_Exit(0);
    BaseCaps present;
    LostFeatures lost;
    format.CollectFeatures(snapshots, plane, present, lost);
    SaveOptionsPtr options = format.CreateNativeSaveOptions(
        plane.channelSet(DataStorage::FilterColor).colorSpace(), plane.colorChannelType(), plane.size(), present, lost);
    format.FinalizeSaveOptions(options, snapshots, plane);
    QFile target(QString::fromLocal8Bit(out));
    if (!target.open(QIODevice::WriteOnly))
        std::_Exit(1);
    options->targetDevice = &target;
    const bool saved = format.Save(options, nullptr) && target.flush();
    std::_Exit(saved ? 0 : 1);
}();

struct Files
{
    QTemporaryDir folder;
    QString large;
    QString tiny;
    QStringList largeMiffs;
    QStringList tinyMiffs;
    bool ok = false;
};

QStringList miffs(const QString& folder, const QString& stem)
{
    QStringList paths;
    for (const QString& name : QDir(folder).entryList({ stem + QStringLiteral("-*.miff") }, QDir::Files, QDir::Name))
        paths << QDir(folder).filePath(name);
    // In image order: the merged image first, then the layers bottom first.
    std::sort(paths.begin(), paths.end(), [](const QString& a, const QString& b) {
        const auto number = [](const QString& p) { return p.section('-', -1).section('.', 0, 0).toInt(); };
        return number(a) < number(b);
    });
    return paths;
}

Files& files()
{
    static Files f = [] {
        Files made;
        made.large = made.folder.filePath(QStringLiteral("layers.psd"));
        made.tiny = made.folder.filePath(QStringLiteral("tiny.psd"));
        const QString policy = Bench::writeMagickPolicy(made.folder.path());
        const auto split = [&](const QString& psd, const QString& stem) {
            QProcess convert;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("MAGICK_CONFIGURE_PATH"), policy);
            convert.setProcessEnvironment(environment);
            convert.start(QStringLiteral("/usr/bin/convert"), { psd, made.folder.filePath(stem + "-%d.miff") });
            return convert.waitForFinished(-1) && convert.exitCode() == 0;
        };
        made.ok = !policy.isEmpty() && Bench::writeLayeredPsd(made.large, Width, Height)
            && Bench::writeLayeredPsd(made.tiny, 8, 8) && split(made.large, QStringLiteral("large"))
            && split(made.tiny, QStringLiteral("tiny"));
        made.largeMiffs = miffs(made.folder.path(), QStringLiteral("large"));
        made.tinyMiffs = miffs(made.folder.path(), QStringLiteral("tiny"));
        made.ok = made.ok && made.largeMiffs.size() == 11 && made.tinyMiffs.size() == 11;
        return made;
    }();
    return f;
}

void report(benchmark::State& state, const PeerTimes& t, double startupMs, const QString& output)
{
    state.counters["cpu_ms"] = std::max(0.0, t.cpuMs);
    state.counters["wall_ms"] = std::max(0.0, t.wallMs);
    state.counters["peak_rss_MB"] = t.peakRssMb;
    state.counters["startup_ms"] = startupMs;
    if (!output.isEmpty())
        state.counters["file_MB"] = double(QFileInfo(output).size()) / 1e6;
    state.SetIterationTime(std::max(1e-3, t.wallMs / 1e3));
}

QStringList childEnvironment(const QString& in, const QString& out)
{
    QStringList environment { QStringLiteral("%1=%2").arg(InVariable, in) };
    if (!out.isEmpty())
        environment << QStringLiteral("%1=%2").arg(OutVariable, out);
    return environment;
}

PeerTimes minus(PeerTimes t, const PeerTimes& base)
{
    t.wallMs -= base.wallMs;
    t.cpuMs -= base.cpuMs;
    return t;
}

// Ours: the whole process (open and save), or the save alone (open and save less open alone).
void BM_Lentiko(benchmark::State& state, bool saveOnly)
{
    Files& f = files();
    if (!f.ok) {
        state.SkipWithError("the script or the peer could not write the files");
        return;
    }
    const QString out = f.folder.filePath(QStringLiteral("ours.psd"));
    const PeerProgram startup(
        Bench::selfProgram(), {}, childEnvironment(f.tiny, f.folder.filePath(QStringLiteral("tiny-out.psd"))));
    if (!startup.available()) {
        state.SkipWithError("the child save failed");
        return;
    }
    for (auto _ : state) {
        const PeerTimes whole = Bench::runProgram(Bench::selfProgram(), {}, childEnvironment(f.large, out));
        if (!whole.ok) {
            state.SkipWithError("the save failed");
            return;
        }
        PeerTimes t = minus(whole, startup.startup());
        if (saveOnly) {
            const PeerTimes open = Bench::runProgram(Bench::selfProgram(), {}, childEnvironment(f.large, {}));
            if (!open.ok) {
                state.SkipWithError("the open failed");
                return;
            }
            t = minus(whole, open);
        }
        report(state, t, startup.startup().wallMs, out);
    }
}

// ImageMagick: the MIFF files to a PSD, or that less reading them to null:.
void BM_Magick(benchmark::State& state, bool saveOnly)
{
    Files& f = files();
    if (!f.ok) {
        state.SkipWithError("the script or the peer could not write the files");
        return;
    }
    const QString out = f.folder.filePath(QStringLiteral("magick.psd"));
    const QStringList environment { QStringLiteral("MAGICK_CONFIGURE_PATH=") + f.folder.path() };
    const QString program = QStringLiteral("/usr/bin/convert");
    const QStringList rle { QStringLiteral("-compress"), QStringLiteral("RLE") };
    const PeerProgram peer(
        program, f.tinyMiffs + rle + QStringList { f.folder.filePath(QStringLiteral("tiny-magick.psd")) }, environment);
    if (!peer.available()) {
        state.SkipWithError("peer missing");
        return;
    }
    for (auto _ : state) {
        const PeerTimes whole = peer.run(f.largeMiffs + rle + QStringList { out });
        if (!whole.ok) {
            state.SkipWithError("peer failed");
            return;
        }
        PeerTimes t = whole;
        if (saveOnly) {
            const PeerTimes read = peer.run(f.largeMiffs + QStringList { QStringLiteral("null:") });
            if (!read.ok) {
                state.SkipWithError("peer failed");
                return;
            }
            t = minus(whole, read);
        }
        report(state, t, peer.startup().wallMs, out);
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_Lentiko, whole, false)
    ->Name("psd_save_10x_rgb8/whole/lentiko")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Magick, whole, false)
    ->Name("psd_save_10x_rgb8/whole/imagemagick")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Lentiko, save, true)
    ->Name("psd_save_10x_rgb8/save/lentiko")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Magick, save, true)
    ->Name("psd_save_10x_rgb8/save/imagemagick")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
