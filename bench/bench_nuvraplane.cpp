// Writing and reading a 24-megapixel (6000 x 4000) 16-bit RGBA plane as a native file with the
// zip-with-predictor tile codec (code 2), beside libtiff's tiffcp writing the same pixels as a
// Deflate TIFF with the horizontal predictor (`tiffcp -c zip:2`, strips of 64 rows) and reading it
// back (`tiffcp -c none`). Counters: the file size and its ratio to the raw samples.
//
// tiffcp runs as a program: its start-up (the same command on a one-pixel TIFF) is measured and
// subtracted. It reads its uncompressed input from the page cache; we write from a tiled plane in
// memory. Both write to a file in the same temporary folder at zlib's default level, each at its
// fastest thread setting: tiffcp on one thread, our tile writer and reader on as many as the
// machine has (up to 16). Counters: cpu_ms, the CPU time (user + system) of all threads per
// iteration, beside the wall time; the read rows check that the pixels came back.

#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/plane/planeops.h"
#include "formats/basereadwrite.h"
#include "formats/nuvra/blockfilestruct.h"
#include "formats/nuvra/nuvrafilestruct.h"

#include "support/peerprogram.h"
#include "support/photoimage.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::FileFormat;

namespace {

constexpr int Width = Bench::PhotoWidth;
constexpr int Height = Bench::PhotoHeight;
constexpr double RawBytes = double(Width) * Height * 4 * 2;

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString path(const char* name)
{
    return folder().filePath(QString::fromLatin1(name));
}

// The photo's RGBA pixels at 16 bits, with grain in the low byte, interleaved.
const std::vector<unsigned short>& samples()
{
    static const std::vector<unsigned short> out = [] {
        const std::vector<std::uint8_t> pixels = Bench::photoPixels(4);
        std::vector<unsigned short> s(pixels.size());
        std::uint32_t seed = 7;
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            seed = seed * 1664525u + 1013904223u;
            s[i] = static_cast<unsigned short>(pixels[i] << 8 | (seed >> 24));
        }
        return s;
    }();
    return out;
}

const PixelPlane& plane()
{
    static const PixelPlane p = [] {
        PixelPlane made(ChannelSet::standardChannels(CsRGB, true), TypeU16, SizeT<int>(Width, Height));
        setData(made, made.rect(), samples().data(), unsigned(Width * 8), made.pixelFormat(FilterAll));
        return made;
    }();
    return p;
}

// An uncompressed little-endian RGBA TIFF of 16-bit samples, strips of 64 rows.
bool writeRawTiff(const QString& name, int width, int height, const unsigned short* data)
{
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    BaseReadWrite out(&file, BaseReadWrite::LittleEndian);
    const int rowsPerStrip = 64;
    const int strips = (height + rowsPerStrip - 1) / rowsPerStrip;
    const unsigned rowBytes = unsigned(width) * 8;
    const int entries = 12;
    const unsigned ifd = 8;
    const unsigned extra = ifd + 2 + entries * 12 + 4; // bits, offsets, counts follow the IFD
    const unsigned bitsAt = extra;
    const unsigned offsetsAt = bitsAt + 8;
    const unsigned countsAt = offsetsAt + unsigned(strips) * 4;
    const unsigned dataAt = countsAt + unsigned(strips) * 4;
    out.WriteWord(0x4949);
    out.WriteWord(42);
    out.WriteLong(ifd);
    out.WriteWord(entries);
    auto entry = [&](unsigned short tag, unsigned short type, unsigned count, unsigned value) {
        out.WriteWord(tag);
        out.WriteWord(type);
        out.WriteLong(count);
        if (type == 3 && count == 1) {
            out.WriteWord(static_cast<unsigned short>(value));
            out.WriteWord(0);
        } else {
            out.WriteLong(value);
        }
    };
    entry(256, 4, 1, unsigned(width));
    entry(257, 4, 1, unsigned(height));
    entry(258, 3, 4, bitsAt);
    entry(259, 3, 1, 1);
    entry(262, 3, 1, 2);
    entry(273, 4, unsigned(strips), strips == 1 ? dataAt : offsetsAt);
    entry(277, 3, 1, 4);
    entry(278, 4, 1, unsigned(rowsPerStrip));
    entry(279, 4, unsigned(strips), strips == 1 ? unsigned(rowBytes * unsigned(height)) : countsAt);
    entry(284, 3, 1, 1);
    entry(338, 3, 1, 2);
    entry(339, 3, 1, 1);
    out.WriteLong(0);
    for (int i = 0; i < 4; ++i)
        out.WriteWord(16);
    for (int s = 0; s < strips; ++s)
        out.WriteLong(dataAt + unsigned(s) * rowsPerStrip * rowBytes);
    for (int s = 0; s < strips; ++s)
        out.WriteLong(unsigned(std::min(rowsPerStrip, height - s * rowsPerStrip)) * rowBytes);
    out.WriteBuffer(data, (long long)(width)*height * 4);
    return file.flush();
}

void writeNative(const QString& name)
{
    QFile file(name);
    file.open(QIODevice::WriteOnly);
    NuvraFileStruct out(&file);
    out.WriteBuffer(reinterpret_cast<const unsigned char*>(NuvraFormat::Signature), 8);
    out.WriteWord(0);
    TagEntries entries;
    entries.emplace_back(NuvraFormat::TagFlatImage, out.WritePixelPlane(plane()));
    out.WriteTiles(entries, nullptr);
    out.WriteTagsTable(entries);
    FlushWritten(&file);
}

void readNative(const QString& name, PixelPlane& read)
{
    QFile file(name);
    file.open(QIODevice::ReadOnly);
    NuvraFileStruct in(&file);
    BlockFileStruct tiles(&in, 8, static_cast<unsigned long long>(file.size()) - 8);
    const BlockFileStruct::Table table = tiles.ReadTable();
    TilesDump dump(tiles);
    dump.IndexTiles(table);
    BlockFileStruct view(tiles, 2, *BlockFileStruct::FindFirst(table, NuvraFormat::TagFlatImage));
    view.ReadPixelPlane(dump, read, nullptr);
}

const Bench::PeerProgram& tiffcp()
{
    static const Bench::PeerProgram peer = [] {
        const unsigned short pixel[4] = { 1, 2, 3, 4 };
        writeRawTiff(path("tiny.tif"), 1, 1, pixel);
        return Bench::PeerProgram(QStringLiteral("tiffcp"),
            { QStringLiteral("-c"), QStringLiteral("zip:2"), path("tiny.tif"), path("tiny-out.tif") });
    }();
    return peer;
}

void BM_Native16_Write(benchmark::State& state)
{
    plane();
    const double cpu = Bench::processCpuMs();
    for (auto _ : state)
        writeNative(path("plane.nuvra"));
    state.counters["cpu_ms"] = (Bench::processCpuMs() - cpu) / double(state.iterations());
    state.counters["bytes_out"] = double(QFile(path("plane.nuvra")).size());
    state.counters["ratio"] = RawBytes / double(QFile(path("plane.nuvra")).size());
}

void BM_Native16_Read(benchmark::State& state)
{
    writeNative(path("plane.nuvra"));
    {
        PixelPlane read;
        readNative(path("plane.nuvra"), read);
        std::vector<unsigned short> back(samples().size());
        getData(read, read.rect(), back.data(), unsigned(Width * 8), read.pixelFormat(FilterAll));
        if (back != samples()) {
            state.SkipWithError("the pixels read differ from those written");
            return;
        }
    }
    const double cpu = Bench::processCpuMs();
    for (auto _ : state) {
        PixelPlane read;
        readNative(path("plane.nuvra"), read);
        benchmark::DoNotOptimize(read.width());
    }
    state.counters["cpu_ms"] = (Bench::processCpuMs() - cpu) / double(state.iterations());
}

void BM_Tiffcp16_ZipPredictor_Write(benchmark::State& state)
{
    if (!tiffcp().available() || !writeRawTiff(path("raw.tif"), Width, Height, samples().data())) {
        state.SkipWithError("tiffcp (libtiff-tools) is not installed");
        return;
    }
    double cpu = 0;
    for (auto _ : state) {
        const Bench::PeerTimes t
            = tiffcp().run({ QStringLiteral("-c"), QStringLiteral("zip:2"), path("raw.tif"), path("zip.tif") });
        state.SetIterationTime(std::max(t.wallMs, 0.0) / 1e3);
        cpu += t.cpuMs;
    }
    state.counters["cpu_ms"] = cpu / double(state.iterations());
    state.counters["bytes_out"] = double(QFile(path("zip.tif")).size());
    state.counters["ratio"] = RawBytes / double(QFile(path("zip.tif")).size());
}

void BM_Tiffcp16_ZipPredictor_Read(benchmark::State& state)
{
    if (!tiffcp().available() || !writeRawTiff(path("raw.tif"), Width, Height, samples().data())) {
        state.SkipWithError("tiffcp (libtiff-tools) is not installed");
        return;
    }
    Bench::runProgram(
        QStringLiteral("tiffcp"), { QStringLiteral("-c"), QStringLiteral("zip:2"), path("raw.tif"), path("zip.tif") });
    double cpu = 0;
    for (auto _ : state) {
        // Decoding the Deflate strips, writing them uncompressed to a scratch file.
        const Bench::PeerTimes t
            = tiffcp().run({ QStringLiteral("-c"), QStringLiteral("none"), path("zip.tif"), path("back.tif") });
        state.SetIterationTime(std::max(t.wallMs, 0.0) / 1e3);
        cpu += t.cpuMs;
    }
    state.counters["cpu_ms"] = cpu / double(state.iterations());
}

} // namespace

BENCHMARK(BM_Native16_Write)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Tiffcp16_ZipPredictor_Write)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_Native16_Read)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Tiffcp16_ZipPredictor_Read)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
