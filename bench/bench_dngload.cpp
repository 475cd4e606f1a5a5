// Opening a 24-megapixel DNG (6000 x 4000 Bayer sites, 14-bit, lossless JPEG in 256 x 256 tiles,
// written once per run by tests/.../dng/make_dng.py): the development stage by stage in process
// (ms per megapixel of each), and the whole conversion to a 16-bit TIFF as a program,
// `lentiko-convert in.dng out.tif`, beside `dcraw_emu -T -4 -q 3` and `dcraw -T -4 -q 3` on the same
// file: wall and CPU time with each program's start-up (the same command on a 64 x 48 DNG, the
// smallest of the generator's sizes that dcraw decodes) subtracted, and peak resident memory. The
// stages report wall time and the CPU time of the whole process (every thread). Every side runs at its default thread
// setting: ours on the global thread pool, dcraw on one thread, dcraw_emu on libraw's (OpenMP
// where it was built with it). Each case runs once (the file is large; repeat the program to see
// the spread).

#include "base/progressdata.h"
#include "formats/raw/dng/dngfilestruct.h"
#include "support/peerprogram.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::FileFormat;
using Nuvra::Bench::PeerProgram;

constexpr int Width = 6000;
constexpr int Height = 4000;
constexpr double MegaPixels = Width * double(Height) / 1e6;

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString generator()
{
    return QStringLiteral(NUVRA_SOURCE_DIR "/tests/formats/raw/dng/make_dng.py");
}

QString makeFile(const QString& name, const QStringList& options)
{
    const QString path = folder().filePath(name);
    if (QFile::exists(path))
        return path;
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), QStringList { generator(), path } + options);
    if (!python.waitForFinished(-1) || python.exitCode() != 0)
        return QString();
    return path;
}

const QString& bigFile()
{
    static const QString path = makeFile(QStringLiteral("big.dng"),
        { "--width", QString::number(Width), "--height", QString::number(Height), "--compression", "ljpeg", "--tile",
            "256x256", "--bits", "14", "--content", "noise" });
    return path;
}

const QString& tinyFile()
{
    static const QString path = makeFile(
        QStringLiteral("tiny.dng"), { "--width", "64", "--height", "48", "--compression", "ljpeg", "--bits", "14" });
    return path;
}

void report(benchmark::State& state, const Nuvra::Bench::PeerTimes& t)
{
    state.counters["wall_ms"] = t.wallMs;
    state.counters["cpu_ms"] = t.cpuMs;
    state.counters["peak_rss_MB"] = t.peakRssMb;
    state.counters["wall"] = t.wallMs / MegaPixels;
    if (!t.ok)
        state.SkipWithError("the program failed");
}

// This process's resident set (VmRSS) or its peak since the last reset (VmHWM), in megabytes.
double residentMb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0.0;
}

// Linux restarts VmHWM from the current resident set when "5" is written to clear_refs.
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// The development in process as the loader runs it (dropping each replaced plane), each stage
// timed on its own in ms per megapixel, with the resident set after it and its peak during it
// (name_rss_MB, name_peak_MB).
void BM_DevelopStages(benchmark::State& state)
{
    if (bigFile().isEmpty()) {
        state.SkipWithError("make_dng.py failed (python3-numpy)");
        return;
    }
    for (auto _ : state) {
        QFile file(bigFile());
        file.open(QIODevice::ReadOnly);
        QElapsedTimer clock;
        auto stage = [&](const char* name, auto&& work) {
            resetPeak();
            clock.restart();
            const double cpu = Nuvra::Bench::processCpuMs();
            work();
            state.counters[std::string(name) + "_wall"] = double(clock.nsecsElapsed()) / 1e6 / MegaPixels;
            state.counters[std::string(name) + "_cpu"] = (Nuvra::Bench::processCpuMs() - cpu) / MegaPixels;
            state.counters[std::string(name) + "_peak_MB"] = residentMb("VmHWM:");
            state.counters[std::string(name) + "_rss_MB"] = residentMb("VmRSS:");
        };
        DngFileStruct dng(&file);
        PContainerNode root("");
        PixelPlane plane;
        stage("tags", [&] {
            dng.ReadMetaData(root);
            dng.CheckImage();
            dng.SetCodec();
        });
        stage("decode", [&] { dng.ReadImage(plane, nullptr); });
        stage("linearize", [&] {
            dng.ApplyOpcodes(dng.opcodeList1, plane);
            dng.LinearizeSamples(plane, nullptr, CameraSensor::ReleaseSource);
            dng.ApplyOpcodes(dng.opcodeList2, plane);
        });
        stage("whitelevel", [&] {
            dng.FindWhiteLevel(plane);
            dng.PreTransform();
        });
        stage("whitebalance", [&] { CameraSensor::SetWhiteBalance(plane, dng.m_WhiteBalance.data(), nullptr); });
        stage("demosaic", [&] { dng.Demosaic(plane, nullptr); });
        stage("orient_alpha", [&] {
            CameraSensor::Rotate(plane, dng.m_Orientation, CameraSensor::ReleaseSource);
            const float opaque = 1.0f;
            plane.channelWriteOnly(ChAlpha)->fillRect(plane.rect(), &opaque);
        });
        stage("colour", [&] { dng.Transform(plane); });
        stage("tonecurve",
            [&] { CameraSensor::SetToneCurve(plane, dng.m_ToneCurve, nullptr, CameraSensor::ReleaseSource); });
        benchmark::DoNotOptimize(plane.width());
    }
}
BENCHMARK(BM_DevelopStages)->Unit(benchmark::kMillisecond)->Iterations(1);

void runPeer(benchmark::State& state, const QString& program, const QStringList& before, const QStringList& after,
    const QString& output)
{
    if (bigFile().isEmpty() || tinyFile().isEmpty()) {
        state.SkipWithError("make_dng.py failed (python3-numpy)");
        return;
    }
    const QString tinyOut = folder().filePath(QStringLiteral("tiny.out.tif"));
    const PeerProgram peer(program,
        before + QStringList { tinyFile() } + (output.isEmpty() ? QStringList() : QStringList { tinyOut }) + after);
    if (!peer.available()) {
        state.SkipWithError("not installed");
        return;
    }
    for (auto _ : state)
        report(state,
            peer.run(before + QStringList { bigFile() } + (output.isEmpty() ? QStringList() : QStringList { output })
                + after));
    state.counters["startup_ms"] = peer.startup().wallMs;
}

void BM_LentikoConvert(benchmark::State& state)
{
    runPeer(state, QStringLiteral(NUVRA_CONVERT_PROGRAM), {}, {}, folder().filePath(QStringLiteral("big.out.tif")));
}
BENCHMARK(BM_LentikoConvert)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DcrawEmu(benchmark::State& state)
{
    runPeer(state, QStringLiteral("dcraw_emu"), { "-T", "-4", "-q", "3" }, {}, QString());
}
BENCHMARK(BM_DcrawEmu)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Dcraw(benchmark::State& state)
{
    runPeer(state, QStringLiteral("dcraw"), { "-T", "-4", "-q", "3" }, {}, QString());
}
BENCHMARK(BM_Dcraw)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
