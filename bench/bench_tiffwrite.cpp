// Writing a 24-megapixel (6000 x 4000) 8-bit RGB TIFF, uncompressed, LZW and Deflate, in strips
// of 20 rows, through the format's full save (with its thumbnail), beside libvips writing the same
// pixels from its own native file in the same run: `vips copy x.v out.tif[compression=...]`. The
// native file is made once per run from the uncompressed TIFF. Each case runs once (the files are
// large; repeat the program to see the spread).
//
// vips runs as a program: its start-up (the same command on a one-pixel native file) is measured
// and subtracted. Both write without a predictor (vips' default is the horizontal one, which the
// format does not write), in strips (vips' of 128 rows, ours of 20); vips reads its native file
// from the page cache and writes on all cores, we write from a tiled plane.

#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/plane/planeops.h"
#include "formats/tiff/fileformattiff.h"
#include "formats/tiff/filesaveoptionstiff.h"

#include "support/peerprogram.h"
#include "support/photoimage.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::FileFormat;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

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

// A photograph-like gradient with some texture.
const PixelPlane& source()
{
    static const PixelPlane plane = [] {
        PixelPlane p(ChannelSet::standardChannels(CsRGB, false), TypeU8, SizeT<int>(kWidth, kHeight));
        const PixelFormat format = p.pixelFormat(FilterColor);
        std::vector<unsigned char> row(std::size_t(kWidth) * 3);
        unsigned seed = 1;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                seed = seed * 1103515245u + 12345u;
                const unsigned noise = (seed >> 16) & 7;
                unsigned char* px = row.data() + std::size_t(x) * 3;
                px[0] = static_cast<unsigned char>((unsigned(x) * 255 / kWidth + noise) & 0xFF);
                px[1] = static_cast<unsigned char>((unsigned(y) * 255 / kHeight + noise) & 0xFF);
                px[2] = static_cast<unsigned char>((unsigned(x + y) / 64 + noise) & 0xFF);
            }
            setData(p, RectT<int>(0, y, kWidth, y + 1), row.data(), unsigned(row.size()), format);
        }
        return p;
    }();
    return plane;
}

bool save(const QString& path, unsigned short compression)
{
    const FileFormatTiff format;
    SaveOptionsPtr options
        = format.CreateNativeSaveOptions(CsRGB, TypeU8, SizeT<int>(kWidth, kHeight), BaseCaps(), LostFeatures());
    auto* tiff = dynamic_cast<FileSaveOptionsTiff*>(options.get());
    tiff->compression = compression;
    tiff->data = source();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    tiff->targetDevice = &file;
    return format.Save(options, nullptr);
}

// The libvips native file of the same pixels, made once.
QString nativeSource()
{
    const QString tif = folder().filePath(QStringLiteral("source.tif"));
    const QString native = folder().filePath(QStringLiteral("x.v"));
    if (!QFile::exists(native)
        && (!save(tif, 1) || !run(QStringLiteral("vips"), { QStringLiteral("copy"), tif, native })))
        return QString();
    return native;
}

// A one-pixel native file for vips' start-up.
QString nativePixel()
{
    const QString ppm = folder().filePath(QStringLiteral("pixel.ppm"));
    const QString native = folder().filePath(QStringLiteral("pixel.v"));
    if (QFile::exists(native))
        return native;
    QFile file(ppm);
    const QByteArray bytes = Bench::photoPpm(1, 1);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    file.close();
    return run(QStringLiteral("vips"), { QStringLiteral("copy"), ppm, native }) ? native : QString();
}

void BM_Lentiko(benchmark::State& state, unsigned short compression)
{
    source();
    const QString out = folder().filePath(QStringLiteral("out.tif"));
    for (auto _ : state)
        if (!save(out, compression)) {
            state.SkipWithError("save failed");
            return;
        }
    state.SetItemsProcessed(state.iterations() * qint64(kWidth) * kHeight);
}

void BM_Vips(benchmark::State& state, const char* compression)
{
    const QString native = nativeSource();
    const QString pixel = nativePixel();
    if (native.isEmpty() || pixel.isEmpty()) {
        state.SkipWithError("vips or its native file missing");
        return;
    }
    const QString options = QStringLiteral("[compression=%1,predictor=none]").arg(QLatin1String(compression));
    const Bench::PeerProgram vips(QStringLiteral("vips"),
        { QStringLiteral("copy"), pixel, folder().filePath(QStringLiteral("pixel.tif")) + options });
    if (!vips.available()) {
        state.SkipWithError("vips missing");
        return;
    }
    const QString out = folder().filePath(QStringLiteral("vips.tif")) + options;
    for (auto _ : state) {
        const Bench::PeerTimes t = vips.run({ QStringLiteral("copy"), native, out });
        if (!t.ok) {
            state.SkipWithError("vips failed");
            return;
        }
        state.SetIterationTime(t.wallMs / 1e3);
    }
    state.counters["startup_ms"] = vips.startup().wallMs;
    state.SetItemsProcessed(state.iterations() * qint64(kWidth) * kHeight);
}

} // namespace

#define TIFF_WRITE_CASES(code, name, label)                                                                            \
    BENCHMARK_CAPTURE(BM_Lentiko, label, code)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);           \
    BENCHMARK_CAPTURE(BM_Vips, label##_vips, name)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

TIFF_WRITE_CASES(1, "none", none)
TIFF_WRITE_CASES(5, "lzw", lzw)
TIFF_WRITE_CASES(8, "deflate", deflate)
