// The channel and tile codecs of the layered formats on 24 megapixels (6000 x 4000), beside their
// peers on the same bytes in the same run:
// - a 16-bit RGB channel set (the photo image scaled to 16 bits, with grain in the low byte as a
//   sensor leaves it) through ZipPredCodec, row by row, one zlib stream per channel, encoded and
//   decoded; beside zlib's own compress2 and uncompress over each channel's big-endian bytes at the
//   same (default) level, without the differences;
// - the three 8-bit channels of the photo image as 64 x 64 tiles (edge tiles filled by repeating
//   the last column and row) through NuvraLossyCodec, encoded and decoded; beside cjpeg and djpeg
//   at quality 75 on the same samples as one grey PGM (the channels stacked), so that both code one
//   plane of 8-bit samples with a block DCT and an entropy coder.
// Counters: the compressed bytes and ratio to the raw samples. The tools' rows have their start-up
// (the same command on a 16 x 16 file) subtracted, their time is the child's wall time and cpu_ms
// its own CPU time (ours: the CPU column); they read and write files in the page cache.

#include "formats/basereadwrite.h"
#include "formats/codecs/nuvralossycodec.h"
#include "formats/codecs/zipcodec.h"

#include "support/peerprogram.h"
#include "support/photoimage.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace Nuvra;
using namespace Nuvra::Document::FileFormat;

namespace {

constexpr int Width = Bench::PhotoWidth;
constexpr int Height = Bench::PhotoHeight;
constexpr int Channels = 3;
constexpr int Tile = Codecs::NuvraLossyCodec::TileSide;
constexpr int TilesX = (Width + Tile - 1) / Tile;
constexpr int TilesY = (Height + Tile - 1) / Tile;

const std::vector<std::uint8_t>& photo()
{
    static const std::vector<std::uint8_t> pixels = Bench::photoPixels(Channels);
    return pixels;
}

// One plane per channel of 16-bit samples.
const std::vector<std::vector<unsigned short>>& deepChannels()
{
    static const std::vector<std::vector<unsigned short>> planes = [] {
        std::vector<std::vector<unsigned short>> out(
            Channels, std::vector<unsigned short>(std::size_t(Width) * Height));
        const std::vector<std::uint8_t>& pixels = photo();
        std::uint32_t seed = 7;
        for (std::size_t i = 0; i < std::size_t(Width) * Height; ++i)
            for (int c = 0; c < Channels; ++c) {
                seed = seed * 1664525u + 1013904223u;
                const int grain = int(seed >> 26) - 32;
                out[std::size_t(c)][i]
                    = static_cast<unsigned short>(std::clamp(pixels[i * Channels + c] * 257 + grain, 0, 65535));
            }
        return out;
    }();
    return planes;
}

// The same channels as the file stores them: big-endian samples.
const std::vector<QByteArray>& deepChannelBytes()
{
    static const std::vector<QByteArray> bytes = [] {
        std::vector<QByteArray> out;
        for (const std::vector<unsigned short>& plane : deepChannels()) {
            QByteArray b(qsizetype(plane.size() * 2), Qt::Uninitialized);
            for (std::size_t i = 0; i < plane.size(); ++i) {
                b[qsizetype(2 * i)] = char(plane[i] >> 8);
                b[qsizetype(2 * i + 1)] = char(plane[i] & 0xFF);
            }
            out.push_back(b);
        }
        return out;
    }();
    return bytes;
}

constexpr double DeepRawBytes = double(Width) * Height * Channels * 2;
constexpr double TileRawBytes = double(Width) * Height * Channels;

struct Writer
{
    Writer() { buffer.open(QIODevice::ReadWrite); }
    QBuffer buffer;
    BaseReadWrite owner { &buffer, BaseReadWrite::BigEndian };
};

QByteArray encodeDeep()
{
    Writer out;
    for (const std::vector<unsigned short>& plane : deepChannels()) {
        Codecs::ZipPredCodec codec(&out.owner);
        for (int y = 0; y < Height; ++y)
            codec.EncodeRow(plane.data() + std::size_t(y) * Width, Width);
        codec.FlushData();
    }
    return out.buffer.data();
}

void BM_ZipPred16_Encode(benchmark::State& state)
{
    deepChannels();
    qsizetype size = 0;
    for (auto _ : state)
        size = encodeDeep().size();
    state.counters["bytes_out"] = double(size);
    state.counters["ratio"] = DeepRawBytes / double(size);
}

void BM_ZipPred16_Decode(benchmark::State& state)
{
    QByteArray packed = encodeDeep();
    std::vector<unsigned short> row(Width);
    for (auto _ : state) {
        QBuffer buffer(&packed);
        buffer.open(QIODevice::ReadOnly);
        BaseReadWrite owner(&buffer, BaseReadWrite::BigEndian);
        for (int c = 0; c < Channels; ++c) {
            Codecs::ZipPredCodec codec(&owner);
            for (int y = 0; y < Height; ++y)
                if (codec.DecodeRow(row.data(), Width) != Width) {
                    state.SkipWithError("short row");
                    return;
                }
            codec.FlushData();
        }
        benchmark::DoNotOptimize(row.data());
    }
    if (row != std::vector<unsigned short>(deepChannels().back().end() - Width, deepChannels().back().end()))
        state.SkipWithError("the last row differs");
}

std::vector<QByteArray> zlibChannels()
{
    std::vector<QByteArray> out;
    for (const QByteArray& bytes : deepChannelBytes()) {
        uLongf size = compressBound(uLong(bytes.size()));
        QByteArray packed(qsizetype(size), Qt::Uninitialized);
        if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(bytes.constData()),
                uLong(bytes.size()), Z_DEFAULT_COMPRESSION)
            != Z_OK)
            return {};
        packed.resize(qsizetype(size));
        out.push_back(packed);
    }
    return out;
}

void BM_Zlib16_Compress2(benchmark::State& state)
{
    deepChannelBytes();
    double size = 0;
    for (auto _ : state) {
        const std::vector<QByteArray> packed = zlibChannels();
        if (packed.empty()) {
            state.SkipWithError("compress2 failed");
            return;
        }
        size = 0;
        for (const QByteArray& p : packed)
            size += double(p.size());
    }
    state.counters["bytes_out"] = size;
    state.counters["ratio"] = DeepRawBytes / size;
}

void BM_Zlib16_Uncompress(benchmark::State& state)
{
    const std::vector<QByteArray> packed = zlibChannels();
    std::vector<Bytef> out(std::size_t(Width) * Height * 2);
    for (auto _ : state)
        for (const QByteArray& p : packed) {
            uLongf size = uLongf(out.size());
            if (uncompress(out.data(), &size, reinterpret_cast<const Bytef*>(p.constData()), uLong(p.size())) != Z_OK
                || size != out.size()) {
                state.SkipWithError("uncompress failed");
                return;
            }
            benchmark::DoNotOptimize(out.data());
        }
}

// Tile (tx, ty) of channel c, edges repeated.
void cutTile(int c, int tx, int ty, unsigned char* tile)
{
    const std::vector<std::uint8_t>& pixels = photo();
    for (int y = 0; y < Tile; ++y) {
        const int sy = std::min(ty * Tile + y, Height - 1);
        for (int x = 0; x < Tile; ++x) {
            const int sx = std::min(tx * Tile + x, Width - 1);
            tile[y * Tile + x] = pixels[(std::size_t(sy) * Width + std::size_t(sx)) * Channels + std::size_t(c)];
        }
    }
}

const std::vector<std::vector<unsigned char>>& tiles()
{
    static const std::vector<std::vector<unsigned char>> all = [] {
        std::vector<std::vector<unsigned char>> out;
        for (int c = 0; c < Channels; ++c)
            for (int ty = 0; ty < TilesY; ++ty)
                for (int tx = 0; tx < TilesX; ++tx) {
                    std::vector<unsigned char> tile(std::size_t(Tile) * Tile);
                    cutTile(c, tx, ty, tile.data());
                    out.push_back(std::move(tile));
                }
        return out;
    }();
    return all;
}

QByteArray encodeTiles()
{
    Writer out;
    Codecs::NuvraLossyCodec codec(&out.owner);
    for (const std::vector<unsigned char>& tile : tiles())
        codec.EncodeRow(tile.data(), Tile * Tile);
    return out.buffer.data();
}

void BM_Lossy8_Encode(benchmark::State& state)
{
    tiles();
    qsizetype size = 0;
    for (auto _ : state)
        size = encodeTiles().size();
    state.counters["bytes_out"] = double(size);
    state.counters["ratio"] = TileRawBytes / double(size);
}

void BM_Lossy8_Decode(benchmark::State& state)
{
    QByteArray packed = encodeTiles();
    std::vector<unsigned char> tile(std::size_t(Tile) * Tile);
    for (auto _ : state) {
        QBuffer buffer(&packed);
        buffer.open(QIODevice::ReadOnly);
        BaseReadWrite owner(&buffer, BaseReadWrite::BigEndian);
        Codecs::NuvraLossyCodec codec(&owner);
        for (std::size_t i = 0; i < tiles().size(); ++i)
            if (codec.DecodeRow(tile.data(), Tile * Tile) != Tile * Tile) {
                state.SkipWithError("short tile");
                return;
            }
        benchmark::DoNotOptimize(tile.data());
    }
}

// The peers' files: the channels stacked into one grey picture, its JPEG, and tiny ones for the
// start-up.
struct PeerFiles
{
    QTemporaryDir dir;
    QString pgm = dir.filePath(QStringLiteral("channels.pgm"));
    QString jpg = dir.filePath(QStringLiteral("channels.jpg"));
    QString tinyPgm = dir.filePath(QStringLiteral("tiny.pgm"));
    QString tinyJpg = dir.filePath(QStringLiteral("tiny.jpg"));
    QString out = dir.filePath(QStringLiteral("out.jpg"));
    bool ok = false;

    static bool write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    static QStringList encodeArguments(const QString& in, const QString& out)
    {
        return { QStringLiteral("-quality"), QStringLiteral("75"), QStringLiteral("-outfile"), out, in };
    }

    static QStringList decodeArguments(const QString& in)
    {
        return { QStringLiteral("-pnm"), QStringLiteral("-outfile"), QStringLiteral("/dev/null"), in };
    }

    PeerFiles()
    {
        QByteArray grey = "P5\n" + QByteArray::number(Width) + " " + QByteArray::number(Height * Channels) + "\n255\n";
        const std::vector<std::uint8_t>& pixels = photo();
        grey.reserve(grey.size() + qsizetype(pixels.size()));
        for (int c = 0; c < Channels; ++c)
            for (std::size_t i = 0; i < std::size_t(Width) * Height; ++i)
                grey.append(char(pixels[i * Channels + std::size_t(c)]));
        QByteArray tiny = "P5\n16 16\n255\n" + QByteArray(256, char(128));
        ok = write(pgm, grey) && write(tinyPgm, tiny)
            && Bench::runProgram(QStringLiteral("cjpeg"), encodeArguments(pgm, jpg)).ok
            && Bench::runProgram(QStringLiteral("cjpeg"), encodeArguments(tinyPgm, tinyJpg)).ok;
    }
};

PeerFiles& peerFiles()
{
    static PeerFiles files;
    return files;
}

void report(benchmark::State& state, const Bench::PeerTimes& t)
{
    if (!t.ok)
        state.SkipWithError("the program failed");
    state.SetIterationTime(std::max(t.wallMs, 0.0) / 1e3);
    // The child's own CPU time: the figure to set beside ours on a loaded machine.
    state.counters["cpu_ms"] = t.cpuMs;
}

void BM_Cjpeg75_Encode(benchmark::State& state)
{
    PeerFiles& f = peerFiles();
    if (!f.ok) {
        state.SkipWithError("cjpeg is missing or failed (libjpeg-turbo-progs)");
        return;
    }
    const Bench::PeerProgram peer(QStringLiteral("cjpeg"), PeerFiles::encodeArguments(f.tinyPgm, f.out));
    for (auto _ : state)
        report(state, peer.run(PeerFiles::encodeArguments(f.pgm, f.out)));
    state.counters["bytes_out"] = double(QFile(f.jpg).size());
    state.counters["ratio"] = TileRawBytes / double(QFile(f.jpg).size());
    state.counters["startup_ms"] = peer.startup().wallMs;
}

void BM_Djpeg75_Decode(benchmark::State& state)
{
    PeerFiles& f = peerFiles();
    if (!f.ok) {
        state.SkipWithError("cjpeg is missing or failed (libjpeg-turbo-progs)");
        return;
    }
    const Bench::PeerProgram peer(QStringLiteral("djpeg"), PeerFiles::decodeArguments(f.tinyJpg));
    if (!peer.available()) {
        state.SkipWithError("djpeg is missing (libjpeg-turbo-progs)");
        return;
    }
    for (auto _ : state)
        report(state, peer.run(PeerFiles::decodeArguments(f.jpg)));
    state.counters["startup_ms"] = peer.startup().wallMs;
}

} // namespace

BENCHMARK(BM_ZipPred16_Encode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Zlib16_Compress2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ZipPred16_Decode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Zlib16_Uncompress)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Lossy8_Encode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Cjpeg75_Encode)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_Lossy8_Decode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Djpeg75_Decode)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
