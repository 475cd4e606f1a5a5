// The merged image of a 24-megapixel 8-bit RGB PSD with RLE rows (the photo-like image of
// bench/support, written by our own writer), read as a load reads it: the section walk, then the
// image in full with its preview (a longer side of 512 to 1024 pixels), beside
// ImageMagick's "convert x.psd[0] x.tif" and psd-tools' numpy(), both run as programs with their
// start-up (the same command on a 1 x 1 file) subtracted. CPU time is the figure compared.

#include "datastorage/plane/pixelplane.h"
#include "document/metadata.h"
#include "formats/fileformaterror.h"
#include "formats/psd/psdfilestruct.h"
#include "support/peerprogram.h"
#include "support/photoimage.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace Nuvra;
using namespace Nuvra::Document::FileFormat;

constexpr unsigned PreviewSize = 512;

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

QByteArray be16(unsigned v)
{
    char b[2];
    qToBigEndian(quint16(v), b);
    return QByteArray(b, 2);
}

QByteArray be32(unsigned v)
{
    char b[4];
    qToBigEndian(quint32(v), b);
    return QByteArray(b, 4);
}

QByteArray header(int width, int height)
{
    return "8BPS" + be16(1) + QByteArray(6, '\0') + be16(3) + be32(unsigned(height)) + be32(unsigned(width)) + be16(8)
        + be16(3) + be32(0);
}

// The file's path, written once: the header, the resources our writer writes without metadata, an
// empty layer section, then the merged image in RLE.
QString makeFile(int width, int height)
{
    const QString path = folder().filePath(QStringLiteral("photo-%1x%2.psd").arg(width).arg(height));
    if (QFile::exists(path))
        return path;
    const DataStorage::PixelPlane plane = Bench::photoPlane(3, width, height);
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return QString();
    file.write(header(width, height));
    PsdFileStruct writer(&file, 1);
    writer.colorSpace = DataStorage::CsRGB;
    writer.Seek(static_cast<unsigned long long>(file.size()));
    writer.WriteImageResources(
        Document::shared_ptr<Document::MetaData>(), Document::FileFormat::PContainerNode(), false);
    writer.WriteLong(0);
    writer.WriteImage(plane, false, ePSDRLE, nullptr);
    return path;
}

void BM_Lentiko(benchmark::State& state)
{
    const QString path = makeFile(Bench::PhotoWidth, Bench::PhotoHeight);
    double cpu = 0;
    for (auto _ : state) {
        const double before = Bench::processCpuMs();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot open the file");
            return;
        }
        PsdFileStruct psd(&file, 1);
        DataStorage::PixelPlane plane;
        DataStorage::PixelPlane preview;
        try {
            psd.ReadFileHeader();
            psd.ReadColorModeData(26);
            psd.ReadImageResources(psd.colorModeDataEnd, PContainerNode());
            psd.ReadLayerAndMaskInfo(psd.imageResourcesEnd);
            psd.ReadImage(plane, preview, PreviewSize);
        } catch (const FileFormatError& error) {
            state.SkipWithError(error.message().toStdString().c_str());
            return;
        }
        benchmark::DoNotOptimize(plane.width());
        cpu += Bench::processCpuMs() - before;
    }
    state.counters["cpu_ms"] = cpu / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * qint64(Bench::PhotoWidth) * Bench::PhotoHeight);
}

void BM_Peer(benchmark::State& state, const char* peerName)
{
    const QString path = makeFile(Bench::PhotoWidth, Bench::PhotoHeight);
    const QString pixel = makeFile(1, 1);
    const bool magick = QLatin1String(peerName) == QLatin1String("convert");
    const auto args = [&](const QString& in) {
        if (magick)
            return QStringList { in + QStringLiteral("[0]"), folder().filePath(QStringLiteral("out.tif")) };
        return QStringList { QStringLiteral("-c"),
            QStringLiteral("import sys\nfrom psd_tools import PSDImage\nPSDImage.open(sys.argv[1]).numpy()"), in };
    };
    const QString program = magick ? QStringLiteral("/usr/bin/convert") : QStringLiteral("/usr/bin/python3");
    const Bench::PeerProgram peer(program, args(pixel));
    if (!peer.available()) {
        state.SkipWithError("peer missing");
        return;
    }
    double cpu = 0;
    for (auto _ : state) {
        const Bench::PeerTimes t = peer.run(args(path));
        if (!t.ok) {
            state.SkipWithError("peer failed");
            return;
        }
        cpu += t.cpuMs;
        state.SetIterationTime(t.wallMs / 1e3);
    }
    state.counters["cpu_ms"] = cpu / double(state.iterations());
    state.counters["startup_ms"] = peer.startup().wallMs;
    state.SetItemsProcessed(state.iterations() * qint64(Bench::PhotoWidth) * Bench::PhotoHeight);
}

} // namespace

BENCHMARK(BM_Lentiko)->Name("psd_merged_rle_rgb8/lentiko")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_Peer, convert, "convert")
    ->Name("psd_merged_rle_rgb8/imagemagick")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Peer, psdtools, "psd-tools")
    ->Name("psd_merged_rle_rgb8/psd-tools")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
