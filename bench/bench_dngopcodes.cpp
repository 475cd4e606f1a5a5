// What a DNG's opcode lists cost (files written once per run by tests/.../dng/make_dng.py):
// - BM_ConvertOpcodeFile: `lentiko-convert in.dng out.tif` as a program on a 2000 x 2000 sensor of
//   zeros (Deflate, 28 KB) whose three lists hold 100 MapPolynomial opcodes each (lists 1 and 2 on
//   one plane, list 3 on three); the same with 61,680 opcodes a list, which the work budget refuses
//   (`refused` 1); and a 2000 x 2000 noise sensor whose opcodes fill the budget, the most work a file
//   can ask for per pixel. Wall and CPU time with the program's start-up (the same command on a
//   64 x 48 DNG) subtracted, and peak memory.
// - BM_DcrawEmuOpcodeFile: `dcraw_emu -T -4 -q 3` on the same files, where it reads them
//   (`unpacked` 0 where it does not: it reads no Deflate raw data).
// - BM_OpcodeShareOfALoad: a 24-megapixel lossless-JPEG DNG with a camera's few opcodes (list 2 a
//   polynomial per colour plane, list 3 one over all three) developed in process as the loader runs
//   it (load_ms, best of five). List 2 is folded into the linearisation, so its cost (list2_ms) is
//   that stage's time beyond the same stage on the sensor without opcodes (linear_ms), each the best
//   of 15 linearisations of the raw plane; list 3 is timed as it runs (list3_ms, best of five);
//   opcodes_ms is their sum and opcode_share its part of the load.
// Every side runs at its default thread setting.

#include "formats/raw/dng/dngfilestruct.h"
#include "support/peerprogram.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::FileFormat;
using Nuvra::Bench::PeerProgram;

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

enum File { HundredOpcodes = 0, ManyOpcodes = 1, BudgetFilled = 2 };

constexpr int Side = 2000;
constexpr int ManyOpcodesPerList = 61680;

// Three lists of whole-picture identity polynomials, `repeat` times each.
QStringList zeroOpcodeFile(int repeat)
{
    const QString area = QStringLiteral("0,0,%1,%1,").arg(Side);
    return { "--no-preview", "--width", QString::number(Side), "--height", QString::number(Side), "--content", "flat",
        "--flat", "0", "--compression", "deflate", "--opcode1", area + "0,1,1,1,0,1", "--opcode2", area + "0,1,1,1,0,1",
        "--opcode3", area + "0,3,1,1,0,1", "--opcode-repeat", QString::number(repeat) };
}

// Noise, and as many opcodes of the largest degree over the three colour planes as the budget lets
// through on the picture's tiles; each leaves the first row out, so that none folds into the
// linearisation and every one is a pass: the most work a file can ask for.
QStringList budgetFilledFile()
{
    const unsigned long long tiles = (Side + TileSide - 1) / TileSide;
    const unsigned long long repeats = MaxOpcodeWorkPerPixel * Side * Side / (3 * tiles * tiles * TileElements);
    return { "--no-preview", "--width", QString::number(Side), "--height", QString::number(Side), "--content", "noise",
        "--opcode2", QStringLiteral("1,0,%1,%1,0,3,1,1,0,0.9,0.1,-0.05,0.03,-0.02,0.01,0.005,-0.002").arg(Side),
        "--opcode-repeat", QString::number(repeats) };
}

const QString& file(File which)
{
    static const QString paths[] = {
        makeFile(QStringLiteral("hundred.dng"), zeroOpcodeFile(100)),
        makeFile(QStringLiteral("many.dng"), zeroOpcodeFile(ManyOpcodesPerList)),
        makeFile(QStringLiteral("budget.dng"), budgetFilledFile()),
    };
    return paths[which];
}

const QString& tinyFile()
{
    static const QString path = makeFile(QStringLiteral("tiny.dng"), { "--width", "64", "--height", "48" });
    return path;
}

void runPeer(benchmark::State& state, const QString& program, const QStringList& before, bool output)
{
    const File which = File(state.range(0));
    if (file(which).isEmpty() || tinyFile().isEmpty()) {
        state.SkipWithError("make_dng.py failed (python3-numpy)");
        return;
    }
    const QString out = folder().filePath(QStringLiteral("out.tif"));
    const QStringList after = output ? QStringList { out } : QStringList();
    const PeerProgram peer(program, before + QStringList { tinyFile() } + after);
    if (!peer.available()) {
        state.SkipWithError("not installed");
        return;
    }
    Nuvra::Bench::PeerTimes t;
    for (auto _ : state)
        t = peer.run(before + QStringList { file(which) } + after);
    state.counters["wall_ms"] = t.wallMs;
    state.counters["cpu_ms"] = t.cpuMs;
    state.counters["peak_rss_MB"] = t.peakRssMb;
    state.counters["startup_ms"] = peer.startup().wallMs;
    state.counters["file_KB"] = double(QFile(file(which)).size()) / 1024.0;
    state.counters["refused"] = t.ok ? 0 : 1;
}

void BM_ConvertOpcodeFile(benchmark::State& state)
{
    runPeer(state, QStringLiteral(NUVRA_CONVERT_PROGRAM), {}, true);
}
BENCHMARK(BM_ConvertOpcodeFile)
    ->ArgName("file")
    ->DenseRange(HundredOpcodes, BudgetFilled)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// dcraw_emu writes in.dng.tiff and ends with status 0 also when it cannot unpack the file.
void BM_DcrawEmuOpcodeFile(benchmark::State& state)
{
    const QString written = file(File(state.range(0))) + QStringLiteral(".tiff");
    QFile::remove(written);
    runPeer(state, QStringLiteral("dcraw_emu"), { "-T", "-4", "-q", "3" }, false);
    const bool unpacked = QFile::exists(written);
    state.counters["unpacked"] = unpacked ? 1 : 0;
    if (!unpacked)
        state.SetLabel("dcraw_emu cannot unpack the file");
}
BENCHMARK(BM_DcrawEmuOpcodeFile)
    ->ArgName("file")
    ->DenseRange(HundredOpcodes, BudgetFilled)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// The same sensor with and without a camera's opcodes: a per-plane linearising polynomial in
// list 2 and one over all planes in list 3.
QString cameraFile(bool opcodes)
{
    QStringList options { "--width", "6000", "--height", "4000", "--compression", "ljpeg", "--tile", "256x256",
        "--bits", "14", "--content", "noise", "--no-preview" };
    if (!opcodes)
        return makeFile(QStringLiteral("cameraplain.dng"), options);
    const QString area = QStringLiteral("0,0,4000,6000,");
    for (int plane = 0; plane < 3; ++plane)
        options << "--opcode2" << area + QString::number(plane) + ",1,1,1,0.002,0.97,0.02,-0.004";
    options << "--opcode3" << area + "0,3,1,1,0,1.01,-0.01";
    return makeFile(QStringLiteral("camera.dng"), options);
}

// Milliseconds of one development of the file as the loader runs it (DngFileStruct::Develop, then
// the tone curve), with list 3 after the demosaic timed on its own.
struct Times
{
    double load, list3;
};

Times developed(const QString& path)
{
    QFile in(path);
    in.open(QIODevice::ReadOnly);
    QElapsedTimer whole, part;
    whole.start();
    Times t {};
    const auto timed = [&part](double& ms, auto&& step) {
        part.restart();
        step();
        ms = double(part.nsecsElapsed()) / 1e6;
    };
    DngFileStruct dng(&in);
    PContainerNode root("");
    PixelPlane plane;
    dng.ReadMetaData(root);
    dng.CheckImage();
    dng.SetCodec();
    dng.ReadImage(plane, nullptr);
    dng.ApplyOpcodes(dng.opcodeList1, plane);
    dng.LinearizeAndMap(plane, nullptr, CameraSensor::ReleaseSource);
    dng.FindWhiteLevel(plane);
    dng.PreTransform();
    CameraSensor::SetWhiteBalance(plane, dng.m_WhiteBalance.data(), nullptr);
    // The Bayer branch of Demosaic, with its list 3 timed.
    CameraSensor::DeMosaic(plane, dng.m_CFAPattern, nullptr);
    timed(t.list3, [&] { dng.ApplyOpcodes(dng.opcodeList3, plane); });
    CameraSensor::Rotate(plane, dng.m_Orientation, CameraSensor::ReleaseSource);
    const float opaque = 1.0f;
    plane.channelWriteOnly(ChAlpha)->fillRect(plane.rect(), &opaque);
    dng.Transform(plane);
    CameraSensor::SetToneCurve(plane, dng.m_ToneCurve, nullptr, CameraSensor::ReleaseSource);
    benchmark::DoNotOptimize(plane.width());
    t.load = double(whole.nsecsElapsed()) / 1e6;
    return t;
}

// The raw plane of a file (list 1 applied) with its open record, for repeated linearisations.
struct RawRecord
{
    QFile in;
    std::unique_ptr<DngFileStruct> dng;
    PixelPlane raw;

    explicit RawRecord(const QString& path)
        : in(path)
    {
        in.open(QIODevice::ReadOnly);
        dng = std::make_unique<DngFileStruct>(&in);
        PContainerNode root("");
        dng->ReadMetaData(root);
        dng->CheckImage();
        dng->SetCodec();
        dng->ReadImage(raw, nullptr);
        dng->ApplyOpcodes(dng->opcodeList1, raw);
    }
    double linearized()
    {
        PixelPlane plane = raw;
        QElapsedTimer timer;
        timer.start();
        dng->LinearizeAndMap(plane, nullptr);
        return double(timer.nsecsElapsed()) / 1e6;
    }
};

// List 2 folds into the linearisation: its cost is what that stage takes beyond the same stage of
// the file without opcodes, each the best of many runs over its raw plane, the two taken in turn
// (a difference of two whole loads would drown in their noise). List 3 and the load are each the
// best of whole developments.
void BM_OpcodeShareOfALoad(benchmark::State& state)
{
    const QString with = cameraFile(true), without = cameraFile(false);
    if (with.isEmpty() || without.isEmpty()) {
        state.SkipWithError("make_dng.py failed (python3-numpy)");
        return;
    }
    constexpr int Loads = 5, Linearisations = 15;
    Times best {};
    double linear[2] = { -1, -1 };
    for (auto _ : state) {
        for (int run = 0; run < Loads; ++run) {
            const Times t = developed(with);
            best = run == 0 ? t : Times { std::min(best.load, t.load), std::min(best.list3, t.list3) };
        }
        RawRecord records[2] = { RawRecord(with), RawRecord(without) };
        for (int run = 0; run < Linearisations; ++run)
            for (int k = 0; k < 2; ++k) {
                const double ms = records[k].linearized();
                linear[k] = linear[k] < 0 ? ms : std::min(linear[k], ms);
            }
    }
    const double list2 = linear[0] - linear[1];
    state.counters["load_ms"] = best.load;
    state.counters["linear_ms"] = linear[1];
    state.counters["list2_ms"] = list2;
    state.counters["list3_ms"] = best.list3;
    state.counters["opcodes_ms"] = list2 + best.list3;
    state.counters["opcode_share"] = (list2 + best.list3) / best.load;
}
BENCHMARK(BM_OpcodeShareOfALoad)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
