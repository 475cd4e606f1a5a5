// Decoding the lossless JPEG tiles of a 24-megapixel DNG (6000 x 4000 Bayer sites, 14 bits,
// 256 x 256 tiles, written here by support/losslessjpegdng) with the DNG tile codec, beside
// `unprocessed_raw -T` and `dcraw -D -4 -T` on the same file, when they are installed.
//
// Ours: every tile read from the file (page cache), its stream decoded and its rows stored in one
// 16-bit image, on one thread; the decoded samples are checked against the stored ones once. The
// peers: the whole program with its start-up (the same command on a one-tile DNG) subtracted,
// which also reads the file's directory and writes the 16-bit raw image as a TIFF (48 MB into the
// page cache) - work ours does not do, so their rows are an upper bound of their decoding. Both
// peers decode on one thread. Counters: wall and CPU milliseconds and MB/s of decoded samples.

#include "formats/basereadwrite.h"
#include "formats/codecs/raw/losslessjpegcodec.h"
#include "support/losslessjpegdng.h"
#include "support/peerprogram.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

namespace {

using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::Bench;

constexpr int Width = 6000;
constexpr int Height = 4000;
constexpr int Tile = 256;
constexpr double DecodedMB = Width * double(Height) * 2 / 1e6;

struct Files
{
    QTemporaryDir dir;
    LosslessJpegDng big = makeLosslessJpegDng(Width, Height, Tile);
    QString bigPath = dir.filePath(QStringLiteral("big.dng"));
    QString tinyPath = dir.filePath(QStringLiteral("tiny.dng"));
    bool ok = write(bigPath, big.file) && write(tinyPath, makeLosslessJpegDng(Tile, Tile, Tile).file);

    static bool write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
};

Files& files()
{
    static Files f;
    return f;
}

// All tiles into one image; false when a tile did not decode whole.
bool decodeTiles(const LosslessJpegDng& dng, QFile& file, std::vector<uint16_t>& image, std::vector<uint16_t>& tile)
{
    BaseReadWrite owner(&file, BaseReadWrite::LittleEndian);
    Codecs::TileJpegCodec codec(&owner, false);
    const int across = (dng.width + dng.tile - 1) / dng.tile;
    const int samples = dng.tile * dng.tile;
    for (size_t t = 0; t < dng.offsets.size(); ++t) {
        if (!owner.Seek(dng.offsets[t]))
            return false;
        codec.Reset();
        if (codec.DecodeRow(tile.data(), samples) != samples)
            return false;
        const int x0 = int(t % size_t(across)) * dng.tile;
        const int y0 = int(t / size_t(across)) * dng.tile;
        const int w = std::min(dng.tile, dng.width - x0);
        const int h = std::min(dng.tile, dng.height - y0);
        for (int y = 0; y < h; ++y)
            std::memcpy(&image[size_t(y0 + y) * size_t(dng.width) + size_t(x0)], &tile[size_t(y) * size_t(dng.tile)],
                sizeof(uint16_t) * size_t(w));
    }
    return true;
}

void report(benchmark::State& state, double wallMs, double cpuMs)
{
    state.counters["wall_ms"] = wallMs;
    state.counters["cpu_ms"] = cpuMs;
    state.counters["MB_per_s"] = wallMs > 0 ? DecodedMB / (wallMs / 1e3) : 0;
}

void BM_OursTileCodec(benchmark::State& state)
{
    Files& f = files();
    if (!f.ok) {
        state.SkipWithError("the test file could not be written");
        return;
    }
    std::vector<uint16_t> image(size_t(Width) * Height);
    std::vector<uint16_t> tile(size_t(Tile) * Tile);
    double wall = 0, cpu = 0;
    int runs = 0;
    for (auto _ : state) {
        QFile file(f.bigPath);
        file.open(QIODevice::ReadOnly);
        QElapsedTimer timer;
        const double cpuStart = processCpuMs();
        timer.start();
        const bool decoded = decodeTiles(f.big, file, image, tile);
        wall += double(timer.nsecsElapsed()) / 1e6;
        cpu += processCpuMs() - cpuStart;
        ++runs;
        if (!decoded || image != f.big.samples) {
            state.SkipWithError("the tiles did not decode to the stored samples");
            return;
        }
    }
    report(state, wall / runs, cpu / runs);
}
BENCHMARK(BM_OursTileCodec)->Unit(benchmark::kMillisecond)->Iterations(5);

void runPeer(benchmark::State& state, const QString& program, const QStringList& options)
{
    Files& f = files();
    if (!haveProgram(program)) {
        state.SkipWithError("not installed");
        return;
    }
    const PeerProgram peer(program, options + QStringList { f.tinyPath });
    double wall = 0, cpu = 0;
    int runs = 0;
    for (auto _ : state) {
        const PeerTimes t = peer.run(options + QStringList { f.bigPath });
        if (!t.ok) {
            state.SkipWithError("the program failed on the file");
            return;
        }
        wall += t.wallMs;
        cpu += t.cpuMs;
        ++runs;
    }
    report(state, wall / runs, cpu / runs);
}

void BM_PeerUnprocessedRaw(benchmark::State& state)
{
    runPeer(state, QStringLiteral("unprocessed_raw"), { QStringLiteral("-T") });
}
BENCHMARK(BM_PeerUnprocessedRaw)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PeerDcraw(benchmark::State& state)
{
    runPeer(state, QStringLiteral("dcraw"), { QStringLiteral("-D"), QStringLiteral("-4"), QStringLiteral("-T") });
}
BENCHMARK(BM_PeerDcraw)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
