// Decoding a 24-megapixel (6000 x 4000) RGB TIFF through the format's full load (no thumbnail),
// beside two peers run as programs on the same files in the same run: `vips copy in.tif out.v`
// and libtiff's `tiffcp -c none`. The 8-bit image is read uncompressed, LZW with the horizontal
// predictor, Deflate and JPEG; the 16-bit one LZW with the predictor; the 32-bit float one uncompressed.
// The files are made once per run: the uncompressed ones by hand, the others by tiffcp. Each case
// runs once (the files are large; repeat the program to see the spread).
//
// The peers' start-up (the same command on a one-pixel file of the same kind) is measured and
// subtracted. What they do differently: vips decodes into interleaved buffers on all cores and
// writes 72 MB to a file in the page cache; tiffcp decodes strip by strip into one buffer on one
// thread and writes the strips to a file in the page cache; neither fills tiled planes.

#include "datastorage/plane/pixelplane.h"
#include "formats/tiff/fileformattiff.h"
#include "support/peerprogram.h"
#include "support/tiffbytes.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

using namespace Nuvra;
using namespace Nuvra::Document::FileFormat;

namespace {

constexpr unsigned kWidth = 6000;
constexpr unsigned kHeight = 4000;
constexpr unsigned kRowsPerStrip = 16;

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

bool run(const QString& tool, const QStringList& args)
{
    QProcess process;
    process.start(tool, args);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// How the hand-made source stores its samples.
enum class Samples { U8, U16, F32 };

unsigned bitsOf(Samples kind)
{
    return kind == Samples::U8 ? 8 : kind == Samples::U16 ? 16 : 32;
}

QString nameOf(Samples kind)
{
    return kind == Samples::U8 ? QStringLiteral("8")
        : kind == Samples::U16 ? QStringLiteral("16")
                               : QStringLiteral("f32");
}

// One sample of a photograph-like gradient with some texture, as little-endian bytes.
void putSample(char*& p, Samples kind, unsigned value8, unsigned noise)
{
    switch (kind) {
    case Samples::U8:
        *p++ = char((value8 + noise) & 0xFF);
        break;
    case Samples::U16: {
        const unsigned v = (value8 << 8 | noise * 37) & 0xFFFF;
        *p++ = char(v & 0xFF);
        *p++ = char(v >> 8);
        break;
    }
    case Samples::F32: {
        const float v = float(value8) / 255.0f + float(noise) / 4096.0f;
        std::memcpy(p, &v, sizeof v);
        p += sizeof v;
        break;
    }
    }
}

// The gradient uncompressed in strips of 16 rows; one pixel for a peer's start-up.
QString makeUncompressed(Samples kind, bool onePixel)
{
    const QString path = folder().filePath(
        (onePixel ? QStringLiteral("pixel-none") : QStringLiteral("none")) + nameOf(kind) + QStringLiteral(".tif"));
    if (QFile::exists(path))
        return path;
    const unsigned width = onePixel ? 1 : kWidth;
    const unsigned height = onePixel ? 1 : kHeight;
    const unsigned bits = bitsOf(kind);
    const unsigned rowBytes = width * 3 * bits / 8;
    Test::TiffBytes file(false);
    const unsigned strips = (height + kRowsPerStrip - 1) / kRowsPerStrip;
    const unsigned dataStart = 4096 + strips * 8;
    QByteArray offsets, counts;
    for (unsigned s = 0; s < strips; ++s) {
        const unsigned rows = std::min(kRowsPerStrip, height - s * kRowsPerStrip);
        offsets += file.dword(dataStart + s * kRowsPerStrip * rowBytes);
        counts += file.dword(rows * rowBytes);
    }
    const unsigned format = kind == Samples::F32 ? 3 : 1;
    file.directory(8,
        { { 256, 4, 1, file.dword(width) }, { 257, 4, 1, file.dword(height) },
            { 258, 3, 3, file.words({ bits, bits, bits }) }, { 259, 3, 1, file.word(1) }, { 262, 3, 1, file.word(2) },
            { 273, 4, strips, offsets }, { 277, 3, 1, file.word(3) }, { 278, 4, 1, file.dword(kRowsPerStrip) },
            { 279, 4, strips, counts }, { 339, 3, 3, file.words({ format, format, format }) } });
    file.padTo(dataStart);
    QByteArray pixels(qsizetype(rowBytes) * height, Qt::Uninitialized);
    unsigned seed = 1;
    char* p = pixels.data();
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            const unsigned noise = (seed >> 16) & 7;
            putSample(p, kind, x * 255 / width, noise);
            putSample(p, kind, y * 255 / height, noise);
            putSample(p, kind, ((x + y) / 64) & 0xFF, noise);
        }
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size()
        || out.write(pixels) != pixels.size())
        return QString();
    return path;
}

// The source of `kind` rewritten by tiffcp with `compression` ("none" keeps the hand-made file).
QString makeVariant(Samples kind, const char* compression, bool onePixel = false)
{
    const QString source = makeUncompressed(kind, onePixel);
    if (QLatin1String(compression) == QLatin1String("none"))
        return source;
    const QString path = folder().filePath((onePixel ? QStringLiteral("pixel-") : QString())
        + QString::fromLatin1(compression).replace(':', '_') + nameOf(kind) + QStringLiteral(".tif"));
    if (!source.isEmpty() && !QFile::exists(path)
        && !run(QStringLiteral("tiffcp"),
            { QStringLiteral("-c"), QString::fromLatin1(compression), QStringLiteral("-r"),
                QString::number(kRowsPerStrip), source, path }))
        return QString();
    return path;
}

void BM_Lentiko(benchmark::State& state, Samples kind, const char* compression)
{
    const QString path = makeVariant(kind, compression);
    if (path.isEmpty()) {
        state.SkipWithError("tiffcp could not make the file");
        return;
    }
    const FileFormatTiff format;
    for (auto _ : state) {
        QFile file(path);
        DataStorage::PixelPlane plane;
        ProfilePtr profile;
        Document::shared_ptr<Document::MetaData> metadata;
        if (!format.LoadPlane(&file, plane, profile, metadata, nullptr, nullptr)) {
            state.SkipWithError(format.LastError().toUtf8().constData());
            return;
        }
        benchmark::DoNotOptimize(plane.width());
    }
    state.SetItemsProcessed(state.iterations() * qint64(kWidth) * kHeight);
}

void BM_Peer(benchmark::State& state, Samples kind, const char* compression, const char* tool)
{
    const QString path = makeVariant(kind, compression);
    const QString pixel = makeVariant(kind, compression, true);
    const bool vips = QString::fromLatin1(tool) == QLatin1String("vips");
    const QString out = folder().filePath(vips ? QStringLiteral("out.v") : QStringLiteral("out.tif"));
    const QString pixelOut = folder().filePath(vips ? QStringLiteral("pixel-out.v") : QStringLiteral("pixel-out.tif"));
    const auto args = [&](const QString& in, const QString& to) {
        return vips ? QStringList { QStringLiteral("copy"), in, to }
                    : QStringList { QStringLiteral("-c"), QStringLiteral("none"), in, to };
    };
    if (path.isEmpty() || pixel.isEmpty()) {
        state.SkipWithError("tiffcp could not make the file");
        return;
    }
    const Bench::PeerProgram peer(QString::fromLatin1(tool), args(pixel, pixelOut));
    if (!peer.available()) {
        state.SkipWithError("peer missing");
        return;
    }
    double cpu = 0;
    for (auto _ : state) {
        const Bench::PeerTimes t = peer.run(args(path, out));
        if (!t.ok) {
            state.SkipWithError("peer failed");
            return;
        }
        cpu += t.cpuMs;
        state.SetIterationTime(t.wallMs / 1e3);
    }
    state.counters["cpu_ms"] = cpu / double(state.iterations());
    state.counters["startup_ms"] = peer.startup().wallMs;
    state.SetItemsProcessed(state.iterations() * qint64(kWidth) * kHeight);
}

} // namespace

#define TIFF_CASES(kind, compression, label)                                                                           \
    BENCHMARK_CAPTURE(BM_Lentiko, label, kind, compression)                                                            \
        ->Unit(benchmark::kMillisecond)                                                                                \
        ->UseRealTime()                                                                                                \
        ->Iterations(1);                                                                                               \
    BENCHMARK_CAPTURE(BM_Peer, label##_vips, kind, compression, "vips")                                                \
        ->Unit(benchmark::kMillisecond)                                                                                \
        ->UseManualTime()                                                                                              \
        ->Iterations(1);                                                                                               \
    BENCHMARK_CAPTURE(BM_Peer, label##_tiffcp, kind, compression, "tiffcp")                                            \
        ->Unit(benchmark::kMillisecond)                                                                                \
        ->UseManualTime()                                                                                              \
        ->Iterations(1);

TIFF_CASES(Samples::U8, "none", none)
TIFF_CASES(Samples::U8, "lzw:2", lzw_predictor)
TIFF_CASES(Samples::U8, "zip", deflate)
// tiffcp writes RGB as YCbCr with 2 x 2 subsampled chroma.
TIFF_CASES(Samples::U8, "jpeg", jpeg_ycbcr)
TIFF_CASES(Samples::U16, "lzw:2", rgb16_lzw_predictor)
TIFF_CASES(Samples::F32, "none", float32)
