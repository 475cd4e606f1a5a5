// Decoding a 24-megapixel (6000 x 4000) 8-bit RGB TIFF, uncompressed, LZW with the horizontal
// predictor and Deflate, through the format's full load (no thumbnail), beside two peers run as
// subprocesses on the same files in the same run: `vips copy in.tif out.v` and libtiff's
// `tiffcp -c none`. The files are made once per run: the uncompressed one by hand, the others by
// tiffcp. Each case runs once (the files are large; repeat the program to see the spread).

#include "datastorage/plane/pixelplane.h"
#include "document/fileformat/tiff/fileformattiff.h"
#include "support/tiffbytes.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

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

// A photograph-like gradient with some texture, uncompressed in strips of 16 rows.
QString makeUncompressed()
{
    const QString path = folder().filePath(QStringLiteral("none.tif"));
    if (QFile::exists(path))
        return path;
    Test::TiffBytes file(false);
    const unsigned strips = (kHeight + kRowsPerStrip - 1) / kRowsPerStrip;
    const unsigned dataStart = 4096 + strips * 8;
    QByteArray offsets, counts;
    for (unsigned s = 0; s < strips; ++s) {
        const unsigned rows = std::min(kRowsPerStrip, kHeight - s * kRowsPerStrip);
        offsets += file.dword(dataStart + s * kRowsPerStrip * kWidth * 3);
        counts += file.dword(rows * kWidth * 3);
    }
    file.directory(8,
        { { 256, 4, 1, file.dword(kWidth) }, { 257, 4, 1, file.dword(kHeight) }, { 258, 3, 3, file.words({ 8, 8, 8 }) },
            { 259, 3, 1, file.word(1) }, { 262, 3, 1, file.word(2) }, { 273, 4, strips, offsets },
            { 277, 3, 1, file.word(3) }, { 278, 4, 1, file.dword(kRowsPerStrip) }, { 279, 4, strips, counts } });
    file.padTo(dataStart);
    QByteArray pixels(qsizetype(kWidth) * kHeight * 3, Qt::Uninitialized);
    unsigned seed = 1;
    for (unsigned y = 0; y < kHeight; ++y)
        for (unsigned x = 0; x < kWidth; ++x) {
            seed = seed * 1103515245u + 12345u;
            const unsigned noise = (seed >> 16) & 7;
            char* p = pixels.data() + (qsizetype(y) * kWidth + x) * 3;
            p[0] = char((x * 255 / kWidth + noise) & 0xFF);
            p[1] = char((y * 255 / kHeight + noise) & 0xFF);
            p[2] = char(((x + y) / 64 + noise) & 0xFF);
        }
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size()
        || out.write(pixels) != pixels.size())
        return QString();
    return path;
}

QString makeVariant(const char* compression)
{
    const QString source = makeUncompressed();
    const QString path = folder().filePath(QString::fromLatin1(compression).replace(':', '_') + QStringLiteral(".tif"));
    if (!source.isEmpty() && !QFile::exists(path)
        && !run(QStringLiteral("tiffcp"),
            { QStringLiteral("-c"), QString::fromLatin1(compression), QStringLiteral("-r"),
                QString::number(kRowsPerStrip), source, path }))
        return QString();
    return path;
}

void BM_Lentiko(benchmark::State& state, const char* compression)
{
    const QString path = makeVariant(compression);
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

void BM_Peer(benchmark::State& state, const char* compression, const char* tool)
{
    const QString path = makeVariant(compression);
    const bool vips = QString::fromLatin1(tool) == QLatin1String("vips");
    if (path.isEmpty() || QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
        state.SkipWithError("peer tool or file missing");
        return;
    }
    const QString out = folder().filePath(vips ? QStringLiteral("out.v") : QStringLiteral("out.tif"));
    const QStringList args = vips ? QStringList { QStringLiteral("copy"), path, out }
                                  : QStringList { QStringLiteral("-c"), QStringLiteral("none"), path, out };
    for (auto _ : state)
        if (!run(QString::fromLatin1(tool), args)) {
            state.SkipWithError("peer failed");
            return;
        }
    state.SetItemsProcessed(state.iterations() * qint64(kWidth) * kHeight);
}

} // namespace

#define TIFF_CASES(compression, label)                                                                                 \
    BENCHMARK_CAPTURE(BM_Lentiko, label, compression)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);    \
    BENCHMARK_CAPTURE(BM_Peer, label##_vips, compression, "vips")                                                      \
        ->Unit(benchmark::kMillisecond)                                                                                \
        ->UseRealTime()                                                                                                \
        ->Iterations(1);                                                                                               \
    BENCHMARK_CAPTURE(BM_Peer, label##_tiffcp, compression, "tiffcp")                                                  \
        ->Unit(benchmark::kMillisecond)                                                                                \
        ->UseRealTime()                                                                                                \
        ->Iterations(1);

TIFF_CASES("none", none)
TIFF_CASES("lzw:2", lzw_predictor)
TIFF_CASES("zip", deflate)
