// Whole conversions of 24-megapixel Panasonic, Pentax, Samsung, Fujifilm, Olympus and Nikon raw
// files to 16-bit TIFF:
// lentiko-convert beside dcraw_emu and dcraw with "-T -4 -q 3" (16-bit linear TIFF, the AHD
// demosaic), each run as a program, whole process: wall time, CPU time and peak resident set.
// The files come from tests/formats/raw/make_makerraw.py (Debian's python3-numpy) in a
// temporary folder: 6000 x 4000 sensors, the RW2 unpacked, the PEF packed
// 12-bit as a K10D writes it, the SRW packed 12-bit as an NX100 does, the RAF with 16-bit samples
// behind a TIFF raw area and a 2 x 2 filter, the ORF 12-bit byte pairs, the NEF packed 12-bit as a
// D200 writes it. A peer that cannot read a
// file, or is not installed (libraw-bin, dcraw), leaves its row skipped; a run counts as read only
// when it wrote its TIFF (dcraw_emu reports an unsupported file and still exits with 0).

#include "support/peerprogram.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Nuvra::Bench;

namespace {

constexpr int SensorWidth = 6000;
constexpr int SensorHeight = 4000;

struct Files
{
    QTemporaryDir dir;
    bool ok = false;
    Files()
    {
        const QJsonArray specs {
            QJsonObject { { "kind", "rw2" }, { "name", "bench.rw2" }, { "width", SensorWidth },
                { "height", SensorHeight }, { "model", "DMC-GH4" }, { "black", QJsonArray { 128, 128, 128 } },
                { "wb", QJsonArray { 512, 256, 384 } } },
            QJsonObject { { "kind", "pef" }, { "name", "bench.pef" }, { "width", SensorWidth },
                { "height", SensorHeight }, { "model", "PENTAX K10D" }, { "compression", 32773 } },
            QJsonObject { { "kind", "srw" }, { "name", "bench.srw" }, { "width", SensorWidth },
                { "height", SensorHeight }, { "model", "NX100" }, { "compression", 32770 },
                { "cfa", QJsonArray { 0, 1, 1, 2 } } },
            QJsonObject { { "kind", "raf" }, { "name", "bench.raf" }, { "width", SensorWidth },
                { "height", SensorHeight }, { "model", "X-A1" }, { "image_size", QJsonArray { 3992, 5992 } },
                { "preview", QJsonArray { 1920, 1280 } }, { "thumb", QJsonArray { 160, 120 } } },
            QJsonObject { { "kind", "orf" }, { "name", "bench.orf" }, { "width", SensorWidth },
                { "height", SensorHeight }, { "model", "E-M5" }, { "magic", "SR" } },
            QJsonObject { { "kind", "nef" }, { "name", "bench.nef" }, { "width", SensorWidth },
                { "height", SensorHeight }, { "model", "NIKON D200" }, { "cfa", QJsonArray { 1, 0, 2, 1 } } },
        };
        QFile spec(dir.filePath("spec.json"));
        if (!spec.open(QIODevice::WriteOnly) || spec.write(QJsonDocument(specs).toJson()) < 0)
            return;
        spec.close();
        QProcess generator;
        generator.start("/usr/bin/python3",
            { QStringLiteral(NUVRA_SOURCE_DIR "/tests/formats/raw/make_makerraw.py"), spec.fileName(), dir.path() });
        ok = generator.waitForFinished(600000) && generator.exitCode() == 0;
    }
};

Files& files()
{
    static Files made;
    return made;
}

QString converter()
{
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath()
        + QStringLiteral("/../lentiko-convert");
}

enum class Tool { Ours, DcrawEmu, Dcraw };

void BM_Develop(benchmark::State& state, const char* file, Tool tool)
{
    if (!files().ok) {
        state.SkipWithError("the raw files could not be written");
        return;
    }
    const QString in = files().dir.filePath(QString::fromLatin1(file));
    QString program;
    QStringList arguments;
    QString written;
    switch (tool) {
    case Tool::Ours:
        program = converter();
        written = files().dir.filePath(QStringLiteral("ours.tif"));
        arguments = { in, written };
        break;
    case Tool::DcrawEmu:
        program = QStringLiteral("dcraw_emu");
        arguments = { "-T", "-4", "-q", "3", in };
        written = in + QStringLiteral(".tiff");
        break;
    case Tool::Dcraw:
        program = QStringLiteral("dcraw");
        arguments = { "-T", "-4", "-q", "3", in };
        written = QFileInfo(in).path() + QChar('/') + QFileInfo(in).completeBaseName() + QStringLiteral(".tiff");
        break;
    }
    if (!haveProgram(program) && !QFile::exists(program)) {
        state.SkipWithError("program missing");
        return;
    }
    double wall = 0, cpu = 0, rss = 0;
    for (auto _ : state) {
        QFile::remove(written);
        const PeerTimes t = runProgram(program, arguments);
        if (!t.ok || !QFile::exists(written)) {
            state.SkipWithError("the program does not read this file");
            return;
        }
        wall += t.wallMs;
        cpu += t.cpuMs;
        rss = std::max(rss, t.peakRssMb);
    }
    state.counters["ms"] = wall / double(state.iterations());
    state.counters["cpu_ms"] = cpu / double(state.iterations());
    state.counters["peak_rss_mb"] = rss;
    state.SetLabel(tool == Tool::Ours ? "lentiko-convert to a 16-bit TIFF, whole process"
            : tool == Tool::DcrawEmu  ? "dcraw_emu -T -4 -q 3, whole process"
                                      : "dcraw -T -4 -q 3, whole process");
}

} // namespace

#define ROW(name, file, tool)                                                                                          \
    BENCHMARK_CAPTURE(BM_Develop, name, file, tool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)

ROW(rw2_ours, "bench.rw2", Tool::Ours);
ROW(rw2_dcraw_emu, "bench.rw2", Tool::DcrawEmu);
ROW(rw2_dcraw, "bench.rw2", Tool::Dcraw);
ROW(pef_ours, "bench.pef", Tool::Ours);
ROW(pef_dcraw_emu, "bench.pef", Tool::DcrawEmu);
ROW(pef_dcraw, "bench.pef", Tool::Dcraw);
ROW(srw_ours, "bench.srw", Tool::Ours);
ROW(srw_dcraw_emu, "bench.srw", Tool::DcrawEmu);
ROW(srw_dcraw, "bench.srw", Tool::Dcraw);
ROW(raf_ours, "bench.raf", Tool::Ours);
ROW(raf_dcraw_emu, "bench.raf", Tool::DcrawEmu);
ROW(raf_dcraw, "bench.raf", Tool::Dcraw);
ROW(orf_ours, "bench.orf", Tool::Ours);
ROW(orf_dcraw_emu, "bench.orf", Tool::DcrawEmu);
ROW(orf_dcraw, "bench.orf", Tool::Dcraw);
ROW(nef_ours, "bench.nef", Tool::Ours);
ROW(nef_dcraw_emu, "bench.nef", Tool::DcrawEmu);
ROW(nef_dcraw, "bench.nef", Tool::Dcraw);
