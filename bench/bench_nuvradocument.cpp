// Saving and loading a layered document in the native format: 30 raster layers of 6000 x 4000
// RGBA at 16 bits (the photo with its own grain per layer), the first layer also the flattened
// plane, tiles with the zip-with-predictor codec (code 2). Beside it, libtiff's tiffcp writes the
// same layers as a 30-page Deflate TIFF with the horizontal predictor (`tiffcp -c zip:2`, strips
// of 64 rows, BigTIFF: the pages pass 4 GiB) and reads it back (`tiffcp -c none`). Counters: the file size, its ratio
// to the raw samples and the peak resident set of the stretch (ours from /proc, the peer's from /usr/bin/time).
//
// tiffcp runs as a program: its start-up (the same command on a one-pixel TIFF) is measured and
// subtracted. Its uncompressed input comes from the page cache; our save writes from tiled planes
// in memory and our load builds whole documents (layer thumbnails included), as the program does.
// Each side at its fastest thread setting: tiffcp on one thread, our tile writer encoding on up to
// eight; both read on one thread. NUVRA_BENCH_LAYERS sets another layer count.

#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/plane/planeops.h"
#include "document/documentdata.h"
#include "document/layercombiner.h"
#include "document/layers/layergroup.h"
#include "document/layers/rasterlayer.h"
#include "document/snapshots.h"
#include "formats/basereadwrite.h"
#include "formats/nuvra/fileformatnuvra.h"
#include "formats/nuvra/filesaveoptionsnuvra.h"

#include "support/peerprogram.h"
#include "support/photoimage.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;

namespace {

constexpr int Width = Bench::PhotoWidth;
constexpr int Height = Bench::PhotoHeight;
constexpr int RowsPerStrip = 64;

int layerCount()
{
    const int n = qEnvironmentVariableIntValue("NUVRA_BENCH_LAYERS");
    return n > 0 ? n : 30;
}

double rawBytes()
{
    return double(Width) * Height * 4 * 2 * layerCount();
}

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString path(const char* name)
{
    return folder().filePath(QString::fromLatin1(name));
}

// The largest resident set since the last reset, in MiB.
double peakRssMb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void resetPeakRss()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

const std::vector<std::uint8_t>& photo()
{
    static const std::vector<std::uint8_t> pixels = Bench::photoPixels(4);
    return pixels;
}

// Layer k's interleaved 16-bit RGBA samples: the photo in the high byte, its own grain below.
void layerSamples(int k, std::vector<unsigned short>& out)
{
    const std::vector<std::uint8_t>& pixels = photo();
    out.resize(pixels.size());
    std::uint32_t seed = 7u + 977u * unsigned(k);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        out[i] = static_cast<unsigned short>(pixels[i] << 8 | (seed >> 24));
    }
}

snapshots_t document()
{
    shared_ptr<DocumentData> version(new DocumentData);
    DocumentData& doc = *version.ExclusiveData();
    const ChannelSet rgba = ChannelSet::standardChannels(CsRGB, true);
    doc.SetChannelSet(rgba);
    doc.SetChannelType(TypeU16);
    doc.SetSize(SizeT<int>(Width, Height));
    doc.SetProfile(FileFormatBase::StandardProfile(CsRGB));
    std::vector<unsigned short> samples;
    for (int k = 0; k < layerCount(); ++k) {
        layerSamples(k, samples);
        SmartPtr<PixelPlane> plane(new PixelPlane(rgba, TypeU16, SizeT<int>(Width, Height)));
        setData(*plane, plane->rect(), samples.data(), unsigned(Width * 8), plane->pixelFormat(FilterAll));
        auto* layer = new RasterLayer;
        layer->SetName(QStringLiteral("Layer %1").arg(k + 1));
        layer->SetPlane(RasterLayer::PlaneHolder(plane));
        auto* combiner = new LayerCombiner;
        layer->SetCombiner(shared_ptr<LayerCombiner>(combiner));
        layer->SetBlendChannels(rgba);
        shared_ptr<Layer> holder(layer);
        doc.internalAddLayer(holder, 0, 0, eInsertBefore);
    }
    snapshots_t snapshots;
    snapshots.snapshots.push_back({ version, QString() });
    snapshots.active = 0;
    return snapshots;
}

void saveNative(const snapshots_t& snapshots, const QString& name)
{
    const FileFormatNuvra format;
    const DocumentData& doc = *snapshots.snapshots[0].document;
    SaveOptionsPtr options = format.CreateNativeSaveOptions(
        CsRGB, TypeU16, doc.GetSize(), BaseCaps::fromInt(CapAlpha | CapProfile | CapLayers), {});
    // The bottom layer stands for the flattened plane: its tiles are shared, stored once.
    format.FinalizeSaveOptions(options, snapshots, doc.GetRoot()->Children().back()->RasterPlane());
    QFile file(name);
    file.open(QIODevice::WriteOnly);
    options->targetDevice = &file;
    if (!format.Save(options, nullptr))
        qFatal("bench_nuvradocument: the save failed: %s", qUtf8Printable(format.LastError()));
    FlushWritten(&file);
}

// An uncompressed little-endian multi-page RGBA BigTIFF of 16-bit samples (the pages pass 4 GiB),
// strips of 64 rows, one page per layer.
bool writeRawTiff(const QString& name, int pages, int width, int height)
{
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    BaseReadWrite out(&file, BaseReadWrite::LittleEndian);
    const int strips = (height + RowsPerStrip - 1) / RowsPerStrip;
    const unsigned long long rowBytes = unsigned(width) * 8ull;
    const unsigned long long pageBytes = rowBytes * unsigned(height);
    constexpr int Entries = 12;
    out.WriteWord(0x4949);
    out.WriteWord(43);
    out.WriteWord(8);
    out.WriteWord(0);
    out.WriteLongLong(16);
    std::vector<unsigned short> samples;
    std::vector<unsigned short> tiny { 1, 2, 3, 4 };
    for (int p = 0; p < pages; ++p) {
        const unsigned long long ifd = static_cast<unsigned long long>(out.Position());
        const unsigned long long offsetsAt = ifd + 8 + Entries * 20 + 8;
        const unsigned long long countsAt = offsetsAt + unsigned(strips) * 8ull;
        const unsigned long long dataAt = countsAt + unsigned(strips) * 8ull;
        const bool last = p + 1 == pages;
        out.WriteLongLong(Entries);
        // Values of up to eight bytes stand in the entry itself.
        auto entry = [&](unsigned short tag, unsigned short type, unsigned count, unsigned long long value) {
            out.WriteWord(tag);
            out.WriteWord(type);
            out.WriteLongLong(count);
            if (type == 3 && count == 1) {
                out.WriteWord(static_cast<unsigned short>(value));
                out.WriteWord(0);
                out.WriteLong(0);
            } else if (type == 4 && count == 1) {
                out.WriteLong(unsigned(value));
                out.WriteLong(0);
            } else {
                out.WriteLongLong(value);
            }
        };
        const bool one = strips == 1;
        entry(256, 4, 1, unsigned(width));
        entry(257, 4, 1, unsigned(height));
        entry(258, 3, 4, 0x0010001000100010ull);
        entry(259, 3, 1, 1);
        entry(262, 3, 1, 2);
        entry(273, 16, unsigned(strips), one ? dataAt : offsetsAt);
        entry(277, 3, 1, 4);
        entry(278, 4, 1, unsigned(RowsPerStrip));
        entry(279, 16, unsigned(strips), one ? pageBytes : countsAt);
        entry(284, 3, 1, 1);
        entry(338, 3, 1, 2);
        entry(339, 3, 1, 1);
        out.WriteLongLong(last ? 0ull : dataAt + pageBytes);
        for (int s = 0; s < strips && !one; ++s)
            out.WriteLongLong(dataAt + unsigned(s) * RowsPerStrip * rowBytes);
        for (int s = 0; s < strips && !one; ++s)
            out.WriteLongLong(unsigned(std::min(RowsPerStrip, height - s * RowsPerStrip)) * rowBytes);
        if (one) {
            // Room that the arrays would take, so that the data stands where the entries say.
            for (int s = 0; s < 2; ++s)
                out.WriteLongLong(0);
        }
        if (width == Width && height == Height) {
            layerSamples(p, samples);
            out.WriteBuffer(samples.data(), (long long)(width)*height * 4);
        } else {
            out.WriteBuffer(tiny.data(), (long long)(width)*height * 4);
        }
    }
    return file.flush();
}

const Bench::PeerProgram& tiffcp()
{
    static const Bench::PeerProgram peer = [] {
        writeRawTiff(path("tiny.tif"), 1, 1, 1);
        return Bench::PeerProgram(QStringLiteral("tiffcp"),
            { QStringLiteral("-8"), QStringLiteral("-c"), QStringLiteral("zip:2"), path("tiny.tif"),
                path("tiny-out.tif") });
    }();
    return peer;
}

bool rawTiff()
{
    static const bool written = writeRawTiff(path("raw.tif"), layerCount(), Width, Height);
    return written;
}

void BM_NativeDocument_Save(benchmark::State& state)
{
    const snapshots_t snapshots = document();
    resetPeakRss();
    for (auto _ : state)
        saveNative(snapshots, path("layers.nuvra"));
    state.counters["peak_rss_mb"] = peakRssMb();
    state.counters["bytes_out"] = double(QFile(path("layers.nuvra")).size());
    state.counters["ratio"] = rawBytes() / double(QFile(path("layers.nuvra")).size());
}

void BM_NativeDocument_Load(benchmark::State& state)
{
    if (!QFile::exists(path("layers.nuvra")))
        saveNative(document(), path("layers.nuvra"));
    const FileFormatNuvra format;
    resetPeakRss();
    for (auto _ : state) {
        QFile file(path("layers.nuvra"));
        file.open(QIODevice::ReadOnly);
        snapshots_t loaded;
        if (!format.LoadData(&file, loaded, nullptr))
            qFatal("bench_nuvradocument: the load failed: %s", qUtf8Printable(format.LastError()));
        benchmark::DoNotOptimize(loaded.snapshots.size());
    }
    state.counters["peak_rss_mb"] = peakRssMb();
}

// Runs tiffcp once per iteration with the arguments; false when the peer is missing.
bool runTiffcp(benchmark::State& state, const QStringList& arguments)
{
    if (!tiffcp().available() || !rawTiff()) {
        state.SkipWithError("tiffcp (libtiff-tools) is not installed");
        return false;
    }
    double peak = 0;
    for (auto _ : state) {
        const Bench::PeerTimes t = tiffcp().run(arguments);
        state.SetIterationTime(std::max(t.wallMs, 0.0) / 1e3);
        peak = std::max(peak, t.peakRssMb);
    }
    state.counters["peak_rss_mb"] = peak;
    return true;
}

QStringList zipArguments()
{
    return { QStringLiteral("-8"), QStringLiteral("-c"), QStringLiteral("zip:2"), path("raw.tif"), path("zip.tif") };
}

void BM_TiffcpPages_ZipPredictor_Write(benchmark::State& state)
{
    if (!runTiffcp(state, zipArguments()))
        return;
    state.counters["bytes_out"] = double(QFile(path("zip.tif")).size());
    state.counters["ratio"] = rawBytes() / double(QFile(path("zip.tif")).size());
}

void BM_TiffcpPages_ZipPredictor_Read(benchmark::State& state)
{
    if (tiffcp().available() && rawTiff() && !QFile::exists(path("zip.tif")))
        tiffcp().run(zipArguments());
    // Decoding the Deflate strips of every page, writing them uncompressed to a scratch file.
    runTiffcp(state,
        { QStringLiteral("-8"), QStringLiteral("-c"), QStringLiteral("none"), path("zip.tif"), path("back.tif") });
}

} // namespace

BENCHMARK(BM_NativeDocument_Save)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_TiffcpPages_ZipPredictor_Write)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_NativeDocument_Load)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_TiffcpPages_ZipPredictor_Read)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
